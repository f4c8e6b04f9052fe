/*
 * Builds the modal, fixed-size drive chooser, laid out in twips, with one tick box per drive whose
 * tooltip shows its scan root. OK only hides the dialog, so the same object keeps its ticks for
 * the next exec, while the frame's close button or Escape sets the discarded flag for the caller
 * to act on.
 */
#include "datatools/traceword/frmChooseDrives.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "datatools/traceword/modTraceword.h"
#include "foundation/modControlHandling.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook {

frmChooseDrives::frmChooseDrives(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName("frmChooseDrives");
    setWindowTitle("Choose Drives");
    setFont(dialogDesignFont());
    setModal(true);
    setFixedSize(twipsToPixels(5040), twipsToPixels(1380));

    Label1 = new QLabel("Select Which drives you want to scan for recently modified Files", this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    Label1->setGeometry(twipsRect(120, 90, 4800, 420));
    const char* captions[] = {"C:", "D:"};
    const char drives[] = {'C', 'D'};
    // Box i stands for drives[i]: the caller reads index 0 as C and index 1 as D.
    for (int i = 0; i < 2; ++i) {
        chkDisks[i] = new QCheckBox(captions[i], this);
        chkDisks[i]->setObjectName(QString("chkDisks(%1)").arg(i));
        chkDisks[i]->setGeometry(twipsRect(360 + i * 1200, 630, 900, 315));
        chkDisks[i]->setToolTip(toDisplay(scanRoot(drives[i])));
    }
    chkDisks[0]->setChecked(true);
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setGeometry(twipsRect(3600, 600, 1215, 375));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
}

void frmChooseDrives::cmdOK_Click()
{
    // Hiding ends exec without going through reject, so discarded_ stays false and the caller
    // reads the ticks.
    hide();
}

void frmChooseDrives::closeEvent(QCloseEvent* event)
{
    // The flag outlives the closing, so the caller can still read it after exec returns.
    discarded_ = true;
    QDialog::closeEvent(event);
}

void frmChooseDrives::reject()
{
    // Escape comes here, and the flag tells the caller to drop the dialog and fall back to the
    // starting ticks.
    discarded_ = true;
    QDialog::reject();
}

}  // namespace daybrook

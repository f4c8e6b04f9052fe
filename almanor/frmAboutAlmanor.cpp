/*
 * Builds a fixed-size about dialog from word-wrapped plain-text labels placed at pixel positions:
 * a title, the version from the build constants, a description, the program's path, the diary data
 * path and a note on the program folder. The address label works as a link through the dialog's
 * event filter: on a mouse release it opens the address with StartProgram and turns the label red.
 * The OK button accepts the dialog.
 */
#include "almanor/frmAboutAlmanor.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "platform/BusyCursor.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"

namespace daybrook {

namespace {

// Plain text format keeps characters such as '<' in paths from being read as rich text.
QLabel* plainLabel(QWidget* parent, const std::string& text, int x, int y, int w, int h)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(QString::fromStdString(text));
    label->setGeometry(x, y, w, h);
    return label;
}

void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

}  // namespace

frmAboutAlmanor::frmAboutAlmanor(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAboutAlmanor"));
    // The dialog size is given in twips and converted, so it follows the screen's scaling.
    setFixedSize(twipsToPixels(5655), twipsToPixels(3015));
    setWindowTitle(QStringLiteral("About Corvane Softares Daybrook Client"));
    // Labels span the width less 8 pixels on each side.
    const int w = width() - 16;

    lbl[0] = plainLabel(this, "Almanor", 8, 6, w, 22);
    QFont title(QStringLiteral("MS Sans Serif"));
    title.setPointSize(12);
    title.setBold(true);
    lbl[0]->setFont(title);
    lbl[1] = plainLabel(this,
                        "Version " + std::to_string(DAYBROOK_VERSION_MAJOR) + "." +
                            std::to_string(DAYBROOK_VERSION_MINOR) + "    (build " +
                            std::to_string(DAYBROOK_VERSION_BUILD) + ")",
                        8, 28, w, 16);
    lbl[2] = plainLabel(this,
                        "Your diary, your tasks and your PC usage in one place.\n"
                        "This manages appointments, tasks for multiple users"
                        "saved to a central location. ",
                        8, 46, w, 44);

    Label2 = plainLabel(this, joinPath(programFolder(), programName() + ".exe"), 8, 92, w, 16);
    Label2->setToolTip(QStringLiteral("This is where the program is run from"));
    Label1 = plainLabel(this, "Diary Datapath = " + glbDiaryDatapath, 8, 110, w, 16);
    Label1->setToolTip(QStringLiteral("This directory is where the diary datafiles live"));
    setTextColour(Label1, Qt::red);
    Label3 = plainLabel(
        this, "When saving data - Tidewire finds the '*.dataChanged' file in " + programFolder(), 8,
        128, w, 30);
    setTextColour(Label3, Qt::gray);

    // The link is 90 pixels narrower than the other labels, so it ends before the OK button, which
    // sits 88 pixels from the right edge.
    lblURL = plainLabel(this, MakerAddress, 8, height() - 30, w - 90, 18);
    QFont link = lblURL->font();
    link.setUnderline(true);
    lblURL->setFont(link);
    setTextColour(lblURL, Qt::blue);
    lblURL->setCursor(Qt::PointingHandCursor);
    lblURL->installEventFilter(this);

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setDefault(true);
    Command1->setGeometry(width() - 88, height() - 34, 80, 26);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

    centreOnScreen(this);
}

bool frmAboutAlmanor::eventFilter(QObject* watched, QEvent* event)
{
    // The event is passed on to QDialog whether or not it was a click on the link, so the label
    // still receives it.
    if (watched == lblURL && event->type() == QEvent::MouseButtonRelease) lblURL_Click();
    return QDialog::eventFilter(watched, event);
}

void frmAboutAlmanor::lblURL_Click()
{
    // The busy cursor stays until StartProgram returns and the link has been recoloured.
    const BusyCursor hourglass;
    StartProgram(MakerAddress, 0);
    setTextColour(lblURL, Qt::red);
}

}  // namespace daybrook

/*
 * Builds the first-run dialog: a wrapped explanation above two wide buttons, one for the server's
 * defaults and one for the local ones. Each button runs its defaults routine and then accepts, so
 * the caller can tell a choice (Accepted) from the close box (Rejected).
 */
#include "dialcraft/frmRunFirstTime.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "dialcraft/FirstRun.h"
#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "platform/ProgramInfo.h"

namespace daybrook {

namespace {

constexpr int FormWidth = 6165, FormHeight = 4005;
constexpr int ButtonLeft = 600, ButtonWidth = 5055, ButtonHeight = 495;

}  // namespace

// These hints keep only the title and the close box, with no minimize or maximize buttons.
frmRunFirstTime::frmRunFirstTime(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmRunFirstTime"));
    setWindowTitle(QStringLiteral("Welcome to Corvane Softwares Daybrook Client"));
    resize(twipsToPixels(FormWidth), twipsToPixels(FormHeight));

    Label1 = new QLabel(
        QStringLiteral("This program has been run for the first time, or the INI file has been "
                       "deleted. You can now choose where to pick the default settings from :"),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setFont(designFont("MS Sans Serif", 12));
    Label1->setGeometry(twipsRect(840, 120, 4575, 1335));
    // The desktop's stand-in font can need more lines than the design gave;
    // the room down to the first button is the label's.
    Label1->resize(Label1->width(),
                   std::max(Label1->height(), Label1->heightForWidth(Label1->width())));

    cmdNetwork = new QPushButton(
        QStringLiteral("Get Default settings from the Diary Server (Recommended)"), this);
    cmdNetwork->setObjectName(QStringLiteral("cmdNetwork"));
    cmdNetwork->setGeometry(twipsRect(ButtonLeft, 2400, ButtonWidth, ButtonHeight));
    cmdLocal = new QPushButton(QStringLiteral("Use Default Settings from Local Drive"), this);
    cmdLocal->setObjectName(QStringLiteral("cmdLocal"));
    cmdLocal->setGeometry(twipsRect(ButtonLeft, 3120, ButtonWidth, ButtonHeight));
    // Neither button is auto-default, so Enter presses neither and a choice takes a click.
    for (QPushButton* button : {cmdNetwork, cmdLocal}) {
        button->setFont(dialogDesignFont());
        button->setAutoDefault(false);
        widenToText(button);
    }

    // Centred after every size is set, so the final size is the one that gets centred.
    centreOnScreen(this);

    connect(cmdNetwork, &QPushButton::clicked, this, [this] { cmdNetwork_Click(); });
    connect(cmdLocal, &QPushButton::clicked, this, [this] { cmdLocal_Click(); });
}

void frmRunFirstTime::cmdNetwork_Click()
{
    // The defaults are taken before accept, so they are in place by the time exec returns.
    takeServerDefaults();
    accept();
}

void frmRunFirstTime::cmdLocal_Click()
{
    takeLocalDefaults();
    accept();
}

}  // namespace daybrook

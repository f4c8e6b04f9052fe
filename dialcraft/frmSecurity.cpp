/*
 * Builds a dialog for choosing how much diary data is shared, from level 0 to level 4. Form_Load
 * fills the list and selects the level read from the settings file, and choosing an entry shows
 * its longer explanation. OK insists on a choice, writes the list index as the level, and closes
 * only when the write succeeds. Cancel, Esc and the close box write nothing.
 */
#include "dialcraft/frmSecurity.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "dialcraft/OptionControls.h"
#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

// The list index is the level number each entry starts with, and it is what OK writes.
const std::array<const char*, 5> SecurityLevelEntries = {
    "0 - Total Security / Zero Sharing",
    "1 - High Security / Time is Shared",
    "2 - Med Security / Time and Location Shared",
    "3 - Low Security / All Events Shared",
    "4 - Zero Security / All Events +Usage Shared",
};

// Parallel to SecurityLevelEntries: the details for a level sit at the same index.
const std::array<const char*, 5> SecurityLevelDetails = {
    "Level 0 means that NO information will be sent to the server - if you need this setting, "
    "you have to ask yourself why you want to use a 'Network' diary",
    "Level 1 only sends the data/time and length of events - so you can still book meetings",
    "Level 2 sends the date, time, length and location of each event to the server",
    "Level 3 allows FULL sharing of all your appointments (read only access) to get the maximum "
    "benefits from the searches",
    "Level 4 sends all event details to the server AND your PC Usage and File Usage - it is "
    "useful when several people use files at once, and is also very useful for billing clients "
    "when more than one person has worked on the job",
};

frmSecurity::frmSecurity(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSecurity"));
    setWindowTitle(QStringLiteral("Security and Privacy Settings"));
    makeFixedDialog(this, 6150, 3270);

    cmbSecurity = new QComboBox(this);
    cmbSecurity->setObjectName(QStringLiteral("cmbSecurity"));
    cmbSecurity->setEditable(false);
    cmbSecurity->setGeometry(twipsRect(240, 480, 3975, 315));

    lblDetails = wrappedLabel(this, "lblDetails", "Choose an Option from the drop down list", 120,
                              960, 3975, 1575);
    lblDetails->setFont(designFont("MS Sans Serif", 9.75));
    QPalette red = lblDetails->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblDetails->setPalette(red);

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::VLine);
    Line1->setFrameShadow(QFrame::Sunken);
    // A sunken vertical line three pixels wide, centred on the design x of 4320 twips, between the
    // choice and the note on the right.
    Line1->setGeometry(twipsToPixels(4320) - 1, twipsToPixels(240), 3, twipsToPixels(3000 - 240));

    Label1 = wrappedLabel(this, "Label1",
                          "The general infomation sharing setting on the LHS of this screen  can "
                          "always be overridden on an event by event basis, by clicking the "
                          "private checkbox",
                          4560, 480, 1335, 2655);

    cmdCancel = makeButton(this, "cmdCancel", "Cancel", 600, 2640, 1095, 375);
    cmdOK = makeButton(this, "cmdOK", "OK", 2520, 2640, 1095, 375);
    cmdOK->setDefault(true);

    connect(cmbSecurity, &QComboBox::currentIndexChanged, this, [this] { cmbSecurity_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmSecurity::Form_Load()
{
    // Clearing first lets Form_Load run again without doubling the entries.
    cmbSecurity->clear();
    for (const char* entry : SecurityLevelEntries) cmbSecurity->addItem(QString::fromUtf8(entry));
    // Clearing and filling the list selected its first entry on the way.
    cmbSecurity->setCurrentIndex(-1);
    lblDetails->setText(QStringLiteral("Choose an Option from the drop down list"));
    // A level the list does not hold (or a number too large to read) opens
    // with nothing chosen, so that OK asks for a choice.
    const std::optional<std::int16_t> level = valInt16(ReadINI(glbIniFile, "Network", "security"));
    if (level) selectIndex(cmbSecurity, *level);
}

void frmSecurity::cmbSecurity_Click()
{
    const int level = cmbSecurity->currentIndex();
    // An index of -1, as Form_Load sets it, leaves the details text unchanged.
    if (level < 0) return;
    lblDetails->setText(QString::fromUtf8(SecurityLevelDetails[static_cast<std::size_t>(level)]));
}

void frmSecurity::cmdOK_Click()
{
    if (cmbSecurity->currentIndex() < 0) {
        thePrompt().messageBox("Select an option from the drop down list", PromptButtons::OK,
                               PromptIcon::None, "");
        return;
    }
    // A level not saved keeps the dialog open, for another try or Cancel.
    if (writeSettingsReported({{"network", "security", indexText(cmbSecurity)}}, glbIniFile))
        accept();
}

void frmSecurity::cmdCancel_Click()
{
    // Calls the base reject directly, because reject() is overridden to call this method.
    QDialog::reject();
}

// Esc and the close box are Cancel.
void frmSecurity::reject()
{
    cmdCancel_Click();
}

void showSecurity(QWidget* owner)
{
    // Each call builds a fresh dialog and reloads the level from the file.
    frmSecurity dialog(owner);
    dialog.Form_Load();
    dialog.exec();
}

}  // namespace daybrook

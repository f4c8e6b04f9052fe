/*
 * The Tidewire options dialog. Four group boxes, one for each tab (display, reminders, PC usage,
 * disk space), share one place on the window, and only the current tab's box is visible.
 * showNetToolbarOptions builds the dialog, calls Form_Load and then runs it modally. Form_Load
 * must come before exec: it moves the frames into place from the constructor's origin and fills
 * every control from glbIniFile. OK gathers all the keys into one list and writes them in one
 * call. The usage-logging check box writes [diary] dataPath by itself, whether the dialog later
 * ends in OK or Cancel.
 */
#include "dialcraft/frmNetToolbarOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <string>
#include <vector>

#include "dialcraft/OptionControls.h"
#include "foundation/modConfig.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

// Tab strip and frame sizes are in twips: StripLeft and StripTop go to twipsRect in Form_Load, and
// the frames are sized with twipsRect.
constexpr int StripLeft = 90, StripTop = 180;
constexpr int FrameWidth = 4245, FrameHeight = 1935;
// Inside a frame, in pixels: the rows of controls and the column of the
// interval boxes beside their check boxes.
constexpr int RowHeight = 23, FirstRow = 18, BoxLeft = 8, ComboLeft = 214, ComboWidth = 40;

// Places a check box in row `row` of a frame, ending 2 px short of the interval column. For row 3:
// top = 18 + 3·23 = 87, width = 214 − 8 − 2 = 204.
QCheckBox* checkBox(QGroupBox* frame, const char* name, const char* caption, int row)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), frame);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(BoxLeft, FirstRow + row * RowHeight, ComboLeft - BoxLeft - 2, 20);
    return box;
}

QLabel* label(QWidget* parent, const char* text, const QRect& place)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(place);
    return l;
}

// An interval box accepting typed text besides its entries, with "min" behind it.
QComboBox* minutesBox(QGroupBox* frame, const char* name, const QStringList& entries, int top,
                      QLabel*& unit)
{
    // With NoInsert, a typed value stays in the edit field and is never added to the list. The box
    // starts at "10" until Form_Load reads the stored interval. The unit label sits 3 px past the
    // box, at x = 214 + 40 + 3 = 257, and is handed back through `unit`.
    auto* box = new QComboBox(frame);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(entries);
    box->setEditText(QStringLiteral("10"));
    box->setGeometry(ComboLeft, top, ComboWidth, 20);
    unit = label(frame, "min", QRect(ComboLeft + ComboWidth + 3, top, 24, 20));
    return box;
}

// Turns the fixed interval choices into the list entries of a minutes box.
QStringList numbers(std::initializer_list<int> values)
{
    QStringList list;
    for (int v : values) list << QString::number(v);
    return list;
}

// Gives a key of glbIniFile as a number through Val, for check states and intervals.
double numberOf(const std::string& section, const std::string& key)
{
    return Val(ReadINI(glbIniFile, section, key));
}

// The bar's sizes, in twips, that OK writes for the two bar displays.
constexpr int BarHeight = 1005, TinyBarWidth = 2280, BiggerBarWidth = 4000;

// The bar display a stored width stands for: the one whose width lies
// nearer. Tidewire keeps the width its window had, a few twips off after
// the conversion to pixels and back, and its own compact view is as wide
// as the bigger bar.
bool isBiggerBarWidth(double width)
{
    // The midpoint between the two widths is (2280 + 4000) / 2 = 3140. A width of 4000 gives 1720
    // > 0, so it is the bigger bar. A width of 2300 gives 20 > 1700, which is false, so it is the
    // tiny bar. A width of exactly 3140 gives 860 > 860, which is false: a tie goes to the tiny
    // bar.
    return width - TinyBarWidth > BiggerBarWidth - width;
}

}  // namespace

frmNetToolbarOptions::frmNetToolbarOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNetToolbarOptions"));
    setWindowTitle(QStringLiteral("Tidewire Options"));
    makeFixedDialog(this, 6180, 2985);

    TabStrip1 = makeTabStrip(this, "TabStrip1", StripLeft, StripTop, 4695, 2535,
                             {QStringLiteral("General"), QStringLiteral("Reminders"),
                              QStringLiteral("PC Usage"), QStringLiteral("Disk Space")});
    const char* captions[] = {"How to display the Toolbar", "What to do when a reminder occurs",
                              "PC Usage", "Warn me when disk space gets below"};
    // Each frame is only sized here, at the window's corner. Form_Load moves it over the strip,
    // and TabStrip1_Click decides which one shows.
    for (std::size_t i = 0; i < frameOpt.size(); ++i) {
        frameOpt[i] = new QGroupBox(QString::fromUtf8(captions[i]), this);
        frameOpt[i]->setObjectName(QStringLiteral("frameOpt%1").arg(i));
        frameOpt[i]->setGeometry(twipsRect(0, 0, FrameWidth, FrameHeight));
    }

    // General: the three display modes, the bar's own first.
    const char* modes[] = {"Display as Tiny Toolbar", "Bigger Toolbar (Compact)",
                           "View in Taskbar only"};
    // Screen rows differ from indexes: taskbar-only is drawn in row 0 but stays index 2. Form_Load
    // and cmdOK_Click use index 0 for tiny, 1 for bigger and 2 for taskbar.
    const int modeRow[] = {1, 2, 0};
    for (std::size_t i = 0; i < optDisplay.size(); ++i) {
        optDisplay[i] = new QRadioButton(QString::fromUtf8(modes[i]), frameOpt[0]);
        optDisplay[i]->setObjectName(QStringLiteral("optDisplay%1").arg(i));
        optDisplay[i]->setGeometry(BoxLeft, FirstRow + modeRow[i] * RowHeight, 250, 20);
    }
    // Taskbar-only is checked until Form_Load picks the display the settings hold.
    optDisplay[2]->setChecked(true);
    chkAlwaysOnTop =
        checkBox(frameOpt[0], "chkAlwaysOnTop", "Toolbar when visible is Always on top", 3);
    chkAlwaysOnTop->setFixedWidth(250);
    chkAlwaysOnTop->setChecked(true);

    // Reminders.
    chkReminders = checkBox(frameOpt[1], "chkReminders", "Check for Diary Reminders every", 0);
    chkReminders->setChecked(true);
    // The index of cmbInterval follows its key, not its tab: 0 is tasklist (PC Usage tab), 1 is
    // reminders, 2 is diskSpace. This is the order of intervalKeys in Form_Load and of the
    // interval keys in cmdOK_Click.
    cmbInterval[1] = minutesBox(frameOpt[1], "cmbInterval1",
                                numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15}), FirstRow, lbl[1]);
    chkScrollMessage =
        checkBox(frameOpt[1], "chkScrollMessage", "Scroll message in toolbar if visible", 1);
    chkScrollMessage->setFixedWidth(250);
    chkRemindSound = checkBox(frameOpt[1], "chkRemindSound", "Remind me with Sound", 2);
    chkRemindSound->setChecked(true);
    chkRemindWindow = checkBox(frameOpt[1], "chkRemindWindow", "Remind me with Popup windows", 3);
    chkRemindWindow->setChecked(true);
    cmdSoundFile = new QPushButton(QStringLiteral("..."), frameOpt[1]);
    cmdSoundFile->setGeometry(ComboLeft, FirstRow + 2 * RowHeight, 24, 20);
    cmdSoundFile->hide();

    // PC usage.
    chkLogUsage = checkBox(frameOpt[2], "chkLogUsage", "Log PC Usage to Diary every", 0);
    chkLogUsage->setChecked(true);
    cmbInterval[0] =
        minutesBox(frameOpt[2], "cmbInterval0", numbers({10, 15, 20, 30, 60}), FirstRow, lbl[0]);
    lbl[9] =
        label(frameOpt[2], "Amount of time an application is used before it is recorded as Usage",
              QRect(BoxLeft, FirstRow + RowHeight + 4, ComboLeft - BoxLeft - 8, 40));
    lbl[9]->setWordWrap(true);
    lbl[9]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cmbMinEventTime = minutesBox(frameOpt[2], "cmbMinEventTime", numbers({1, 2, 3, 4, 5, 10}),
                                 FirstRow + RowHeight + 14, lbl[3]);
    cmbMinEventTime->setEditText(QStringLiteral("1"));
    lblDataPath = label(frameOpt[2], "Data Path to store records", QRect(BoxLeft, 80, 200, 16));
    lblDataPath->hide();
    txtDataPath = new QLineEdit(frameOpt[2]);
    txtDataPath->setObjectName(QStringLiteral("txtDataPath"));
    txtDataPath->setGeometry(BoxLeft, 96, 250, 20);
    txtDataPath->hide();

    // Disk space: C: always, and one drive of the user's choice.
    chkDiskSpace = checkBox(frameOpt[3], "chkDiskSpace", "Check for low disk space every", 0);
    chkDiskSpace->setChecked(true);
    cmbInterval[2] =
        minutesBox(frameOpt[3], "cmbInterval2",
                   numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 30, 60}), FirstRow, lbl[2]);
    // Tops of the two disk rows: the fixed C: row and the row for the chosen drive. txtDisk[i] and
    // its "Mbytes" label line up with diskTop[i].
    const int diskTop[] = {FirstRow + RowHeight + 8, FirstRow + 2 * RowHeight + 12};
    lbl[4] = label(frameOpt[3], "C:", QRect(BoxLeft + 36, diskTop[0], 30, 20));
    cmbDisk = new QComboBox(frameOpt[3]);
    cmbDisk->setObjectName(QStringLiteral("cmbDisk"));
    cmbDisk->setEditable(false);
    // The list holds 25 letters; C is left out because it always has the first row. With index −1
    // no drive is chosen, and OK then writes NumberOfDisks as 1.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (letter != 'C') cmbDisk->addItem(QStringLiteral("%1:").arg(QChar(letter)));
    cmbDisk->setCurrentIndex(-1);
    cmbDisk->setGeometry(BoxLeft + 30, diskTop[1], 50, 20);
    for (std::size_t i = 0; i < txtDisk.size(); ++i) {
        txtDisk[i] = new QLineEdit(QStringLiteral("100"), frameOpt[3]);
        txtDisk[i]->setObjectName(QStringLiteral("txtDisk%1").arg(i));
        txtDisk[i]->setGeometry(BoxLeft + 90, diskTop[i], 60, 20);
        lbl[5 + i] = label(frameOpt[3], "Mbytes", QRect(BoxLeft + 156, diskTop[i], 50, 20));
    }

    cmdOK = makeButton(this, "cmdOK", "OK", 5040, 450, 1005, 375);
    cmdOK->setDefault(true);
    cmdCancel = makeButton(this, "cmdCancel", "Cancel", 5040, 960, 1005, 375);
    cmdAbout = makeButton(this, "cmdAbout", "About", 5040, 1470, 1005, 375);
    cmdAbout->hide();

    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    // Only the user's click asks for the folder; the state read from the file does not.
    connect(chkLogUsage, &QCheckBox::clicked, this, [this] { chkLogUsage_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmNetToolbarOptions::Form_Load()
{
    // A rectangle of zero size is used only for position: the frames' common top-left corner, 250
    // and 500 twips inside the strip.
    const QPoint framePlace = twipsRect(StripLeft + 250, StripTop + 500, 0, 0).topLeft();
    for (QGroupBox* frame : frameOpt) {
        frame->move(framePlace);
        frame->hide();
    }
    // Frame 0 is shown directly because setCurrentIndex(0) on a strip already at 0 emits no
    // currentChanged, so TabStrip1_Click would not run.
    frameOpt[0]->show();
    TabStrip1->setCurrentIndex(0);

    setCheckFromNumber(chkAlwaysOnTop, numberOf("display", "AlwaysOnTop"));
    setCheckFromNumber(chkLogUsage, numberOf("general", "EnableUsageLogging"));
    setCheckFromNumber(chkReminders, numberOf("general", "EnableReminders"));
    setCheckFromNumber(chkDiskSpace, numberOf("general", "EnableDiskSpaceWarning"));

    const char* intervalKeys[] = {"tasklist", "reminders", "diskSpace"};
    // Each stored interval goes through numberOf and numberText before it reaches the box, the
    // same route that OK's typedNumber takes back.
    for (std::size_t i = 0; i < cmbInterval.size(); ++i)
        cmbInterval[i]->setEditText(
            QString::fromStdString(numberText(numberOf("intervals", intervalKeys[i]))));
    cmbMinEventTime->setEditText(
        QString::fromStdString(numberText(numberOf("intervals", "minEventTime"))));

    setCheckFromNumber(chkScrollMessage, numberOf("reminders", "scrollmessage"));
    setCheckFromNumber(chkRemindSound, numberOf("reminders", "sound"));
    setCheckFromNumber(chkRemindWindow, numberOf("reminders", "popupwindow"));

    // txtDisk[0] and txtDisk[1] hold LowSpaceWarningInMb_1 and _2, shown as the file stores them.
    for (std::size_t i = 0; i < txtDisk.size(); ++i)
        txtDisk[i]->setText(toDisplay(
            ReadINI(glbIniFile, "general", "LowSpaceWarningInMb_" + std::to_string(i + 1))));

    // The letter as stored, in upper case: "d:" or "C:" is no entry of the list.
    const std::string disk = ReadINI(glbIniFile, "general", "Disk_2");
    // A stored "E:\" keeps its first character and becomes "E:", which is an entry. When findText
    // finds no match it returns −1, which leaves no drive chosen.
    cmbDisk->setCurrentIndex(
        disk.empty() ? -1 : cmbDisk->findText(QString::fromStdString(disk.substr(0, 1) + ":")));

    // The display the settings hold, so that OK with nothing changed writes
    // them back as they were.
    if (numberOf("display", "ShowInTaskBarOnly") == 1)
        optDisplay[2]->setChecked(true);
    else if (isBiggerBarWidth(numberOf("display", "width")))
        optDisplay[1]->setChecked(true);
    else
        optDisplay[0]->setChecked(true);

    // The hidden box keeps the data path so that the usage-logging prompt can offer it as the
    // starting answer.
    txtDataPath->setText(toDisplay(ReadINI(glbIniFile, "diary", "dataPath")));
}

void frmNetToolbarOptions::TabStrip1_Click()
{
    for (QGroupBox* frame : frameOpt) frame->hide();
    // currentIndex is −1 when the strip has no tab. In that case, and for any index past the
    // frames, all frames stay hidden.
    const int tab = TabStrip1->currentIndex();
    if (tab >= 0 && tab < static_cast<int>(frameOpt.size()))
        frameOpt[static_cast<std::size_t>(tab)]->show();
}

void frmNetToolbarOptions::chkLogUsage_Click()
{
    // Only ticking the box asks for a folder; clearing it asks nothing. On a cancelled or empty
    // answer the box stays ticked, and the folder stays as it was.
    if (chkLogUsage->checkState() != Qt::Checked) return;
    const std::optional<std::string> answer =
        thePrompt().inputBox("Logging PC Usage to the following directory",
                             "Data Path for PC Usage Logging", fromTyped(txtDataPath->text()));
    if (!answer || answer->empty()) return;
    // A file would become the data folder of every program: only a folder will do.
    if (folderExists(nativePath(*answer))) {
        txtDataPath->setText(toDisplay(*answer));
        // A folder not written is shown; its text box keeps it.
        (void)writeSettingsReported({{"diary", "dataPath", *answer}}, glbIniFile);
    } else {
        thePrompt().messageBox(*answer + " is not a valid directory", PromptButtons::OK,
                               PromptIcon::None, "");
    }
}

void frmNetToolbarOptions::cmdOK_Click()
{
    std::vector<IniKey> keys;
    // Only the two bar modes write a height and width. Taskbar-only leaves the stored size as it
    // was, and Form_Load checks ShowInTaskBarOnly before it looks at the width.
    if (optDisplay[0]->isChecked() || optDisplay[1]->isChecked()) {
        keys.push_back({"display", "height", std::to_string(BarHeight)});
        keys.push_back(
            {"display", "width",
             std::to_string(optDisplay[0]->isChecked() ? TinyBarWidth : BiggerBarWidth)});
        keys.push_back({"display", "ShowInTaskBarOnly", "0"});
    } else {
        keys.push_back({"display", "ShowInTaskBarOnly", "1"});
    }
    // The typed text is turned into a number with Val and numberText, the same form that Form_Load
    // shows.
    const auto typedNumber = [](const QComboBox* box) {
        return numberText(Val(fromTyped(box->currentText())));
    };
    // Every key goes into one list, so the settings file gets a single write. NumberOfDisks
    // follows whether a drive is chosen in cmbDisk.
    keys.insert(keys.end(),
                {
                    {"display", "AlwaysOnTop", checkText(chkAlwaysOnTop)},

                    {"intervals", "tasklist", typedNumber(cmbInterval[0])},
                    {"intervals", "reminders", typedNumber(cmbInterval[1])},
                    {"intervals", "diskSpace", typedNumber(cmbInterval[2])},

                    {"reminders", "scrollmessage", checkText(chkScrollMessage)},
                    {"reminders", "sound", checkText(chkRemindSound)},
                    {"reminders", "popupwindow", checkText(chkRemindWindow)},

                    {"general", "EnableDiskSpaceWarning", checkText(chkDiskSpace)},
                    {"general", "EnableUsageLogging", checkText(chkLogUsage)},
                    {"general", "EnableReminders", checkText(chkReminders)},

                    {"general", "LowSpaceWarningInMb_1", fromTyped(txtDisk[0]->text())},
                    {"general", "LowSpaceWarningInMb_2", fromTyped(txtDisk[1]->text())},
                    {"general", "Disk_1", "C:"},
                    {"general", "Disk_2", entryText(cmbDisk)},
                    {"general", "NumberOfDisks", cmbDisk->currentIndex() >= 0 ? "2" : "1"},

                    {"intervals", "minEventTime", typedNumber(cmbMinEventTime)},
                });
    // Settings not saved keep the dialog open, for another try or Cancel.
    if (writeSettingsReported(keys, glbIniFile)) accept();
}

void frmNetToolbarOptions::cmdCancel_Click()
{
    // QDialog::reject is called directly because this class's reject() calls cmdCancel_Click, and
    // a plain reject() here would call itself without end.
    QDialog::reject();
}

// Esc and the close box are Cancel.
void frmNetToolbarOptions::reject()
{
    cmdCancel_Click();
}

void showNetToolbarOptions(QWidget* owner)
{
    // The dialog lives only for this call. Whatever it chose is kept only in the settings file, so
    // the caller reads glbIniFile afterwards.
    frmNetToolbarOptions dialog(owner);
    dialog.Form_Load();
    dialog.exec();
}

}  // namespace daybrook

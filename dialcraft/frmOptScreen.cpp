/*
 * Builds and runs the screen options dialog in Qt: a tab bar over four group boxes that share one
 * place, with only the current tab's box shown. The constructor lays out every control at fixed
 * design places and connects each signal to the handler of the same name. showOptScreen then calls
 * Form_Load, which reads the settings file into the controls, before running the dialog modally.
 * The two row heights live in heightMin_ and heightMax_ in twips; the scroll bars or the file set
 * them, and the preview labels are resized to show them. OK refuses a calendar over twelve months,
 * then writes every key in one call and closes only if that succeeded.
 */
#include "dialcraft/frmOptScreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <algorithm>

#include "dialcraft/OptionControls.h"
#include "foundation/modConfig.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

// The place of every tab's frame, in twips; all four frames share it. The design heights are the
// row heights the previews are built at and match the starting values of heightMin_ and
// heightMax_. The design texts are what those previews say until a different height is shown.
constexpr int FrameLeft = 360, FrameTop = 540;
constexpr int MinDesignHeight = 285, MaxDesignHeight = 555;
const char* const MinDesignText = "Default Height";
const char* const MaxDesignText = "Maximum Cell Height:";

// Shown while the calendar boxes change; cmdOK_Click shows the same words split over two lines.
const char* const CalendarTooBig =
    "The maximum number of months which can be displayed on the Calendar is 12. You need to "
    "make sure the Rows * Columns is less than or equal to 12";

// Labels are plain text, so a caption is never read as markup. Wrapped ones sit at the top of
// their place, single lines in its middle. These places are in pixels, unlike the twips of the
// frames.
QLabel* label(QWidget* parent, const char* text, const QRect& place, bool wrap = false)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    l->setAlignment(Qt::AlignLeft | (wrap ? Qt::AlignTop : Qt::AlignVCenter));
    l->setGeometry(place);
    return l;
}

// A read-only list that starts with nothing chosen, so a missing or unreadable key leaves it empty
// rather than on its first entry.
QComboBox* listBox(QWidget* parent, const char* name, const QStringList& entries,
                   const QRect& place)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(false);
    box->addItems(entries);
    box->setCurrentIndex(-1);
    box->setGeometry(place);
    return box;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption, const QRect& place)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(place);
    return box;
}

// The grey, bordered preview of a row height.
QLabel* heightPreview(QWidget* parent, const char* name, const char* text, int left, int width,
                      int heightTwips)
{
    // The preview is as tall as the height it stands for, converted from twips, so moving the bar
    // visibly stretches it.
    auto* l = label(parent, text, QRect(left, 92, width, twipsToPixels(heightTwips)));
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    l->setAutoFillBackground(true);
    QPalette grey = l->palette();
    grey.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    l->setPalette(grey);
    return l;
}

// A click moves one step and a page moves four: 60 twips for VScroll1 (step 15), 120 for VScroll2
// (step 30). The range is set before the value, or the value would be clamped to the bar's default
// range.
QScrollBar* heightBar(QWidget* parent, const char* name, int left, int maximum, int step, int value)
{
    auto* bar = new QScrollBar(Qt::Vertical, parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(200, maximum);
    bar->setSingleStep(step);
    bar->setPageStep(4 * step);
    bar->setValue(value);
    bar->setGeometry(left, 92, 17, 60);
    return bar;
}

// Every key of this dialog comes from the shared settings file glbIniFile.
std::string ini(const char* section, const char* key)
{
    return ReadINI(glbIniFile, section, key);
}

// A whole number read from the file selects the entry at number + offset; an
// empty or non-numeric text, or one outside the list, leaves the box alone.
void selectFromKey(QComboBox* box, const std::string& text, int offset = 0)
{
    if (const std::optional<std::int16_t> n = wholeNumber(text)) selectIndex(box, *n + offset);
}

// Like selectFromKey: only a whole number changes the box, through setCheckFromNumber.
void checkFromKey(QCheckBox* box, const std::string& text)
{
    if (const std::optional<std::int16_t> n = wholeNumber(text)) setCheckFromNumber(box, *n);
}

}  // namespace

// Builds every control once at its design place. Form_Load, not the constructor, fills the
// controls from the file, so a dialog made without it shows the defaults set here.
frmOptScreen::frmOptScreen(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOptScreen"));
    setWindowTitle(QStringLiteral("Daybrook Client Screen Options"));
    makeFixedDialog(this, 6990, 4095);

    tabOpt = makeTabStrip(this, "tabOpt", 90, 90, 5055, 3525,
                          {QStringLiteral("Main Display"), QStringLiteral("Timeslots"),
                           QStringLiteral("Appointments"), QStringLiteral("File Logging")});
    const char* tips[] = {
        "How the Diary Looks when you start the program",
        "when your starts and ends, and how many 'slots' you want to display per hour",
        "Default appointment lengths and how to display them",
        "You can see which files you used during the day"};
    const char* captions[] = {"Main Display ", "Timeslots", "Appointments", "File Logging"};
    // The tips, captions and frames go by the same index as the tabs. Every frame gets the same
    // place, and tabOpt_Click picks the one that is visible.
    for (std::size_t i = 0; i < frameTabs.size(); ++i) {
        tabOpt->setTabToolTip(static_cast<int>(i), QString::fromUtf8(tips[i]));
        frameTabs[i] = new QGroupBox(QString::fromUtf8(captions[i]), this);
        frameTabs[i]->setObjectName(QStringLiteral("frameTabs%1").arg(i));
        frameTabs[i]->setGeometry(twipsRect(FrameLeft, FrameTop, 4650, 2925));
    }

    // Main display.
    QGroupBox* f = frameTabs[0];
    lbl[0] = label(f, "How do you want the Diary to look when you start the program",
                   QRect(8, 18, 294, 30), true);
    lbl[1] = label(f, "How to Display Events", QRect(8, 50, 200, 16));
    cmbGridOrList =
        listBox(f, "cmbGridOrList",
                {QStringLiteral("As a timed grid, with spacings for each timeslot"),
                 QStringLiteral("As a list, which can be sorted by Time/ Date/ Details")},
                QRect(8, 66, 294, 22));
    chkCal = checkBox(f, "chkCal", "Display the Calendar", QRect(8, 94, 200, 20));
    const QStringList months = {"1", "2", "3", "4", "5", "6"};
    cmbCal[0] = listBox(f, "cmbCal0", months, QRect(8, 118, 40, 22));
    lbl[2] = label(f, "months wide", QRect(56, 118, 80, 22));
    cmbCal[1] = listBox(f, "cmbCal1", months, QRect(140, 118, 40, 22));
    lbl[3] = label(f, "months high", QRect(184, 118, 80, 22));
    lbl[4] = label(f, "How many days to display at once", QRect(8, 140, 190, 18));
    cmbNumDays = listBox(f, "cmbNumDays",
                         {QStringLiteral("Day at a time"), QStringLiteral("Week at a time"),
                          QStringLiteral("Month at a time")},
                         QRect(8, 158, 130, 22));

    // Timeslots.
    f = frameTabs[1];
    lbl[5] = label(f,
                   "Timeslots are simply how many 'spacings' you want to see on the screen at "
                   "once. You will still see all of the appointments, but these settings can "
                   "help reduce a cluttered screen of very busy people",
                   QRect(8, 18, 294, 70), true);
    lbl[6] = label(f, "My Day begins at :", QRect(8, 96, 120, 22));
    cmbStartTime =
        listBox(f, "cmbStartTime", {"7am", "8am", "9am", "10am", "11am"}, QRect(136, 96, 80, 22));
    lbl[7] = label(f, "and ends at :", QRect(8, 124, 120, 22));
    cmbEndDay = listBox(f, "cmbEndDay", {"4pm", "5pm", "6pm", "7pm", "8pm", "9pm", "10pm", "11pm"},
                        QRect(136, 124, 80, 22));
    lbl[8] = label(f, "Timeslots per hour", QRect(8, 152, 120, 22));
    cmbTimeSlot =
        listBox(f, "cmbTimeSlot",
                {"Hourly", "1/2 Hourly", "20 minutes", "15 minutes", "10 minutes", "5 minutes"},
                QRect(136, 152, 100, 22));

    // Appointments.
    f = frameTabs[2];
    lbl[9] = label(f, "Default appointment lengths and how to display them", QRect(8, 18, 298, 16));
    chkWordwrap = checkBox(f, "chkWordwrap", "Word Wrap long lines", QRect(8, 40, 200, 20));
    // Checked by design, so a file without a readable Wordwrap key keeps word wrap on.
    chkWordwrap->setChecked(true);
    chkAutosize = checkBox(f, "chkAutosize", "Automatic Resize of Height", QRect(8, 62, 200, 20));
    // Each preview starts at its design height, with its design text, before any key is read.
    lblHeightMin = heightPreview(f, "lblHeightMin", MinDesignText, 12, 110, MinDesignHeight);
    VScroll1 = heightBar(f, "VScroll1", 124, 600, 15, MinDesignHeight);
    lblHeightMax = heightPreview(f, "lblHeightMax", MaxDesignText, 156, 110, MaxDesignHeight);
    VScroll2 = heightBar(f, "VScroll2", 268, 3000, 30, MaxDesignHeight);

    // File logging.
    f = frameTabs[3];
    lbl[10] = label(f,
                    "File access means that when you use files on your PC, this program can "
                    "record this and display an event for each time you access files.",
                    QRect(8, 18, 294, 44), true);
    chkEnableFileAccess =
        checkBox(f, "chkEnableFileAccess", "Enable File Access", QRect(8, 66, 200, 20));
    // The enable box and the automation list stay hidden, but their keys are still loaded and
    // saved like the visible ones.
    chkEnableFileAccess->hide();
    cmbFileAccess = listBox(f, "cmbFileAccess",
                            {"When Windows starts up", "When the Diary Starts up", "Manually"},
                            QRect(8, 88, 200, 22));
    cmbFileAccess->hide();
    // The two placements are radio buttons in the same frame, so checking one clears the other:
    // index 0 is the main area, index 1 the side list.
    for (int i = 0; i < 2; ++i) {
        optFileAccessWhere[i] = new QRadioButton(
            i == 0 ? QStringLiteral("Display file access in the main appointment area")
                   : QStringLiteral("Display in a Seperate List on the side of the screen"),
            f);
        optFileAccessWhere[i]->setObjectName(QStringLiteral("optFileAccessWhere%1").arg(i));
        optFileAccessWhere[i]->setGeometry(6, 76 + i * 24, 302, 20);
    }
    // The side list is the choice kept when DisplayWhere reads as neither "True" nor a nonzero
    // number.
    optFileAccessWhere[1]->setChecked(true);
    // A hidden label; Form_Load still puts the data path text in it.
    lblPath = label(this, "", QRect(0, 0, 10, 10));
    lblPath->setObjectName(QStringLiteral("lblPath"));
    lblPath->hide();

    // All four buttons share one left edge and one size, in twips; only the top differs.
    const auto button = [this](const char* name, const char* caption, int top) {
        return makeButton(this, name, caption, 5580, top, 1095, 375);
    };
    cmdOK = button("cmdOK", "OK", 360);
    // OK is the default button, so Enter runs cmdOK_Click.
    cmdOK->setDefault(true);
    cmdCancel = button("cmdCancel", "Cancel", 900);
    cmdDefault = button("cmdDefault", "Defaults", 1620);
    cmdHelp = button("cmdHelp", "Help", 2160);

    // Each signal only forwards to the handler of the same name, so the handlers can also be
    // called directly, as Form_Load does with chkWordwrap_Click.
    connect(tabOpt, &QTabBar::currentChanged, this, [this] { tabOpt_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(cmbCal[i], &QComboBox::currentIndexChanged, this, [this, i] { cmbCal_Click(i); });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });
    connect(VScroll2, &QScrollBar::valueChanged, this, [this] { VScroll2_Change(); });
    connect(chkWordwrap, &QCheckBox::stateChanged, this, [this] { chkWordwrap_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdDefault, &QPushButton::clicked, this, [this] { cmdDefault_Click(); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
}

// Must run after the constructor and before exec. It loads the keys, shows only the first frame,
// and brings the bars and previews in line with the loaded heights.
void frmOptScreen::Form_Load()
{
    LoadDiaryOptionsToSetupForm();
    for (QGroupBox* frame : frameTabs) frame->hide();
    frameTabs[0]->move(twipsRect(FrameLeft, FrameTop, 0, 0).topLeft());
    frameTabs[0]->show();
    // The bars are set only now, after both heights are read.
    showRowHeight(VScroll1, lblHeightMin, heightMin_, "Min Height = ");
    showRowHeight(VScroll2, lblHeightMax, heightMax_, "Max Height = ");
    lblPath->setText(
        toDisplay("Your data is saved in " + ReadINI(glbIniFile, "diary", "dataPath")));
    // Called by hand because loading a checked Wordwrap onto the already checked box emits no
    // stateChanged, and Autosize would not follow otherwise.
    chkWordwrap_Click();
}

void frmOptScreen::LoadDiaryOptionsToSetupForm()
{
    // Start and stop times are stored as list indexes; a number past the list leaves the box as it
    // is.
    selectFromKey(cmbStartTime, ini("timeslots", "StartTime"));
    selectFromKey(cmbEndDay, ini("timeslots", "StopTime"));
    // The stored value is slots per hour, not an index. For example, 4 finds index 3, "15
    // minutes"; 5 is not in TimeSlotsPerHour and clears the choice.
    if (const auto perHour = wholeNumber(ini("timeslots", "numTimeSlotPerHour"))) {
        const auto* entry = std::find(TimeSlotsPerHour.begin(), TimeSlotsPerHour.end(), *perHour);
        cmbTimeSlot->setCurrentIndex(entry == TimeSlotsPerHour.end()
                                         ? -1
                                         : static_cast<int>(entry - TimeSlotsPerHour.begin()));
    }
    // Rows and columns are stored as month counts, one more than the index: a cols value of "3"
    // selects index 2.
    selectFromKey(cmbCal[1], ini("calendar", "rows"), -1);
    selectFromKey(cmbCal[0], ini("calendar", "cols"), -1);
    selectFromKey(cmbGridOrList, ini("calendar", "GridOrList"));
    selectFromKey(cmbNumDays, ini("calendar", "DayWeekMonth"));
    checkFromKey(chkCal, ini("calendar", "ShowCalendar"));
    checkFromKey(chkWordwrap, ini("appointments", "Wordwrap"));
    checkFromKey(chkAutosize, ini("appointments", "Autosize"));
    // A height no label can take is skipped like any unreadable value.
    if (const auto h = wholeNumber(ini("appointments", "RowHeightMin")); h && *h >= 0)
        setRowHeight(lblHeightMin, heightMin_, *h);
    if (const auto h = wholeNumber(ini("appointments", "RowHeightMax")); h && *h >= 0)
        setRowHeight(lblHeightMax, heightMax_, *h);
    checkFromKey(chkEnableFileAccess, ini("FileAccess", "EnableFileAccess"));
    selectFromKey(cmbFileAccess, ini("FileAccess", "FileAccessAutomationMode"));
    // "True" in any case, or any nonzero whole number, picks the main area. Anything else leaves
    // the side list checked from the constructor.
    const std::string where = ini("FileAccess", "DisplayWhere");
    const std::optional<std::int16_t> whereNumber = wholeNumber(where);
    if (equalsNoCase(where, "True") || (whereNumber && *whereNumber != 0))
        optFileAccessWhere[0]->setChecked(true);
}

// Every key is written in one call, in list order. A box with no choice writes whatever indexText,
// entryText or checkText make of it, and no time-slot choice writes 0.
bool frmOptScreen::SaveDiaryOptionsFromSetupForm()
{
    const int slot = cmbTimeSlot->currentIndex();
    return writeSettingsReported(
        {
            {"timeslots", "StartTime", indexText(cmbStartTime)},
            {"timeslots", "StopTime", indexText(cmbEndDay)},
            {"timeslots", "numTimeSlotPerHour",
             std::to_string(slot < 0 ? 0 : TimeSlotsPerHour[static_cast<std::size_t>(slot)])},
            {"calendar", "rows", entryText(cmbCal[1])},
            {"calendar", "cols", entryText(cmbCal[0])},
            {"calendar", "GridOrList", indexText(cmbGridOrList)},
            {"calendar", "DayWeekMonth", indexText(cmbNumDays)},
            {"calendar", "ShowCalendar", checkText(chkCal)},
            {"appointments", "Wordwrap", checkText(chkWordwrap)},
            {"appointments", "Autosize", checkText(chkAutosize)},
            {"appointments", "RowHeightMin", std::to_string(heightMin_)},
            {"appointments", "RowHeightMax", std::to_string(heightMax_)},
            {"FileAccess", "EnableFileAccess", checkText(chkEnableFileAccess)},
            {"FileAccess", "FileAccessAutomationMode", indexText(cmbFileAccess)},
            {"FileAccess", "DisplayWhere", optFileAccessWhere[0]->isChecked() ? "True" : "False"},
        },
        glbIniFile);
}

// Keeps the height in twips in the member and resizes the preview to match. The preview stays at
// least one pixel tall, so a height of 0 still leaves it on screen.
void frmOptScreen::setRowHeight(QLabel* label, int& height, int twips)
{
    height = twips;
    label->resize(label->width(), std::max(1, twipsToPixels(twips)));
}

void frmOptScreen::showRowHeight(QScrollBar* bar, QLabel* label, int height, const char* prefix)
{
    // Without the blocker, setValue would run VScroll1_Change or VScroll2_Change and overwrite the
    // height with the clamped bar value.
    const QSignalBlocker quiet(bar);
    // Example: heightMax_ read as 4000 puts VScroll2 at its end, 3000. The label still reads "Max
    // Height = 4000", and the member keeps 4000 until the bar is moved.
    bar->setValue(std::clamp(height, bar->minimum(), bar->maximum()));
    const int design = bar == VScroll1 ? MinDesignHeight : MaxDesignHeight;
    // A height equal to the bar's design value keeps the design caption, such as "Default Height"
    // for 285.
    if (height != design) label->setText(QString::fromUtf8(prefix) + QString::number(height));
}

// Hides every frame first, so only the chosen frame is visible afterwards. An index of -1, when no
// tab is current, leaves all of them hidden.
void frmOptScreen::tabOpt_Click()
{
    for (QGroupBox* frame : frameTabs) frame->hide();
    const int tab = tabOpt->currentIndex();
    if (tab < 0 || tab >= static_cast<int>(frameTabs.size())) return;
    QGroupBox* frame = frameTabs[static_cast<std::size_t>(tab)];
    frame->move(twipsRect(FrameLeft, FrameTop, 0, 0).topLeft());
    frame->show();
}

namespace {

// Multiplies the numbers shown in the two boxes, read with Val, and rounds half to even: 3 across
// and 5 down give 15, over the limit of 12.
std::int64_t calendarMonths(const std::array<QComboBox*, 2>& cal)
{
    return roundHalfEven(Val(fromTyped(cal[0]->currentText())) *
                         Val(fromTyped(cal[1]->currentText())));
}

}  // namespace

// Warns on each change of either box but leaves the choice as it is; cmdOK_Click is what enforces
// the limit.
void frmOptScreen::cmbCal_Click(int)
{
    if (calendarMonths(cmbCal) > 12)
        thePrompt().messageBox(CalendarTooBig, PromptButtons::OK, PromptIcon::None, "");
}

void frmOptScreen::VScroll1_Change()
{
    // Moving the bar stores its value as the new height and always replaces the caption, even at
    // the design value.
    setRowHeight(lblHeightMin, heightMin_, VScroll1->value());
    lblHeightMin->setText(QStringLiteral("Min Height = %1").arg(VScroll1->value()));
}

void frmOptScreen::VScroll2_Change()
{
    setRowHeight(lblHeightMax, heightMax_, VScroll2->value());
    lblHeightMax->setText(QStringLiteral("Max Height = %1").arg(VScroll2->value()));
}

void frmOptScreen::chkWordwrap_Click()
{
    // Autosize is offered only while word wrap is on, and the maximum preview wraps its text to
    // match.
    const bool wrap = chkWordwrap->checkState() == Qt::Checked;
    chkAutosize->setVisible(wrap);
    lblHeightMax->setWordWrap(wrap);
}

void frmOptScreen::cmdOK_Click()
{
    // Nothing is written while the calendar is over twelve months; the user changes the boxes and
    // presses OK again.
    if (calendarMonths(cmbCal) > 12) {
        thePrompt().messageBox(
            "The maximum number of months which can be displayed on the "
            "Calendar is 12." +
                CRLF +
                "You need to make sure the Rows * Columns is less than or "
                "equal to 12",
            PromptButtons::OK, PromptIcon::None, "");
        return;
    }
    // Options not saved keep the dialog open, for another try or Cancel.
    if (SaveDiaryOptionsFromSetupForm()) accept();
}

void frmOptScreen::cmdCancel_Click()
{
    // Calls the base reject directly, because reject() is overridden to land here and calling it
    // would loop.
    QDialog::reject();
}

// Esc and the close box are Cancel.
void frmOptScreen::reject()
{
    cmdCancel_Click();
}

// Resets only the calendar and display choices: one month by one, the grid, a day at a time, and
// the calendar shown. Time slots, appointments and file settings keep their values, and nothing is
// written until OK.
void frmOptScreen::cmdDefault_Click()
{
    cmbCal[0]->setCurrentIndex(0);
    cmbCal[1]->setCurrentIndex(0);
    cmbGridOrList->setCurrentIndex(0);
    cmbNumDays->setCurrentIndex(0);
    chkCal->setCheckState(Qt::Checked);
}

void frmOptScreen::cmdHelp_Click()
{
    // The help page path is appended to the program folder before it is started.
    StartProgram(programFolder() + InstallClientHelpPage, 0);
}

void showOptScreen(QWidget* owner)
{
    // The dialog lives on the stack, so each call reads the file again, and nothing outlives it
    // except what OK wrote.
    frmOptScreen dialog(owner);
    dialog.Form_Load();
    dialog.exec();
}

}  // namespace daybrook

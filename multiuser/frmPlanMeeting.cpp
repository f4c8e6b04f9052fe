/*
 * Runs the meeting-booking dialog that starts Gatherly. The constructor places its controls from
 * twip rectangles, and Form_Load reads the settings, sets the date and time to now, and loads the
 * users and locations. Each tick change copies the ticked users into the hidden txtUsers. The
 * booking and the availability check both read that text. cmdOK_Click builds a diary record from
 * the fields, checks it, and writes meeting requests. The reminder's date and time follow the
 * meeting's date and start time. Cancelling or closing ends the program, taking any open browse
 * window with it.
 */
#include "multiuser/frmPlanMeeting.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <algorithm>

#include "almanor/views/PickLists.h"
#include "diary_store/cDiaryRecord.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/TimePicker.h"
#include "foundation/TypedTimeEdit.h"
#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "foundation/modLog.h"
#include "foundation/modString.h"
#include "multiuser/MeetingRequests.h"
#include "multiuser/frmShowUsers.h"
#include "multiuser/modShowUsers.h"
#include "platform/BusyCursor.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/PointerMenu.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "platform/WindowControls.h"
#include "server_exchange/modNetworkClient.h"

namespace daybrook {

namespace {

// The client area as designed, in twips.
constexpr int DesignWidth = 7815;
// Used as the dialog's fixed size.
constexpr int DesignHeight = 3615;

// Preset i stands for hour i + 9: index 0 is 9:00 and index 9 is 18:00. cmdFavTime_Click relies on
// this.
const char* const PresetTimes[10] = {"9:00am", "10:00am", "11:00am", "12:00pm", "1:00pm",
                                     "2:00pm", "3:00pm",  "4:00pm",  "5:00pm",  "6:00pm"};

// A right-aligned label whose right edge stays at the designed place.
QLabel* rightLabel(QWidget* parent, const char* name, const char* caption, const QRect& place)
{
    auto* label = new QLabel(QString::fromLatin1(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A caption wider at the desktop's font grows to the left: it stays
    // against the field it names.
    QRect fitted = place;
    // For example, a place running from 100 to 130 with a hint of 50 pixels starts at min(100, 131
    // − 50) = 81, so the label still ends at 130.
    fitted.setLeft(std::min(place.left(), place.right() + 1 - label->sizeHint().width()));
    label->setGeometry(fitted);
    return label;
}

// Edit defaults to QDateTimeEdit. DTPicker2 uses TypedTimeEdit, which must take the same calls.
template <class Edit = QDateTimeEdit>
Edit* picker(QWidget* parent, const QString& name, const char* format, bool calendar,
             const QRect& place)
{
    auto* edit = new Edit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(QString::fromLatin1(format));
    edit->setCalendarPopup(calendar);
    edit->setGeometry(place);
    return edit;
}

std::string dateText(const QDate& date)
{
    return FormatDate(date, "yyyymmdd");
}

// Only hour and minute go into the text; seconds are dropped.
std::string timeText(const QTime& time)
{
    return FormatTimeHHMM(static_cast<std::int16_t>(time.hour()),
                          static_cast<std::int16_t>(time.minute()));
}

}  // namespace

frmPlanMeeting::frmPlanMeeting(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmPlanMeeting");
    setWindowTitle("Book a Meeting");
    setFont(dialogDesignFont());
    // Day and month names are English whatever the desktop's language.
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setFixedSize(twipsToPixels(DesignWidth), twipsToPixels(DesignHeight));
    buildControls();
    connectControls();
}

frmPlanMeeting::~frmPlanMeeting()
{
    // The browse window books through this window.
    delete LoadedShowUsersWindow();
}

void frmPlanMeeting::buildControls()
{
    txtDetails = new QTextEdit(this);
    txtDetails->setObjectName("txtDetails");
    txtDetails->setAcceptRichText(false);
    txtDetails->setGeometry(twipsRect(240, 120, 5565, 735));

    Frame1 = new QGroupBox("Meeting Details", this);
    Frame1->setObjectName("Frame1");
    Frame1->setGeometry(twipsRect(240, 1080, 2655, 2415));
    Label2 = rightLabel(Frame1, "Label2", "Date", twipsRect(120, 360, 495, 255));
    dtPickDate =
        picker(Frame1, "dtPickDate", "ddd, MMM-dd, yy", true, twipsRect(720, 360, 1755, 285));
    const char* until[2] = {"Time", "until"};
    for (std::size_t i = 0; i < 2; ++i) {
        // The second row, an end time, was never offered.
        const int top = i == 0 ? 840 : 1260;
        Label1[i] = rightLabel(Frame1, i == 0 ? "Label1(0)" : "Label1(1)", until[i],
                               twipsRect(120, top, 495, 255));
        dtPickTime[i] =
            placeControl(new TimePicker(Frame1), i == 0 ? "dtPickTime(0)" : "dtPickTime(1)",
                         twipsRect(720, top, 1365, 285));
        cmdFavTime[i] = new QPushButton("...", Frame1);
        cmdFavTime[i]->setObjectName(QStringLiteral("cmdFavTime(%1)").arg(i));
        cmdFavTime[i]->setGeometry(twipsRect(2160, top, 255, 255));
        cmdFavTime[i]->setAutoDefault(false);
    }
    // The second time row is built but kept hidden. Its menu button also does nothing in
    // cmdFavTime_Click.
    for (QWidget* unseen : {static_cast<QWidget*>(Label1[1]), static_cast<QWidget*>(dtPickTime[1]),
                            static_cast<QWidget*>(cmdFavTime[1])})
        unseen->hide();
    lbl[3] = rightLabel(Frame1, "lbl(3)", "Length", twipsRect(120, 1680, 525, 195));
    txtLength = new QLineEdit("30", Frame1);
    txtLength->setObjectName("txtLength");
    // Three characters allow lengths up to 999, the range that cmdOK_Click accepts.
    txtLength->setMaxLength(3);
    txtLength->setGeometry(twipsRect(720, 1680, 495, 285));
    cmbLengthUnits = new QComboBox(Frame1);
    cmbLengthUnits->setObjectName("cmbLengthUnits");
    cmbLengthUnits->addItems({"min", "hrs"});
    cmbLengthUnits->setGeometry(twipsRect(1320, 1680, 855, 315));

    cmdCheckAvailibility = new QPushButton("Check Attendees Availability", this);
    cmdCheckAvailibility->setObjectName("cmdCheckAvailibility");
    cmdCheckAvailibility->setGeometry(twipsRect(3360, 1320, 2415, 375));
    cmdCheckAvailibility->setAutoDefault(false);
    lbl[2] = new QLabel("Location", this);
    lbl[2]->setObjectName("lbl(2)");
    lbl[2]->setGeometry(twipsRect(3120, 1920, 1185, 195));
    cmbLocation = new QComboBox(this);
    cmbLocation->setObjectName("cmbLocation");
    cmbLocation->setEditable(true);
    cmbLocation->setEditText("Lunch Room");
    cmbLocation->setGeometry(twipsRect(3120, 2160, 2655, 315));
    chkRemind = new QCheckBox("Remind attendees on", this);
    chkRemind->setObjectName("chkRemind");
    chkRemind->setChecked(true);
    chkRemind->setGeometry(twipsRect(3120, 2760, 1935, 195));
    widenToText(chkRemind);
    DTPicker1 = picker(this, "DTPicker1", "dd/MM/yyyy", true, twipsRect(3120, 3120, 1185, 285));
    DTPicker2 =
        picker<TypedTimeEdit>(this, "DTPicker2", "hh:mm", false, twipsRect(4440, 3120, 1275, 285));
    // The reminder's pickers show their whole text; the time moves right of
    // a widened date.
    for (QDateTimeEdit* edit : {dtPickDate, DTPicker1, DTPicker2}) widenToText(edit);
    // DTPicker2 keeps its designed left unless the widened date picker reaches it. Then it moves
    // to 60 twips past the date picker's right edge.
    DTPicker2->move(std::max(DTPicker2->x(), DTPicker1->geometry().right() + 1 + twipsToPixels(60)),
                    DTPicker2->y());

    cmdOK = new QPushButton("Book Meeting", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setGeometry(twipsRect(6120, 240, 1455, 375));
    // The other buttons are not auto-default, so Enter always presses Book Meeting.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setGeometry(twipsRect(6120, 720, 1485, 375));
    cmdCancel->setAutoDefault(false);

    lvUsers = new QTreeWidget(this);
    lvUsers->setObjectName("lvUsers");
    lvUsers->setRootIsDecorated(false);
    lvUsers->setColumnCount(2);
    lvUsers->setHeaderLabels({"Name", "Status"});
    lvUsers->setProperty(ListViewCheckBoxesProperty, true);
    lvUsers->setGeometry(twipsRect(6120, 1320, 1575, 2175));

    txtUsers = new QLineEdit(this);
    txtUsers->setObjectName("txtUsers");
    txtUsers->setGeometry(twipsRect(3480, 960, 2415, 285));
    // Hidden, but it holds the attendee text used by the booking and by the availability check.
    txtUsers->hide();

    mnuPopUpTime = new QMenu("pTime", this);
    mnuPopUpTime->setObjectName("mnuPopUpTime");
    for (std::size_t i = 0; i < mnuPopUpTimeSlot.size(); ++i) {
        mnuPopUpTimeSlot[i] = mnuPopUpTime->addAction(QString::fromLatin1(PresetTimes[i]));
        mnuPopUpTimeSlot[i]->setObjectName(QStringLiteral("mnuPopUpTimeSlot(%1)").arg(i));
    }
}

void frmPlanMeeting::connectControls()
{
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdCheckAvailibility, &QPushButton::clicked, this,
            [this] { cmdCheckAvailibility_Click(); });
    // Both buttons are connected, but only index 0 opens the preset menu.
    for (int i = 0; i < 2; ++i)
        connect(cmdFavTime[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { cmdFavTime_Click(i); });
    for (int i = 0; i < int(mnuPopUpTimeSlot.size()); ++i)
        connect(mnuPopUpTimeSlot[std::size_t(i)], &QAction::triggered, this,
                [this, i] { mnuPopUpTimeSlot_Click(i); });
    // The reminder follows the meeting's date and start time.
    connect(dtPickDate, &QDateTimeEdit::dateChanged, this,
            [this](const QDate& date) { DTPicker1->setDate(date); });
    connect(dtPickTime[0], &TimePicker::timeChanged, this,
            [this] { DTPicker2->setTime(dtPickTime[0]->time()); });
    // Every tick change, by mouse or keyboard: a user unticked with the
    // keyboard must not still get the meeting.
    connect(lvUsers, &QTreeWidget::itemChanged, this, [this] { lvUsers_Click(); });
}

void frmPlanMeeting::Form_Load()
{
    glbIniFile = resolveFileNoCase(joinPath(programFolder(), "daybrook.ini"));
    // The network data folder comes from the [network] dataPath setting.
    glbClientsNetworkDatapath = nativePath(ReadINI(glbIniFile, "network", "dataPath"));

    CheckLocalModeOnly();

    InitDiaryPaths(glbIniFile);

    // Replaces the 30 minutes set in buildControls with one hour.
    cmbLengthUnits->setCurrentIndex(1);
    txtLength->setText("1");

    const QDateTime now = clockNow();
    dtPickDate->setDate(now.date());
    dtPickTime[0]->setTime(now.time());
    DTPicker1->setDate(now.date());
    DTPicker2->setTime(now.time());

    LoadUserList(lvUsers);
    LoadLocationLists(cmbLocation);
    // Set again after the list is filled, so the field shows Lunch Room whatever the fill left in
    // it.
    cmbLocation->setEditText("Lunch Room");

    centreOnScreen(this);
    show();
    // Lets the dialog paint before the attendee text is filled.
    QCoreApplication::processEvents();
    // Fills txtUsers from the ticks that LoadUserList set, even if no change signal reached it.
    lvUsers_Click();
}

void frmPlanMeeting::lvUsers_Click()
{
    txtUsers->setText(toDisplay(AttendeeListOf(lvUsers)));
}

cDiaryRecord frmPlanMeeting::bookingRecord(bool& lengthValid) const
{
    cDiaryRecord record;
    record.DateEvent(dateText(dtPickDate->date()));
    record.TimeEvent(timeText(dtPickTime[0]->time()));
    // Line breaks in the details are removed, so the details form one line.
    record.details(StripLineBreaks(fromTyped(txtDetails->toPlainText())));
    record.ContactID(GetMyUserName());
    const std::optional<std::string> length =
        meetingLength(fromTyped(txtLength->text()), cmbLengthUnits->currentText() == "hrs");
    // An invalid length leaves an empty length in the record, and lengthValid tells the caller
    // why.
    lengthValid = length.has_value();
    record.length(length.value_or(""));
    record.ActionToPerform(fromTyped(cmbLocation->currentText()));
    // The reminder's date and time go into the record only when the reminder is ticked.
    if (chkRemind->isChecked()) {
        record.DateRemind(dateText(DTPicker1->date()));
        record.TimeRemind(timeText(DTPicker2->time()));
    }
    record.Reference("Meeting");
    record.Action("Meeting request for " + fromTyped(txtUsers->text()));
    return record;
}

bool frmPlanMeeting::cmdOK_Click()
{
    // Nothing is built or checked until at least one user is ticked.
    if (tickedAttendees().empty()) {
        thePrompt().messageBox("You need to select at least one user from the list",
                               PromptButtons::OK, PromptIcon::None, "No Users Selected");
        return false;
    }
    bool lengthValid = false;
    cDiaryRecord record;
    {
        const BusyCursor busy;
        record = bookingRecord(lengthValid);
    }
    std::string invalid = record.Validation();
    // The length is reported only when the record has no other faults, so the user sees one list
    // of problems at a time.
    if (invalid.empty() && !lengthValid) {
        WriteLog("frmPlanMeeting - length '" + fromTyped(txtLength->text()) + "' " +
                     fromTyped(cmbLengthUnits->currentText()) +
                     " is not a whole number of minutes from 0 to 999 - nothing booked",
                 0);
        invalid = "- the length is not a whole number of minutes from 0 to 999" + CRLF;
    }
    if (!invalid.empty()) {
        thePrompt().messageBox(invalid, PromptButtons::OK, PromptIcon::Critical,
                               "Invalid Meeting Request");
        return false;
    }
    {
        const BusyCursor busy;
        // When writing fails, the dialog stays open with its fields as they were.
        if (!WriteMeetingRequests(record, fromTyped(txtUsers->text()))) return false;
    }
    // Unloaded; the program goes on only while the browse window is open,
    // and ends when that closes.
    hide();
    if (!LoadedShowUsersWindow()) endProgram(0);
    return true;
}

void frmPlanMeeting::cmdCancel_Click()
{
    endProgram(0);
}

// Escape and the close box go through reject, so they end the program the same way Cancel does.
void frmPlanMeeting::reject()
{
    cmdCancel_Click();
}

void frmPlanMeeting::cmdCheckAvailibility_Click()
{
    // The browse window receives the attendees as the hidden text holds them.
    glbAttendeeList = fromTyped(txtUsers->text());
    OpenShowUsersWindow(*this);
}

void frmPlanMeeting::cmdFavTime_Click(int index)
{
    if (index != 0) return;
    // -99 means no preset was chosen. Choosing slot i sets presetIndex_ to i, and the start time
    // becomes i + 9 o'clock, so slot 3 gives 12:00.
    presetIndex_ = -99;
    execAtPointer(mnuPopUpTime);
    if (presetIndex_ >= -98) dtPickTime[0]->setTime(QTime(presetIndex_ + 9, 0));
    // The reminder time follows the start time even when no preset was chosen.
    DTPicker2->setTime(dtPickTime[0]->time());
}

void frmPlanMeeting::mnuPopUpTimeSlot_Click(int index)
{
    presetIndex_ = static_cast<std::int16_t>(index);
}

QDate frmPlanMeeting::bookingDate() const
{
    return dtPickDate->date();
}

std::vector<MultiUser> frmPlanMeeting::tickedAttendees() const
{
    return tickedUsers(lvUsers);
}

void frmPlanMeeting::setBookingDate(const QDate& date)
{
    dtPickDate->setDate(date);
}

void frmPlanMeeting::setFirstTime(const QTime& time)
{
    dtPickTime[0]->setTime(time);
}

void frmPlanMeeting::closeEvent(QCloseEvent* event)
{
    // The browse window closes before this dialog does.
    if (frmShowUsers* browse = LoadedShowUsersWindow()) browse->close();
    QDialog::closeEvent(event);
}

// The dialog is created on the heap and loaded. Form_Load shows it.
frmPlanMeeting* StartGatherly()
{
    auto* window = new frmPlanMeeting;
    window->Form_Load();
    return window;
}

}  // namespace daybrook

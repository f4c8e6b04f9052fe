/*
 * Builds a dialog where one event's details, times and reminders are typed once and a list of
 * dates is chosen through the shared date generator. OK reads the controls through values() and
 * turns them into one record per listed date with multipleDayRecords. It then checks that the
 * once-only reminder lies in the first event's month, asks for confirmation, and hands the records
 * to addMultipleDayEvents. That function appends the records, counts each one as added, already
 * there or failed, and marks every month file that gained lines. While the appends run, window
 * events are pumped, so the adding_ flag makes OK, Cancel and reject do nothing until the appends
 * are over. addMultipleDayEvents moves glbCurrentDiaryFile from month to month and puts it back on
 * glbMainDiaryFile when that is set.
 */
#include "almanor/frmEventMultiple.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTreeWidget>
#include <set>
#include <variant>

#include "almanor/frmDateGenerator.h"
#include "almanor/frmEditEvent.h"
#include "almanor/modDateGenerator.h"
#include "almanor/views/EventDialogs.h"
#include "almanor/views/GridLayout.h"
#include "diary_store/DiaryChanges.h"
#include "foundation/TypedTimeEdit.h"
#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "foundation/modLog.h"
#include "foundation/modString.h"
#include "foundation/modSysInfo.h"
#include "platform/BusyCursor.h"
#include "platform/Clock.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

// Sizes are in twips and become pixels through twipsToPixels; the narrow and wide widths are the
// two states the Details button switches between, and the details box widens along with the
// dialog.
constexpr int NarrowWidth = 4200;
constexpr int WideWidth = 6570;
constexpr int DialogHeight = 5000;
constexpr int NarrowDetailsWidth = 3615;
constexpr int WideDetailsWidth = 6075;
constexpr int DetailsHeight = 780;
// The longest span a record's length may hold; multipleDayRecords refuses any start and end time
// that are further apart.
constexpr int MaxLengthMinutes = 999;

// Only hours and minutes reach the record, so any seconds the picker holds are dropped.
std::string hhmm(const QTime& time)
{
    return FormatTimeHHMM(std::int16_t(time.hour()), std::int16_t(time.minute()));
}

// Goes by way of the time's HH:mm:ss text; the result is used only as a difference, so an end of
// 17:00 and a start of 09:00 give a length of 480.
std::int16_t minutesOf(const QTime& time)
{
    return ConvertTimeToMinutes(time.toString(QStringLiteral("HH:mm:ss")).toStdString());
}

QTimeEdit* timePicker(QWidget* parent, int left, int top, int width)
{
    auto* picker = new TypedTimeEdit(parent);
    picker->setDisplayFormat(QStringLiteral("HH:mm"));
    placeTwips(picker, left, top, width, 315);
    return picker;
}

// With autoDefault off, focusing a button does not make it the default, so Enter goes only to the
// button set as default (OK).
QPushButton* button(QWidget* parent, const char* caption, int left, int top, int width)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setAutoDefault(false);
    placeTwips(b, left, top, width, 390);
    return b;
}

std::string text(const QLineEdit* box)
{
    return fromTyped(box->text());
}

// Each row of the date list keeps its date in ListItemTagRole of column 0. A null item, as
// topLevelItem(0) gives on an empty list, yields an empty string, and every caller checks the
// parsed date for validity.
std::string tagOf(const QTreeWidgetItem* item)
{
    return item ? fromTyped(item->data(0, ListItemTagRole).toString()) : std::string();
}

}  // namespace

bool multipleDayRecords(const MultipleDayValues& values, std::vector<EventRecord>& records,
                        std::string& reason)
{
    // For example, 09:00 to 17:00 gives 480 and is kept; 17:00 to 09:00 gives -480, and 00:00 to
    // 23:59 gives 1439, and both are refused before any record is built.
    const int length = minutesOf(values.end) - minutesOf(values.start);
    if (length < 0 || length > MaxLengthMinutes) {
        reason = "The event must not end before it starts, nor last more than " +
                 std::to_string(MaxLengthMinutes) + " minutes";
        return false;
    }
    std::vector<EventRecord> built;
    built.reserve(values.dates.size());
    for (const std::string& date : values.dates) {
        // Every record gets the same fields; the details lose their line breaks because each
        // record becomes a line of its month file.
        EventRecord r;
        r.DateEvent = date;
        r.TimeEvent = hhmm(values.start);
        r.length = std::to_string(length);
        r.details = StripLineBreaks(values.details);
        r.Action = values.action;
        r.Reference = values.reference;
        r.ContactID = values.contact;
        r.url = values.url;
        r.status = values.status;
        r.ActionToPerform = values.actionToPerform;
        // The daily reminder falls on the event's own day at the one daily time.
        if (values.remindDaily) {
            r.DateRemind = date;
            r.TimeRemind = hhmm(values.dailyRemind);
        }
        built.push_back(std::move(r));
    }
    // The once-only reminder overwrites whatever daily reminder the first record got. An invalid
    // picker date falls back to the first record's own date, and with no dates listed nothing is
    // changed.
    if (values.remindOnce && !built.empty()) {
        built.front().DateRemind = values.onceRemindDate.isValid()
                                       ? FormatDate(values.onceRemindDate, "yyyymmdd")
                                       : built.front().DateEvent;
        built.front().TimeRemind = hhmm(values.onceRemind);
    }
    // The output is replaced only on success; a refused length leaves the caller's records as they
    // were.
    records = std::move(built);
    return true;
}

bool onceReminderInFirstMonth(const MultipleDayValues& values)
{
    // Without a valid reminder date the reminder takes the first event's own date, which cannot
    // lie outside that event's month, so only a valid date is compared.
    if (!values.remindOnce || values.dates.empty() || !values.onceRemindDate.isValid()) return true;
    return remindInEventMonth(values.onceRemindDate, ParseDateText(values.dates.front()));
}

MultipleDayOutcome addMultipleDayEvents(std::vector<EventRecord>& records)
{
    MultipleDayOutcome outcome;
    // AddDiaryRecords fills one flag per record saying whether that record was appended.
    std::vector<bool> added;
    outcome.added = AddDiaryRecords(records, &added);
    // A set, so that a month gaining many events is marked only once.
    std::set<std::string> changed;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const EventRecord& r = records[i];
        const QDate date = ParseDateText(r.DateEvent);
        // An unparseable date counts as failed without any lookup in a file.
        if (!date.isValid()) {
            ++outcome.failed;
            continue;
        }
        // The record's month file is made current before EventInFile looks for the record, and the
        // same name is remembered for marking. A record not appended counts as already there only
        // when an event with the same date, time and details is found.
        glbCurrentDiaryFile = GetDiaryFileNameForDate(date);
        if (added[i]) {
            changed.insert(glbCurrentDiaryFile);
        } else if (EventInFile(r.DateEvent, r.TimeEvent, r.details)) {
            ++outcome.alreadyThere;
        } else {
            ++outcome.failed;
        }
    }
    // Appends are no save of a loaded month, which is what marks a file
    // otherwise; each month that gained events is marked once they stand (a
    // marker not written is owed to the next change that stands).
    for (const std::string& file : changed) markChanged(file);
    // Without a main diary file, glbCurrentDiaryFile stays on the last record's month.
    if (!glbMainDiaryFile.empty()) glbCurrentDiaryFile = glbMainDiaryFile;
    return outcome;
}

frmEventMultiple::frmEventMultiple(QWidget* parent) : RecordDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Adding Mulitple Day Event"));
    buildLeftPart();
    buildRightPart();

    connect(cmbAction, &QComboBox::activated, this, [this]() { cmbAction_Click(); });
    connect(chkRemind, &QCheckBox::toggled, this, [this]() { chkRemind_Click(); });
    connect(chkRemindOnce, &QCheckBox::toggled, this, [this]() { chkRemindOnce_Click(); });
    connect(cmdDetails, &QPushButton::clicked, this, [this]() { cmdDetails_Click(); });
    connect(lvDateList, &QTreeWidget::itemClicked, this, [this]() { lvDateList_Click(); });
    connect(cmdPickDates, &QPushButton::clicked, this, [this]() { cmdPickDates_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this]() { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { cmdCancel_Click(); });

    // Form_Load runs after the connections, so any tick it changes also updates the controls that
    // depend on it through the handlers.
    Form_Load();
}

void frmEventMultiple::buildLeftPart()
{
    lbl[10] = twipsLabel(this, "Details of Event (this will be repeated for all days)", 120, 45);
    lbl[10]->setWordWrap(true);
    txtDetails = new QTextEdit(this);
    txtDetails->setAcceptRichText(false);

    // The list under this button shows the chosen dates, one per row; the tags of its rows are the
    // dates the records get.
    cmdPickDates = button(this, "Choose Dates", 120, 1350, 1860);
    lvDateList = new QTreeWidget(this);
    lvDateList->setColumnCount(1);
    lvDateList->setHeaderLabels({QStringLiteral("Date")});
    lvDateList->setRootIsDecorated(false);
    lvDateList->setUniformRowHeights(true);
    lvDateList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    placeTwips(lvDateList, 120, 1800, 1860, 1140);
    lbl[12] = twipsLabel(this, "from ", 2055, 1395);
    dtPickTime = timePicker(this, 2475, 1350, 1260);
    lbl[11] = twipsLabel(this, "to", 2055, 1845);
    dtPickEndTime = timePicker(this, 2475, 1800, 1260);

    // Both reminder boxes start ticked, as wrappedCheckBox creates them; cmbAction_Click then
    // adjusts them to the chosen action.
    chkRemindOnce = wrappedCheckBox("Remind Me ONCE before the first event starts at", 3000);
    dtPickFirstRemindDate = new QDateEdit(this);
    dtPickFirstRemindDate->setLocale(pickerLocale());
    dtPickFirstRemindDate->setDisplayFormat(QStringLiteral("ddd, dd-MMM-yy"));
    placeTwips(dtPickFirstRemindDate, 420, 3435, 1905, 315);
    dtPickFirstRemindTime = timePicker(this, 2400, 3435, 1335);
    chkRemind = wrappedCheckBox("The remaining events will remind me on each day at", 3795);
    DTPicker2 = timePicker(this, 2400, 4230, 1335);

    cmdCancel = button(this, "Cancel", 120, 4590, 1140);
    cmdOK = button(this, "OK", 1350, 4590, 1140);
    cmdOK->setDefault(true);
    cmdDetails = button(this, "Details >>", 2580, 4590, 1155);
}

// A check box whose caption wraps onto a second line beside it, as the
// narrow layout cannot hold it on one; a click on the caption ticks it.
QCheckBox* frmEventMultiple::wrappedCheckBox(const char* caption, int top)
{
    // The box carries no text of its own, since its caption is a separate wrapping label; the
    // accessible name gives the box that caption all the same.
    auto* box = new QCheckBox(this);
    box->setChecked(true);
    box->setAccessibleName(QString::fromUtf8(caption));
    placeTwips(box, 120, top + 30, 270, 270);
    QLabel* label = twipsLabel(this, caption, 420, top);
    label->setWordWrap(true);
    label->resize(twipsToPixels(3315), twipsToPixels(420));
    // The filter lets a click on the label reach its box through eventFilter; captions_ pairs each
    // label with its box.
    label->installEventFilter(this);
    captions_.push_back({label, box});
    return box;
}

bool frmEventMultiple::eventFilter(QObject* watched, QEvent* event)
{
    // A mouse release on a caption clicks its box, which toggles it and fires its handler; every
    // event is still passed on to the base class.
    if (event->type() == QEvent::MouseButtonRelease)
        for (const auto& [label, box] : captions_)
            if (watched == label) box->click();
    return RecordDialog::eventFilter(watched, event);
}

void frmEventMultiple::buildRightPart()
{
    // The pairs give the lbl slot and caption of each field, from top to bottom; slots 10 to 12
    // belong to the left part.
    const std::pair<int, const char*> labels[] = {
        {2, "File Reference or URL"},  {1, "Contact"}, {3, "Reference"},
        {4, "Action (type of event)"}, {0, "Status"},  {7, "Action to Perform"},
    };
    // Captions lie 570 twips apart, and each field sits 240 twips under its caption. For example,
    // the fourth caption (Action) is at 1350 + 3 × 570 = 3060 and its combo at 3300.
    constexpr int Left = 4260, Width = 2190, Top = 1350, Pitch = 570;
    int top = Top;
    for (const auto& [index, caption] : labels) {
        lbl[std::size_t(index)] = twipsLabel(this, caption, Left, top);
        top += Pitch;
    }
    txtURL = twipsTextBox(this, Left, Top + 240, Width, 315);
    txtContact = twipsTextBox(this, Left, Top + Pitch + 240, Width, 315);
    txtReference = twipsTextBox(this, Left, Top + 2 * Pitch + 240, Width, 315);
    cmbAction = new QComboBox(this);
    placeTwips(cmbAction, Left, Top + 3 * Pitch + 240, Width, 315);
    txtStatus = twipsTextBox(this, Left, Top + 4 * Pitch + 240, Width, 315);
    txtActionToPerform = twipsTextBox(this, Left, Top + 5 * Pitch + 240, Width, 315);
    // This starting text matches the daily reminder box, which starts ticked; chkRemind_Click
    // switches it between the reminder and event texts.
    txtActionToPerform->setText(QStringLiteral("Multiday Reminder"));
}

void frmEventMultiple::Form_Load()
{
    dtPickTime->setTime(QTime(9, 0));
    dtPickEndTime->setTime(QTime(17, 0));
    const QDateTime now = clockNow();
    // The once-only reminder first defaults to now; choosing dates or the General Reminder action
    // moves it to the first listed day.
    dtPickFirstRemindDate->setDate(now.date());
    dtPickFirstRemindTime->setTime(now.time());
    txtURL->clear();
    txtContact->setText(toDisplay(GetCurrentUserName()));

    cmbAction->clear();
    for (const char* action : {"General Reminder", "General Multiday Event", "Holidays", "Travel"})
        cmbAction->addItem(QString::fromUtf8(action));
    cmbAction->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which fires only on a user's choice, so the handler
    // is called directly to apply the first action's defaults.
    cmbAction_Click();

    cmdDetails->setText(QStringLiteral("Details >>"));
    setFixedSize(twipsToPixels(NarrowWidth), twipsToPixels(DialogHeight));
    placeDetails(false);
}

void frmEventMultiple::placeDetails(bool wide)
{
    const int width = wide ? WideDetailsWidth : NarrowDetailsWidth;
    lbl[10]->resize(twipsToPixels(width), twipsToPixels(420));
    placeTwips(txtDetails, 120, 480, width, DetailsHeight);
}

// For example, a start of 09:00 gives 08:45, and a start of 00:10 gives 00:00 instead of wrapping
// back to 23:55 of the day before.
QTime frmEventMultiple::quarterBeforeStart() const
{
    const QTime start = dtPickTime->time();
    return start < QTime(0, 15) ? QTime(0, 0) : start.addSecs(-15 * 60);
}

void frmEventMultiple::cmbAction_Click()
{
    // General Reminder sets the end five minutes after the start (09:00 gives 09:05), dates the
    // once-only reminder to the first listed day when there is one, and ticks the daily reminder.
    // A start after 23:55 wraps the end past midnight, and multipleDayRecords then refuses the
    // negative length.
    if (cmbAction->currentText() == QStringLiteral("General Reminder")) {
        dtPickEndTime->setTime(dtPickTime->time().addSecs(5 * 60));
        dtPickFirstRemindTime->setTime(quarterBeforeStart());
        const QDate first = ParseDateText(tagOf(lvDateList->topLevelItem(0)));
        if (first.isValid()) dtPickFirstRemindDate->setDate(first);
        chkRemind->setChecked(true);
    } else {
        // The other actions span the working day, drop the daily reminder and keep only the
        // once-only reminder.
        dtPickEndTime->setTime(QTime(17, 0));
        chkRemind->setChecked(false);
        chkRemindOnce->setChecked(true);
    }
    // Whatever the action, the daily reminder is set to a quarter of an hour before the start.
    DTPicker2->setTime(quarterBeforeStart());
}

void frmEventMultiple::chkRemind_Click()
{
    const bool ticked = chkRemind->isChecked();
    txtActionToPerform->setText(ticked ? QStringLiteral("Multiday Reminder")
                                       : QStringLiteral("Multiday Event"));
    // The hidden picker still reports its time to values(), but multipleDayRecords ignores it once
    // remindDaily is false.
    DTPicker2->setVisible(ticked);
}

void frmEventMultiple::chkRemindOnce_Click()
{
    const bool ticked = chkRemindOnce->isChecked();
    dtPickFirstRemindDate->setVisible(ticked);
    dtPickFirstRemindTime->setVisible(ticked);
    // Ticking the once-only reminder also resets the daily reminder's time, not the once-only
    // reminder's own time.
    if (ticked) DTPicker2->setTime(quarterBeforeStart());
}

void frmEventMultiple::cmdDetails_Click()
{
    toggleDetails(cmdDetails, NarrowWidth, WideWidth, DialogHeight);
    // The caption is read after toggleDetails has changed it, so "Details <<" means that the
    // dialog is now wide.
    placeDetails(cmdDetails->text() == QStringLiteral("Details <<"));
}

void frmEventMultiple::lvDateList_Click()
{
    if (const QTreeWidgetItem* item = lvDateList->currentItem())
        lvDateList->setToolTip(toDisplay(tagOf(item)));
}

void frmEventMultiple::cmdPickDates_Click()
{
    // The generator is one shared instance; the QPointer goes null if the generator is destroyed
    // while it is open, and the test before takeDates relies on that.
    QPointer<frmDateGenerator> generator(&theDateGenerator());
    if (const QTreeWidgetItem* first = lvDateList->topLevelItem(0)) {
        // The generator opens on the first listed date when that converts to a valid date;
        // otherwise it keeps its own.
        const ViewDate start = FormatViewDate(tagOf(first), 9);
        if (const QDate* date = std::get_if<QDate>(&start); date && date->isValid())
            generator->dtPickDate->setDate(*date);
    }
    const int result = generator->exec();
    // Its Cancel and close box discard it: only its OK leaves a list to take.
    if (result == QDialog::Accepted && generator) takeDates(generator->lvDateList);
}

void frmEventMultiple::takeDates(QTreeWidget* chosen)
{
    CopyListView(chosen, lvDateList);
    // The once-only reminder's date starts on the first event's day; the
    // user may set it earlier from there.
    const QDate first = ParseDateText(tagOf(lvDateList->topLevelItem(0)));
    if (first.isValid()) dtPickFirstRemindDate->setDate(first);
}

MultipleDayValues frmEventMultiple::values() const
{
    MultipleDayValues v;
    // values() is read twice by OK: once to check the length before dates are picked, and again
    // for the records actually added.
    v.details = fromTyped(txtDetails->toPlainText());
    for (int i = 0; i < lvDateList->topLevelItemCount(); ++i)
        v.dates.push_back(tagOf(lvDateList->topLevelItem(i)));
    v.start = dtPickTime->time();
    v.end = dtPickEndTime->time();
    v.remindDaily = chkRemind->isChecked();
    v.dailyRemind = DTPicker2->time();
    v.remindOnce = chkRemindOnce->isChecked();
    v.onceRemindDate = dtPickFirstRemindDate->date();
    v.onceRemind = dtPickFirstRemindTime->time();
    v.action = fromTyped(cmbAction->currentText());
    v.reference = text(txtReference);
    v.contact = text(txtContact);
    v.url = text(txtURL);
    v.status = text(txtStatus);
    v.actionToPerform = text(txtActionToPerform);
    return v;
}

void frmEventMultiple::cmdOK_Click()
{
    // Window events run during the appends, so a second OK arriving then is ignored.
    if (adding_) return;
    if (txtDetails->toPlainText().isEmpty()) {
        thePrompt().messageBox("Enter some details for this event", PromptButtons::OK,
                               PromptIcon::None, "");
        return;
    }
    std::vector<EventRecord> records;
    std::string reason;
    // This first build checks only the start and end times; its records are built again below from
    // the list as it then stands.
    if (!multipleDayRecords(values(), records, reason)) {
        thePrompt().messageBox(reason, PromptButtons::OK, PromptIcon::None, "");
        return;
    }
    // With no dates listed yet, the generator opens here before the confirmation; the question
    // below counts whatever the list holds afterwards.
    if (lvDateList->topLevelItemCount() == 0) cmdPickDates_Click();
    // The reminder is checked only now, because picking dates can change which event comes first.
    if (!onceReminderInFirstMonth(values())) {
        refuseRemindOutsideMonth();
        return;
    }
    const std::string question = "Do you want to create these " +
                                 std::to_string(lvDateList->topLevelItemCount()) + " events ?";
    if (thePrompt().messageBox(question, PromptButtons::YesNo, PromptIcon::None,
                               "Confirm Create Multiple Events") != PromptAnswer::Yes)
        return;

    MultipleDayOutcome outcome;
    {
        // Window events run once before the appends: a click meanwhile
        // must not add the events twice or close the dialog under them.
        const BusyCursor busy;
        // adding_ is set before processEvents, so the events it runs already meet the guards in
        // OK, Cancel and reject.
        adding_ = true;
        QApplication::processEvents();
        // The records are built again with the dates now listed.
        multipleDayRecords(values(), records, reason);
        outcome = addMultipleDayEvents(records);
        adding_ = false;
    }
    if (outcome.failed > 0) {
        // What was added stands; another OK adds the rest and skips those.
        const std::string text = std::to_string(outcome.failed) + " of the " +
                                 std::to_string(records.size()) +
                                 " events could not be written to the diary";
        // The failure count is logged as well as shown, with the dialog left open.
        WriteLog("frmEventMultiple: " + text, 0);
        thePrompt().messageBox(text, PromptButtons::OK, PromptIcon::Critical,
                               "Problem saving the events");
        return;
    }
    // Accepting leaves gBoolEditCancelled cleared, so ShowEventMultiple reports that the diary
    // should be redrawn.
    done(QDialog::Accepted);
}

void frmEventMultiple::cmdCancel_Click()
{
    // Ignored while appending, for the same reason as OK.
    if (adding_) return;
    discardDateGenerator();
    gBoolEditCancelled = true;
    done(QDialog::Rejected);
}

void frmEventMultiple::reject()
{
    // Escape and the close box both arrive here, and they must not close the dialog while the
    // records are being appended.
    if (adding_) return;
    RecordDialog::reject();
}

bool ShowEventMultiple(QWidget* parent)
{
    gBoolEditCancelled = false;
    // The dialog lives on the stack and is destroyed when exec returns; only Cancel sets the flag,
    // so closing with the close box also returns true.
    frmEventMultiple dialog(parent);
    dialog.exec();
    return !gBoolEditCancelled;
}

}  // namespace daybrook

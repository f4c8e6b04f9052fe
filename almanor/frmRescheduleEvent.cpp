/*
 * Lets the user move one event to a new date and time, working on the shared glbRescheduleRecord.
 * The constructor builds the pickers, arrows and two groups of choices, then Form_Load copies the
 * record's date, time and details in and clicks the default choices. Every change of the final
 * date, whether from a choice, an arrow or typing, goes through ShowDiaryAppointments, which moves
 * the main window's calendar and display to that date. OK writes the final date, time and details
 * back into the record and sets gBoolEditChanged. Cancel or Escape sets gBoolEditCancelled, which
 * the caller reads after the dialog closes.
 */
#include "almanor/frmRescheduleEvent.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextEdit>
#include <QTimeEdit>
#include <QToolButton>
#include <string>

#include "almanor/LoadMonthForDate.h"
#include "almanor/views/DiaryMainWindow.h"
#include "almanor/views/EventDialogs.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/RecordDialog.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/TypedTimeEdit.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "foundation/modString.h"
#include "platform/BusyCursor.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

// Wider than the form was first drawn, so that the pickers' dates and the
// choices' captions stand whole in the system's font.
constexpr int DialogWidth = 3840;
constexpr int DialogHeight = 4380;
// A Qt display format, unlike the Format-style strings passed to FormatDate.
constexpr const char* DateForm = "ddd, MMM-dd, yyyy";

// A one-character string, so the log line can join the record's fields with the record separator.
const std::string Separator(1, RecordSeparator);

QDateEdit* datePicker(QWidget* parent, int left, int top, int width)
{
    // Starts at today; Form_Load overwrites it only when the record's date parses.
    auto* picker = new QDateEdit(clockNow().date(), parent);
    picker->setLocale(pickerLocale());
    picker->setDisplayFormat(QString::fromLatin1(DateForm));
    picker->setCalendarPopup(true);
    placeTwips(picker, left, top, width, 330);
    return picker;
}

QTimeEdit* timePicker(QWidget* parent, int left, int top, int width)
{
    // A 24-hour picker that starts at midnight until the record's time is loaded.
    auto* picker = new TypedTimeEdit(QTime(0, 0), parent);
    picker->setDisplayFormat(QStringLiteral("HH:mm"));
    placeTwips(picker, left, top, width, 330);
    return picker;
}

QRadioButton* option(QWidget* parent, const char* caption, int left, int top, int width)
{
    auto* button = new QRadioButton(QString::fromUtf8(caption), parent);
    placeTwips(button, left, top, width, 270);
    return button;
}

// Days from the present date for each "How Far Ahead" choice, by index.
int daysAhead(int index)
{
    // Index 4 ("The Same day") falls to the default and adds no days; for example, index 1 adds 7
    // to the original date.
    switch (index) {
        case 0:
            return 1;
        case 1:
            return 7;
        case 2:
            return 14;
        default:
            return 0;
    }
}

}  // namespace

frmRescheduleEvent::frmRescheduleEvent(DiaryMainWindow& mainWindow, QWidget* sitOn)
    : QDialog(sitOn), main_(mainWindow)
{
    setWindowTitle(QStringLiteral("Rescheduling..."));
    resize(twipsToPixels(DialogWidth), twipsToPixels(DialogHeight));

    txtDetails = new QTextEdit(this);
    txtDetails->setAcceptRichText(false);
    placeTwips(txtDetails, 60, 60, 3720, 660);
    Label1[1] = twipsLabel(this, "was scheduled for :", 60, 780);
    dtPickDate = datePicker(this, 60, 1020, 2520);
    dtPickTime = timePicker(this, 2640, 1020, 1140);
    Label1[2] = twipsLabel(this, "and will now be set to :", 60, 1440);
    dpFinalDate = datePicker(this, 450, 1680, 2940);
    dpFinalTime = timePicker(this, 2280, 2100, 1500);

    const QStyle::StandardPixmap arrows[2] = {QStyle::SP_ArrowBack, QStyle::SP_ArrowForward};
    for (int i = 0; i < 2; ++i) {
        auto* browse = new QToolButton(this);
        browse->setIcon(style()->standardIcon(arrows[i]));
        placeTwips(browse, i == 0 ? 60 : 3450, 1680, 330, 330);
        connect(browse, &QToolButton::clicked, this, [this, i]() { cmbBrowse_Click(i); });
        cmbBrowse[std::size_t(i)] = browse;
    }
    buildChoices();

    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setAutoDefault(false);
    placeTwips(cmdCancel, 60, 3780, 1800, 420);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    placeTwips(cmdOK, 1980, 3780, 1800, 420);

    connect(dpFinalDate, &QDateEdit::dateChanged, this, [this]() { dpFinalDate_Change(); });
    connect(cmdOK, &QPushButton::clicked, this, [this]() { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { cmdCancel_Click(); });

    // Called last, after every connect, so the clicks it makes reach their handlers.
    Form_Load();
}

void frmRescheduleEvent::buildChoices()
{
    Frame1 = new QGroupBox(QStringLiteral("How Far Ahead"), this);
    placeTwips(Frame1, 60, 2100, 2160, 1560);
    // The first number is the code passed to daysAhead and the slot in optMoveAhead, not the
    // position on screen; slot 3 is not filled here.
    const std::pair<int, const char*> ahead[] = {
        {4, "The Same day"}, {0, "The next day"}, {1, "Next week"}, {2, "Next Fortnight"}};
    // Each set of choices is a group of its own: left to the window, radio
    // buttons would also count the frame's among the time choices.
    auto* aheadGroup = new QButtonGroup(this);
    // Top offset in twips inside the frame, stepping 285 per choice.
    int top = 300;
    for (const auto& [index, caption] : ahead) {
        QRadioButton* button = option(Frame1, caption, 105, top, 1980);
        aheadGroup->addButton(button);
        connect(button, &QRadioButton::clicked, this,
                [this, index]() { optMoveAhead_Click(index); });
        optMoveAhead[std::size_t(index)] = button;
        top += 285;
    }

    const char* when[] = {"Find Next Available Time Slot", "Same Time", "Morning", "Afternoon"};
    auto* whenGroup = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        QRadioButton* button = option(this, when[i], 2280, 2235 + i * 285, 1500);
        whenGroup->addButton(button);
        connect(button, &QRadioButton::clicked, this, [this, i]() { optWhen_Click(i); });
        optWhen[std::size_t(i)] = button;
    }
    // The free-slot choice is built but hidden.
    optWhen[0]->hide();
}

void frmRescheduleEvent::Form_Load()
{
    // Cleared on load so an earlier cancel does not carry over to this edit.
    gBoolEditCancelled = false;
    // Sits at the parent's top-left corner rather than centred.
    if (QWidget* sitOn = parentWidget()) move(sitOn->pos());

    // A field that forms no date or time leaves its picker as it was.
    const QDate date = ParseDateText(glbRescheduleRecord.DateEvent);
    if (date.isValid()) dtPickDate->setDate(date);
    const QTime time = timeOfHHMM(glbRescheduleRecord.TimeEvent);
    if (time.isValid()) dtPickTime->setTime(time);
    txtDetails->setPlainText(toDisplay(glbRescheduleRecord.details));

    // The ahead choice runs first so the final date and display are set before the time choice
    // copies the original time.
    optMoveAhead[4]->click();
    optWhen[1]->click();
}

void frmRescheduleEvent::optMoveAhead_Click(int index)
{
    // Counted from the original date, not the current final date, so clicking choices in turn
    // never adds up. Next week always means the original date plus 7 days.
    setFinalDate(dtPickDate->date().addDays(daysAhead(index)));
    ShowDiaryAppointments(dpFinalDate->date());
}

void frmRescheduleEvent::optWhen_Click(int index)
{
    switch (index) {
        case 1:
            dpFinalTime->setTime(dtPickTime->time());
            break;
        case 2:
            dpFinalTime->setTime(QTime(9, 0));
            break;
        case 3:
            dpFinalTime->setTime(QTime(14, 0));
            break;
        default:
            // Finding a free slot was never offered: the choice is hidden.
            break;
    }
}

void frmRescheduleEvent::cmbBrowse_Click(int index)
{
    // With glbNumDaysToDisplay of 7, the back arrow moves 7 days earlier. Unlike the choices, it
    // counts from the current final date, so repeated clicks keep stepping.
    const int days = index == 0 ? -glbNumDaysToDisplay : glbNumDaysToDisplay;
    setFinalDate(dpFinalDate->date().addDays(days));
    ShowDiaryAppointments(dpFinalDate->date());
}

void frmRescheduleEvent::dpFinalDate_Change()
{
    ShowDiaryAppointments(dpFinalDate->date());
}

void frmRescheduleEvent::setFinalDate(const QDate& date)
{
    // The handlers that set the date show it themselves, once.
    const QSignalBlocker quiet(dpFinalDate);
    // Blocked so dpFinalDate_Change does not show the date as well; the caller must call
    // ShowDiaryAppointments itself.
    dpFinalDate->setDate(date);
}

void frmRescheduleEvent::ShowDiaryAppointments(const QDate& date)
{
    // The main window may have no calendar, so it is checked before use.
    if (MonthView* calendar = main_.MonthView1()) calendar->setValue(date);
    const BusyCursor hourglass;
    // Once the loaded month was read again, the current event's index may
    // name another event or none.
    if (LoadMonthForDate(QDateTime(date, QTime(0, 0)))) gintcur = -1;
    main_.DiaryTopLevelDisplay(date);
}

void frmRescheduleEvent::cmdOK_Click()
{
    const QDate finalDate = dpFinalDate->date();
    const QTime finalTime = dpFinalTime->time();
    // A debug trace kept beside the program, separate from the main log.
    WriteLogToFile(joinPath(programFolder(), "debug.log"),
                   "reschedule-OK : finalDate=" + FormatDate(finalDate, "yyyy-mm-dd"), 1, 0);
    // The record keeps the date as yyyymmdd and the time as an HH:MM text.
    glbRescheduleRecord.DateEvent = FormatDate(finalDate, "yyyymmdd");
    glbRescheduleRecord.TimeEvent =
        FormatTimeHHMM(std::int16_t(finalTime.hour()), std::int16_t(finalTime.minute()));
    // Line breaks typed into the details are removed before they go into the record.
    glbRescheduleRecord.details = StripLineBreaks(fromTyped(txtDetails->toPlainText()));
    // Both flags are set so the caller sees a changed, not cancelled, edit.
    gBoolEditChanged = true;
    gBoolEditCancelled = false;
    WriteLog("Reschedule form: cmdOK_Click - final record = " +
                 FormatRecordLine(glbRescheduleRecord, Separator, Separator),
             0);
    done(QDialog::Accepted);
}

void frmRescheduleEvent::cmdCancel_Click()
{
    // The caller tells a cancelled edit by this flag, not only by the dialog's result.
    gBoolEditCancelled = true;
    done(QDialog::Rejected);
}

void frmRescheduleEvent::keyPressEvent(QKeyEvent* event)
{
    // Escape goes through cmdCancel_Click so the cancelled flag is set, which QDialog's own Escape
    // handling would not do.
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace daybrook

/*
 * Holds the month search tool window and the one shared copy of it. theSearchEvents makes the
 * window on first use as a child of the main window, and Form_Load sizes it for list mode and
 * takes the calendar's month. Closing deletes the window and clears the kept pointer, so the next
 * call builds a fresh one. The list button hands its matches to a new results window and then
 * closes the search. The arrow buttons search the month loaded in the main window, loading the
 * start date's month first, then move the calendar and the start date on past the event found.
 */
#include "almanor/frmSearchEvents.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

#include "almanor/AlmanorResultsDiary.h"
#include "almanor/MonthSearch.h"
#include "almanor/frmClientDiaryMain.h"
#include "almanor/views/MonthView.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/Sound.h"
#include "platform/TextConv.h"
#include "server_exchange/ToolbarServices.h"
#include "server_exchange/frmSearchResults.h"

namespace daybrook {

namespace {

// Window sizes are in twips. List mode is 1110 high, which cuts off the start-date row placed from
// 1125 down; browse mode, at 1710, shows that row.
constexpr int WidthTwips = 3120;
constexpr int ListHeightTwips = 1110;
constexpr int BrowseHeightTwips = 1710;

// The one search window. It is a QPointer, so it reads null once the window has been deleted on
// close.
QPointer<frmSearchEvents> theWindow;

}  // namespace

frmSearchEvents::frmSearchEvents(DiaryMainWindow& main, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      main_(main)
{
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
}

void frmSearchEvents::buildControls()
{
    Label1[0] = new QLabel("Find :", this);
    Label1[0]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1[0]->setGeometry(twipsRect(0, 75, 1020, 315));
    txtSearch = new QLineEdit(this);
    txtSearch->setGeometry(twipsRect(1080, 75, 1950, 315));
    chkListAll = new QCheckBox("display in List", this);
    chkListAll->setChecked(true);
    chkListAll->setGeometry(twipsRect(120, 510, 1560, 330));
    cmdListAll = new QPushButton("List all", this);
    cmdListAll->setDefault(true);
    cmdListAll->setGeometry(twipsRect(1800, 480, 1230, 375));
    Label1[1] = new QLabel("starting", this);
    Label1[1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1[1]->setGeometry(twipsRect(0, 1140, 1020, 315));
    dtpickStart = new QDateEdit(this);
    dtpickStart->setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    dtpickStart->setDisplayFormat("dd-MMM-yy");
    dtpickStart->setCalendarPopup(true);
    dtpickStart->setGeometry(twipsRect(1080, 1125, 1290, 345));
    // The date shows whole at the desktop's font: its box grows, and the
    // arrow buttons, narrower, follow it inside the window's width.
    widenToText(dtpickStart);
    // right() is the last pixel inside the box, so +1 gives its edge. Unwidened, the box ends near
    // 1080 + 1290 = 2370 twips, so the arrows start at 2400 and are 300 wide, the second ending at
    // 3030 inside the 3120 width. A box widened to end at 2500 puts the arrows at 2530, 240 wide,
    // and the second ends at 2800 + 240 = 3040.
    const int arrowsLeft = std::max(2400, pixelsToTwips(dtpickStart->geometry().right() + 1) + 30);
    const int arrowWidth = arrowsLeft > 2400 ? 240 : 300;
    const char* arrows[2] = {"<", ">"};
    const char* tips[2] = {"Search backwards from date shown", "Search forwards from date shown"};
    for (int i = 0; i < 2; ++i) {
        cmdFind[std::size_t(i)] = new QPushButton(arrows[i], this);
        cmdFind[std::size_t(i)]->setToolTip(tips[i]);
        cmdFind[std::size_t(i)]->setAutoDefault(false);
        cmdFind[std::size_t(i)]->setGeometry(
            twipsRect(arrowsLeft + i * (arrowWidth + 30), 1125, arrowWidth, 345));
        connect(cmdFind[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { cmdFind_Click(i); });
    }
    connect(chkListAll, &QCheckBox::clicked, this, [this] { chkListAll_Click(); });
    connect(cmdListAll, &QPushButton::clicked, this, [this] { cmdListAll_Click(); });
    connect(dtpickStart, &QDateEdit::dateChanged, this, [this] { dtpickStart_Change(); });
}

QDate frmSearchEvents::calendarDate() const
{
    // MonthView1 may give null, and the date is then invalid.
    MonthView* calendar = main_.MonthView1();
    return calendar ? calendar->Value() : QDate();
}

void frmSearchEvents::Form_Load()
{
    setFixedSize(twipsToPixels(WidthTwips), twipsToPixels(ListHeightTwips));
    const QDate date = calendarDate();
    dtpickStart->setDate(date);
    setWindowTitle(toDisplay("Search for events in " + FormatDate(date, "MMM-yyyy")));
    SetAlwaysOnTop(this, true);
}

void frmSearchEvents::chkListAll_Click()
{
    const bool list = chkListAll->isChecked();
    setFixedSize(twipsToPixels(WidthTwips),
                 twipsToPixels(list ? ListHeightTwips : BrowseHeightTwips));
    setWindowTitle(list
                       ? toDisplay("Search for events in " + FormatDate(calendarDate(), "MMM-yyyy"))
                       : QStringLiteral("Browsing Events"));
    Label1[0]->setText(list ? "Find :" : "containing");
    cmdListAll->setVisible(list);
}

void frmSearchEvents::dtpickStart_Change()
{
    cmdFind[0]->setEnabled(true);
    cmdFind[1]->setEnabled(true);
}

void frmSearchEvents::cmdFind_Click(int index)
{
    if (index < 0 || index > 1) return;
    const QDate start = dtpickStart->date();
    const QDate shown = calendarDate();
    // FindEventInCurrentMonth only searches the loaded month, so a start date in another month
    // loads that month and redraws before the search.
    if (start.month() != shown.month() || start.year() != shown.year()) {
        LoadDiaryData(start);
        main_.DiaryTopLevelDisplay(start);
    }
    const int direction = index == 1 ? 1 : -1;
    const std::int32_t found =
        FindEventInCurrentMonth(start, fromTyped(txtSearch->text()), direction);
    // On no match it beeps and disables the pressed arrow, leaving the other as it was. Any change
    // of the start date enables both again.
    if (found < 0) {
        beep();
        cmdFind[std::size_t(index)]->setEnabled(false);
        return;
    }
    cmdFind[std::size_t(1 - index)]->setEnabled(true);
    gintcur = found;
    // gintcur marks the found event as current. The calendar moves to the event's day only when
    // DateEvent parses to a valid date.
    const QDate day = ParseDateText(glbDiaryEvents[static_cast<std::size_t>(found)].DateEvent);
    if (MonthView* calendar = main_.MonthView1()) {
        if (day.isValid()) calendar->setValue(day);
        main_.DiaryTopLevelDisplay(calendar->Value());
    }
    const QDate now = calendarDate();
    // The start date moves one day past the shown day in the search direction, so the next click
    // that way does not find this event again. Crossing a month end makes the next click load that
    // month. This change also runs dtpickStart_Change.
    dtpickStart->setDate(now.addDays(direction));
    setWindowTitle(toDisplay("Browsing " + FormatDate(now, "MMM-yyyy")));
}

void frmSearchEvents::cmdListAll_Click()
{
    const std::string text = fromTyped(txtSearch->text());
    // The text TRACEVIEW also switches debug mode on before the listing runs.
    if (text == "TRACEVIEW") gBoolDebugMode = true;
    frmSearchResults* results = newDiaryResultsWindow("Diary");
    const QDate month = calendarDate();
    const std::int64_t total = ListEventsOfMonth(month, text, results->lvResults);
    results->lvResults->show();
    results->setPanelText(1, monthListingText(month, text));
    results->setPanelText(2, monthFoundText(total));
    if (total == 0)
        thePrompt().messageBox(
            "No events found for current month - try power search to look in all months data",
            PromptButtons::OK, PromptIcon::None, "");
    // The search window closes after any listing, whether or not it found events.
    close();
}

void frmSearchEvents::keyPressEvent(QKeyEvent* event)
{
    // Enter runs the default button while it is shown.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        cmdListAll->isVisible()) {
        cmdListAll->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmSearchEvents::closeEvent(QCloseEvent* event)
{
    // Closed is unloaded: the next touch loads a fresh window.
    if (theWindow == this) theWindow.clear();
    QWidget::closeEvent(event);
}

frmSearchEvents* theSearchEvents()
{
    // The window needs the main window; without one nothing is made and null is returned.
    if (!theWindow) {
        frmClientDiaryMain* main = theDiaryMainWindow();
        if (!main) return nullptr;
        theWindow = new frmSearchEvents(*main, main);
        theWindow->Form_Load();
    }
    return theWindow;
}

void showSearchEvents()
{
    if (frmSearchEvents* window = theSearchEvents()) {
        window->show();
        window->raise();
    }
}

}  // namespace daybrook

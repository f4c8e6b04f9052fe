/*
 * A calendar of rows by columns of QCalendarWidget months in a grid layout, holding one date
 * (value_), a run of days (selStart_ to selEnd_) and today's mark. The first month navigates; the
 * others follow firstPage_ through showMonths. rebuild remakes every month whenever the layout
 * changes. After any change of date or run, paintRun repaints only the days that changed. In
 * multi-select mode an event filter on each month's day table takes the mouse to select runs by
 * anchor and drag. The filter also passes drags and drops on as signals when a drop format is set.
 */
#include "almanor/views/MonthView.h"

#include <QCalendarWidget>
#include <QColor>
#include <QDropEvent>
#include <QFont>
#include <QGridLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>
#include <algorithm>

#include "platform/Clock.h"

namespace daybrook {

namespace {
// The most months that rows times columns may give.
constexpr int MaxMonths = 12;
// Beyond this no font is drawn; the months would need a wall.
constexpr double LargestFontSize = 2048;
}  // namespace

namespace {

QTableView* dayTable(const QCalendarWidget* month)
{
    // The month's day table is found by its object name. Callers skip a month where it is not
    // found.
    return month->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
}

// The date a cell of a month's day table shows: six weeks, the first row
// always holding days of the month before.
QDate dateOfCell(const QCalendarWidget* month, int row, int column)
{
    // Skips the header row and week-number column when they are shown.
    const int firstRow =
        month->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
    const int firstColumn =
        month->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
    const int r = row - firstRow, c = column - firstColumn;
    if (r < 0 || r > 5 || c < 0 || c > 6) return {};
    const QDate first(month->yearShown(), month->monthShown(), 1);
    // lead counts the days from the first day of the week to the 1st. For a month starting on
    // Wednesday with Monday first, lead is 2, so cell (0,0) is the Monday two days earlier. A
    // month starting on Monday gets lead 7 in place of 0, so row 0 is the whole week before.
    int lead = (first.dayOfWeek() - int(month->firstDayOfWeek()) + 7) % 7;
    if (lead < 1) lead += 7;
    return first.addDays(7 * r + c - lead);
}

// A month's navigation bar left as a heading: no arrows, and a month name
// and year that take no click or key, so the month cannot leave its place
// after the first.
void headOnly(QCalendarWidget* month)
{
    // Both arrows are hidden.
    for (const char* arrow : {"qt_calendar_prevmonth", "qt_calendar_nextmonth"})
        if (auto* button = month->findChild<QWidget*>(QLatin1String(arrow))) button->hide();
    for (const char* part : {"qt_calendar_monthbutton", "qt_calendar_yearbutton"})
        if (auto* button = month->findChild<QToolButton*>(QLatin1String(part))) {
            button->setAttribute(Qt::WA_TransparentForMouseEvents);
            button->setFocusPolicy(Qt::NoFocus);
            // Nor does the month name promise a list of months.
            button->setMenu(nullptr);
        }
}

}  // namespace

// The date and both ends of the run start at today; rebuild then makes the months for the starting
// layout.
MonthView::MonthView(QWidget* parent) : QWidget(parent), grid_(new QGridLayout(this))
{
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(2);
    value_ = selStart_ = selEnd_ = clockNow().date();
    rebuild();
}

bool MonthView::setMonthRows(int rows)
{
    return setLayoutOf(rows, columns_);
}

bool MonthView::setMonthColumns(int columns)
{
    return setLayoutOf(rows_, columns);
}

bool MonthView::setLayoutOf(int rows, int columns)
{
    // Zero or negative counts, or more than 12 months, are refused; 3 by 4 passes, 4 by 4 fails.
    // The same layout again succeeds without a rebuild.
    if (rows < 1 || columns < 1 || rows * columns > MaxMonths) return false;
    if (rows == rows_ && columns == columns_) return true;
    rows_ = rows;
    columns_ = columns;
    rebuild();
    return true;
}

void MonthView::setValue(const QDate& date)
{
    // An invalid date is ignored.
    if (!date.isValid()) return;
    const QDate oldStart = selStart_, oldEnd = selEnd_;
    // The run collapses to the one day. paintRun then clears the old run's formats, and the new
    // single day needs none.
    value_ = selStart_ = selEnd_ = date;
    showMonths(date, true);
    paintRun(oldStart, oldEnd);
}

void MonthView::setMultiSelect(bool on)
{
    multiSelect_ = on;
    // Leaving multi-select collapses any run to value_.
    if (!on) setValue(value_);
}

bool MonthView::setMaxSelCount(int days)
{
    if (days < 1) return false;
    maxSelCount_ = days;
    // A run longer than the new limit is cut from its start. For the 1st to the 10th with a limit
    // of 5, daysTo is 9, so the end moves to the 5th. The repaint from the start to the old end
    // covers both runs.
    if (selStart_.daysTo(selEnd_) >= days) {
        const QDate oldEnd = selEnd_;
        selEnd_ = selStart_.addDays(days - 1);
        paintRun(selStart_, oldEnd);
    }
    return true;
}

bool MonthView::setSelRange(const QDate& start, const QDate& end)
{
    if (!start.isValid() || !end.isValid()) return false;
    // The ends are put in order, but the month to show follows the first argument even when it is
    // the later date.
    return chooseRun(std::min(start, end), std::max(start, end), start, true);
}

bool MonthView::chooseRun(const QDate& start, const QDate& end, const QDate& focus, bool movePage)
{
    // Counts inclusively: a single day gives 1.
    const qint64 days = start.daysTo(end) + 1;
    // A refused run leaves the date, the run and the months untouched.
    if (days > 1 && !multiSelect_) return false;
    if (days > maxSelCount_) return false;
    const QDate oldStart = selStart_, oldEnd = selEnd_;
    // The run's first day becomes the calendar's value.
    selStart_ = value_ = start;
    selEnd_ = end;
    showMonths(focus, movePage);
    paintRun(oldStart, oldEnd);
    return true;
}

QTextCharFormat MonthView::dayFormat(const QDate& date) const
{
    QTextCharFormat format;
    // A single day shows as the calendar's own selection; a run of days in
    // the selection's colours.
    if (selStart_ != selEnd_ && date >= selStart_ && date <= selEnd_) {
        format.setBackground(palette().brush(QPalette::Highlight));
        format.setForeground(palette().brush(QPalette::HighlightedText));
    }
    // Today's red, bold, underlined mark is applied after the run colours, so its text colour wins
    // over the highlighted text.
    if (date.isValid() && date == marked_) {
        format.setFontWeight(QFont::Bold);
        format.setForeground(QColor(192, 0, 0));
        format.setFontUnderline(true);
    }
    return format;
}

void MonthView::paintRun(const QDate& oldStart, const QDate& oldEnd)
{
    // Only the days of the old run and the new one are touched: other days
    // may carry formats of their own.
    const auto paint = [this](const QDate& from, const QDate& to) {
        // A single-day run carries no run format, so it is left alone; an invalid end means there
        // was no run.
        if (!from.isValid() || !to.isValid() || from == to) return;
        for (QDate d = from; d <= to; d = d.addDays(1))
            for (QCalendarWidget* m : months_) m->setDateTextFormat(d, dayFormat(d));
    };
    paint(oldStart, oldEnd);
    paint(selStart_, selEnd_);
}

void MonthView::rebuild()
{
    // firstPage_ is reset so that showMonths places the new first month at value_.
    for (QCalendarWidget* m : months_) delete m;
    months_.clear();
    firstPage_ = QDate();
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
            auto* m = new QCalendarWidget(this);
            m->setVerticalHeaderFormat(showWeekNumbers_ ? QCalendarWidget::ISOWeekNumbers
                                                        : QCalendarWidget::NoVerticalHeader);
            m->setFirstDayOfWeek(Qt::Monday);
            // Every month is headed by its name and year; only the first
            // navigates, the others follow it.
            if (!months_.empty()) headOnly(m);
            grid_->addWidget(m, r, c);
            // A month made while the calendar already shows must show too.
            m->show();
            connect(m, &QCalendarWidget::clicked, this, [this](const QDate& d) {
                setValue(d);
                emit DateClick(d);
            });
            // An echo of the date already held as a single day is ignored. showMonths blocks these
            // signals while it sets dates itself.
            connect(m, &QCalendarWidget::selectionChanged, this, [this, m] {
                const QDate d = m->selectedDate();
                if (d == value_ && selStart_ == selEnd_) return;
                setValue(d);
                emit SelChange(d);
            });
            if (months_.empty())
                connect(m, &QCalendarWidget::currentPageChanged, this, [this](int y, int mo) {
                    firstPage_ = QDate(y, mo, 1);
                    setValue(firstPage_);
                    emit SelChange(firstPage_);
                });
            if (auto* days = dayTable(m)) {
                // The filter takes the day table's mouse and drag events. Drops are accepted only
                // while a drop format is set.
                days->viewport()->installEventFilter(this);
                days->viewport()->setAcceptDrops(!dropFormat_.isEmpty());
            }
            months_.push_back(m);
        }
    showMonths(value_, true);
    markToday();
    // With no old run, only the current run is painted.
    paintRun(QDate(), QDate());
    fitToMonths();
}

void MonthView::fitToMonths()
{
    // The layout keeps the months' sizes until they say they changed.
    for (QCalendarWidget* m : months_) m->updateGeometry();
    // Without this the layout would keep the months' old sizes after a font or header change.
    grid_->invalidate();
    resize(sizeHint());
}

QString MonthView::FontName() const
{
    return font().family();
}

double MonthView::FontSize() const
{
    return font().pointSizeF();
}

bool MonthView::setFontName(const QString& name)
{
    // A blank or all-space name is refused.
    if (name.trimmed().isEmpty()) return false;
    QFont f = font();
    f.setFamily(name);
    setFont(f);
    fitToMonths();
    return true;
}

bool MonthView::setFontSize(double points)
{
    // Written as a negated range so that NaN fails too.
    if (!(points > 0 && points <= LargestFontSize)) return false;
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
    fitToMonths();
    return true;
}

void MonthView::setShowToday(bool show)
{
    showToday_ = show;
    markToday();
}

void MonthView::setShowWeekNumbers(bool show)
{
    showWeekNumbers_ = show;
    for (QCalendarWidget* m : months_)
        m->setVerticalHeaderFormat(show ? QCalendarWidget::ISOWeekNumbers
                                        : QCalendarWidget::NoVerticalHeader);
    fitToMonths();
}

QSize MonthView::monthSize() const
{
    const QSize all = sizeHint();
    // An even share of the size hint by integer division: a width of 601 over 3 columns gives 200.
    return QSize(all.width() / columns_, all.height() / rows_);
}

QDate MonthView::HitTest(const QPoint& at) const
{
    for (const QCalendarWidget* m : months_) {
        QTableView* days = dayTable(m);
        // Hidden months are skipped. The first month whose day area holds the point decides, even
        // where the point falls between cells.
        if (!days || !m->isVisible()) continue;
        QWidget* view = days->viewport();
        const QPoint p = view->mapFrom(this, at);
        if (!view->rect().contains(p)) continue;
        const QModelIndex index = days->indexAt(p);
        return index.isValid() ? dateOfCell(m, index.row(), index.column()) : QDate();
    }
    return {};
}

QPoint MonthView::dayCentre(const QDate& date) const
{
    // Days of the months before and after are on show too, in the first and
    // last weeks.
    for (const QCalendarWidget* m : months_) {
        QTableView* days = dayTable(m);
        if (!days) continue;
        // The spill-over days of neighbouring months count too, so a date can appear in two
        // months; the first month in layout order wins. (-1,-1) means no month shows the date.
        for (int r = 0; r < days->model()->rowCount(); ++r)
            for (int c = 0; c < days->model()->columnCount(); ++c)
                if (dateOfCell(m, r, c) == date)
                    return days->viewport()->mapTo(
                        this, days->visualRect(days->model()->index(r, c)).center());
    }
    return {-1, -1};
}

void MonthView::setDropFormat(const QString& format)
{
    dropFormat_ = format;
    for (QCalendarWidget* m : months_)
        if (QTableView* days = dayTable(m)) days->viewport()->setAcceptDrops(!format.isEmpty());
}

bool MonthView::eventFilter(QObject* watched, QEvent* event)
{
    auto* view = qobject_cast<QWidget*>(watched);
    if (!view) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            emit MouseDown();
            // MouseDown is emitted first in every mode. With multi-select the mouse then goes to
            // runMouse instead of the calendar.
            if (multiSelect_) return runMouse(view, event);
            break;
        case QEvent::MouseButtonDblClick:
            emit DblClick();
            if (multiSelect_) return runMouse(view, event);
            break;
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            if (multiSelect_) return runMouse(view, event);
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // Drag events are always consumed here; they are refused when no format is set or the
            // data lacks it.
            if (dropFormat_.isEmpty() || !drag->mimeData()->hasFormat(dropFormat_)) {
                drag->ignore();
                return true;
            }
            drag->acceptProposedAction();
            // The position is passed in MonthView coordinates, ready for HitTest.
            emit DragOver(view->mapTo(this, drag->position().toPoint()));
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (dropFormat_.isEmpty() || !drop->mimeData()->hasFormat(dropFormat_)) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            emit DragDrop(drop->source(), view->mapTo(this, drop->position().toPoint()));
            return true;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

bool MonthView::runMouse(QWidget* view, QEvent* event)
{
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // The day under the mouse, or an invalid date off the days.
    const QDate day = HitTest(view->mapTo(this, mouse->position().toPoint()));
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Presses with another button, or away from a day, are swallowed without a change.
            if (mouse->button() != Qt::LeftButton || !day.isValid()) return true;
            // Shift extends from the anchor; a plain press sets a new anchor. chooseRun may refuse
            // a run over maxSelCount_, leaving the old one.
            if ((mouse->modifiers() & Qt::ShiftModifier) && anchor_.isValid()) {
                chooseRun(std::min(anchor_, day), std::max(anchor_, day), day, true);
            } else {
                anchor_ = day;
                chooseRun(day, day, day, true);
            }
            dragging_ = true;
            return true;
        case QEvent::MouseMove:
            // The months stay where they are while the mouse moves over
            // them, even over a day of the month before or after.
            if (dragging_ && (mouse->buttons() & Qt::LeftButton) && day.isValid())
                chooseRun(std::min(anchor_, day), std::max(anchor_, day), day, false);
            return true;
        case QEvent::MouseButtonRelease:
            if (!dragging_ || mouse->button() != Qt::LeftButton) return true;
            dragging_ = false;
            // A release away from any day reports the current value instead.
            emit DateClick(day.isValid() ? day : value_);
            return true;
        default:
            return false;
    }
}

void MonthView::markToday()
{
    // Only the day marked before loses its format: other days may carry
    // formats of their own.
    const QDate before = marked_;
    // The mark is today when shown, otherwise no date.
    marked_ = showToday_ ? clockNow().date() : QDate();
    for (QCalendarWidget* m : months_) {
        // The old day's format is rebuilt after marked_ has changed, so it loses the mark but
        // keeps any run colours.
        if (before.isValid()) m->setDateTextFormat(before, dayFormat(before));
        if (marked_.isValid()) m->setDateTextFormat(marked_, dayFormat(marked_));
    }
}

void MonthView::showMonths(const QDate& focus, bool movePage)
{
    // A date already on show keeps the months where they are; any other date
    // becomes the first month, unless the page is to stay.
    const QDate month(focus.year(), focus.month(), 1);
    const int shown = int(months_.size());
    // With March as the first of three months, a focus in May keeps the pages. A focus in June
    // moves the first month to June, but only when movePage is set or no page has been placed yet.
    if (!firstPage_.isValid() ||
        (movePage && (month < firstPage_ || month >= firstPage_.addMonths(shown))))
        firstPage_ = month;
    for (int i = 0; i < shown; ++i) {
        // Blocking the signals keeps the clicked and page handlers from re-entering setValue.
        const QSignalBlocker block(months_[i]);
        const QDate page = firstPage_.addMonths(i);
        // Only the month holding the focus has its selected date set.
        if (page == month) months_[i]->setSelectedDate(focus);
        months_[i]->setCurrentPage(page.year(), page.month());
    }
}

}  // namespace daybrook

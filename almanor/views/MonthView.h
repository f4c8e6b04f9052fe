#pragma once

#include <QDate>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>
#include <vector>

class QCalendarWidget;
class QGridLayout;
class QTextCharFormat;

namespace daybrook {

// The month calendar: MonthRows x MonthColumns months side by side, the first
// holding the chosen date (Value), each following month the next. Like the
// calendar control it stands for, it refuses a layout of fewer than one or
// more than twelve months and keeps its previous one, and it sizes itself to
// the months it shows.
class MonthView : public QWidget {
    Q_OBJECT
public:
    explicit MonthView(QWidget* parent = nullptr);

    int MonthRows() const { return rows_; }
    int MonthColumns() const { return columns_; }
    bool setMonthRows(int rows);
    bool setMonthColumns(int columns);

    // The chosen date; with a run of days chosen, its first day. Setting it
    // chooses that one day.
    QDate Value() const { return value_; }
    void setValue(const QDate& date);

    // A run of consecutive days: off, the calendar keeps a single date (as
    // Almanor's does). On, a shift-click or a drag from the day first
    // pressed chooses every day between; a run longer than MaxSelCount
    // days is refused and the run before stays. DateClick reports each
    // click or drag that ends on a day.
    bool MultiSelect() const { return multiSelect_; }
    void setMultiSelect(bool on);
    int MaxSelCount() const { return maxSelCount_; }
    // Refused (false) below 1; a run already longer keeps its first days.
    bool setMaxSelCount(int days);
    QDate SelStart() const { return selStart_; }
    QDate SelEnd() const { return selEnd_; }
    // Chooses the run from start to end, in either order; false, leaving the
    // run as it was, for an invalid date, a run without MultiSelect or one
    // longer than MaxSelCount.
    bool setSelRange(const QDate& start, const QDate& end);

    // The months' font. An empty name, or a size that is not above 0 or
    // beyond what any font is drawn at, is refused (false) and the font
    // stays; the calendar sizes itself to the new font.
    QString FontName() const;
    double FontSize() const;
    bool setFontName(const QString& name);
    bool setFontSize(double points);

    // Today (from the clock) marked in its month, and the weeks numbered at
    // the left of each month; both off until asked for.
    bool ShowToday() const { return showToday_; }
    void setShowToday(bool show);
    bool ShowWeekNumbers() const { return showWeekNumbers_; }
    void setShowWeekNumbers(bool show);

    // The room one month takes: the calendar's own size shared out among
    // its columns and rows.
    QSize monthSize() const;

    // The date of the day under a point of the calendar (its own pixels);
    // nothing over a month's title, arrows, day names or margins.
    QDate HitTest(const QPoint& at) const;
    // The middle of a day shown in the calendar, in its own pixels; (-1, -1)
    // when the day is not on show.
    QPoint dayCentre(const QDate& date) const;
    // Drags carrying this format may be dropped on the days.
    void setDropFormat(const QString& format);

signals:
    // The user picked a date in one of the months.
    void DateClick(const QDate& date);
    // The chosen date changed by the user's hand (a click, the keys, the
    // month arrows); first is the first date chosen.
    void SelChange(const QDate& first);
    // A press of any button, and a double click, on the days.
    void MouseDown();
    void DblClick();
    // A drag of the drop format over the days, and its drop; at in the
    // calendar's own pixels, source the widget the drag began in.
    void DragOver(const QPoint& at);
    void DragDrop(QObject* source, const QPoint& at);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool setLayoutOf(int rows, int columns);
    void rebuild();
    void showMonths(const QDate& focus, bool movePage);
    void markToday();
    void fitToMonths();
    // The run of days as the months show it; old the run shown before.
    void paintRun(const QDate& oldStart, const QDate& oldEnd);
    QTextCharFormat dayFormat(const QDate& date) const;
    bool chooseRun(const QDate& start, const QDate& end, const QDate& focus, bool movePage);
    // A press, drag or release on the days while MultiSelect is on; true
    // when it was taken.
    bool runMouse(QWidget* view, QEvent* event);

    int rows_ = 1;
    int columns_ = 1;
    bool showToday_ = false;
    bool showWeekNumbers_ = false;
    QDate value_;
    bool multiSelect_ = false;
    int maxSelCount_ = 7;
    QDate selStart_, selEnd_;
    QDate anchor_;  // the day a run is chosen from
    bool dragging_ = false;
    QDate firstPage_;
    QDate marked_;  // the day marked as today
    QGridLayout* grid_;
    std::vector<QCalendarWidget*> months_;
    QString dropFormat_;
};

}  // namespace daybrook

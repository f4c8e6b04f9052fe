#pragma once

#include <QDate>
#include <QWidget>
#include <vector>

class QCalendarWidget;
class QGridLayout;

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

    QDate Value() const { return value_; }
    void setValue(const QDate& date);

signals:
    // The user picked a date in one of the months.
    void DateClick(const QDate& date);

private:
    bool setLayoutOf(int rows, int columns);
    void rebuild();
    void showMonths();

    int rows_ = 1;
    int columns_ = 1;
    QDate value_;
    QDate firstPage_;
    QGridLayout* grid_;
    std::vector<QCalendarWidget*> months_;
};

}  // namespace daybrook

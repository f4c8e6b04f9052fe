#include "almanor/views/MonthView.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QSignalBlocker>

#include "platform/Clock.h"

namespace daybrook {

namespace {
constexpr int MaxMonths = 12;
}

MonthView::MonthView(QWidget* parent) : QWidget(parent), grid_(new QGridLayout(this))
{
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(2);
    value_ = clockNow().date();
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
    if (rows < 1 || columns < 1 || rows * columns > MaxMonths) return false;
    if (rows == rows_ && columns == columns_) return true;
    rows_ = rows;
    columns_ = columns;
    rebuild();
    return true;
}

void MonthView::setValue(const QDate& date)
{
    if (!date.isValid()) return;
    value_ = date;
    showMonths();
}

void MonthView::rebuild()
{
    for (QCalendarWidget* m : months_) delete m;
    months_.clear();
    firstPage_ = QDate();
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
            auto* m = new QCalendarWidget(this);
            m->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
            m->setFirstDayOfWeek(Qt::Monday);
            // Only the first month navigates; the others follow it.
            m->setNavigationBarVisible(months_.empty());
            grid_->addWidget(m, r, c);
            // A month made while the calendar already shows must show too.
            m->show();
            connect(m, &QCalendarWidget::clicked, this, [this](const QDate& d) {
                setValue(d);
                emit DateClick(d);
            });
            if (months_.empty())
                connect(m, &QCalendarWidget::currentPageChanged, this, [this](int y, int mo) {
                    firstPage_ = QDate(y, mo, 1);
                    setValue(firstPage_);
                });
            months_.push_back(m);
        }
    showMonths();
    resize(sizeHint());
}

void MonthView::showMonths()
{
    // A date already on show keeps the months where they are; any other date
    // becomes the first month.
    const QDate month(value_.year(), value_.month(), 1);
    const int shown = int(months_.size());
    if (!firstPage_.isValid() || month < firstPage_ || month >= firstPage_.addMonths(shown))
        firstPage_ = month;
    for (int i = 0; i < shown; ++i) {
        const QSignalBlocker block(months_[i]);
        const QDate page = firstPage_.addMonths(i);
        if (page == month) months_[i]->setSelectedDate(value_);
        months_[i]->setCurrentPage(page.year(), page.month());
    }
}

}  // namespace daybrook

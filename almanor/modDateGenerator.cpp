#include "almanor/modDateGenerator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>

#include "almanor/frmDateGenerator.h"
#include "foundation/modControlHandling.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

constexpr std::int64_t YieldEveryMs = 50;

struct GeneratorState {
    QPointer<frmDateGenerator> generator;
    QElapsedTimer sinceYield;
};

GeneratorState& state()
{
    static GeneratorState s;
    return s;
}

// Days a "after running for" unit stands for; 0 for a text that names none.
double unitDays(const std::string& unit)
{
    static const std::pair<const char*, double> units[] = {
        {"days", 1},       {"weeks", 7},     {"fortnights", 14},
        {"months", 30.35}, {"quarters", 91}, {"years", 364.25},
    };
    for (const auto& [name, days] : units)
        if (unit == name) return days;
    return 0;
}

// Days between dates of a fixed step; 0 for the intervals found by the day
// of the month.
int stepDays(const std::string& interval)
{
    if (interval == "Day") return 1;
    if (interval == "Week") return 7;
    if (interval == "Fortnight") return 14;
    return 0;
}

}  // namespace

std::vector<QDate> CalcDateRange(const DateRangeSettings& settings)
{
    std::vector<QDate> dates;
    const QDate s = settings.start;
    const double k = unitDays(settings.unit);
    const int step = stepDays(settings.interval);
    const bool scan = settings.interval == "Month" || settings.interval == "Quarter" ||
                      settings.interval == "Year";
    if (!s.isValid() || k == 0 || (step == 0 && !scan)) return dates;
    if (settings.finishOnDate && !settings.finish.isValid()) return dates;

    // The box holds three characters, but an exponent ("9e9") reads as
    // billions: the count stays within what three digits can say.
    const double n = std::min(Val(settings.count), 999.0);
    const std::int64_t span = roundHalfEven(settings.unit == "days" ? n - 1 : n * k - n);
    auto keep = [&](const QDate& d) {
        if (settings.weekdays[std::size_t(d.dayOfWeek() - 1)]) dates.push_back(d);
    };

    if (step > 0) {
        const QDate last = settings.finishOnDate ? settings.finish : s.addDays(span);
        for (QDate d = s; d <= last; d = d.addDays(step)) keep(d);
        return dates;
    }
    // The finish date itself is never looked at.
    const QDate last = settings.finishOnDate ? settings.finish.addDays(-1) : s.addDays(span - 1);
    std::int64_t matching = 0;
    for (QDate d = s; d <= last; d = d.addDays(1)) {
        if (d.day() != s.day()) continue;
        if (settings.interval == "Month") keep(d);
        if (settings.interval == "Quarter" && matching++ % 3 == 0) keep(d);
        if (settings.interval == "Year" && d.month() == s.month()) keep(d);
    }
    return dates;
}

void AddDateToList(QTreeWidget* list, const QDate& date)
{
    if (!list) return;
    // Made here rather than through the general date patterns, which go by
    // a local date and time and would look up the time zone for each of
    // hundreds of thousands of dates.
    char text[32];
    std::snprintf(text, sizeof text, "%s, %02d-%s-%02d", englishDayAbbrev(date.dayOfWeek()).c_str(),
                  date.day(), englishMonthAbbrev(date.month()).c_str(), date.year() % 100);
    char tag[16];
    std::snprintf(tag, sizeof tag, "%04d%02d%02d", date.year(), date.month(), date.day());
    auto* item = new QTreeWidgetItem(list);
    item->setText(0, QString::fromLatin1(text));
    item->setData(0, ListItemTagRole, QString::fromLatin1(tag));
    QElapsedTimer& since = state().sinceYield;
    if (!since.isValid()) {
        since.start();
    } else if (since.elapsed() >= YieldEveryMs) {
        QApplication::processEvents();
        since.start();
    }
}

void AddDatesToList(QTreeWidget* list, const std::vector<QDate>& dates)
{
    for (const QDate& date : dates) AddDateToList(list, date);
}

frmDateGenerator& theDateGenerator()
{
    QPointer<frmDateGenerator>& kept = state().generator;
    if (!kept) kept = new frmDateGenerator;
    return *kept;
}

bool dateGeneratorLoaded()
{
    return !state().generator.isNull();
}

void discardDateGenerator()
{
    QPointer<frmDateGenerator>& kept = state().generator;
    if (!kept) return;
    kept->hide();
    // It may be discarded from one of its own handlers.
    kept->deleteLater();
    kept = nullptr;
}

}  // namespace daybrook

#pragma once

#include <QDate>
#include <array>
#include <string>
#include <vector>

class QTreeWidget;

namespace daybrook {

class frmDateGenerator;

// What the date-list generator's controls hold when it calculates.
struct DateRangeSettings {
    QDate start;
    // "Day", "Week", "Fortnight", "Month", "Quarter" or "Year".
    std::string interval = "Day";
    // "on this date" (true) or "after running for" (false).
    bool finishOnDate = false;
    QDate finish;
    // As typed: the leading number counts, none counts as 0.
    std::string count = "5";
    // "days", "weeks", "fortnights", "months", "quarters" or "years".
    std::string unit = "days";
    // Monday first; a date on an unticked day is left out.
    std::array<bool, 7> weekdays{true, true, true, true, true, true, true};
};

// The dates, in order, that the settings describe. Day, Week and Fortnight
// step 1, 7 or 14 days up to the last date (the finish date, or the start
// plus the span); Month, Quarter and Year look at each day from the start
// up to the day before that last date for the start's day of the month (and
// month, for Year; every third such day, for Quarter). The span is the count
// less one for "days", else the count times the unit's days (7, 14, 30.35,
// 91, 364.25) less the count, rounded half to even. Unknown texts give none.
std::vector<QDate> CalcDateRange(const DateRangeSettings& settings);

// Appends one item for the date: text "DDD, dd-MMM-yy" in English, Tag
// "yyyymmdd". Window events run now and then (at most every 50 ms) so that
// a long list grows visibly without running them after every date.
void AddDateToList(QTreeWidget* list, const QDate& date);
// The same for many dates, in order.
void AddDatesToList(QTreeWidget* list, const std::vector<QDate>& dates);

// The one generator, kept from its first use until it is discarded, so that
// a later Choose Dates finds its settings and list; created (and loaded)
// when there is none.
frmDateGenerator& theDateGenerator();
// True while a generator is kept.
bool dateGeneratorLoaded();
// Lets the kept generator go: the next use starts afresh.
void discardDateGenerator();

}  // namespace daybrook

#pragma once

// Talliant's main module: the start-up, and the timesheet of one month built
// from the usage events that Rawmill adds to the month files.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace daybrook {

class frmTimesheet;

// The data folder the start-up found, possibly empty. The window shows it
// when it loads; nothing changes it later.
extern std::string glbDataPath;

// A day of the timesheet, or a week or month total. Of a total only
// eventCount (there: the days added), minutes and breakMinutes are used.
// Sums are 64-bit, so a month of any length of usage builds.
struct TimesheetDay {
    std::string dayDate;    // yyyymmdd
    std::string startTime;  // the day's earliest usage event, hhmm
    std::string stopTime;   // the day's latest
    std::int64_t eventCount = 0;
    std::int64_t minutes = 0;
    std::int64_t breakMinutes = 0;
};

// One row of the timesheet list, its cells in column order: nine for a day,
// four for a total.
enum class TimesheetRowKind { Day, WeekTotal, MonthTotal };
struct TimesheetRow {
    TimesheetRowKind kind = TimesheetRowKind::Day;
    std::vector<std::string> cells;
};

// What a build of a month file's bytes gives: the rows, or, when a sum left
// the 64-bit range, ok false and the rows made before that day.
struct TimesheetBuild {
    bool ok = true;
    std::vector<TimesheetRow> rows;
};

// The timesheet of a month from its month file's bytes, the filter text (an
// empty one selects every line that is not blank) and the break text: a row
// for each day 1 to 31 whatever the month's length, a weekly total after
// every day named "Sun", the monthly total last. Only events whose Action is
// exactly "Usage" count, each on its own date; a length the diary repairs
// counts as it reads it, 30 minutes.
TimesheetBuild timesheetRows(std::string_view monthBytes, const std::string& filter,
                             const std::string& breakText, std::int16_t year, std::int16_t month);

// The month file the builder reads: "D" + year + two-digit month + ".DAT" in
// the data folder (a path of the original platform; '/' added when missing),
// found without regard to the case of its name.
std::string timesheetMonthFile(const std::string& dataFolder, std::int16_t year,
                               std::int16_t month);

// Builds the month's timesheet into the window's list from the month file in
// the data folder, with the window's filter and break texts. A length is
// read as the diary reads it (isLengthRepaired). A failure shows "Error
// creating timesheet for " and the file, and logs why; false then. A file
// that cannot be read leaves the list as it was.
bool BuildTimesheet(frmTimesheet& form, const std::string& dataFolder, std::int16_t year,
                    std::int16_t month);

// The English three-letter name of the day of a "yyyymmdd" text; a day past
// the month's end rolls into the next month. Empty for no date.
std::string DayName(const std::string& dateText);

// The report file's bytes: every cell of a row followed by ", ", each row
// ending with CR LF; no heading, no quoting.
std::string timesheetReport(const std::vector<std::vector<std::string>>& rows);

// The program's entry: finds the data folder (telling the user when there
// is none) and shows the timesheet window, which it returns.
frmTimesheet* StartTalliant();

}  // namespace daybrook

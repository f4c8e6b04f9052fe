#include "addons/talliant/modTimesheet.h"

#include <QLineEdit>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

#include "addons/jotwell/modDiaryJotwell.h"
#include "addons/talliant/frmTimesheet.h"
#include "addons/talliant/modDiaryEventExtractor.h"
#include "diary_store/StoreText.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/BusyCursor.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

std::string glbDataPath;

namespace {

constexpr int DaysShown = 31;

std::string twoDigits(int value)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", value);
    return buf;
}

// A sum plus an event's length, rounded with halves to even as each addition
// was; nothing when it leaves the 64-bit range.
std::optional<std::int64_t> addLength(std::int64_t sum, double length)
{
    const double total = static_cast<double>(sum) + length;
    if (!std::isfinite(total) || std::fabs(total) >= 9.2e18) return std::nullopt;
    return roundHalfEven(total);
}

bool addChecked(std::int64_t& sum, std::int64_t amount)
{
    return !__builtin_add_overflow(sum, amount, &sum);
}

std::optional<std::int64_t> netOf(const TimesheetDay& day)
{
    std::int64_t net;
    if (__builtin_sub_overflow(day.minutes, day.breakMinutes, &net)) return std::nullopt;
    return net;
}

std::int64_t average(std::int64_t total, std::int64_t days)
{
    return roundHalfEven(static_cast<double>(total) / static_cast<double>(days));
}

TimesheetRow dayRow(const TimesheetDay& day, std::int64_t net)
{
    return {TimesheetRowKind::Day,
            {day.dayDate, DayName(day.dayDate), durationText(net), std::to_string(day.eventCount),
             std::to_string(day.minutes), durationText(day.minutes), day.startTime, day.stopTime,
             durationText(day.breakMinutes)}};
}

// A week's or the month's row: its net time, with the average of a working
// day (the days less two) once more than two days are in, and the average
// of all its days.
std::optional<TimesheetRow> totalRow(const TimesheetDay& total, TimesheetRowKind kind)
{
    const std::optional<std::int64_t> net = netOf(total);
    if (!net) return std::nullopt;
    std::string worked = durationText(*net);
    if (total.eventCount > 2)
        worked += " (" + durationText(average(*net, total.eventCount - 2)) + " wkday)";
    const std::string perDay =
        durationText(average(*net, total.eventCount)) + " 7 day week average";
    if (kind == TimesheetRowKind::WeekTotal)
        return TimesheetRow{kind, {"Weekly Total", "", worked, perDay}};
    return TimesheetRow{kind, {"", "Monthly Total", worked, perDay}};
}

bool addToTotal(TimesheetDay& total, const TimesheetDay& day)
{
    return addChecked(total.breakMinutes, day.breakMinutes) &&
           addChecked(total.minutes, day.minutes) && addChecked(total.eventCount, 1);
}

// Field n of a record line (0 is the identifier), as the record reader
// takes it: nothing when no separator follows it.
std::optional<std::string_view> fieldOf(std::string_view line, int n)
{
    std::size_t start = 0;
    for (int i = 0; i < n; ++i) {
        const std::size_t separator = line.find(RecordSeparator, start);
        if (separator == std::string_view::npos) return std::nullopt;
        start = separator + 1;
    }
    const std::size_t end = line.find(RecordSeparator, start);
    if (end == std::string_view::npos) return std::nullopt;
    return line.substr(start, end - start);
}
constexpr int ActionField = 5;

bool isBlankLine(std::string_view line)
{
    return line.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

std::string DayName(const std::string& dateText)
{
    const QDate date = ParseDateText(dateText);
    return date.isValid() ? englishDayAbbrev(date.dayOfWeek()) : std::string();
}

TimesheetBuild timesheetRows(std::string_view monthBytes, const std::string& filter,
                             const std::string& breakText, std::int16_t year, std::int16_t month)
{
    const std::string prefix = std::to_string(year) + twoDigits(month);
    std::array<TimesheetDay, DaysShown> days;
    std::array<bool, DaysShown> failed{};
    for (int d = 0; d < DaysShown; ++d) {
        days[d].dayDate = prefix + twoDigits(d + 1);
        days[d].startTime = "2359";
        days[d].stopTime = "0000";
    }

    // The lines the filter selects, taken in file order and added straight
    // to their day: one pass instead of one per day, with the same sums.
    // Only a usage event is taken apart.
    EventRecord record;
    forEachLine(monthBytes, [&](std::string_view line) {
        if (isBlankLine(line)) return;
        if (!filter.empty() && line.find(filter) == std::string_view::npos) return;
        if (fieldOf(line, ActionField) != std::string_view("Usage")) return;
        modDiaryJotwell::ParseRecordLine(line, record);
        if (record.Action != "Usage") return;
        const std::string& date = record.DateEvent;
        if (date.size() != prefix.size() + 2 || date.compare(0, prefix.size(), prefix) != 0) return;
        const char tens = date[prefix.size()];
        const char ones = date[prefix.size() + 1];
        if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return;
        const int d = (tens - '0') * 10 + (ones - '0') - 1;
        if (d < 0 || d >= DaysShown || failed[d]) return;

        TimesheetDay& day = days[d];
        const double length = Val(record.length);
        const std::optional<std::int64_t> minutes = addLength(day.minutes, length);
        std::optional<std::int64_t> breaks = day.breakMinutes;
        if (record.details == breakText) breaks = addLength(day.breakMinutes, length);
        if (!minutes || !breaks || !addChecked(day.eventCount, 1)) {
            failed[d] = true;
            return;
        }
        day.minutes = *minutes;
        day.breakMinutes = *breaks;
        if (record.TimeEvent < day.startTime) day.startTime = record.TimeEvent;
        if (record.TimeEvent > day.stopTime) day.stopTime = record.TimeEvent;
    });

    TimesheetBuild build;
    TimesheetDay week;
    TimesheetDay total;
    for (int d = 0; d < DaysShown; ++d) {
        const std::optional<std::int64_t> net = netOf(days[d]);
        if (failed[d] || !net || !addToTotal(week, days[d]) || !addToTotal(total, days[d])) {
            build.ok = false;
            return build;
        }
        build.rows.push_back(dayRow(days[d], *net));
        if (build.rows.back().cells[1] != "Sun") continue;
        std::optional<TimesheetRow> weekly = totalRow(week, TimesheetRowKind::WeekTotal);
        if (!weekly) {
            build.ok = false;
            return build;
        }
        build.rows.push_back(std::move(*weekly));
        week = TimesheetDay{};
    }
    std::optional<TimesheetRow> monthly = totalRow(total, TimesheetRowKind::MonthTotal);
    if (!monthly) {
        build.ok = false;
        return build;
    }
    build.rows.push_back(std::move(*monthly));
    return build;
}

std::string timesheetMonthFile(const std::string& dataFolder, std::int16_t year, std::int16_t month)
{
    std::string folder = nativePath(dataFolder);
    if (folder.empty() || folder.back() != '/') folder += '/';
    return resolveFileNoCase(folder + "D" + std::to_string(year) + twoDigits(month) + ".DAT");
}

bool BuildTimesheet(frmTimesheet& form, const std::string& dataFolder, std::int16_t year,
                    std::int16_t month)
{
    const std::string file = timesheetMonthFile(dataFolder, year, month);
    const auto fail = [&file] {
        thePrompt().messageBox("Error creating timesheet for " + file, PromptButtons::OK,
                               PromptIcon::None, "");
        return false;
    };
    std::optional<TimesheetBuild> build;
    {
        BusyCursor busy;
        const MonthRead read = readMonthFile(file);
        if (read.result == ReadResult::Refused)
            WriteLog(
                "BuildTimesheet - The diary file " + file + " was not read - " +
                    (read.tooBig ? "it is larger than 64 MB" : "it is a link or not a plain file"),
                0);
        if (read.result != ReadResult::Ok) return fail();
        build = timesheetRows(read.bytes, fromTyped(form.txtSearch->text()),
                              fromTyped(form.txtBreak->text()), year, month);
        form.showTimesheet(build->rows);
    }
    return build->ok ? true : fail();
}

std::string timesheetReport(const std::vector<std::vector<std::string>>& rows)
{
    std::string bytes;
    for (const std::vector<std::string>& row : rows) {
        for (const std::string& cell : row) bytes += cell + ", ";
        bytes += CRLF;
    }
    return bytes;
}

frmTimesheet* StartTalliant()
{
    const std::optional<std::string> oldIni = findFileNoCase(programFolder(), "diary.ini");
    glbIniFile = oldIni ? *oldIni : joinPath(programFolder(), "daybrook.ini");
    glbDataPath = FindDataPath();
    if (glbDataPath.empty())
        thePrompt().messageBox(
            "Sub Main: Data Path invalid (trying to read from ini file '" + glbIniFile + "'",
            PromptButtons::OK, PromptIcon::None, "");
    auto* form = new frmTimesheet;
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    return form;
}

}  // namespace daybrook

#include "addons/talliant/modTimesheet.h"

#include <QLineEdit>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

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

// The fields of a usage line the sums need, as the record reader takes them:
// a field without a separator after it is empty.
// An event's length as Val reads it. A length Rawmill or the diary wrote is
// a few digits, perhaps after blanks: that is read at once, anything else
// by Val.
double lengthValue(std::string_view text, std::string& buffer)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t digits = i;
    std::int64_t value = 0;
    for (; i < text.size() && i - digits < 15 && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    if (i > digits && i == text.size()) return static_cast<double>(value);
    buffer.assign(text);
    return Val(buffer);
}

constexpr std::size_t FieldCount = 15;
enum Field { DateField = 1, TimeField = 3, LengthField = 4, ActionField = 5, DetailsField = 14 };

struct LineFields {
    std::array<std::size_t, FieldCount> ends{};  // where each field's separator stands
    std::size_t found = 0;
    std::string_view line;

    explicit LineFields(std::string_view text) : line(text)
    {
        scanRecordBytes(
            text,
            [this](std::size_t at) {
                if (found < FieldCount) ends[found++] = at;
            },
            [](std::size_t) {});
    }
    std::string_view operator[](std::size_t n) const
    {
        if (n >= found) return {};
        const std::size_t start = n == 0 ? 0 : ends[n - 1] + 1;
        return line.substr(start, ends[n] - start);
    }
    bool has(std::size_t n) const { return n < found; }
};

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
    // Only a line holding a stored "Usage" can be a usage event; the rest are
    // passed over, and of a usage line only the fields the sums need are
    // looked at.
    const std::string usage = storedField("Usage");
    std::string lengthText;
    forEachLineHolding(monthBytes, usage, [&](std::string_view line) {
        if (!filter.empty() && line.find(filter) == std::string_view::npos) return;
        const LineFields fields(line);
        if (!fields.has(ActionField) || fields[ActionField] != "Usage") return;
        const std::string_view date = fields[DateField];
        if (date.size() != prefix.size() + 2 || date.compare(0, prefix.size(), prefix) != 0) return;
        const char tens = date[prefix.size()];
        const char ones = date[prefix.size() + 1];
        if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return;
        const int d = (tens - '0') * 10 + (ones - '0') - 1;
        if (d < 0 || d >= DaysShown || failed[d]) return;

        TimesheetDay& day = days[d];
        const double length = lengthValue(fields[LengthField], lengthText);
        const std::optional<std::int64_t> minutes = addLength(day.minutes, length);
        std::optional<std::int64_t> breaks = day.breakMinutes;
        if (fields[DetailsField] == breakText) breaks = addLength(day.breakMinutes, length);
        if (!minutes || !breaks || !addChecked(day.eventCount, 1)) {
            failed[d] = true;
            return;
        }
        day.minutes = *minutes;
        day.breakMinutes = *breaks;
        const std::string_view time = fields[TimeField];
        if (time < day.startTime) day.startTime.assign(time);
        if (time > day.stopTime) day.stopTime.assign(time);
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

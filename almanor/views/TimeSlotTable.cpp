/*
 * Builds the numbered slot rows of the timed grid from the start hour, stop hour and slots per
 * hour, and maps times and event spans onto those rows. The past-the-end answer of FindSlotRow is
 * the SlotCount that BuildTimeSlots sets.
 */
#include "almanor/views/TimeSlotTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/modLog.h"
#include "platform/Prompt.h"

namespace daybrook {

TimeSlotTable glbTimeSlots;

namespace {
std::string twoDigits(int v)
{
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}
}  // namespace

void BuildTimeSlots(TimeSlotTable& slotTable)
{
    int n = 0;
    for (int h = slotTable.StartHour; h <= slotTable.StopHour; ++h) {
        const std::string ampm = h < 12 ? "am" : "pm";
        // Hour 12 stays 12 pm, and hour 0 shows as 0 am.
        const int h12 = h > 12 ? h - 12 : h;
        if (slotTable.SlotsPerHour < 1) slotTable.SlotsPerHour = 1;
        // This is integer division: 7 slots per hour step by 8 minutes, labelled 00 to 48, so the
        // last slot of each hour is longer.
        const int step = 60 / slotTable.SlotsPerHour;
        for (int j = 0; j < slotTable.SlotsPerHour; ++j) {
            // n is raised before it is used, so slots fill from index 1 and index 0 stays unused.
            if (++n > TimeSlotTable::MaxSlots) {
                const std::string text =
                    "Error calculating the time slots per hour. \r\n"
                    "9 = Subscript out of range";
                thePrompt().messageBox(text, PromptButtons::OK, PromptIcon::None, "");
                WriteLog(text, 0);
                return;
            }
            const std::string minutes = twoDigits(step * j);
            slotTable.SlotLabels[n] =
                j == 0 ? std::to_string(h12) + " " + ampm : std::to_string(h12) + ":" + minutes;
            slotTable.SlotKeys[n] = twoDigits(h) + minutes;
        }
    }
    slotTable.SlotCount = std::int16_t(n);
}

std::int16_t FindSlotRow(const TimeSlotTable& slotTable, std::int16_t hour, std::int16_t minute)
{
    if (hour < slotTable.StartHour) hour = slotTable.StartHour;
    if (hour > slotTable.StopHour) return slotTable.SlotCount;
    // With StartHour 8 and two slots per hour, 9:45 gives 1 * 2 + 1 + 45 * 2 / 60 = 4, which is
    // the 9:30 row.
    return std::int16_t((hour - slotTable.StartHour) * slotTable.SlotsPerHour + 1 +
                        minute * slotTable.SlotsPerHour / 60);
}

SlotRows overlappedSlotRows(const TimeSlotTable& slotTable, std::int64_t startMinute,
                            double lengthMinutes, int ownRow)
{
    SlotRows rows{ownRow, ownRow};
    // Zero, negative and NaN lengths keep only the event's own row.
    if (!(lengthMinutes > 0)) return rows;
    // Slot k of the day holds the minutes [k - 1, k) x its length from the
    // first hour shown.
    const double perHour = std::max<int>(slotTable.SlotsPerHour, 1);
    const double from = double(startMinute - std::int64_t(slotTable.StartHour) * 60);
    const double to = from + lengthMinutes;
    if (!(to > 0)) return rows;
    // Starting at 8 with two slots per hour, an event at 8:20 lasting 50 minutes gives from 20 and
    // to 70, so the first row is floor(40/60) + 1 = 1 and the last is ceil(140/60) = 3.
    const double slotsBefore =
        std::clamp(std::floor(from * perHour / 60.0), 0.0, double(INT16_MAX));
    const double slotsTo = std::min(std::ceil(to * perHour / 60.0), double(INT16_MAX));
    rows.first = std::min(rows.first, int(slotsBefore) + 1);
    rows.last = std::max(rows.last, int(slotsTo));
    return rows;
}

}  // namespace daybrook

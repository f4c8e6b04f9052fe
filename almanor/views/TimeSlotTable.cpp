#include "almanor/views/TimeSlotTable.h"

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
        const int h12 = h > 12 ? h - 12 : h;
        if (slotTable.SlotsPerHour < 1) slotTable.SlotsPerHour = 1;
        const int step = 60 / slotTable.SlotsPerHour;
        for (int j = 0; j < slotTable.SlotsPerHour; ++j) {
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
    return std::int16_t((hour - slotTable.StartHour) * slotTable.SlotsPerHour + 1 +
                        minute * slotTable.SlotsPerHour / 60);
}

}  // namespace daybrook

#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace daybrook {

// The slot rows of the timed grid: slot i (1..SlotCount) sits in grid row i
// and starts at SlotKeys[i] ("hhmm", 24-hour); index 0 is never used.
struct TimeSlotTable {
    static constexpr int MaxSlots = 302;

    std::int16_t StartHour = 0;
    std::int16_t StopHour = 0;
    std::int16_t SlotsPerHour = 0;
    std::int16_t SlotCount = 0;
    std::array<std::string, MaxSlots + 1> SlotKeys;
    // "9 am" for the first slot of an hour, "9:30" for the others.
    std::array<std::string, MaxSlots + 1> SlotLabels;
};

extern TimeSlotTable glbTimeSlots;

// Fills keys, labels and SlotCount from StartHour, StopHour and SlotsPerHour
// (raised to 1 in the table when below 1). More than MaxSlots slots is shown,
// logged and stops it: what was written stays, SlotCount keeps its value.
void BuildTimeSlots(TimeSlotTable& slotTable);

// The slot row of a time: an hour before StartHour counts as StartHour, one
// after StopHour gives the last row.
std::int16_t FindSlotRow(const TimeSlotTable& slotTable, std::int16_t hour, std::int16_t minute);

// The slot rows of a day (1 for the first slot) that an event keeps busy:
// every row its time, from its start (minutes from midnight) for its length
// in minutes, overlaps at all, so one that begins or ends inside a slot marks
// that slot too, and the row the event stands in (ownRow, where a time before
// the first hour counts as that hour). first == last when the event fits its
// own row or has no length. Rows past the day's last are the caller's to cut.
struct SlotRows {
    int first;
    int last;
};
SlotRows overlappedSlotRows(const TimeSlotTable& slotTable, std::int64_t startMinute,
                            double lengthMinutes, int ownRow);

}  // namespace daybrook

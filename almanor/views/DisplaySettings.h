#pragma once

#include <cstdint>

namespace daybrook {

class DiaryMainWindow;

// The look and layout of the diary views, from the settings file. Colours
// are 0x00BBGGRR (see modDiary.h).
extern std::int32_t glbNormalBackColor;
extern std::int32_t glbMultiBackColor;
extern std::int32_t glbHeadingBackColor;
extern std::int32_t glbWeekendBackColor;
extern std::int32_t glbSpanningBackColor;
extern std::int32_t glbPCFileForeColor;
extern std::int32_t glbPCFileBackColor;
extern std::int32_t glbNormalForeColor;
extern std::int32_t glbMultiForeColor;
extern std::int32_t glbHeadingForeColor;
extern std::int32_t glbWeekendForeColor;
extern std::int32_t glbSpanningForeColor;
extern std::int32_t glbTodayForeColor;

extern bool glbWordwrap;
extern bool glbAutosize;
// Row heights of the timed grid, in twips.
extern std::int16_t glbRowHeightMin;
extern std::int16_t glbRowHeightMax;
// How the PC-usage list is filled: 0 all PC usage, 1 a summary, 2 the list
// of files used (the items of the menu array mnuPopupFileSummary).
extern std::int16_t glbDisplayFileEvents;
// File-access events are shown among the appointments (menu mnuViewFiles).
extern bool glbFileAccessInAppointments;

// Reads colours, headings, row heights, slot bounds and the PC-usage mode
// from glbIniFile. On the first failure it tells the user to run the
// configuration program and ends the program; nothing read is kept.
void ReadDiarySettings();

// Applies what ReadDiarySettings stored, and the [calendar] and [FileAccess]
// choices, to the main window, then redisplays the period.
void SetupDiaryDisplay(DiaryMainWindow& window);

}  // namespace daybrook

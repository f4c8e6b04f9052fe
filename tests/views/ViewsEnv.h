#pragma once

#include <memory>
#include <string>
#include <vector>

#include "almanor/views/DiaryMainWindow.h"
#include "almanor/views/DisplaySettings.h"
#include "almanor/views/EventDialogs.h"
#include "almanor/views/ListColumns.h"
#include "almanor/views/PCUsageList.h"
#include "almanor/views/TimeSlotTable.h"
#include "common/TestEnv.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/ProgramStarter.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Prompt.h"

namespace daybrook::test {

// A program folder with its settings file, the view state back to its
// start, nothing loaded and the program end recorded.
class ViewsEnv : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        diaryMainWindowState().reset();
        eventDialogsState().reset();
        programStarterState().reset();
        glbDiaryEvents.clear();
        glbDiaryEventCount = 0;
        glbNumDaysToDisplay = 1;
        glbTimeSlots = TimeSlotTable{};
        glbShownEventCount = glbTotalEventMinutes = 0;
        glbShownUsageCount = glbTotalUsageMinutes = 0;
        gintTaskMinutes = 0;
        glbResultCount = 0;
        glbListViewHeadings = EventRecord{};
        glbTaskHeadings = EventRecord{};
        glbRowHeightMin = glbRowHeightMax = 0;
        glbWordwrap = glbAutosize = false;
        glbDisplayFileEvents = 0;
    }
    void TearDown() override { TestEnv::TearDown(); }

    // Writes the settings file from its text (LF line ends are fine).
    void writeIni(const std::string& text) { writeFile(glbIniFile, text); }
    std::string logText() const { return readFile(programLogPath()); }

    // The day most tests look at: 9 to 7:30 in half hours.
    static void useHalfHourDayFromNine()
    {
        glbTimeSlots.StartHour = 9;
        glbTimeSlots.StopHour = 19;
        glbTimeSlots.SlotsPerHour = 2;
        BuildTimeSlots(glbTimeSlots);
    }
};

// The [colour] section as the configuration program first writes it.
inline const std::string FactoryColourSection =
    "[colour]\n"
    "normal_ForeColor=0\nnormal_BackColor=&HF0F4F4\n"
    "multi_ForeColor=0\nmulti_BackColor=&HC0C0FF\n"
    "heading_ForeColor=0\nheading_BackColor=11518402\n"
    "weekend_ForeColor=0\nweekend_BackColor=&HE0E9E9\n"
    "spanning_ForeColor=0\nspanning_BackColor=&HC0C0C0\n"
    "today_ForeColor=0\ntoday_BackColor=&HF0F4F4\n"
    "PCFile_ForeColor=0\nPCFile_BackColor=&HF0F4F4\n";

inline EventRecord eventOf(const std::string& date, const std::string& time,
                           const std::string& details, const std::string& length = "30",
                           const std::string& reference = "general")
{
    EventRecord r;
    r.id = "D" + date + "0001";
    r.DateEvent = date;
    r.TimeEvent = time;
    r.details = details;
    r.length = length;
    r.Reference = reference;
    return r;
}

// Loads records as a month load leaves them: one empty slot after the last.
inline void loadEvents(std::vector<EventRecord> events)
{
    glbDiaryEvents = std::move(events);
    glbDiaryEventCount = std::int32_t(glbDiaryEvents.size());
    glbDiaryEvents.emplace_back();
}

}  // namespace daybrook::test

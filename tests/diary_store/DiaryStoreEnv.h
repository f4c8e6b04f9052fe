#pragma once

#include <string>

#include "common/TestEnv.h"
#include "diary_store/DiaryStoreState.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modLog.h"

namespace daybrook::test {

// A program folder that is also the data folder, with the loaded-month state
// reset, so each test starts from no month loaded.
class DiaryStoreEnv : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        glbDiaryDatapath = folder() + "/";
        glbCurrentDiaryFile.clear();
        glbMainDiaryFile.clear();
        glbExtraDiaryFile.clear();
        glbDiaryEvents.clear();
        glbDiaryEventCount = 0;
        gBoolExtraDiaryDataLoaded = false;
        glbDiaryFileTime.clear();
        glbNumDaysToDisplay = 1;
        diaryStore().reset();
    }

    std::string logText() const { return readFile(programLogPath()); }
};

// A record line from its 15 fields in line order.
inline std::string lineOf(std::initializer_list<std::string> fields)
{
    std::string line;
    for (const auto& f : fields) line += f + '\x1f';
    return line;
}

// A stored line of an event of the identifier's date, with its line end.
inline std::string ev(const std::string& id, const std::string& details,
                      const std::string& reference = "Appointment")
{
    return lineOf({id, id.substr(1, 8), reference, "0900", "30", "", "", "", "", "", "", "", "", "",
                   details}) +
           "\r\n";
}

// A new event of the date at nine, without an identifier.
inline EventRecord newEvent(const std::string& date, const std::string& details)
{
    EventRecord r;
    r.DateEvent = date;
    r.TimeEvent = "0900";
    r.Reference = "Appointment";
    r.length = "30";
    r.details = details;
    return r;
}

}  // namespace daybrook::test

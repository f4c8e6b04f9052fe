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

}  // namespace daybrook::test

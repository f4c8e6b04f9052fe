// The settings file Dialcraft writes for a new installation is the one the
// diary views and Tidewire read: every key they look for under a name that
// has a default is found, and the values mean what the defaults intend.

#include <memory>
#include <set>

#include "almanor/views/DisplaySettings.h"
#include "almanor/views/TimeSlotTable.h"
#include "common/RecordingProgramStarter.h"
#include "common/TestEnv.h"
#include "dialcraft/modDefaultSettings.h"
#include "foundation/ProgramStarter.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"
#include "tidewire/modDaybrookToolbar.h"

namespace daybrook::test {
namespace {

// "section/key" in lower case, for each key the file holds.
std::set<std::string> keysOf(const std::string& text)
{
    std::set<std::string> keys;
    std::string section;
    for (auto view : splitLines(text)) {
        const std::string line(view);
        if (line.size() > 2 && line.front() == '[')
            section = toLower(line.substr(1, line.find(']') - 1));
        else if (!line.empty() && line.front() != ';' && line.find('=') != std::string::npos)
            keys.insert(section + "/" + toLower(line.substr(0, line.find('='))));
    }
    return keys;
}

// "section/key" in lower case, for each read the log warns about.
std::set<std::string> warnedKeys(const std::string& log)
{
    std::set<std::string> keys;
    for (auto view : splitLines(log)) {
        const std::string line(view);
        if (line.find("Warning - failed to read INI") == std::string::npos) continue;
        const auto sect = line.find("sect=");
        const auto key = line.find("key=", sect);
        if (sect == std::string::npos || key == std::string::npos) continue;
        keys.insert(toLower(trim(line.substr(sect + 5, key - sect - 5))) + "/" +
                    toLower(trim(line.substr(key + 4))));
    }
    return keys;
}

using DialcraftDefaultsReadTest = TestEnv;

TEST_F(DialcraftDefaultsReadTest, TheDiaryViewsAndTidewireFindEveryDefault)
{
    setProgramName("dialcraft");
    ASSERT_TRUE(CreateDefaultIni());
    glbForceIniWrite = false;
    const std::set<std::string> defaults = keysOf(readFile(glbIniFile));

    setProgramName("readers");
    glbLogLevel = 3;
    auto starter = std::make_shared<RecordingProgramStarter>();
    setProgramStarter(starter);
    ReadDiarySettings();
    LoadToolbarSettings();
    RunRawLogProcessor(nullptr);
    setProgramStarter(nullptr);
    glbLogLevel = 0;

    for (const std::string& warned : warnedKeys(readFile(path("readers.log"))))
        EXPECT_EQ(defaults.count(warned), 0u) << warned << " has a default but was not found";
    EXPECT_TRUE(ender->codes.empty());

    // StopTime "3" is 7pm, whatever the template's comment says.
    EXPECT_EQ(glbTimeSlots.StartHour, 9);
    EXPECT_EQ(glbTimeSlots.StopHour, 19);
    EXPECT_EQ(glbTimeSlots.SlotsPerHour, 2);

    EXPECT_EQ(gLngFileCheckInterval, 60);
    EXPECT_EQ(gLngReminderInterval, 5);
    EXPECT_EQ(gLngDiskSpaceInterval, 30);
    ASSERT_EQ(starter->starts.size(), 1u);
    ASSERT_FALSE(starter->starts[0].arguments.empty());
    EXPECT_EQ(starter->starts[0].arguments[0], "1");  // minimum event minutes
}

}  // namespace
}  // namespace daybrook::test

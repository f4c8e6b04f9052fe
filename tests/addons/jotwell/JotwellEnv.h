#pragma once

#include <string>

#include "addons/jotwell/modDiaryJotwell.h"
#include "common/TestEnv.h"
#include "platform/Files.h"

namespace daybrook::test {

namespace jot = daybrook::modDiaryJotwell;

// A program folder that is also Jotwell's data folder, with Jotwell's module
// state as a new process has it.
class JotwellEnv : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        jot::glbDiaryDatapath = folder() + "/";
        jot::glbCurrentDiaryFile.clear();
        jot::glbQuickAddFile = path("quickadd.dat");
        jot::glbQuickEvents.clear();
        jot::glbQuickEventCount = 0;
        jot::glbQuickEventIndex = -1;
    }

    // The texts of the boxes shown so far.
    std::vector<std::string> boxes() const
    {
        std::vector<std::string> texts;
        for (const PromptRecord& r : prompt->records()) texts.push_back(r.text);
        return texts;
    }
};

// A record line from its 15 fields in line order.
inline std::string jotLine(std::initializer_list<std::string> fields)
{
    std::string line;
    for (const auto& f : fields) line += f + '\x1f';
    return line;
}

// A stored event of the identifier's date at the time, with its line end.
inline std::string stored(const std::string& id, const std::string& time,
                          const std::string& details)
{
    return jotLine({id, id.substr(1, 8), "General", time, "10", "Phone", "", "", "", "", "", "", "",
                    "", details}) +
           "\r\n";
}

// An event as Jotwell builds one to add.
inline EventRecord jotEvent(const std::string& date, const std::string& time,
                            const std::string& details)
{
    EventRecord r;
    r.DateEvent = date;
    r.TimeEvent = time;
    r.Reference = "General";
    r.Action = "Phone";
    r.length = "10";
    r.details = details;
    return r;
}

}  // namespace daybrook::test

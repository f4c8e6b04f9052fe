// Adds events to one month file through Jotwell's own add, for the tests of
// Jotwell and another program of the suite adding to one month at once:
//   jotwelladder <data folder> <yyyymmdd> <count> <tag>
// Event i has the details "<tag> <i>". Exits 0 when every event was added.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "addons/jotwell/modDiaryJotwell.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"

using namespace daybrook;

int main(int argc, char** argv)
{
    if (argc != 5) return 2;
    const std::string folder = argv[1];
    const std::string dateText = argv[2];
    const int count = std::atoi(argv[3]);
    const std::string tag = argv[4];

    setProgramFolder(folder);
    setProgramName("jotwelladder");
    auto prompt = std::make_shared<ScriptedPrompt>();
    setPrompt(prompt);
    modDiaryJotwell::glbDiaryDatapath = folder + "/";
    modDiaryJotwell::glbCurrentDiaryFile = modDiaryJotwell::DiaryFileForDate(
        QDate::fromString(QString::fromStdString(dateText), QStringLiteral("yyyyMMdd")));

    int added = 0;
    for (int i = 0; i < count; ++i) {
        EventRecord r;
        r.DateEvent = dateText;
        char time[8];
        std::snprintf(time, sizeof time, "%02d%02d", (i / 60) % 24, i % 60);
        r.TimeEvent = time;
        r.Reference = "Batch Entry";
        r.Action = "Jotwell";
        r.details = tag + " " + std::to_string(i);
        added += modDiaryJotwell::AddDiaryRecord(r) ? 1 : 0;
    }
    // A box would have said why an event was not added.
    for (const PromptRecord& box : prompt->records())
        std::fprintf(stderr, "%s\n", box.text.c_str());
    std::printf("%d\n", added);
    return added == count ? 0 : 1;
}

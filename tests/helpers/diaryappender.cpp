// Appends events to one month file as another program of the suite would,
// for the tests of several processes writing one month at once:
//   diaryappender <data folder> <yyyymmdd> <count> <tag> <batch size>
// A batch size of 0 adds one event at a time; otherwise events go in batches.
// Event i has the details "<tag> <i>". Exits 0 when every event was added.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "diary_store/modPIM_Interface.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"

using namespace daybrook;

int main(int argc, char** argv)
{
    if (argc != 6) return 2;
    const std::string folder = argv[1];
    const std::string dateText = argv[2];
    const int count = std::atoi(argv[3]);
    const std::string tag = argv[4];
    const int batch = std::atoi(argv[5]);

    setProgramFolder(folder);
    setProgramName("diaryappender");
    setPrompt(std::make_shared<ScriptedPrompt>());
    glbDiaryDatapath = folder + "/";
    glbCurrentDiaryFile = GetDiaryFileNameForDate(
        QDate::fromString(QString::fromStdString(dateText), QStringLiteral("yyyyMMdd")));

    int added = 0;
    std::vector<EventRecord> pending;
    auto addPending = [&]() {
        added += AddDiaryRecords(pending);
        pending.clear();
    };
    for (int i = 0; i < count; ++i) {
        EventRecord r;
        r.DateEvent = dateText;
        char time[8];
        std::snprintf(time, sizeof time, "%02d%02d", (i / 60) % 24, i % 60);
        r.TimeEvent = time;
        r.Reference = "Helper";
        r.length = "30";
        r.details = tag + " " + std::to_string(i);
        if (batch <= 0) {
            added += AddDiaryRecord(r) ? 1 : 0;
        } else {
            pending.push_back(r);
            if (static_cast<int>(pending.size()) == batch) addPending();
        }
    }
    if (!pending.empty()) addPending();
    std::printf("%d\n", added);
    return added == count ? 0 : 1;
}

/*
 * Fixture for tests of event operations. SetUp points the diary data path and the task file at a
 * fresh data folder under the test folder, resets the editing and file globals, builds a table of
 * half-hour slots from 8 to 18 and installs scripted dialogs; TearDown removes them again. The
 * static helpers write and read data files as record lines, so a test can seed a month file, run
 * an operation and read back what it left.
 */
#pragma once

#include <QDir>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewsEnv.h"
#include "almanor/views/EventDialogs.h"
#include "almanor/views/modTasks.h"
#include "common/ScriptedEventDialogs.h"
#include "foundation/modSysInfo.h"

namespace daybrook::test {

// A data folder of its own, nothing loaded, no current event, the dialog
// flags clear and the dialogs scripted.
class EventOpsEnv : public ViewsEnv {
protected:
    void SetUp() override
    {
        ViewsEnv::SetUp();
        // The data path ends in a slash, so file names such as tasks.dat and the month files are
        // joined straight onto it.
        data = folder() + "/data/";
        // mkpath also makes any missing parent folders.
        QDir().mkpath(QString::fromStdString(data));
        glbDiaryDatapath = data;
        glbTaskFile = data + "tasks.dat";
        glbCurrentDiaryFile = glbMainDiaryFile = glbExtraDiaryFile = "";
        gBoolExtraDiaryDataLoaded = false;
        glbDiaryDate = QDate();
        glbDiaryFileTime.clear();
        gintcur = -1;
        gBoolEditExisting = gBoolEditCancelled = gBoolEditChanged = false;
        glbRescheduleRecord = glbTaskRecord = EventRecord{};
        glbTimeSlots.StartHour = 8;
        glbTimeSlots.StopHour = 18;
        glbTimeSlots.SlotsPerHour = 2;
        // BuildTimeSlots runs after the hours and slots per hour are set, since the slot table is
        // built from them.
        BuildTimeSlots(glbTimeSlots);
        // The fixture keeps its own pointer to the dialogs so a test can script replies and
        // inspect them after handing the same object to the code under test.
        dialogs = std::make_shared<ScriptedEventDialogs>();
        setEventDialogs(dialogs);
    }
    void TearDown() override
    {
        // Clears the installed dialogs so no later test reaches this fixture's scripted ones.
        setEventDialogs(nullptr);
        ViewsEnv::TearDown();
    }

    // A month file is D, the year and month, then .dat in the data folder: 200112 gives data +
    // "D200112.dat".
    std::string monthFile(const std::string& yyyymm) const { return data + "D" + yyyymm + ".dat"; }
    static std::string lineOf(const EventRecord& r)
    {
        // Fields are joined with a one-character string made from RecordSeparator, with an empty
        // final argument.
        return FormatRecordLine(r, std::string(1, RecordSeparator), "");
    }
    static void writeLines(const std::string& path, const std::vector<EventRecord>& records)
    {
        std::string bytes;
        // Every record ends with CR LF, the last one included.
        for (const EventRecord& r : records) bytes += lineOf(r) + "\r\n";
        writeFile(path, bytes);
    }
    // The records a file holds, in file order.
    static std::vector<EventRecord> recordsIn(const std::string& path)
    {
        std::vector<EventRecord> out;
        forEachLine(readFile(path), [&](std::string_view line) {
            // Empty lines and lines of spaces only are skipped; any other line is parsed into a
            // default record appended first.
            if (line.find_first_not_of(' ') == std::string_view::npos) return;
            ParseRecordLine(line, out.emplace_back());
        });
        return out;
    }
    static std::optional<EventRecord> findDetails(const std::vector<EventRecord>& records,
                                                  const std::string& details)
    {
        // The first record whose details match exactly is returned as a copy; no match gives
        // nullopt.
        for (const EventRecord& r : records)
            if (r.details == details) return r;
        return std::nullopt;
    }
    // The marker for a name is that name plus .dataChanged, under the folder that path() resolves.
    std::string markerOf(const std::string& name) const { return path(name + ".dataChanged"); }
    std::vector<std::string> boxTexts() const
    {
        std::vector<std::string> texts;
        // Texts of the prompts recorded so far, in recorded order.
        for (const PromptRecord& r : prompt->records()) texts.push_back(r.text);
        return texts;
    }

    std::string data;
    std::shared_ptr<ScriptedEventDialogs> dialogs;
};

inline EventRecord meeting(const std::string& date, const std::string& time,
                           const std::string& details, const std::string& seq = "0001")
{
    EventRecord r = eventOf(date, time, details, "60", "Meeting");
    // The id is D, the date and the sequence: 20011205 with the default 0001 gives D200112050001.
    r.id = "D" + date + seq;
    return r;
}

}  // namespace daybrook::test

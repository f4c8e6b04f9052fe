/*
 * Runs each diary-store writer and the settings writer through runFaultCase from the shared fault
 * table, which fails every write, rename and lock in turn. Each case gives a name, a list of
 * files, a marker path, a setup that rebuilds the starting files, and an action that performs the
 * write. The cases are saving the loaded month, saving beside a marker already present, and a save
 * whose week spans two months so an event moves from December to January. The rest are appending
 * two events, writing a change request group and writing one ini key.
 */
#include "DiaryStoreEnv.h"
#include "common/FaultTable.h"
#include "foundation/modConfig.h"
#include "platform/Files.h"

namespace daybrook::test {
namespace {

// The writers of the diary store and of the settings, each failed at every
// write, rename and lock it makes: what they write stays whole.
class FaultInjectionTest : public DiaryStoreEnv {
protected:
    void SetUp() override
    {
        DiaryStoreEnv::SetUp();
        // Month files go in a data subfolder while change markers stay in the program folder, so
        // the two are found in separate places.
        data = folder() + "/data/";
    }

    static std::string ev(const std::string& id, const std::string& date,
                          const std::string& details)
    {
        return lineOf({id, date, "Appointment", "1400", "45", "", "", "", "", "", "", "", "", "",
                       details}) +
               "\r\n";
    }
    static EventRecord record(const std::string& date, const std::string& details)
    {
        EventRecord r;
        // Parsed from a stored line with an empty identifier, so the record has the fixed 14:00
        // and 45-minute fields but no id. Callers set one where needed.
        ParseRecordLine(ev("", date, details), r);
        return r;
    }
    // The data folder and the program folder's markers as a test starts.
    void freshData()
    {
        freshFolder(data);
        glbDiaryDatapath = data;
        // freshFolder resets only the data folder, so markers in the program folder are removed by
        // name to stop one case's markers reaching the next.
        for (const char* m : {"D200112.dat.dataChanged", "D200201.dat.dataChanged"})
            std::remove(path(m).c_str());
    }

    std::string data;
};

TEST_F(FaultInjectionTest, WritersOfTheDiaryAndTheSettingsLeaveTheirFilesWhole)
{
    const std::string dec = data + "D200112.dat", jan = data + "D200201.dat";
    const std::string decLines = ev("D200112050001", "20011205", "one") +
                                 ev("D200112050002", "20011205", "two") +
                                 ev("D200112280001", "20011228", "moves to January");
    const std::string janLines = ev("D200201030001", "20020103", "new year");
    const std::string decMarker = path("D200112.dat.dataChanged");
    const std::string janMarker = path("D200201.dat.dataChanged");
    const std::string markerLine =
        "this was changed by the Almanor- save it to the server Mr. Tidewire\r\n";
    const std::string request = path("_CHANGE_REQUEST.TXT");
    // The request file starts with one earlier group, so every fault run has existing content that
    // the append must leave whole.
    const std::string group = "; 20000101 09:05:07 by PC User jsmith\r\nOLD x\r\nNEW y\r\n";

    const std::vector<FaultCase> cases = {
        // The change marker is one of the files: it changes with the month
        // or not at all.
        {"save of the loaded month",
         {dec, decMarker},
         true,
         decMarker,
         [&] {
             freshData();
             glbNumDaysToDisplay = 1;
             writeFile(dec, decLines);
             LoadDiaryData(QDate(2001, 12, 5));
             glbDiaryEvents[1].details = "two, changed";
             // Index 3 is the third loaded event, 28 December. Replacing it with a 6 December
             // event under a fixed id makes this save both drop a line and add one.
             glbDiaryEvents[3] = record("20011206", "added");
             glbDiaryEvents[3].id = "D200112060001";
         },
         [] { return SaveDiaryArray(); },
         nullptr},
        {"save of the loaded month beside a marker not yet taken",
         {dec, decMarker},
         true,
         "",
         [&] {
             freshData();
             // A marker file is written before loading, so this save runs beside a marker that
             // already exists.
             writeFile(decMarker, markerLine);
             glbNumDaysToDisplay = 1;
             writeFile(dec, decLines);
             LoadDiaryData(QDate(2001, 12, 5));
             glbDiaryEvents[1].details = "two, changed";
         },
         [] { return SaveDiaryArray(); },
         nullptr},
        {"save of two months moving an event between them",
         {dec, jan, decMarker, janMarker},
         true,
         path("D200201.dat.dataChanged"),
         [&] {
             freshData();
             // Seven days from 28 December reach into January, so loading also reads the January
             // file as extra data, as the assert confirms. Giving the third event a January date
             // then makes the save move it between the two files.
             glbNumDaysToDisplay = 7;
             writeFile(dec, decLines);
             writeFile(jan, janLines);
             LoadDiaryData(QDate(2001, 12, 28));
             ASSERT_TRUE(gBoolExtraDiaryDataLoaded);
             glbDiaryEvents[2].DateEvent = "20020104";
         },
         [] { return SaveDiaryArray(); },
         nullptr},
        {"append of two events",
         {dec},
         false,
         "",
         [&] {
             freshData();
             writeFile(dec, decLines);
             glbCurrentDiaryFile = dec;
         },
         [] {
             std::vector<EventRecord> records{record("20011210", "first"),
                                              record("20011211", "second")};
             const std::int32_t added = AddDiaryRecords(records);
             // Maps the count of added records to the result: none gives false, both give true,
             // and exactly one gives nullopt.
             return added == 0   ? std::optional<bool>(false)
                    : added == 2 ? std::optional<bool>(true)
                                 : std::nullopt;
         },
         nullptr},
        {"change request",
         {request},
         false,
         "",
         [&] { writeFile(request, group); },
         [] {
             // Writes one OLD/NEW group for a new record against an empty one. The call gives no
             // result, so the action returns nullopt.
             WriteChangeRequest(record("20011205", "meeting"), EventRecord{});
             return std::nullopt;
         },
         nullptr},
        {"settings write",
         {glbIniFile},
         false,
         "",
         [&] {
             // The ini starts with a comment, a [diary] section and an [Other] section, so writing
             // HoursPerDay into [diary] has surrounding content to keep whole.
             writeFile(glbIniFile,
                       "; kept\r\n[diary]\r\ndataPath=/srv/x/\r\n\r\n[Other]\r\nk=v\r\n");
         },
         [] { return std::optional<bool>(WriteINI("diary", "HoursPerDay", "8", glbIniFile)); },
         nullptr},
    };
    // The setup and action lambdas capture this test's paths by reference, so every case must run
    // while those locals are alive.
    for (const FaultCase& c : cases) runFaultCase(c);
}

}  // namespace
}  // namespace daybrook::test

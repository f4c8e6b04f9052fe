/*
 * Checks how the diary settles its data folder and month files. InitDiaryPaths and
 * ValidateDataPath pick the folder and store it in the settings file, and FindOldDiaryDataPath
 * reads an older diary's setting. GetDiaryFileNameForDate names and creates a month file, and
 * CreateDiaryDataFileList gathers existing ones for a range. The fixture's prompt records every
 * box shown and answers from a queue filled by addAnswer, in the order the boxes appear, with
 * "<cancel>" standing for Cancel. Tests then inspect the boxes, the settings file, the path
 * globals and the log.
 */
#include <sys/stat.h>
#include <QDir>

#include "DiaryStoreEnv.h"
#include "foundation/modConfig.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"

namespace daybrook::test {
namespace {

class MonthFileTest : public DiaryStoreEnv {
protected:
    // Builds the same line as the load tests, with the date taken from characters 1 to 8 of the
    // identifier, always ended by CR LF.
    std::string event(const std::string& id, const std::string& time, const std::string& details)
    {
        return lineOf({id, id.substr(1, 8), "Ref", time, "30", "", "", "", "", "", "", "", "", "",
                       details}) +
               "\r\n";
    }
};

TEST_F(MonthFileTest, FirstRunAsksForTheDataFolderAndMakesThisMonthsFile)
{
    // No answer is queued, and the box's recorded answer is the program folder.
    InitDiaryPaths("");

    ASSERT_EQ(prompt->records().size(), 1u);
    const PromptRecord& box = prompt->records()[0];
    EXPECT_EQ(box.kind, "inputbox");
    EXPECT_EQ(box.title, "Corvane Softwares Diary - Path for Datafiles");
    EXPECT_EQ(box.text,
              "Enter the path of any existing Diary files from Corvane Software - if "
              "you havent used this program before click OK to use the applications "
              "current directory");
    EXPECT_EQ(box.answer, programFolder());

    // The settings file and the global both get the folder with a trailing slash added.
    EXPECT_EQ(ReadINI(glbIniFile, "diary", "dataPath"), folder() + "/");
    EXPECT_EQ(glbDiaryDatapath, folder() + "/");
    EXPECT_EQ(glbCurrentDiaryFile, folder() + "/D200001.dat");
    // A new month file holds just the empty first line.
    EXPECT_EQ(readFile(glbCurrentDiaryFile), "\r\n");
    EXPECT_EQ(glbTaskFile, folder() + "/tasks.dat");
}

TEST_F(MonthFileTest, AnUnusableAnswerLeavesPathAndSettingsAlone)
{
    prompt->addAnswer("OK");                     // the write test's own box
    prompt->addAnswer("/nonexistent/daybrook");  // the input box
    std::string dataPath = "/nonexistent/old/";
    // The new folder does not exist, so the check fails. The caller's path and the settings file
    // must stay untouched, and the last box asks for the config screen.
    ValidateDataPath(dataPath);

    EXPECT_EQ(dataPath, "/nonexistent/old/");
    EXPECT_EQ(ReadINI(glbIniFile, "diary", "dataPath"), "");
    ASSERT_FALSE(prompt->records().empty());
    EXPECT_EQ(prompt->records().back().title, "Path not valid - run Config");
    EXPECT_EQ(prompt->records().back().text,
              "The path you chose does not exist , or is invalid. "
              "\r\nPlease run the config screen again.");
}

TEST_F(MonthFileTest, ASettingsFileThatRefusesTheFolderFallsBackToTheOldDiary)
{
    // The settings file lies in a missing folder, so the chosen folder cannot be stored, and the
    // path falls back to the older diary.ini beside it.
    glbIniFile = path("gone/daybrook.ini");
    writeFile(path("diary.ini"), "[diary]\r\ndataPath=/srv/olddiary/\r\n");
    std::string dataPath;
    ValidateDataPath(dataPath);

    // The caller's path stays empty while the global takes the old diary's path. The second box
    // names the folder that was refused.
    EXPECT_EQ(dataPath, "");
    EXPECT_EQ(glbDiaryDatapath, "/srv/olddiary/");
    const std::string text = "The path '" + folder() + "/' does not exist, or is invalid";
    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[1].text, text);
    EXPECT_NE(logText().find(text), std::string::npos);
}

// A full disk is no wrong folder: the write test's box names the folder and
// says the disk is full, and no other folder is asked for or written.
TEST_F(MonthFileTest, AFullDiskAtTheStartKeepsTheDataFolder)
{
    const std::string data = folder() + "/data/";
    QDir().mkpath(QString::fromStdString(data));
    writeFile(glbIniFile, "[diary]\r\ndataPath=" + data + "\r\n");
    const std::string settings = readFile(glbIniFile);
    injectWriteFailure(1);  // the write test's own file
    InitDiaryPaths("");
    // Reset at once so that no later write in the test fails.
    injectWriteFailure(0);

    // Only the write test's box appears, and no input box asks for another folder.
    ASSERT_EQ(prompt->records().size(), 1u);
    const PromptRecord& box = prompt->records()[0];
    EXPECT_EQ(box.title, "Problem writing to Directory");
    EXPECT_EQ(box.icon, PromptIcon::Critical);
    EXPECT_EQ(box.text, "There was an error writing to the directory '" + data +
                            "' \r\nThe disk is full (No space left on device).");
    // The settings bytes and the data path are unchanged, and the month file is named inside the
    // kept folder.
    EXPECT_EQ(readFile(glbIniFile), settings);
    EXPECT_EQ(glbDiaryDatapath, data);
    EXPECT_EQ(glbCurrentDiaryFile, data + "D200001.dat");
    EXPECT_NE(logText().find("There was an error creating the file in the directory '" + data +
                             "' - the disk is full (No space left on device)\r\n"),
              std::string::npos);
}

TEST_F(MonthFileTest, OldDiaryDataPath)
{
    // No settings file at all: the user is asked, and Cancel means the program folder.
    prompt->addAnswer("<cancel>");
    EXPECT_EQ(FindOldDiaryDataPath(), folder());
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title, "Path where Corvane Software's Diary is installed");
    EXPECT_EQ(prompt->records()[0].answer, "<cancel>");

    // The older settings file wins, with its backslash path made native.
    writeFile(path("DIARY.INI"), "[diary]\r\ndataPath=C:\\diarydata\\\r\n");
    writeFile(path("daybrook.ini"), "[diary]\r\ndataPath=/srv/new/\r\n");
    // The drive prefix maps to the home folder and backslashes become slashes, so "C:\diarydata\"
    // reads as home + "/diarydata/".
    EXPECT_EQ(FindOldDiaryDataPath(), homeFolder() + "/diarydata/");
    EXPECT_NE(logText().find("Diary INI file found in current directory"), std::string::npos);

    // Without a dataPath key, DIARY.INI no longer wins, and the newer daybrook.ini's path is used.
    writeFile(path("DIARY.INI"), "[diary]\r\n");
    EXPECT_EQ(FindOldDiaryDataPath(), "/srv/new/");
    EXPECT_NE(logText().find("Diary Files are located in :/srv/new/"), std::string::npos);
}

TEST_F(MonthFileTest, MonthFileNamesAndCreation)
{
    // Asking for a month's name also creates the file, holding one CR LF, when none exists.
    const std::string dec = GetDiaryFileNameForDate(QDate(2001, 12, 5));
    EXPECT_EQ(dec, folder() + "/D200112.dat");
    EXPECT_EQ(readFile(dec), "\r\n");

    // An existing file in other letters is used, not shadowed by a new one.
    writeFile(path("D200203.DAT"), event("D200203010001", "0900", "x"));
    EXPECT_EQ(GetDiaryFileNameForDate(QDate(2002, 3, 9)), path("D200203.DAT"));
    EXPECT_FALSE(fileExists(path("D200203.dat")));
    EXPECT_EQ(readFile(path("D200203.DAT")), event("D200203010001", "0900", "x"));

    // A missing folder still yields the would-be path, but creating the file fails with a critical
    // box and a log line.
    glbDiaryDatapath = folder() + "/missing/";
    EXPECT_EQ(GetDiaryFileNameForDate(QDate(2002, 4, 1)), folder() + "/missing/D200204.dat");
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title, "Problem creating datafile");
    EXPECT_EQ(prompt->records()[0].icon, PromptIcon::Critical);
    EXPECT_NE(logText().find("ErrGetDiaryFileNameForDate: Cant open " + folder() +
                             "/missing/D200204.dat"),
              std::string::npos);
}

TEST_F(MonthFileTest, FileListTakesExistingMonthFilesOnly)
{
    // Only names of the form D, year, month, .dat in either letter case count as month files. A
    // suffix after .dat, another name or another extension is skipped.
    for (const char* name : {"D200110.dat", "D200111.dat", "D200201.DAT", "d200202.dat",
                             "D000101.DAT", "D200111.dat_NET", "notes.dat", "D200112.txt"})
        writeFile(path(name), "\r\n");

    std::vector<std::string> list;
    // From November 2001 to February 2002, December has no file, so three names result, with an
    // empty entry before and after them.
    EXPECT_EQ(CreateDiaryDataFileList(QDate(2001, 11, 15), QDate(2002, 2, 10), list, false), 3);
    EXPECT_EQ(list, (std::vector<std::string>{"", path("D200111.dat"), path("D200201.DAT"),
                                              path("d200202.dat"), ""}));
    // Unlike GetDiaryFileNameForDate, building the list does not create a missing month.
    EXPECT_FALSE(fileExists(path("D200112.dat")));

    // With true and no dates, month files of any date count, and D000101.DAT is not among the
    // four. October, the earliest, comes first, and an empty entry again pads each end, giving
    // six.
    EXPECT_EQ(CreateDiaryDataFileList({}, {}, list, true), 4);
    EXPECT_EQ(list[1], path("D200110.dat"));
    EXPECT_EQ(list.size(), 6u);

    // A start after the end gives 0 without any box, unlike an empty folder.
    EXPECT_EQ(CreateDiaryDataFileList(QDate(2002, 2, 10), QDate(2001, 11, 15), list, false), 0);
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(MonthFileTest, FileListOfAnEmptyFolder)
{
    std::vector<std::string> list;
    // An empty folder gives 0 and a box naming the folder. The all-months call also gives 0 and
    // only logs.
    EXPECT_EQ(CreateDiaryDataFileList(QDate(2001, 11, 15), QDate(2002, 2, 10), list, false), 0);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text,
              "There are no datafiles in the directory " + folder() + "/");
    EXPECT_EQ(CreateDiaryDataFileList({}, {}, list, true), 0);
    EXPECT_NE(logText().find("hmmm.. cant seem to find any datafiles - aborting "
                             "CreateDiaryDataFileList"),
              std::string::npos);
}

}  // namespace
}  // namespace daybrook::test

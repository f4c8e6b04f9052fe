// Where Talliant finds the diary data folder, and what its start-up shows.

#include <QLineEdit>
#include <QTemporaryDir>

#include "TalliantEnv.h"
#include "addons/talliant/frmTimesheet.h"
#include "addons/talliant/modDiaryEventExtractor.h"
#include "foundation/modConfig.h"
#include "platform/Files.h"

namespace daybrook::test {
namespace {

class TalliantDataPathTest : public TalliantEnv {
protected:
    void SetUp() override
    {
        TalliantEnv::SetUp();
        // "C:" is the home folder: it points at a folder of the test's own.
        savedHome = qgetenv("HOME");
        ASSERT_TRUE(home.isValid());
        qputenv("HOME", home.path().toLocal8Bit());
        defaultFolder = home.path().toStdString() + "/Program Files/corvane/diary";
    }
    void TearDown() override
    {
        qputenv("HOME", savedHome);
        TalliantEnv::TearDown();
    }

    static void writeIni(const std::string& folder, const std::string& name,
                         const std::string& value)
    {
        QDir().mkpath(QString::fromStdString(folder));
        writeFile(folder + "/" + name, "[Diary]\r\nDataPath=" + value + "\r\n");
    }
    std::string log() const { return readFile(path("talliant.log")); }
    bool logged(const std::string& line) const
    {
        return log().find(line + "\r\n") != std::string::npos;
    }

    QTemporaryDir home;
    QByteArray savedHome;
    std::string defaultFolder;
};

TEST_F(TalliantDataPathTest, DaybrookIniWithAValueIsAllThatIsRead)
{
    writeIni(folder(), "daybrook.ini", data);
    writeIni(folder(), "diary.ini", "/elsewhere/");
    writeIni(defaultFolder, "diary.ini", "/default/");

    EXPECT_EQ(FindDataPath(), data);
    EXPECT_TRUE(prompt->records().empty());
    EXPECT_TRUE(logged("Daybrook INI file found in current directory"));
    EXPECT_TRUE(logged("Diary Files are located in :" + data));
    EXPECT_FALSE(logged("Diary INI file found in current directory"));
}

TEST_F(TalliantDataPathTest, TheOlderSettingsFilesAreReadInTurn)
{
    // daybrook.ini without a value: diary.ini of the program folder, whose
    // value comes back as it stands, trailing backslash and all.
    writeIni(folder(), "DayBrook.INI", "");
    writeIni(folder(), "Diary.ini", "D:\\diary\\");
    writeIni(defaultFolder, "diary.ini", "/default/");
    EXPECT_EQ(FindDataPath(), "D:\\diary\\");
    EXPECT_TRUE(logged("Daybrook INI file found in current directory"));
    EXPECT_TRUE(logged("Diary INI file found in current directory"));

    // Without it, diary.ini of the default installation folder.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(path("Diary.ini"))));
    EXPECT_EQ(FindDataPath(), "/default/");
    EXPECT_TRUE(logged("Diary INI file found in C:\\Program Files\\corvane\\diary"));
    EXPECT_TRUE(logged("Diary Files are located in :/default/"));
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(TalliantDataPathTest, BothSettingsFilesEmptyEndTheSearchAndTheStartUpNamesDiaryIni)
{
    writeIni(folder(), "daybrook.ini", "");
    writeIni(folder(), "diary.ini", "");
    writeIni(defaultFolder, "diary.ini", "/default/");

    frmTimesheet* form = StartTalliant();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(glbDataPath, "");
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].kind, "msgbox");
    EXPECT_EQ(
        prompt->records()[0].text,
        "Sub Main: Data Path invalid (trying to read from ini file '" + path("diary.ini") + "'");
    EXPECT_EQ(prompt->records()[0].buttons, PromptButtons::OK);
    EXPECT_TRUE(logged("Diary Files are located in :"));
    // The window opens all the same, with an empty data folder box.
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->txtDatapath->text().isEmpty());
    delete form;
}

TEST_F(TalliantDataPathTest, TheUserIsAskedWhenNoSettingsFileHasAValue)
{
    writeIni(home.path().toStdString() + "/Diary Here", "diary.ini", data);
    const std::string expectedPrompt =
        "Enter the path where Corvane Software's Quillary is installed. This is so you can view a "
        "files history - ie when it was edited and when you worked on it.\r\nIf you dont have "
        "the diary installed, press cancel";

    const auto asked = [&](const std::string& answer) {
        prompt->clearRecords();
        prompt->addAnswer(answer);
        EXPECT_EQ(FindDataPath(), data) << answer;
        ASSERT_EQ(prompt->records().size(), 1u);
        const PromptRecord& box = prompt->records()[0];
        EXPECT_EQ(box.kind, "inputbox");
        EXPECT_EQ(box.text, expectedPrompt);
        EXPECT_EQ(box.title, "Path where Corvane Software's Diary is installed");
    };
    // daybrook.ini without a value, then none at all; the folder named with
    // and without a trailing backslash, through its drive letter.
    writeIni(folder(), "daybrook.ini", "");
    asked("C:\\Diary Here\\");
    ASSERT_TRUE(QFile::remove(QString::fromStdString(path("daybrook.ini"))));
    asked("C:\\Diary Here");

    // Cancelled, or a folder without diary.ini: nothing found.
    for (const char* answer : {"<cancel>", "", "C:\\Nothing"}) {
        prompt->clearRecords();
        prompt->addAnswer(answer);
        EXPECT_EQ(FindDataPath(), "") << answer;
    }
    // Unanswered, it proposes the default folder as this system names it.
    prompt->clearRecords();
    EXPECT_EQ(FindDataPath(), "");
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].answer, defaultFolder);
}

}  // namespace
}  // namespace daybrook::test

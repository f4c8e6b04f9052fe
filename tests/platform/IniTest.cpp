#include <sys/stat.h>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>

#include "common/HelperProcess.h"
#include "common/TestEnv.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/Ini.h"

namespace daybrook::test {
namespace {

class IniTest : public TestEnv {};

const char* const Sample =
    "; settings for the diary\r\n"
    "[Network]\r\n"
    "dataPath =  \\\\server\\diary\\jsmith\\  \r\n"
    "Quoted=\"  spaced out  \"\r\n"
    "Empty=\r\n"
    "Formula=a=b;c\r\n"
    "\r\n"
    "[diary]\r\n"
    "dataPath=C:\\data\\\r\n"
    "[Network]\r\n"
    "dataPath=second section loses\r\n"
    "Late=only in the second\r\n";

// What other writers leave: a byte-order mark, lone CRs, a bare name, a ']'
// inside a section name, single quotes and an end-of-file mark.
const char* const Odd =
    "\xEF\xBB\xBF[First]\r\n"
    "k=after the mark\r\n"
    "[Quotes]\r\n"
    "single= ' spaced ' \r\n"
    "mixed='x\"\r\n"
    "bare\r\n"
    "[a]b]\r\n"
    "k=bracket\r\n"
    "[CR]\rk1=one\rk2=two\r\n"
    "[End]\r\n"
    "z=last\x1A";

TEST_F(IniTest, ReadsByNameWithoutCaseAndTrimsValues)
{
    writeFile(glbIniFile, Sample);
    const std::string odd = path("odd.ini");
    writeFile(odd, Odd);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
        bool inOdd = false;
    } cases[] = {
        {"Network", "dataPath", "\\\\server\\diary\\jsmith\\"},
        {"network", "DATAPATH", "\\\\server\\diary\\jsmith\\"},  // names in any case
        {"Network", "Quoted", "spaced out"},  // one pair of quotes goes, then the blanks
        {"Network", "Formula", "a=b;c"},      // '=' and ';' in a value
        {"DIARY", "datapath", "C:\\data\\"},
        {"Network", "Late", ""},                 // the first of two sections wins
        {"Network", "Empty", ""},                // empty value
        {"Network", "Missing", ""},              // missing key
        {"Nowhere", "dataPath", ""},             // missing section
        {"First", "k", "after the mark", true},  // the byte-order mark is skipped
        {"Quotes", "single", "spaced", true},    // single quotes go as double ones do
        {"Quotes", "mixed", "'x\"", true},       // quotes that do not match stay
        {"Quotes", "bare", "", true},            // a bare name is an empty key
        {"a]b", "k", "bracket", true},           // the name runs to the last ']'
        {"CR", "k1", "one", true},               // a lone CR ends a line
        {"CR", "k2", "two", true},
        {"End", "z", "last", true},  // ^Z at the end is not in the value
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadINI(c.inOdd ? odd : glbIniFile, c.section, c.key), c.expected)
            << c.section << "/" << c.key;
    EXPECT_EQ(ReadINI(path("missing.ini"), "Network", "dataPath"), "");
    EXPECT_EQ(profileRead(glbIniFile, "Network", "Quoted"), "  spaced out  ");
    EXPECT_EQ(profileRead(odd, "Quotes", "single"), " spaced ");
}

// A file read before is taken apart again whenever the file at the name
// changed since, even rewritten in place to the same size, or replaced by
// another file of the same size, once the first read is old enough to be
// kept.
TEST_F(IniTest, AReadAfterAChangeGivesTheNewValue)
{
    const std::string file = path("kept.ini");
    writeFile(file, "[s]\r\nk=1\r\n");
    // Kept only once its last change is two seconds old.
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    QElapsedTimer waited;
    waited.start();
    while (std::time(nullptr) < st.st_ctim.tv_sec + 3 && waited.elapsed() < 10000)
        QThread::msleep(50);
    EXPECT_EQ(profileRead(file, "s", "k"), "1");
    EXPECT_EQ(profileRead(file, "s", "k"), "1");

    {
        std::fstream inPlace(file, std::ios::in | std::ios::out | std::ios::binary);
        inPlace.seekp(7);
        inPlace.put('2');
    }
    EXPECT_EQ(profileRead(file, "s", "k"), "2");

    const std::string other = path("other.ini");
    writeFile(other, "[s]\r\nk=3\r\n");
    ASSERT_EQ(std::rename(other.c_str(), file.c_str()), 0);
    EXPECT_EQ(profileRead(file, "s", "k"), "3");
    ASSERT_TRUE(profileWrite(file, "s", "k", "4"));
    EXPECT_EQ(profileRead(file, "s", "k"), "4");
}

TEST_F(IniTest, EmptyValueWarnsOnlyFromLogLevelThree)
{
    writeFile(glbIniFile, Sample);
    EXPECT_EQ(ReadINI(glbIniFile, "Network", "Empty"), "");
    EXPECT_FALSE(fileExists(programLogPath()));

    glbLogLevel = 3;
    EXPECT_EQ(ReadINI(glbIniFile, "Network", "Empty"), "");
    EXPECT_EQ(readFile(programLogPath()),
              "20000101,09:05:07,testprog,jsmith,DESK1,Warning - failed to read INI :file=" +
                  glbIniFile + "    sect=Network   key=Empty\r\n");
}

TEST_F(IniTest, WriteCreatesWhatIsMissingAndKeepsEveryOtherLine)
{
    EXPECT_TRUE(WriteINI("Network", "dataPath", "X:\\diary\\", glbIniFile));
    EXPECT_EQ(readFile(glbIniFile), "[Network]\r\ndataPath=X:\\diary\\\r\n");

    writeFile(glbIniFile, Sample);
    EXPECT_TRUE(WriteINI("network", "DATAPATH", "new", glbIniFile));  // replaced in place
    EXPECT_TRUE(WriteINI("Network", "Added", "", glbIniFile));        // empty value keeps the key
    EXPECT_TRUE(WriteINI("Colour", "grid", "255", glbIniFile));       // new section at the end
    std::string expected = Sample;
    expected.replace(expected.find("dataPath =  \\\\server\\diary\\jsmith\\  "),
                     std::string("dataPath =  \\\\server\\diary\\jsmith\\  ").size(),
                     "dataPath=new");
    expected.replace(expected.find("Formula=a=b;c\r\n"), std::string("Formula=a=b;c\r\n").size(),
                     "Formula=a=b;c\r\nAdded=\r\n");
    expected += "[Colour]\r\ngrid=255\r\n";
    EXPECT_EQ(readFile(glbIniFile), expected);
    EXPECT_EQ(ReadINI(glbIniFile, "Network", "Added"), "");
    EXPECT_EQ(ReadINI(glbIniFile, "colour", "GRID"), "255");
}

TEST_F(IniTest, WriteKeepsTheMarkTheLineEndsAndTurnsABareNameIntoAKey)
{
    struct Case {
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    } cases[] = {
        {"\xEF\xBB\xBF[A]\r\nk=1\r\n", "A", "k", "2", "\xEF\xBB\xBF[A]\r\nk=2\r\n"},
        {"\xEF\xBB\xBF[A]\r\n", "B", "k", "2", "\xEF\xBB\xBF[A]\r\n[B]\r\nk=2\r\n"},
        {"[A]\r\nflag\r\nnext=1\r\n", "A", "flag", "on", "[A]\r\nflag=on\r\nnext=1\r\n"},
        {"[A]\rk=1\r[B]\r", "A", "k", "2", "[A]\rk=2\r[B]\r"},
        {"[A]\rk=1\r[B]\r", "B", "j", "3", "[A]\rk=1\r[B]\rj=3\r\n"},
        {"[a]b]\r\nk=1\r\n", "a]b", "k", "2", "[a]b]\r\nk=2\r\n"},
    };
    for (const auto& c : cases) {
        writeFile(glbIniFile, c.before);
        EXPECT_TRUE(WriteINI(c.section, c.key, c.value, glbIniFile)) << c.before;
        EXPECT_EQ(readFile(glbIniFile), c.after) << c.before;
        EXPECT_EQ(ReadINI(glbIniFile, c.section, c.key), c.value) << c.before;
    }
}

TEST_F(IniTest, ValueWithLineBreakIsRefusedAndFileKept)
{
    writeFile(glbIniFile, Sample);
    EXPECT_FALSE(WriteINI("Network", "dataPath", "x\r\n[Evil]\r\nk=v", glbIniFile));
    EXPECT_FALSE(WriteINI("Network", "dataPath", "x\ny", glbIniFile));
    EXPECT_EQ(readFile(glbIniFile), Sample);
}

// A write that fails says why, and the settings module's log line carries it.
TEST_F(IniTest, AFailedWriteGivesItsReason)
{
    const struct {
        const char* name;
        std::function<void()> arm;
        std::string value;
        std::string reason;
    } cases[] = {
        {"lock", [] { injectLockFailure(1); }, "v", "the file is in use by another program"},
        {"full disk", [] { injectWriteFailure(1); }, "v", "No space left on device"},
        {"line break", [] {}, "a\nb", "the value holds a line break"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(glbIniFile, Sample);
        std::string reason;
        c.arm();
        EXPECT_FALSE(profileWrite(glbIniFile, "Network", "dataPath", c.value, &reason));
        injectLockFailure(0);
        injectWriteFailure(0);
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(readFile(glbIniFile), Sample);
    }
    injectLockFailure(1);
    EXPECT_FALSE(WriteINI("Network", "dataPath", "v", glbIniFile));
    injectLockFailure(0);
    EXPECT_NE(readFile(programLogPath())
                  .find("WriteINI - could not write [Network] dataPath to " + glbIniFile +
                        " - the file is in use by another program"),
              std::string::npos);
}

TEST_F(IniTest, FileWithoutFinalLineEndGetsOneBeforeNewLines)
{
    writeFile(glbIniFile, "[A]\nk=1");
    EXPECT_TRUE(WriteINI("A", "j", "2", glbIniFile));
    EXPECT_EQ(readFile(glbIniFile), "[A]\nk=1\r\nj=2\r\n");
}

TEST_F(IniTest, FoundWithoutRegardToTheFileNameCase)
{
    writeFile(path("DAYBROOK.INI"), "[diary]\r\ndataPath=/d/\r\n");
    EXPECT_EQ(ReadINI(path("daybrook.ini"), "diary", "dataPath"), "/d/");
    EXPECT_TRUE(WriteINI("diary", "dataPath", "/e/", path("daybrook.ini")));
    EXPECT_EQ(readFile(path("DAYBROOK.INI")), "[diary]\r\ndataPath=/e/\r\n");
    EXPECT_FALSE(fileExists(path("daybrook.ini")));
}

TEST_F(IniTest, FourWritersAtOnceLoseNoKey)
{
    const QString writer = QStringLiteral(DAYBROOK_TEST_HELPER_DIR "/iniwriter");
    writeFile(glbIniFile, "[Shared]\r\n");
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int p = 0; p < 4; ++p) {
        auto proc = std::make_unique<QProcess>();
        proc->start(writer, {QString::fromStdString(glbIniFile), QStringLiteral("w%1_").arg(p),
                             QStringLiteral("250")});
        procs.push_back(std::move(proc));
    }
    for (auto& proc : procs) ASSERT_TRUE(endsWithCode(*proc, 0, 120000));
    int found = 0;
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 250; ++i)
            found += profileRead(glbIniFile, "Shared",
                                 "w" + std::to_string(p) + "_" + std::to_string(i)) ==
                     "value" + std::to_string(i);
    EXPECT_EQ(found, 1000);
}

}  // namespace
}  // namespace daybrook::test

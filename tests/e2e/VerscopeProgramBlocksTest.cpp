// Every executable of the suite, as the build leaves it, carries its version
// block with the suite's version: the numbers the program log shows.
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <string>
#include <vector>

#include "common/TestEnv.h"
#include "foundation/modLog.h"
#include "foundation/modSysInfo.h"

namespace daybrook::test {
namespace {

using VerscopeProgramBlocksTest = TestEnv;

// "v1.0   (build 7)" gives "1.0.0.7".
std::string fileVersionOf(const std::string& versionText)
{
    // The pattern is anchored at both ends and needs exactly three spaces before "(build", so any
    // other spacing or any trailing text gives no match.
    const auto match = QRegularExpression(R"(^v(\d+)\.(\d+)   \(build (\d+)\)$)")
                           .match(QString::fromStdString(versionText));
    // An unmatched text gives an empty string, which the ASSERT_NE in the test turns into a
    // failure that prints the text.
    if (!match.hasMatch()) return {};
    return (match.captured(1) + "." + match.captured(2) + ".0." + match.captured(3)).toStdString();
}

TEST_F(VerscopeProgramBlocksTest, EveryProgramCarriesItsBlock)
{
    const std::string version = fileVersionOf(GetVersionText());
    ASSERT_NE(version, "") << GetVersionText();

    std::vector<std::string> programs;
    // The build's program list is comma-separated, and SkipEmptyParts drops the empty names that
    // doubled or trailing commas would leave.
    for (const QString& name : QString(DAYBROOK_PROGRAMS).split(',', Qt::SkipEmptyParts))
        programs.push_back(name.toStdString());
    // These four names must be in the list, so a shortened list cannot pass by checking fewer
    // programs.
    for (const char* expected : {"almanor", "tidewire", "diary-server", "almanor-loadtest"})
        EXPECT_NE(std::find(programs.begin(), programs.end(), expected), programs.end())
            << expected;

    for (const std::string& name : programs) {
        SCOPED_TRACE(name);
        // The state is reset before each read so that no value left from the previous program's
        // block can satisfy this program's checks.
        resetVersionInfoState();
        ASSERT_TRUE(ReadVersionInfo(DAYBROOK_BIN_DIR "/" + name));
        const VersionInfoState& block = versionInfoState();
        EXPECT_EQ(block.translation, "040904E4");
        EXPECT_EQ(block.value("FileVersion"), version);
        EXPECT_EQ(block.value("ProductVersion"), version);
        EXPECT_EQ(block.value("ProductName"), "Daybrook");
        EXPECT_EQ(block.value("CompanyName"), "Corvane Softwares");
        // Both names must be the program's own file name.
        EXPECT_EQ(block.value("InternalName"), name);
        EXPECT_EQ(block.value("OriginalFileName"), name);
        EXPECT_NE(block.value("FileDescription"), "");
        EXPECT_NE(block.value("LegalCopyright"), "");
    }
}

}  // namespace
}  // namespace daybrook::test

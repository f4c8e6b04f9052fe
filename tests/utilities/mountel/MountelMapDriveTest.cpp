// Mapping a drive letter to a share of the network folder.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "MountelEnv.h"
#include "platform/Files.h"
#include "platform/NetworkShares.h"
#include "utilities/mountel/modCompNet.h"

namespace daybrook::test {
namespace {

class MountelMapDrive : public MountelEnv {
protected:
    void SetUp() override
    {
        MountelEnv::SetUp();
        addShare("DEMOSERVER", "DAYBROOK/users");
        addShare("DEMOSERVER", "my \"big\" $hare");
    }
    // Where a drive's link points, or "" when there is no link.
    static std::string linkTarget(char letter)
    {
        std::error_code ec;
        const auto target = std::filesystem::read_symlink(driveFolder(letter), ec);
        return ec ? "" : target.string();
    }
    static bool present(const std::string& path)
    {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0;
    }
    std::string share(const std::string& name) const
    {
        return networkFolder() + "/DEMOSERVER/" + name;
    }
};

TEST_F(MountelMapDrive, MapsTheFirstLetterOnlyToAShareAndRefusesTheRest)
{
    struct Case {
        const char* drive;
        const char* remote;
        bool mapped;
        char letter;  // the link that is (or is not) made
    };
    const Case cases[] = {
        {"p", "//DEMOSERVER/DAYBROOK", true, 'P'},
        {"Q:/", "\\\\DEMOSERVER\\DAYBROOK\\", true, 'Q'},
        {"r:", "//DEMOSERVER/DAYBROOK/", true, 'R'},
        {"C:", "//DEMOSERVER/DAYBROOK", false, 'C'},
        {"d", "//DEMOSERVER/DAYBROOK", false, 'D'},
        {"", "//DEMOSERVER/DAYBROOK", false, ' '},
        {"1:", "//DEMOSERVER/DAYBROOK", false, '1'},
        {"S:", "\\srv", false, 'S'},
        {"S:", "//DEMOSERVER", false, 'S'},
        {"S:", "//DEMOSERVER/DAYBROOK/users", false, 'S'},
        {"S:", "//DEMOSERVER/..", false, 'S'},
        {"S:", "//DEMO;SERVER/DAYBROOK", false, 'S'},
        {"S:", "//DEMOSERVER/NOSUCH", false, 'S'},
        {"S:", "//OTHER/DAYBROOK", false, 'S'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.drive) + " " + c.remote);
        EXPECT_EQ(MapNetworkDrive(c.drive, c.remote), c.mapped);
        if (c.letter == 'C' || c.letter == 'D' || !std::isalpha(c.letter)) continue;
        EXPECT_EQ(present(driveFolder(c.letter)), c.mapped);
        EXPECT_EQ(present(driveAutostartPath(c.letter)), c.mapped);
        if (c.mapped) {
            EXPECT_EQ(linkTarget(c.letter), share("DAYBROOK"));
            EXPECT_TRUE(folderExists(nativePath(std::string(1, c.letter) + ":\\users")));
        }
    }
    EXPECT_FALSE(present(driveAutostartPath('C')));
    EXPECT_FALSE(present(driveAutostartPath('D')));
}

TEST_F(MountelMapDrive, ALetterInUseStaysAsItWas)
{
    ASSERT_TRUE(MapNetworkDrive("P:", "//DEMOSERVER/DAYBROOK"));
    const std::string entry = readFile(driveAutostartPath('P'));
    EXPECT_FALSE(MapNetworkDrive("P:", "//DEMOSERVER/my \"big\" $hare"));
    EXPECT_EQ(linkTarget('P'), share("DAYBROOK"));
    EXPECT_EQ(readFile(driveAutostartPath('P')), entry);

    // A folder (or a dangling link) at the drive's place is in use too.
    std::filesystem::create_directories(driveFolder('T'));
    EXPECT_FALSE(MapNetworkDrive("T:", "//DEMOSERVER/DAYBROOK"));
    std::filesystem::create_symlink("/no/such/folder", driveFolder('U'));
    EXPECT_FALSE(MapNetworkDrive("U:", "//DEMOSERVER/DAYBROOK"));
    EXPECT_FALSE(present(driveAutostartPath('T')));
    EXPECT_FALSE(present(driveAutostartPath('U')));
}

TEST_F(MountelMapDrive, TheAutostartEntryMountsTheShareAgainAndCanRunNothingElse)
{
    ASSERT_TRUE(MapNetworkDrive("N:", "//DEMOSERVER/my \"big\" $hare"));
    EXPECT_EQ(linkTarget('N'), share("my \"big\" $hare"));
    EXPECT_EQ(driveAutostartPath('n'), path("xdg-config/autostart/daybrook-drive-N.desktop"));
    const std::string entry = readFile(driveAutostartPath('N'));
    EXPECT_NE(entry.find("\nExec=gio mount smb://DEMOSERVER/my%%20%%22big%%22%%20%%24hare\n"),
              std::string::npos)
        << entry;
    EXPECT_EQ(entry.find("assword"), std::string::npos);
}

TEST_F(MountelMapDrive, AShareMountedWithoutALetterGivesItsFolder)
{
    EXPECT_EQ(mountNetworkShare("//DEMOSERVER/DAYBROOK"), share("DAYBROOK"));
    EXPECT_EQ(mountNetworkShare("//DEMOSERVER/NOSUCH"), std::nullopt);
    EXPECT_EQ(mountNetworkShare("//DEMOSERVER/DAYBROOK/users"), std::nullopt);
    EXPECT_FALSE(present(driveFolder('N')));

    // Mounted again at each log-on, by an entry whose name and command the
    // share's name cannot break out of.
    EXPECT_EQ(mountNetworkShare("//DEMOSERVER/my \"big\" $hare"), share("my \"big\" $hare"));
    const std::string entry = shareAutostartPath("DEMOSERVER", "my \"big\" $hare");
    EXPECT_EQ(
        entry,
        path("xdg-config/autostart/daybrook-share-DEMOSERVER_my%20%22big%22%20%24hare.desktop"));
    EXPECT_NE(
        readFile(entry).find("\nExec=gio mount smb://DEMOSERVER/my%%20%%22big%%22%%20%%24hare\n"),
        std::string::npos);
    EXPECT_TRUE(present(shareAutostartPath("DEMOSERVER", "DAYBROOK")));
    EXPECT_FALSE(present(shareAutostartPath("DEMOSERVER", "NOSUCH")));
}

TEST(MountelDesktopExec, QuotesWhatTheEntryWouldReadAsMore)
{
    struct Case {
        std::vector<std::string> command;
        const char* line;
    };
    const Case cases[] = {
        {{"gio", "mount", "smb://srv/data"}, "gio mount smb://srv/data"},
        {{"gio", "my share"}, "gio \"my share\""},
        {{"gio", "a\"b"}, "gio \"a\\\\\"b\""},
        {{"gio", "$HOME"}, "gio \"\\\\$HOME\""},
        {{"gio", "`id`"}, "gio \"\\\\`id\\\\`\""},
        {{"gio", "back\\slash"}, "gio \"back\\\\\\\\slash\""},
        {{"gio", "a;b", "c&d|e"}, "gio \"a;b\" \"c&d|e\""},
        {{"gio", "100%"}, "gio 100%%"},
        {{"gio", ""}, "gio \"\""},
    };
    for (const Case& c : cases) EXPECT_EQ(desktopExecLine(c.command), c.line);
}

}  // namespace
}  // namespace daybrook::test

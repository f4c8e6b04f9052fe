// Mapping a drive letter to a share of the network folder.
#include <sys/stat.h>
#include <unistd.h>

#include <QListWidget>
#include <filesystem>

#include "MountelEnv.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/NetworkShares.h"
#include "utilities/mountel/modCompNet.h"
#include "utilities/mountel/modMountel.h"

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

// A server or share of the network folder that is a link leads wherever it
// points: it is neither listed nor mapped, with a log line. What lies inside
// a share is the share's own, as on a real server: the demo's users folder
// is a link there and goes on working.
TEST_F(MountelMapDrive, ServersAndSharesThatAreLinksAreNeitherListedNorMapped)
{
    const std::string elsewhere = path("elsewhere");
    std::filesystem::create_directories(elsewhere + "/OUT");
    writeFile(elsewhere + "/OUT/private.txt", "private");
    const std::string net = networkFolder();
    ASSERT_EQ(::symlink(elsewhere.c_str(), (net + "/DEMOSERVER/OUT").c_str()), 0);
    ASSERT_EQ(::symlink(elsewhere.c_str(), (net + "/LINKSRV").c_str()), 0);
    ASSERT_EQ(::symlink("..", (net + "/DEMOSERVER/UP").c_str()), 0);
    ASSERT_EQ(::symlink(elsewhere.c_str(), (net + "/DEMOSERVER/DAYBROOK/shared").c_str()), 0);

    QListWidget shares;
    EXPECT_TRUE(ListAllShares(&shares));
    EXPECT_EQ(items(shares), (std::vector<std::string>{"//DEMOSERVER", "//DEMOSERVER/DAYBROOK",
                                                       "//DEMOSERVER/my \"big\" $hare"}));
    for (const char* remote : {"//DEMOSERVER/OUT", "//LINKSRV/OUT", "//DEMOSERVER/UP"}) {
        SCOPED_TRACE(remote);
        EXPECT_FALSE(MapNetworkDrive("S:", remote));
        EXPECT_FALSE(present(driveFolder('S')));
        EXPECT_FALSE(present(driveAutostartPath('S')));
        EXPECT_EQ(mountNetworkShare(remote), std::nullopt);
    }
    const std::string log = readFile(programLogPath());
    EXPECT_NE(log.find("network: skipped \"OUT\" in " + net + "/DEMOSERVER: it is a link"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("network: skipped \"LINKSRV\" in " + net + ": it is a link"),
              std::string::npos);
    EXPECT_NE(log.find("map drive: //DEMOSERVER/OUT is a link or leads outside the network folder"),
              std::string::npos);

    ASSERT_TRUE(MapNetworkDrive("N:", "//DEMOSERVER/DAYBROOK"));
    EXPECT_EQ(readFile(nativePath("N:\\shared\\OUT\\private.txt")), "private");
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

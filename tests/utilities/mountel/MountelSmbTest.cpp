// The walk and the mapping against a real smbd on the loopback address:
// its own configuration in a temporary folder, a free port, a guest share
// DAYBROOK, stopped at the end. The mapping goes through gvfs on a private
// session bus, whose services are stopped with it.
#include <unistd.h>

#include <QElapsedTimer>
#include <QListWidget>
#include <filesystem>

#include "MountelEnv.h"
#include "common/LoopbackSmb.h"
#include "platform/Append.h"
#include "platform/Files.h"
#include "platform/SmbNetwork.h"
#include "utilities/mountel/modCompNet.h"
#include "utilities/mountel/modLAN.h"
#include "utilities/mountel/modMountel.h"

namespace daybrook::test {
namespace {

class MountelSmb : public MountelEnv {
protected:
    void SetUp() override
    {
        MountelEnv::SetUp();
        if (::geteuid() != 0) GTEST_SKIP() << "smbd runs only as root here; not root";
        qunsetenv("DAYBROOK_NETWORK_FOLDER");
        setNetworkBackend(std::make_shared<SmbNetwork>());
        share_ = path("smb") + "/share";
        std::filesystem::create_directories(share_);
        writeFile(share_ + "/hello.txt", "hello");
        ASSERT_TRUE(smb_.start(path("smb"), share_)) << smb_.error();
        port_ = smb_.port();
    }
    void TearDown() override
    {
        smb_.stop();
        MountelEnv::TearDown();
    }
    std::string server() const { return "//127.0.0.1:" + std::to_string(port_); }

    int port_ = 0;
    std::string share_;
    LoopbackSmb smb_;
};

TEST_F(MountelSmb, BelowAServerTheWalkGivesItsFileSharesOnly)
{
    NetworkResource host;
    host.display = NetDisplay::Server;
    host.remoteName = server();
    // The share list comes from a service samba starts at the first
    // request; on a busy machine that start can outlast the level's time-out,
    // and the walk then ends empty, as it should. Ask again, as a user would.
    std::vector<std::string> shares;
    waitFor(
        [&] {
            QListWidget list;
            NetworkResource at = host;
            EnumerateDiskShares(at, &list);
            shares = items(list);
            return !shares.empty();
        },
        60000);
    EXPECT_EQ(shares, std::vector<std::string>{server() + "/DAYBROOK"});
}

TEST_F(MountelSmb, ANetworkWithoutABrowseServiceEndsEmptyWithinItsTimeOut)
{
    QListWidget list;
    QElapsedTimer t;
    t.start();
    ListAllShares(&list);
    EXPECT_EQ(list.count(), 0);
    // Each level has its time-out; the root and the network level are two.
    // Nothing asks for a password on the terminal, which would hang here.
    EXPECT_LT(t.elapsed(), 2 * SmbNetwork::LevelTimeoutMs + 10000);
}

// The session bus and the gvfs services it starts, in a process group of
// their own; the FUSE folder of gvfs is in the runtime folder.
class MountelSmbDrive : public MountelSmb {
protected:
    void SetUp() override
    {
        MountelSmb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!std::filesystem::exists("/dev/fuse")) GTEST_SKIP() << "no /dev/fuse here";
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"}) keepVariable(name);
        ASSERT_TRUE(gvfs_.start(path("run")));
    }
    void TearDown() override
    {
        gvfs_.stop(shareUri(smb_.host(), "DAYBROOK"));
        MountelSmb::TearDown();
    }
    bool fuseMounted() const { return gvfs_.fuseMounted(); }

    GvfsSession gvfs_;
};

TEST_F(MountelSmbDrive, AMappedDriveShowsTheShareAndWritesLandThere)
{
    const bool mapped = MapNetworkDrive("N:", server() + "/DAYBROOK");
    if (!mapped && !fuseMounted())
        GTEST_SKIP() << "the FUSE mount of gvfs was refused here: "
                     << readFile(path("testprog.log"));
    ASSERT_TRUE(mapped) << readFile(path("testprog.log"));
    EXPECT_EQ(readFile(nativePath("N:\\hello.txt")), "hello");
    EXPECT_TRUE(appendToFile(nativePath("N:\\hello.txt"), " again"));
    EXPECT_TRUE(writeFileAtomic(nativePath("N:\\new.txt"), "written whole"));
    EXPECT_EQ(readFile(share_ + "/hello.txt"), "hello again");
    EXPECT_EQ(readFile(share_ + "/new.txt"), "written whole");
    // Remembered for the next log-on, as the guest it was mounted as.
    EXPECT_NE(readFile(driveAutostartPath('N')).find("Exec=gio mount -a smb://127.0.0.1:"),
              std::string::npos);

    EXPECT_FALSE(MapNetworkDrive("M:", server() + "/NOSUCH"));
    EXPECT_FALSE(std::filesystem::is_symlink(driveFolder('M')));
    EXPECT_FALSE(std::filesystem::exists(driveAutostartPath('M')));
}

}  // namespace
}  // namespace daybrook::test

// The walk over the network, through the network folder and a backend of
// the test's own.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <chrono>
#include <thread>

#include "MountelEnv.h"
#include "common/PaintCount.h"
#include "platform/GuiSeams.h"
#include "platform/Wait.h"
#include "utilities/mountel/modLAN.h"
#include "utilities/mountel/modMountel.h"

namespace daybrook::test {
namespace {

using Names = std::vector<std::string>;

class MountelWalk : public MountelEnv {};

TEST_F(MountelWalk, ListsTheNetworkThenEachServerFollowedByItsShares)
{
    addShare("ALPHA", "PUBLIC");
    addShare("ALPHA", "DAYBROOK");
    addShare("ALPHA", "DATA");
    addShare("BETA");
    // A name the network could not have given is skipped, not listed.
    addShare("BAD\\NAME", "DATA");

    QListWidget pcs;
    pcs.addItem("left from before");
    EXPECT_TRUE(ListNetworkPCs(&pcs));
    EXPECT_EQ(items(pcs), (Names{"network", "WORKGROUP"}));

    QListWidget shares;
    shares.addItem("left from before");
    EXPECT_TRUE(ListAllShares(&shares));
    EXPECT_EQ(items(shares),
              (Names{"//ALPHA", "//ALPHA/DATA", "//ALPHA/DAYBROOK", "//ALPHA/PUBLIC", "//BETA"}));

    // A combo box is a list too.
    QComboBox combo;
    EXPECT_TRUE(ListAllShares(&combo));
    EXPECT_EQ(combo.count(), 5);
    EXPECT_EQ(combo.itemText(1).toStdString(), "//ALPHA/DATA");
}

TEST_F(MountelWalk, WhatIsNoListOrANetworkThatCannotBeOpenedGivesFalse)
{
    QLabel label("not a list");
    EXPECT_FALSE(ListNetworkPCs(&label));
    EXPECT_FALSE(ListAllShares(&label));
    EXPECT_FALSE(ListAllShares(nullptr));
    EXPECT_EQ(label.text().toStdString(), "not a list");

    qputenv("DAYBROOK_NETWORK_FOLDER", QByteArray::fromStdString(path("no-such-folder")));
    QListWidget list;
    list.addItem("old");
    EXPECT_FALSE(ListAllShares(&list));
    EXPECT_EQ(list.count(), 0) << "the list is empty when the walk begins";
}

// A network whose names are as long as the network likes: a folder name
// stops at 255 bytes, a share name on a server does not.
class LongNames : public NetworkBackend {
public:
    std::unique_ptr<NetworkLevel> openLevel(const NetworkResource* parent, NetKind) override
    {
        const NetDisplay below = parent ? parent->display : NetDisplay::Generic;
        std::vector<NetworkResource> records;
        auto add = [&](NetDisplay display, const std::string& name) {
            NetworkResource r;
            r.display = display;
            r.remoteName = name;
            records.push_back(r);
        };
        if (below == NetDisplay::Generic) add(NetDisplay::Network, "NET");
        if (below == NetDisplay::Network) add(NetDisplay::Workgroup, "WG");
        if (below == NetDisplay::Workgroup) add(NetDisplay::Server, "//SRV");
        if (below == NetDisplay::Server) add(NetDisplay::Share, "//SRV/" + share);
        if (below == NetDisplay::Share) return nullptr;
        return std::make_unique<Level>(records);
    }
    std::optional<MountedShare> mountShare(const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::string share;

private:
    struct Level : NetworkLevel {
        explicit Level(std::vector<NetworkResource> r) : records(std::move(r)) {}
        bool readAll(std::vector<NetworkResource>& out) override
        {
            out = records;
            return true;
        }
        std::vector<NetworkResource> records;
    };
};

TEST_F(MountelWalk, ANameIsCutAt255Characters)
{
    auto network = std::make_shared<LongNames>();
    setNetworkBackend(network);
    QListWidget list;
    for (const std::string& share : {std::string(300, 'x'), std::string(200, 'y')}) {
        network->share = share;
        const std::string name = "//SRV/" + share;
        ASSERT_TRUE(ListAllShares(&list));
        ASSERT_EQ(list.count(), 2);
        EXPECT_EQ(list.item(1)->text().toStdString(), name.substr(0, 255));
    }
    // Characters, not bytes: a name in UTF-8 is not cut inside a character.
    network->share = "";
    for (int i = 0; i < 260; ++i) network->share += "\xc3\xa9";
    ASSERT_TRUE(ListAllShares(&list));
    EXPECT_EQ(list.item(1)->text().size(), 255);
}

// A network whose every level takes a while to answer, as an SMB server
// that does not: the window is painted meanwhile.
class SlowNetwork : public LongNames {
public:
    std::unique_ptr<NetworkLevel> openLevel(const NetworkResource* parent, NetKind kinds) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        return LongNames::openLevel(parent, kinds);
    }
};

TEST_F(MountelWalk, ASlowNetworkLeavesTheWindowPaintedAndListsItAll)
{
    installWindowWaits();
    struct WindowWaitsBack {
        ~WindowWaitsBack() { setWindowsShownCheck(nullptr); }
    } back;
    auto network = std::make_shared<SlowNetwork>();
    network->share = "DATA";
    setNetworkBackend(network);
    QListWidget list;
    list.addItem("from before");
    list.show();
    waitFor([] { return false; }, 100);
    // The list emptied for the walk is painted while the walk goes on.
    const PaintCount painted(*list.viewport());
    ASSERT_TRUE(ListAllShares(&list));
    EXPECT_EQ(items(list), (Names{"//SRV", "//SRV/DATA"}));
    EXPECT_GT(painted.paints(), 0);
    ASSERT_TRUE(ListNetworkPCs(&list));
    EXPECT_EQ(items(list), (Names{"NET", "WG"}));
}

}  // namespace
}  // namespace daybrook::test

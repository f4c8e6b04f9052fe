// The files the client hands over into its network folder for the server:
// where they land when the folder was typed without its separator, and how a
// hand-over waits behind a file a crash left there without its marker.
#include <filesystem>
#include <functional>

#include "server_exchange/ExchangeEnv.h"

namespace daybrook::test {
namespace {

class ExchangeHandOverTest : public ExchangeEnv {
protected:
    std::string outboxHolding(const std::string& suffix) const
    {
        std::string held;
        for (const auto& e : std::filesystem::directory_iterator(messageOutboxFolder()))
            if (e.path().filename().string().ends_with(suffix)) held += readFile(e.path().string());
        return held;
    }
};

const std::string Booking =
    "bob\x1f"
    "x\r\n";
const std::string ChangeGroup = "; 20000101 09:05:07 by PC User alice\r\nOLD x\r\nNEW y\r\n";

// A network folder as typed in the settings, without its separator:
// whatever a program hands over lands in the folder, never beside it.
TEST_F(ExchangeHandOverTest, HandOversGoIntoAFolderTypedWithoutItsSeparator)
{
    const std::string typed = alice.substr(0, alice.size() - 1);
    const struct {
        const char* file;
        bool marked;
        std::function<void()> handOver;
    } cases[] = {
        {"ADD.TXT", true, [] { QueueMeetingRequests(Booking); }},
        {"message.txt", true, [] { SendMessageToUsers("bob, ", "hi"); }},
        {"_CHANGE_REQUEST.TXT", true,
         [&] {
             writeFile(path("_CHANGE_REQUEST.TXT"), ChangeGroup);
             UpdateServerWithChangedFiles(data);
         }},
        {"D200001.dat_NET", true,
         [&] {
             writeFile(data + "D200001.dat", "\r\n");
             SendDataFileToServer(data + "D200001.dat", true);
         }},
        {"CHAT.TXT", false, [] { SendKeepAlive(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        glbClientsNetworkDatapath = typed;
        c.handOver();
        EXPECT_TRUE(fileExists(alice + c.file));
        EXPECT_EQ(fileExists(alice + c.file + ".OK"), c.marked);
        EXPECT_FALSE(fileExists(typed + c.file));
        EXPECT_FALSE(fileExists(typed + c.file + ".OK"));
    }
}

// A crash between a client's two steps leaves the file at its name without
// the marker. The server takes it in the end; until then each later hand-over
// waits behind it (it is never replaced) and the wait is logged once.
TEST_F(ExchangeHandOverTest, EachHandOverWaitsBehindAFileLeftWithoutItsMarkerAndSaysSoOnce)
{
    exchangeWaits().unmarkedLogMs = 0;
    const struct {
        const char* file;
        std::function<void()> queue;
        std::function<std::string()> waiting;
        std::string handedOver;
    } cases[] = {
        {"ADD.TXT", [] { QueueMeetingRequests(Booking); }, [this] { return outboxHolding(".add"); },
         Booking},
        {"message.txt", [] { SendMessageToUsers("bob, ", "hi"); },
         [this] { return outboxHolding(".msg"); }, "bob,  , \r\n20000101 09:05:07\r\nhi\r\n"},
        {"_CHANGE_REQUEST.TXT", [&] { writeFile(path("_CHANGE_REQUEST.TXT"), ChangeGroup); },
         [this] { return readFileBytes(path("_CHANGE_REQUEST.TXT")).value_or(""); }, ChangeGroup},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string stray = alice + c.file;
        const std::string said = std::string(c.file) + " stands without its .OK in " + alice +
                                 " - what goes there next waits until the server takes it";
        writeFile(stray, "left by a crash\r\n");
        c.queue();
        for (int second = 0; second < 3; ++second) UpdateServerWithChangedFiles(data);
        EXPECT_EQ(readFile(stray), "left by a crash\r\n");
        EXPECT_FALSE(fileExists(stray + ".OK"));
        EXPECT_EQ(c.waiting(), c.handedOver);
        EXPECT_EQ(count(logText(), said), 1u);

        // Taken by the server: what waited goes, whole and marked.
        std::remove(stray.c_str());
        UpdateServerWithChangedFiles(data);
        EXPECT_EQ(readFile(stray), c.handedOver);
        EXPECT_TRUE(fileExists(stray + ".OK"));
        EXPECT_EQ(c.waiting(), "");
        std::remove(stray.c_str());
        std::remove((stray + ".OK").c_str());
        EXPECT_EQ(count(logText(), said), 1u);
    }
}

}  // namespace
}  // namespace daybrook::test

#include <functional>
#include <map>

#include "ExchangeEnv.h"
#include "common/FaultTable.h"
#include "common/RecordingToolbar.h"
#include "platform/HandOverMarker.h"
#include "server_exchange/NetworkClientState.h"

namespace daybrook::test {
namespace {

// A hand-over failed at any write, rename or lock leaves no half file for
// the server: its ".OK" stands only beside the whole copy, and what could
// not go keeps its change marker or its change request.
class HandOverFaultTest : public ExchangeEnv {
protected:
    void SetUp() override
    {
        ExchangeEnv::SetUp();
        month = data + "D200001.dat";
        copy = alice + "D200001.dat_NET";
        marker = path("D200001.dat.dataChanged");
        request = path("_CHANGE_REQUEST.TXT");
        requestCopy = alice + "_CHANGE_REQUEST.TXT";
    }

    void reset()
    {
        for (const std::string& f : {copy, copy + ".OK", month + "_NET", marker, request,
                                     requestCopy, requestCopy + ".OK"})
            std::remove(f.c_str());
    }

    std::string month, copy, marker, request, requestCopy;
};

TEST_F(HandOverFaultTest, MonthFileGoesWholeOrKeepsItsMarker)
{
    const std::string line = lineOf({"D200001050001", "20000105", "Appointment", "0900", "30", "",
                                     "", "", "", "", "", "", "", "", "Dentist"}) +
                             "\r\n";
    bool sent = false;
    FaultCase handOver{
        "month file", {month + "_NET", copy, copy + ".OK"}, false, "", nullptr, nullptr, nullptr};
    handOver.setup = [&] {
        reset();
        writeFile(month, line);
    };
    handOver.run = [&] {
        sent = SendDataFileToServer(month, true);
        return std::nullopt;
    };
    handOver.check = [&](std::optional<bool>) {
        EXPECT_EQ(sent, fileExists(copy + ".OK"));
        if (sent) {
            EXPECT_EQ(readFile(copy), line);
        } else {
            // Only a failure of the marker's own write leaves none.
            EXPECT_TRUE(fileExists(marker) || logText().find("Cant write the change marker " +
                                                             marker) != std::string::npos);
        }
        EXPECT_EQ(readFile(month), line);
    };
    runFaultCase(handOver);
}

TEST_F(HandOverFaultTest, ChangeRequestGoesWholeBeforeItIsDeleted)
{
    const std::string group = "; 20000101 09:05:07 by PC User alice\r\nOLD x\r\nNEW y\r\n";
    // A copy whose write failed stays at its name, for the server to take
    // once it stood unmarked; the request goes again.
    FaultCase handOver{
        "change request", {request, requestCopy + ".OK"}, false, "", nullptr, nullptr, nullptr};
    handOver.setup = [&] {
        reset();
        writeFile(request, group);
    };
    handOver.run = [&] {
        UpdateServerWithChangedFiles(data);
        return std::nullopt;
    };
    handOver.check = [&](std::optional<bool>) {
        if (fileExists(requestCopy + ".OK")) {
            EXPECT_EQ(readFile(requestCopy), group);
        }
        if (!fileExists(request)) {
            EXPECT_TRUE(fileExists(requestCopy + ".OK"));
        }
        EXPECT_TRUE(group.starts_with(readFileBytes(requestCopy).value_or("")));
    };
    runFaultCase(handOver);
}

// Bookings and messages wait in the outbox until the hand-over is whole: a
// failed step leaves the entry, and a marker only beside the whole file.
// What a failed write left at the name stays there for the server, which
// takes it once it stood unmarked (the entry goes again).
TEST_F(HandOverFaultTest, OutboxEntriesGoOnlyWithTheirWholeFileAndMarker)
{
    const std::string outbox = messageOutboxFolder();
    const struct {
        const char* entry;
        const char* file;
        std::string bytes;
        std::function<bool()> send;
    } cases[] = {
        {"0000000001.add", "ADD.TXT", "bob\x1f" + lineOf({"", "20000110"}) + "\r\n",
         [] { return SendPendingBookings(); }},
        {"0000000001.msg", "message.txt", "bob , \r\n20000101 09:05:07\r\nhi\r\n",
         [] { return SendPendingMessages(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string entry = outbox + c.entry;
        const std::string target = alice + c.file;
        const auto setup = [&] {
            networkClientState().reset();
            freshFolder(outbox);
            writeFile(entry, c.bytes);
            std::remove(target.c_str());
            std::remove((target + ".OK").c_str());
        };
        const auto faults = faultsOf(setup, [&] { EXPECT_TRUE(c.send()); });
        EXPECT_TRUE(markerNames(readFile(target + ".OK"), c.bytes));
        EXPECT_FALSE(fileExists(entry));
        for (const Fault& f : faults) {
            SCOPED_TRACE(f.name());
            setup();
            bool sent = false;
            {
                ArmedFault armed(f);
                sent = c.send();
            }
            const bool marked = fileExists(target + ".OK");
            EXPECT_EQ(sent, marked);
            EXPECT_NE(fileExists(entry), marked);
            if (marked) {
                EXPECT_EQ(readFile(target), c.bytes);
                EXPECT_TRUE(markerNames(readFile(target + ".OK"), c.bytes));
            }
            EXPECT_TRUE(c.bytes.starts_with(readFileBytes(target).value_or("")));
            EXPECT_EQ(leftoverTemps(folderOfPath(target)), std::vector<std::string>{});
        }
    }
}

// Counts the bookings it takes; one holding "Later" it takes only once told.
class CountingToolbar : public RecordingToolbar {
public:
    bool AddReceivedEvent(const std::string& line) override
    {
        RecordingToolbar::AddReceivedEvent(line);
        if (!takeLater && line.find("Later") != std::string::npos) return false;
        ++taken[line];
        return true;
    }
    std::map<std::string, int> taken;
    bool takeLater = false;
};

TEST_F(HandOverFaultTest, BookingsAreTakenOnceWhateverStepOfAPollFails)
{
    const std::string now = meetingLine("20000110", "0930", "Now", "bob", "alice, ");
    const std::string later = meetingLine("20000111", "0930", "Later", "bob", "alice, ");
    auto counting = std::make_shared<CountingToolbar>();
    auto setup = [&] {
        networkClientState().reset();
        counting = std::make_shared<CountingToolbar>();
        setToolbar(counting);
        std::remove(takenFile("_4CLIENT.ADD").c_str());
        writeFile(alice + "_4CLIENT.ADD", now + "\r\n" + later + "\r\n");
        writeFile(alice + "_4CLIENT.ADD.OK", "done\r\n");
    };
    for (const Fault& f : faultsOf(setup, [] { CheckIncomingFiles(); })) {
        SCOPED_TRACE(f.name());
        setup();
        {
            ArmedFault armed(f);
            CheckIncomingFiles();
        }
        counting->takeLater = true;
        CheckIncomingFiles();
        CheckIncomingFiles();
        EXPECT_EQ(counting->taken, (std::map<std::string, int>{{now, 1}, {later, 1}}));
        EXPECT_FALSE(fileExists(alice + "_4CLIENT.ADD"));
        EXPECT_FALSE(fileExists(alice + "_4CLIENT.ADD.bad"));
    }
}

}  // namespace
}  // namespace daybrook::test

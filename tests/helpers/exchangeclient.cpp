// A program of one user against a real diary-server, for the tests of the
// exchange across a share: it books meetings and sends messages as Gatherly
// and the network client do, and takes what the server delivers to the user
// as Tidewire's poll does.
//   exchangeclient <program folder> <network folder> <bookings> <messages>
//                  <recipients> <bookings expected> <messages expected> [dies]
// The settings file of the program folder names the local data folder; the
// user is the network folder's last name. Booking i is a meeting for the
// recipients ("a, b, ") with the details "<user> booking <tag><i>", tag being
// the program folder's name; message i to them reads "<user> message
// <tag>-<i>".
// Bookings confirmed to the user are listed in confirmed.txt of the program
// folder, the record lines received in received.txt; messages handed over
// and received are logged in messages.log of the data folder ("TX", "RX").
// It runs the exchange until the outbox is empty and the bookings and
// messages expected have come in (bookings counted by their details, so one
// delivered twice counts once; none expected: nothing is taken), or 200
// seconds passed; exits 0 when everything came. With "dies" it ends as a
// power cut would end it (SIGKILL) in the middle of its first booking's
// hand-over: ADD.TXT written, ADD.TXT.OK not yet; with "dies-marking" it
// ends so while it writes that ADD.TXT.OK.
// With DAYBROOK_TEST_STALL_AT set to a step of a hand-over ("created",
// "written" or "verified", see setHandOverStepHook) it stops itself
// (SIGSTOP) the first time a hand-over reaches that step, as a suspended
// laptop or a share that hangs stops it, until it is sent SIGCONT.
#include <signal.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "diary_store/cDiaryRecord.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "multiuser/MeetingRequests.h"
#include "platform/Append.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "platform/Wait.h"
#include "server_exchange/ToolbarServices.h"
#include "server_exchange/modNetworkClient.h"

using namespace daybrook;

namespace {

// Takes every booking into received.txt, as a diary that always has room.
class ReceivingToolbar : public ToolbarServices {
public:
    explicit ReceivingToolbar(std::string file) : file_(std::move(file)) {}
    void PlaceFormBesideToolbar(QWidget*) override {}
    bool DeleteEventFromDiary(const EventRecord&, bool) override { return false; }
    bool AddReceivedEvent(const std::string& line) override
    {
        return appendToFile(file_, line + "\r\n");
    }
    void AppendChatText(const std::string&, std::uint32_t, std::int16_t) override {}
    void SearchLocalEvents(const std::string&, const std::string&, const std::string&,
                           const std::string&) override
    {
    }
    void ShowClientDebug() override {}
    void showListDate(bool) override {}
    std::string selectedUsers() override { return {}; }
    void checkChatMode(bool) override {}

private:
    std::string file_;
};

std::size_t linesHolding(const std::string& path, const std::string& part)
{
    const auto bytes = readFileBytes(path);
    if (!bytes) return 0;
    std::size_t n = 0;
    for (std::string_view line : splitLines(*bytes))
        if (line.find(part) != std::string_view::npos) ++n;
    return n;
}

// The different bookings received: a booking delivered twice (its sender
// died between its two steps and sent it again) counts once, so the
// taker waits for every booking rather than for a number of lines.
std::size_t bookingsReceived(const std::string& path)
{
    const auto bytes = readFileBytes(path);
    if (!bytes) return 0;
    std::set<std::string, std::less<>> details;
    for (std::string_view line : splitLines(*bytes)) {
        const auto at = line.find(" booking ");
        if (at == std::string_view::npos) continue;
        const auto before = line.rfind('\x1f', at);
        const auto start = before == std::string_view::npos ? 0 : before + 1;
        details.emplace(line.substr(start, line.find('\x1f', at) - start));
    }
    return details.size();
}

bool outboxEmpty()
{
    const auto entries = listFolder(messageOutboxFolder());
    if (!entries) return true;
    for (const FolderEntry& e : *entries)
        if (e.name.front() != '.') return false;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string death = argc == 9 ? argv[8] : "";
    if (argc != 8 && !(argc == 9 && (death == "dies" || death == "dies-marking"))) return 2;
    QCoreApplication app(argc, argv);
    const std::string folder = argv[1];
    const int bookings = std::atoi(argv[3]);
    const int messages = std::atoi(argv[4]);
    const std::string recipients = argv[5];
    const std::size_t bookingsExpected = std::strtoull(argv[6], nullptr, 10);
    const std::size_t messagesExpected = std::strtoull(argv[7], nullptr, 10);

    setProgramFolder(folder);
    setProgramName("exchangeclient");
    auto prompt = std::make_shared<ScriptedPrompt>();
    setPrompt(prompt);
    glbIniFile = joinPath(folder, "daybrook.ini");
    glbClientsNetworkDatapath = argv[2];
    glbDiaryDatapath = GetLocalDiaryFolder();
    const std::string user = GetMyUserName();
    const std::string tag = fileNameOf(folder);
    const std::string received = joinPath(folder, "received.txt");
    const std::string log = glbDiaryDatapath + "messages.log";
    setToolbar(std::make_shared<ReceivingToolbar>(received));
    // Alive as the presence check leaves it; the keep-alive would only add
    // writes to what is measured.
    gBoolServerAlive = gBoolNetworkPathFound = true;
    glbPingEachMinute = "NO";
    const bool reads = bookingsExpected > 0 || messagesExpected > 0;
    const std::string stallAt = qEnvironmentVariable("DAYBROOK_TEST_STALL_AT").toStdString();
    setHandOverStepHook([stallAt, death, stalled = false](std::string_view step) mutable {
        if (death == "dies" && step == "verified") ::raise(SIGKILL);
        if (stalled || step != stallAt) return;
        stalled = true;
        ::raise(SIGSTOP);
    });

    // The bookings one right after the other, as fast as a user's programs
    // can make them, then the messages.
    for (int i = 0; i < bookings; ++i) {
        cDiaryRecord record;
        record.DateEvent("20000110");
        record.TimeEvent("0930");
        record.length("60");
        record.Reference("Meeting");
        record.Action("Meeting request for " + recipients);
        record.ContactID(user);
        record.ActionToPerform("Lunch Room");
        record.details(user + " booking " + tag + "-" + std::to_string(i));
        prompt->clearRecords();
        // The booking's writes: its outbox entry, then ADD.TXT, then the
        // marker, which it does not live to finish.
        if (death == "dies-marking") injectRacingWriteFailure(3, [] { ::raise(SIGKILL); });
        if (WriteMeetingRequests(record, recipients) && !prompt->records().empty() &&
            prompt->records().back().title == "Made Meeting Requests")
            appendToFile(joinPath(folder, "confirmed.txt"), record.details() + "\r\n");
    }
    for (int i = 0; i < messages; ++i)
        SendMessageToUsers(recipients, user + " message " + tag + "-" + std::to_string(i));

    QElapsedTimer waited;
    waited.start();
    while (!(outboxEmpty() && bookingsReceived(received) >= bookingsExpected &&
             linesHolding(log, ";RX;") >= messagesExpected)) {
        if (waited.elapsed() > 200000) return 1;
        UpdateServerWithChangedFiles(glbDiaryDatapath);
        if (reads) CheckIncomingFiles();
        processEventsFor(5);
    }
    return 0;
}

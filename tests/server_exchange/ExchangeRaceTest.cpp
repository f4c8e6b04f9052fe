/*
 * Exercises the hand-over under races and failures: two helper processes sending messages into one
 * folder at once, the per-month ".dataChanged" marker being taken while a month is sent, a marker
 * left taken by a program that ended, a month locked by another program, a data path below a plain
 * file, and an answer past MonthFileCap. A taken marker is a hidden ".<marker>.<process
 * number>.sending" file in the test folder. The first test plays the server itself by polling for
 * ".OK" markers, and others use FakeServer.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QProcess>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "common/HelperProcess.h"
#include "platform/Files.h"
#include "platform/Ini.h"
#include "platform/TextConv.h"
#include "server_exchange/ExchangeEnv.h"

namespace daybrook::test {
namespace {

class ExchangeRaceTest : public ExchangeEnv {
protected:
    std::string marker() const { return path("D200001.dat.dataChanged"); }

    // Hidden names of markers taken for a send.
    std::vector<std::string> takenMarkers() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder())) {
            const std::string name = e.path().filename().string();
            // Matches names such as ".D200001.dat.dataChanged.<pid>.sending".
            if (name.front() == '.' && name.ends_with(".sending")) names.push_back(name);
        }
        return names;
    }
};

TEST_F(ExchangeRaceTest, TwoProgramsSendingAtOnceLoseNoMessage)
{
    const int each = 200;
    std::vector<std::unique_ptr<QProcess>> senders;
    for (const char* tag : {"A", "B"}) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(DAYBROOK_TEST_HELPER_DIR "/messagesender"),
                 {QString::fromStdString(folder()), QString::fromStdString(alice),
                  QString::number(each), QString::fromLatin1(tag)});
        ASSERT_TRUE(p->waitForStarted(10000));
        senders.push_back(std::move(p));
    }

    // The server's part: take each message once its ".OK" stands.
    std::vector<std::string> texts;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // The loop stops when all 400 messages are counted or after 120 s. On timeout the size checks
    // below fail.
    while (texts.size() < 2 * each && std::chrono::steady_clock::now() < deadline) {
        if (!fileExists(alice + "message.txt.OK")) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const std::string message = readFile(alice + "message.txt");
        std::vector<std::string> lines;
        for (std::string_view l : splitLines(message)) lines.emplace_back(l);
        // A message is three lines: recipients, stamp and text. Any other shape counts as
        // "broken", so a torn write shows up as a wrong count.
        texts.push_back(lines.size() == 3 ? lines[2] : "broken");
        std::remove((alice + "message.txt").c_str());
        std::remove((alice + "message.txt.OK").c_str());
    }
    for (auto& p : senders) EXPECT_TRUE(endsWithCode(*p, 0, 30000));
    const std::set<std::string> distinct(texts.begin(), texts.end());
    EXPECT_EQ(texts.size(), 2u * each);
    // 400 distinct texts prove that no message overwrote another and none was read twice.
    EXPECT_EQ(distinct.size(), 2u * each);
    for (int i = 0; i < each; ++i)
        for (const char* tag : {"A ", "B "})
            EXPECT_TRUE(distinct.count(tag + std::to_string(i))) << tag << i;
}

TEST_F(ExchangeRaceTest, TheMarkerIsTakenForTheSendAndPutBackMergedWhenItFails)
{
    writeFile(data + "D200001.dat", "\r\n");
    writeFile(marker(), "changed\r\n");
    bool takenDuringSend = false;
    // This fires while the send waits for a receipt that never comes. It checks that the marker
    // was taken, then writes a new one as a save would.
    QTimer::singleShot(200, [&] {
        takenDuringSend = !fileExists(marker()) && takenMarkers().size() == 1;
        writeFile(marker(), "saved meanwhile\r\n");  // as a save would
    });
    UpdateServerWithChangedFiles(data);  // no server: no receipt
    EXPECT_TRUE(takenDuringSend);
    // The marker that was put back holds the new save first and the taken contents after it.
    EXPECT_EQ(readFile(marker()), "saved meanwhile\r\nchanged\r\n");
    EXPECT_TRUE(takenMarkers().empty());
}

TEST_F(ExchangeRaceTest, ASendThatWorkedDeletesOnlyTheMarkerItTook)
{
    FakeServer server(alice);
    writeFile(data + "D200001.dat", "\r\n");
    writeFile(marker(), "changed\r\n");
    // This save lands while the send is under way, after the send has taken its marker.
    QTimer::singleShot(0, [&] { writeFile(marker(), "saved meanwhile\r\n"); });
    UpdateServerWithChangedFiles(data);
    EXPECT_EQ(server.taken, std::vector<std::string>{"D200001.dat_NET"});
    // The receipt deletes only the taken marker, and the later save's marker survives.
    EXPECT_EQ(readFile(marker()), "saved meanwhile\r\n");
    EXPECT_TRUE(takenMarkers().empty());
}

TEST_F(ExchangeRaceTest, AMarkerLeftTakenByAProgramThatEndedIsPutBackAtStart)
{
    // A process number no process can have, and one of a process that runs.
    const std::string dead = path(".D200001.dat.dataChanged.999999999.sending");
    const std::string running =
        path(".D200002.dat.dataChanged." + std::to_string(::getppid()) + ".sending");
    writeFile(dead, "changed\r\n");
    writeFile(running, "being sent\r\n");
    writeFile(marker(), "saved since\r\n");
    EXPECT_TRUE(profileWrite(glbIniFile, "Network", "runLocalModeOnly", "1"));
    InitialiseClient();
    // The dead program's contents are appended to the marker that stands now.
    EXPECT_EQ(readFile(marker()), "saved since\r\nchanged\r\n");
    EXPECT_FALSE(fileExists(dead));
    EXPECT_TRUE(fileExists(running));
    EXPECT_FALSE(fileExists(path("D200002.dat.dataChanged")));
}

TEST_F(ExchangeRaceTest, AMonthLockedByAnotherProgramIsNotReadAndKeepsItsMarker)
{
    FakeServer server(alice);
    writeFile(data + "D200001.dat", "\r\n");
    writeFile(marker(), "changed\r\n");
    {
        // The lock is held only for this one send and is released at the end of the block.
        HeldLock month(data + "D200001.dat");
        UpdateServerWithChangedFiles(data);
    }
    EXPECT_TRUE(server.taken.empty());
    EXPECT_FALSE(fileExists(data + "D200001.dat_NET"));
    EXPECT_EQ(readFile(marker()), "changed\r\n");
    EXPECT_NE(logText().find("is locked by another program"), std::string::npos);

    // With the lock gone, the next send goes through and the marker is removed.
    UpdateServerWithChangedFiles(data);
    EXPECT_EQ(server.taken, std::vector<std::string>{"D200001.dat_NET"});
    EXPECT_FALSE(fileExists(marker()));
}

TEST_F(ExchangeRaceTest, ADataFolderUnderAPlainFileEndsNothing)
{
    writeFile(path("plain"), "a file, not a folder\r\n");
    // The outbox below "plain" cannot be made, so each call must log and prompt rather than throw.
    EXPECT_TRUE(profileWrite(glbIniFile, "diary", "dataPath", path("plain") + "/sub/"));
    EXPECT_NO_THROW(SendMessageToUsers("bob", "hello"));
    EXPECT_NO_THROW(SendPendingMessages());
    EXPECT_NO_THROW(UpdateServerWithChangedFiles(path("plain") + "/sub/"));
    EXPECT_NE(logText().find("Cant make the outbox entry " + path("plain") + "/sub/outbox/"),
              std::string::npos);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text.rfind("An error occurred printing to file ", 0), 0u);
    EXPECT_FALSE(fileExists(alice + "message.txt"));
}

TEST_F(ExchangeRaceTest, AnAnswerOverItsLimitIsPutAsideUnread)
{
    writeFile(alice + "RESULTS.TXT.OK", "done\r\n");
    {
        std::ofstream answer(alice + "RESULTS.TXT");
    }
    // One byte over the cap is enough to put the file aside without reading it.
    std::filesystem::resize_file(alice + "RESULTS.TXT", MonthFileCap + 1);
    EXPECT_EQ(WaitForServerData("unused", alice + "RESULTS.TXT", 0), "");
    EXPECT_TRUE(fileExists(alice + "RESULTS.TXT.bad"));
    EXPECT_NE(logText().find("over its size limit"), std::string::npos);
}

}  // namespace
}  // namespace daybrook::test

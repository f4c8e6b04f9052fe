#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/HeldLock.h"
#include "foundation/modLog.h"
#include "foundation/modSysInfo.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "server_exchange/NetworkClientEnv.h"
#include "server_exchange/frmMsgBox.h"

namespace daybrook::test {

// A record line from its 15 fields in line order, each followed by char 31.
inline std::string lineOf(std::initializer_list<std::string> fields)
{
    std::string line;
    for (const auto& f : fields) line += f + '\x1f';
    return line;
}

// A meeting as a booking carries it: organiser in ContactID, attendees in
// Action.
inline std::string meetingLine(const std::string& date, const std::string& time,
                               const std::string& details, const std::string& organiser,
                               const std::string& attendees)
{
    return lineOf({"", date, "Meeting", time, "60", "Meeting request for " + attendees, organiser,
                   "", "", "", "", "", "", "Lunch Room", details});
}

// The client is alice with her folder on the share, the server counted as
// alive, short waits, and the local data folder as the diary folder.
class ExchangeEnv : public NetworkClientEnv {
protected:
    void SetUp() override
    {
        NetworkClientEnv::SetUp();
        alice = useFolder("alice");
        glbClientsNetworkDatapath = alice;
        glbDiaryDatapath = data;
        gBoolServerAlive = true;
        gBoolSkipChangeRequest = false;
        gBoolChatMode = false;
        glbSecurityLevel = "3";
        setSecurityLevel("3");
        glbPingEachMinute = "YES";
        exchangeWaits() = ExchangeWaits{1, 0, 1};
    }

    void TearDown() override
    {
        exchangeWaits() = ExchangeWaits{};
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmMsgBox*>(w)) delete w;
        NetworkClientEnv::TearDown();
    }

    // Captions of the notices shown without blocking, sorted.
    static std::vector<std::string> notices()
    {
        std::vector<std::string> captions;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmMsgBox*>(w)) captions.push_back(w->windowTitle().toStdString());
        std::sort(captions.begin(), captions.end());
        return captions;
    }

    // The level as the configuration program stores it, which every
    // hand-over reads.
    void setSecurityLevel(const std::string& level)
    {
        EXPECT_TRUE(profileWrite(glbIniFile, "network", "security", level));
    }

    std::string logText() const { return readFile(programLogPath()); }
    // Where this program keeps a file delivered to alice once it took it.
    std::string takenFile(const std::string& name) const
    {
        return alice + "." + name + "." + GetCurrentComputerName() + "." + programName();
    }
    static std::size_t count(const std::string& text, const std::string& part)
    {
        std::size_t n = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    std::string alice;
};

// Stands in for the server inside the test: every 20 ms it takes each file
// of the folder whose ".OK" is there, and answers with `answer` (by default
// a receipt for a "_NET" copy). While present, it answers the presence
// check too.
class FakeServer {
public:
    explicit FakeServer(std::string folder) : folder_(std::move(folder))
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }

    std::function<void(const std::string& name, const std::string& bytes)> answer;
    std::vector<std::string> taken;  // names, in the order taken
    std::vector<std::string> contents;
    bool present = false;

private:
    void poll()
    {
        const std::string ping = joinPath(folder_, "CHAT.TXT");
        if (present && fileExists(ping) && !fileExists(ping + ".OK"))
            writeFile(ping + ".OK", "here\r\n");
        for (const std::string name : {"D200001.dat_NET", "D200002.dat_NET", "tasks.dat_NET",
                                       "_CHANGE_REQUEST.TXT", "REQUEST.TXT"}) {
            const std::string file = joinPath(folder_, name);
            if (!fileExists(file + ".OK")) continue;
            const std::string bytes = readFile(file);
            std::remove(file.c_str());
            std::remove((file + ".OK").c_str());
            taken.push_back(name);
            contents.push_back(bytes);
            if (answer)
                answer(name, bytes);
            else if (name.find("_NET") != std::string::npos)
                writeFile(joinPath(folder_, "SERVER.FIN"), "saved\r\n");
        }
    }

    std::string folder_;
    QTimer timer_;
};

}  // namespace daybrook::test

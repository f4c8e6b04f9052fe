#include <QDir>
#include <QProcess>
#include <QPushButton>

#include "multiuser/ShowUsersEnv.h"
#include "platform/Files.h"

namespace daybrook::test {
namespace {

// The browse window in this process as alice, against a real diary-server
// process serving a temporary share that holds bob's stored diary.
class GatherlyServerTest : public ShowUsersEnv {
protected:
    void SetUp() override
    {
        ShowUsersEnv::SetUp();
        useFolder("bob");
        glbClientsNetworkDatapath = alice;
        gBoolServerAlive = false;
        exchangeWaits() = ExchangeWaits{};
    }

    void TearDown() override
    {
        delete LoadedShowUsersWindow();
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            if (!server.waitForFinished(5000)) {
                server.kill();
                server.waitForFinished(2000);
            }
        }
        glbDiaryDatapath.clear();
        glbCurrentDiaryFile.clear();
        ShowUsersEnv::TearDown();
    }

    // bob's events in the server's store, filed as his own client would.
    void storeForBob(std::vector<EventRecord> events)
    {
        const std::string store = joinPath(share, ".diary-server/diaries/bob");
        QDir().mkpath(QString::fromStdString(store));
        glbDiaryDatapath = store + "/";
        glbCurrentDiaryFile = GetDiaryFileNameForDate(Now.date());
        ASSERT_EQ(AddDiaryRecords(events), int(events.size()));
        glbDiaryDatapath.clear();
    }

    static EventRecord meeting(const QDate& day, const char* details)
    {
        EventRecord r;
        r.DateEvent = FormatDate(day, "yyyymmdd");
        r.TimeEvent = "1000";
        r.length = "60";
        r.details = details;
        r.Reference = "general";
        r.ContactID = "bob";
        return r;
    }

    QProcess server;
};

TEST_F(GatherlyServerTest, AttendeesAppointmentsComeFromTheServersSearch)
{
    const QDate last = Now.date().addDays(120), tooFar = Now.date().addDays(121);
    storeForBob({meeting(Now.date(), "Quarterly numbers"), meeting(last, "Last in the window"),
                 meeting(tooFar, "One day too far")});
    server.setProgram(DAYBROOK_BIN_DIR "/diary-server");
    server.setArguments({QString::fromStdString(share), "50"});
    server.start();
    ASSERT_TRUE(server.waitForStarted(5000));
    ASSERT_TRUE(serverLookedAt(alice));

    frmShowUsers* w = open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(gBoolServerAlive);
    for (const PromptRecord& box : prompt->records())
        ADD_FAILURE() << box.title << ": " << box.text;

    // The local copy is the server's answer, both users' headings in it.
    const std::string answer = readFile(serverResults());
    EXPECT_EQ(readFile(local()), answer);
    EXPECT_NE(answer.find(";Results for user.alice"), std::string::npos);
    EXPECT_NE(answer.find(";Results for user.bob"), std::string::npos);
    EXPECT_NE(answer.find("Last in the window"), std::string::npos);
    EXPECT_EQ(answer.find("One day too far"), std::string::npos);

    const int ten = 5;  // 10:00 in half hours from 8
    EXPECT_NE(cell(w, ten, 4).find("Quarterly numbers"), std::string::npos);
    EXPECT_EQ(cell(w, ten, 3), "");
    // The last day asked is drawn from the local copy; the day after it is
    // asked for first, and shows busy.
    const std::string asked = readFile(alice + LastRequestName);
    const struct {
        QDate day;
        const char* details;
        bool asks;
    } days[] = {{last, "Last in the window", false}, {tooFar, "One day too far", true}};
    for (const auto& d : days) {
        SCOPED_TRACE(d.details);
        w->dtPickDate->setValue(d.day);
        emit w->dtPickDate->DateClick(d.day);
        EXPECT_NE(cell(w, ten, 4).find(d.details), std::string::npos);
        EXPECT_EQ(readFile(alice + LastRequestName) != asked, d.asks);
    }
    EXPECT_NE(readFile(alice + LastRequestName).find("dateEnd=" + FormatDate(tooFar, "yyyymmdd")),
              std::string::npos);
    for (const PromptRecord& box : prompt->records())
        ADD_FAILURE() << box.title << ": " << box.text;
}

}  // namespace
}  // namespace daybrook::test

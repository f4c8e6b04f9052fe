#pragma once

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTableWidget>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "almanor/views/FlexGrid.h"
#include "almanor/views/MonthView.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modControlHandling.h"
#include "multiuser/MeetingPlanner.h"
#include "multiuser/MultiUserGrid.h"
#include "multiuser/frmShowUsers.h"
#include "multiuser/modShowUsers.h"
#include "platform/ProgramInfo.h"
#include "server_exchange/ExchangeEnv.h"
#include "views/ViewsEnv.h"

namespace daybrook::test {

// The booking window as the browse window sees it.
class TestPlanner : public MeetingPlanner {
public:
    QDate bookingDate() const override { return date; }
    std::vector<MultiUser> tickedAttendees() const override { return users; }
    void setBookingDate(const QDate& d) override { returnedDate = d; }
    void setFirstTime(const QTime& t) override { returnedTime = t; }

    QDate date;
    std::vector<MultiUser> users;
    QDate returnedDate;
    QTime returnedTime;
};

// A Monday morning, half past ten.
inline const QDateTime Now(QDate(2024, 3, 4), QTime(10, 30, 0));

// alice's client with her folder on the share and a settings file the grid
// can be drawn from; the clock at Now, the browse window's state at its
// start, and a planner booking for Now's day with alice and bob ticked.
class ShowUsersEnv : public ExchangeEnv {
protected:
    void SetUp() override
    {
        ExchangeEnv::SetUp();
        writeFile(glbIniFile, readFile(glbIniFile) + FactoryColourSection);
        setNow(Now);
        glbAttendeeList = "alice, bob, ";
        gBoolLoadingForm = false;
        glbResultsFile.clear();
        multiUserGridState().reset();
        planner.date = Now.date();
        planner.users = {{"alice", "alice"}, {"bob", "bob"}};
    }

    void TearDown() override
    {
        delete LoadedShowUsersWindow();
        ExchangeEnv::TearDown();
    }

    // A record line of the results: the user's event on a day.
    static std::string eventLine(const std::string& date, const std::string& time,
                                 const std::string& details, const std::string& length = "60")
    {
        return FormatRecordLine(eventOf(date, time, details, length),
                                std::string(1, RecordSeparator), "");
    }
    // A results file: each user's heading and lines.
    static std::string resultsOf(
        const std::vector<std::pair<std::string, std::vector<std::string>>>& users)
    {
        std::string bytes;
        for (const auto& [user, lines] : users) {
            bytes +=
                ";Results for user." + user + " (" + std::to_string(lines.size()) + " events)\r\n";
            for (const std::string& line : lines) bytes += line + "\r\n";
        }
        return bytes;
    }

    static void setModified(const std::string& file, const QDateTime& when)
    {
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }

    std::string serverResults() const { return alice + "RESULTS.TXT"; }
    // The copy of the last request that ClientDiaryRequest leaves beside the
    // server's answer; by default that of a refresh for alice and bob, for
    // the whole diaries around today.
    void noteLastRequest(const std::string& detail = " ", const std::string& dateStart = "20240203",
                         const std::string& dateEnd = "20240702",
                         const std::string& users = "alice, bob, ") const
    {
        writeFile(alice + LastRequestName,
                  "[search]\r\ndetail=" + detail + "\r\ndateStart=" + dateStart +
                      "\r\ndateEnd=" + dateEnd + "\r\nusers=" + users + "\r\n\r\n\r\n");
    }
    // A server that answers the presence check and every request with the
    // results given.
    void answerWith(FakeServer& server, const std::string& results) const
    {
        server.present = true;
        server.answer = [this, results](const std::string&, const std::string&) {
            writeFile(serverResults(), results);
            writeFile(serverResults() + ".OK", "done\r\n");
        };
    }
    // The server answers a request for the whole diaries with diaries, and
    // any search with its hits, into the same file.
    void answerByRequest(FakeServer& server, const std::string& diaries,
                         const std::string& hits) const
    {
        server.answer = [this, diaries, hits](const std::string&, const std::string& request) {
            const bool everything = request.find("\r\ndetail= \r\n") != std::string::npos;
            writeFile(serverResults(), everything ? diaries : hits);
            writeFile(serverResults() + ".OK", "done\r\n");
        };
    }
    std::string local() const { return path("RESULTS.TXT"); }
    std::string old() const { return path("RESULTS_OLD.TXT"); }
    std::string debugLog() const { return readFile(path("debug.log")); }

    // The window as the booking window opens it.
    frmShowUsers* open() { return OpenShowUsersWindow(planner); }
    std::string cell(const frmShowUsers* w, int row, int column) const
    {
        return cellText(w->grdUsers, row, column);
    }

    TestPlanner planner;
};

}  // namespace daybrook::test

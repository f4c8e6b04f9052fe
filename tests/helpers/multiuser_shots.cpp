// A developer's look at the multi-user grid of Gatherly and Glimra: lays the
// grid out for five colleagues, fills it from a made-up results file and
// writes two pictures into the output folder: one day in half hours with the
// locations and details (multiuser-one-day.png), and three days in hours
// with the details and the busy totals shaded (multiuser-three-days.png).
// Then Gatherly's browse window on the same results, with the server away:
// one day (browse-one-day.png) and three days chosen in its calendar
// (browse-three-days.png). Then Glimra's window as it starts with the share
// out of reach: every user of the local user list (glimra.png). Last,
// Gatherly's booking window as it opens, with a meeting typed in
// (book-meeting.png). Not installed.
//   QT_QPA_PLATFORM=offscreen multiuser_shots <output folder>
#include <QApplication>
#include <QDir>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CaptionFit.h"
#include "almanor/views/DisplaySettings.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/modDiary.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "multiuser/MeetingPlanner.h"
#include "multiuser/MultiUserGrid.h"
#include "multiuser/frmGlimra.h"
#include "multiuser/frmPlanMeeting.h"
#include "multiuser/frmShowUsers.h"
#include "multiuser/modShowUsers.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/GuiSeams.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "server_exchange/modNetworkClient.h"

using namespace daybrook;

namespace {

// A Tuesday.
const QDate FirstDay(2024, 3, 12);

const char* const Users[] = {"demo", "colleague", "anna.berg", "tom", "maria.lopez-hughes"};

struct Sample {
    int user;  // index into Users
    int day;   // 0 for the first day
    const char* time;
    const char* length;
    const char* details;
    const char* location;
    const char* creator;  // empty: the user's own
    const char* status;
    const char* action;
};

// A working week's start: a meeting everyone attends, calls stacked in one
// slot, a long workshop, private appointments, events others put in, and PC
// usage (shown only when asked for).
const Sample Samples[] = {
    {0, 0, "0900", "90", "Budget review", "Lunch Room", "", "", ""},
    {1, 0, "0900", "90", "Budget review", "Lunch Room", "demo", "", ""},
    {2, 0, "0900", "90", "Budget review", "Lunch Room", "demo", "", ""},
    {0, 0, "1100", "30", "Call the printer supplier", "", "", "", ""},
    {0, 0, "1100", "15", "Ring Anna about the lease", "", "", "", ""},
    {1, 0, "1000", "180", "Planning workshop", "Room 2", "", "", ""},
    {2, 0, "1300", "60", "Lunch with Tom", "Cafe", "", "Private", ""},
    {3, 0, "0830", "30", "Stand-up", "Desk", "", "", ""},
    {3, 0, "1400", "45", "Interview: junior developer", "Room 1", "maria.lopez-hughes", "", ""},
    {4, 0, "1400", "45", "Interview: junior developer", "Room 1", "", "", ""},
    {4, 0, "1600", "60", "Weekly call with Leeds", "Phone", "", "", ""},
    {0, 0, "1500", "20", "report-march.odt", "", "", "", "Usage"},
    {0, 1, "0900", "60", "Supplier visit", "Reception", "", "", ""},
    {1, 1, "1000", "30", "Dentist", "", "", "Private", ""},
    {2, 1, "0800", "240", "Training day", "Leeds", "", "", ""},
    {3, 1, "1500", "60", "Release check", "Room 2", "colleague", "", ""},
    {4, 1, "1100", "30", "Payroll", "", "", "", ""},
    {4, 1, "1130", "60", "Payroll questions", "", "", "", ""},
    {0, 2, "1000", "120", "Quarterly numbers", "Board room", "", "", ""},
    {1, 2, "1000", "120", "Quarterly numbers", "Board room", "demo", "", ""},
    {3, 2, "1600", "30", "Call back the bank", "", "", "", ""},
    {4, 2, "0900", "30", "Post", "", "", "", ""},
    {4, 2, "0915", "30", "Invoices", "", "", "", ""},
};

std::string resultsFile()
{
    const std::string sep(1, RecordSeparator);
    std::string bytes;
    int seq = 0;
    for (int u = 0; u < int(std::size(Users)); ++u) {
        bytes += std::string(";Results for user.") + Users[u] + " (0 events)\r\n";
        for (const Sample& s : Samples) {
            if (s.user != u) continue;
            EventRecord r;
            r.DateEvent = FormatDate(FirstDay.addDays(s.day), "yyyymmdd");
            char id[32];
            std::snprintf(id, sizeof id, "D%s%04d", r.DateEvent.c_str(), ++seq);
            r.id = id;
            r.TimeEvent = s.time;
            r.length = s.length;
            r.details = s.details;
            r.ActionToPerform = s.location;
            r.ContactID = *s.creator ? s.creator : Users[u];
            r.status = s.status;
            r.Action = s.action;
            r.Reference = *s.action ? "PCFile" : "general";
            bytes += FormatRecordLine(r, sep, "") + "\r\n";
        }
    }
    return bytes;
}

// The user columns share what the time columns leave, as the windows do.
void shareWidths(QTableWidget* grid)
{
    const int users = grid->columnCount() - 2;
    if (users < 1) return;
    const int rest = pixelsToTwips(grid->width()) - colWidth(grid, 0) - colWidth(grid, 1) - 150;
    for (int c = 2; c < grid->columnCount(); ++c) setColWidth(grid, c, rest / users);
}

// The booking window's side: its date and its five ticked colleagues.
class ShotPlanner : public MeetingPlanner {
public:
    QDate bookingDate() const override { return FirstDay; }
    std::vector<MultiUser> tickedAttendees() const override
    {
        std::vector<MultiUser> users;
        for (const char* name : Users) users.push_back({name, name});
        return users;
    }
    void setBookingDate(const QDate&) override {}
    void setFirstTime(const QTime&) override {}
};

bool shootWindow(QWidget* window, const QString& file)
{
    QApplication::processEvents();
    const bool whole = shots::headingsWhole(window, file);
    return window->grab().save(file) && shots::captionsWhole(window, file) && whole;
}

// The grid as tall as its rows, so the picture shows all of them.
bool shoot(QTableWidget* grid, int width, const QString& file)
{
    int height = 2 * grid->frameWidth();
    for (int r = 0; r < grid->rowCount(); ++r) height += grid->rowHeight(r);
    grid->resize(width, height);
    shareWidths(grid);
    grid->show();
    QApplication::processEvents();
    const bool whole = shots::headingsWhole(grid, file);
    return grid->grab().save(file) && shots::captionsWhole(grid, file) && whole;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: multiuser_shots <output folder>\n");
        return 2;
    }
    QTemporaryDir folder;
    if (!folder.isValid()) return 2;
    setProgramFolder(folder.path().toStdString());
    setProgramName("multiuser_shots");
    setClock(std::make_shared<FixedClock>(QDateTime(FirstDay, QTime(8, 40))));
    setPrompt(std::make_shared<ScriptedPrompt>());

    // The colours a new installation gets.
    const std::pair<std::int32_t*, const char*> colours[] = {
        {&glbNormalForeColor, "normal_ForeColor"},
        {&glbNormalBackColor, "normal_BackColor"},
        {&glbMultiForeColor, "multi_ForeColor"},
        {&glbMultiBackColor, "multi_BackColor"},
        {&glbSpanningForeColor, "spanning_ForeColor"},
        {&glbSpanningBackColor, "spanning_BackColor"},
        {&glbPCFileForeColor, "PCFile_ForeColor"},
        {&glbPCFileBackColor, "PCFile_BackColor"},
    };
    for (const auto& [value, key] : colours) *value = factoryColour(key).value_or(0);
    glbWordwrap = glbAutosize = true;
    glbRowHeightMax = 750;

    glbResultsFile = joinPath(folder.path().toStdString(), "RESULTS.TXT");
    if (!writeFileAtomic(glbResultsFile, resultsFile())) return 2;

    QTreeWidget users;
    for (const char* name : Users) {
        auto* item = new QTreeWidgetItem(&users);
        item->setText(0, QString::fromUtf8(name));
        item->setData(0, ListItemTagRole, QString::fromUtf8(name));
        item->setCheckState(0, Qt::Checked);
    }

    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    bool ok = true;

    QTableWidget oneDay;
    SetupGridOneDay(&oneDay, FirstDay, 1, &users, 1, 8, 17);
    FillGridOneDay(&users, &oneDay, FirstDay, true, true, true);
    ok = shoot(&oneDay, 1100, out + "/multiuser-one-day.png") && ok;

    QTableWidget threeDays;
    SetupGridSeveralDays(&threeDays, FirstDay, 3, &users, 0, 8, 17);
    FillGridSeveralDays(&users, &threeDays, FirstDay, 3, false, true, false);
    ShadeTotalColumn(&threeDays, 1, 2);
    ok = shoot(&threeDays, 1100, out + "/multiuser-three-days.png") && ok;

    // The browse window reads its display settings from the settings file;
    // with no share its refresh keeps to the local results at once.
    glbIniFile = joinPath(folder.path().toStdString(), "daybrook.ini");
    WriteDefaultColours();
    if (!WriteINI("appointments", "Wordwrap", "1", glbIniFile) ||
        !WriteINI("appointments", "Autosize", "1", glbIniFile) ||
        !WriteINI("appointments", "RowHeightMax", "750", glbIniFile))
        return 2;
    glbClientsNetworkDatapath = joinPath(folder.path().toStdString(), "no share") + "/";
    glbAttendeeList = "demo, colleague, anna.berg, tom, maria.lopez-hughes, ";
    ShotPlanner planner;
    frmShowUsers* browse = OpenShowUsersWindow(planner);
    if (!browse) return 1;
    browse->resize(1100, 720);
    ok = shootWindow(browse, out + "/browse-one-day.png") && ok;
    browse->dtPickDate->setSelRange(FirstDay, FirstDay.addDays(2));
    emit browse->dtPickDate->DateClick(FirstDay);
    ok = shootWindow(browse, out + "/browse-three-days.png") && ok;
    delete browse;

    // Glimra reads the same settings; its user list is the one the toolbar
    // copied into the local data folder (here the program folder).
    if (!WriteINI("network", "dataPath", joinPath(folder.path().toStdString(), "share/demo") + "/",
                  glbIniFile))
        return 2;
    std::string userList;
    for (const char* name : Users) userList += std::string(name) + "\r\n";
    if (!writeFileAtomic(joinPath(folder.path().toStdString(), "users.txt"), userList)) return 2;
    auto* glimra = new frmGlimra;
    glimra->Form_Load();
    glimra->resize(1100, 720);
    ok = shootWindow(glimra, out + "/glimra.png") && ok;
    delete glimra;

    // Gatherly's booking window as it opens for demo, the meeting typed in
    // and one colleague unticked.
    const std::string data = joinPath(folder.path().toStdString(), "data");
    QDir().mkpath(QString::fromStdString(data));
    if (!writeFileAtomic(joinPath(data, "USERS.TXT"), userList) ||
        !writeFileAtomic(joinPath(data, "common_locations.txt"),
                         "Lunch Room\r\nBoard room\r\nRoom 1\r\nRoom 2\r\n"))
        return 2;
    if (!WriteINI("diary", "dataPath", data + "/", glbIniFile)) return 2;
    frmPlanMeeting booking;
    booking.Form_Load();
    booking.txtDetails->setPlainText("Budget review for the second quarter");
    booking.lvUsers->topLevelItem(3)->setCheckState(0, Qt::Unchecked);
    ok = shootWindow(&booking, out + "/book-meeting.png") && ok;
    return ok ? 0 : 1;
}

// Sets up the demo that ./run.sh starts, as a developer program (not
// installed): the demo's settings file written through the configuration
// program's default writers, with the demo's own folders and server, and,
// while the demo's diaries are empty, a month of sample diary for the user
// "demo" (the local data folder and the server's copy) and for "colleague"
// (the server's copy). The server's copies hold what the toolbar would have
// handed over: no private event, and PC usage only at security level 4.
//   demo_setup <demo folder> [colleague]
// The demo folder holds bin/ (the program folder), data/ and share/. A
// settings file that is already there keeps its values and only gains the
// keys it lacks; the demo's folders and server are always set. With
// "colleague" it sets up the second user instead, in colleague/bin/ and
// colleague/data/ of the demo folder, against the same share, its windows
// placed beside the first user's. network/ of the
// demo folder stands in for the network that the drive-mapping program walks.
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dialcraft/modDefaultSettings.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"
#include "server_exchange/ToolbarServices.h"
#include "server_exchange/modNetworkClient.h"

using namespace daybrook;

namespace {

struct Sample {
    int weekday;  // 1 Monday .. 7 Sunday; 0 every working day
    const char* time;
    const char* length;
    const char* reference;
    const char* details;
    const char* status;
};

// A working week of the user "demo": meetings with the colleague, calls, a
// private lunch, and the PC usage the toolbar would have logged.
const Sample DemoWeek[] = {
    {1, "0900", "30", "Meeting", "Team stand-up with colleague", ""},
    {1, "1400", "60", "general", "Budget review with finance", ""},
    {2, "1000", "15", "Phone", "Call back the printer supplier", ""},
    {2, "1100", "90", "Workshop", "Planning workshop for the spring release, room 2", ""},
    {3, "0900", "30", "Meeting", "Team stand-up with colleague", ""},
    {3, "1300", "60", "", "Lunch with Tom", "Private"},
    {3, "1530", "45", "general", "Interview: junior developer", ""},
    {4, "1000", "30", "Phone", "Weekly call with the Leeds office", ""},
    {4, "1430", "60", "Meeting", "Design review with colleague", ""},
    {5, "0900", "30", "Meeting", "Team stand-up with colleague", ""},
    {5, "1600", "30", "general", "Write the weekly report", ""},
    {0, "0915", "25", "PCFile", "report-draft.odt", ""},
    {0, "1040", "40", "PCFile", "Mail", ""},
    {0, "1510", "20", "PCFile", "budget.ods", ""},
};

const Sample ColleagueWeek[] = {
    {1, "0900", "30", "Meeting", "Team stand-up with demo", ""},
    {1, "1100", "120", "Workshop", "Customer training, main office", ""},
    {2, "1330", "60", "general", "Quarterly figures with the accountant", ""},
    {3, "0900", "30", "Meeting", "Team stand-up with demo", ""},
    {3, "1000", "60", "", "Dentist", "Private"},
    {4, "1430", "60", "Meeting", "Design review with demo", ""},
    {5, "0900", "30", "Meeting", "Team stand-up with demo", ""},
    {5, "1200", "60", "general", "Lunch with the sales team", ""},
    {0, "0945", "30", "PCFile", "training-slides.odp", ""},
    {0, "1415", "25", "PCFile", "Mail", ""},
};

EventRecord record(const QDate& day, const Sample& s, const std::string& user)
{
    EventRecord r;
    r.DateEvent = FormatDate(day, "yyyymmdd");
    r.TimeEvent = s.time;
    r.length = s.length;
    r.Reference = s.reference;
    r.details = s.details;
    r.status = s.status;
    r.ContactID = user;
    if (r.Reference == "PCFile") r.Action = "Usage";
    return r;
}

// Every day of the month around today, with a three-day conference (one
// event a day) in its third week, and reminders on today's meetings.
std::vector<EventRecord> monthOf(const QDate& today, const Sample* week, std::size_t n,
                                 const std::string& user, const char* conference)
{
    std::vector<EventRecord> events;
    const QDate first(today.year(), today.month(), 1);
    QDate conferenceStart = first.addDays(14);
    while (conferenceStart.dayOfWeek() != 2) conferenceStart = conferenceStart.addDays(1);
    for (QDate d = first; d.month() == today.month(); d = d.addDays(1)) {
        const auto offset = d.daysTo(conferenceStart);
        const bool atConference = offset <= 0 && offset > -3;
        if (atConference) {
            EventRecord r = record(d, {0, "0900", "480", "Conference", "", ""}, user);
            r.details = std::string(conference) + " (day " + std::to_string(1 - offset) + " of 3)";
            events.push_back(r);
            continue;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const Sample& s = week[i];
            const bool weekday = d.dayOfWeek() <= 5;
            if (s.weekday == 0 ? !weekday : s.weekday != d.dayOfWeek()) continue;
            EventRecord r = record(d, s, user);
            if (d == today && r.Reference == "Meeting") {
                r.DateRemind = r.DateEvent;
                r.TimeRemind = r.TimeEvent;
            }
            events.push_back(r);
        }
    }
    return events;
}

QStringList diaryFilesIn(const std::string& folder)
{
    QDir dir(QString::fromStdString(folder));
    return dir.entryList({QStringLiteral("D*.DAT")}, QDir::Files | QDir::CaseSensitive) +
           dir.entryList({QStringLiteral("D*.dat")}, QDir::Files | QDir::CaseSensitive);
}

bool folderHasDiary(const std::string& folder)
{
    return !diaryFilesIn(folder).isEmpty();
}

// Files the month through the store's own writer into the folder.
int seed(const std::string& folder, std::vector<EventRecord> events)
{
    QDir().mkpath(QString::fromStdString(folder));
    glbDiaryDatapath = folder + "/";
    glbCurrentDiaryFile = GetDiaryFileNameForDate(clockNow().date());
    return AddDiaryRecords(events);
}

// The server's copy of a user's month as the toolbar's hand-over leaves it:
// the month filed as the user's own diary holds it, in a folder away from
// the server's, then each month file through the hand-over's own filter at
// the demo's security level, which keeps the user's private events and (below
// level 4) PC usage off the server. Returns the number of records the server
// holds, or -1 when a copy could not be written.
int seedServerCopy(const std::string& served, std::vector<EventRecord> events)
{
    QTemporaryDir own;
    if (!own.isValid()) return -1;
    const std::string diary = own.path().toStdString();
    seed(diary, std::move(events));
    // As the toolbar reads the level at its start.
    glbSecurityLevel = ReadINI(glbIniFile, "network", "security");
    if (glbSecurityLevel.empty()) glbSecurityLevel = "1";
    QDir().mkpath(QString::fromStdString(served));
    int records = 0;
    for (const QString& name : diaryFilesIn(diary)) {
        const auto bytes = readFileBytes(joinPath(diary, name.toStdString()));
        if (!bytes) return -1;
        const std::string copy = DataFileCopyForServer(*bytes);
        if (!writeFileAtomic(joinPath(served, name.toStdString()), copy)) return -1;
        records += static_cast<int>(std::count(copy.begin(), copy.end(), '\n'));
    }
    return records;
}

bool writeTasks(const std::string& folder)
{
    const char* tasks[] = {"Book the rooms for the spring workshop", "Renew the parking permit",
                           "Send the slides to the Leeds office"};
    std::string bytes;
    int n = 0;
    for (const char* t : tasks) {
        EventRecord r;
        r.id = "T" + std::to_string(++n);
        r.DateEvent = FormatDate(clockNow().date(), "yyyymmdd");
        r.TimeEvent = "0900";
        r.length = "30";
        r.Reference = "general";
        r.details = t;
        bytes += FormatRecordLine(r, std::string(1, RecordSeparator), "") + "\r\n";
    }
    return writeFileAtomic(joinPath(folder, "tasks.dat"), bytes);
}

// The folder standing in for the network (DAYBROOK_NETWORK_FOLDER): the
// server DEMOSERVER shares DAYBROOK, whose users folder is the demo's
// share, and PUBLIC. A link already there is kept.
bool writeNetworkFolder(const std::string& demo)
{
    const std::string daybrook = demo + "/network/DEMOSERVER/DAYBROOK";
    std::error_code ec;
    std::filesystem::create_directories(daybrook, ec);
    std::filesystem::create_directories(demo + "/network/DEMOSERVER/PUBLIC", ec);
    const std::string users = daybrook + "/users";
    if (std::filesystem::is_symlink(users, ec)) return true;
    // Relative, so that the demo folder can move.
    std::filesystem::create_directory_symlink("../../../share", users, ec);
    return !ec;
}

// A place in twips from a settings file, or the fallback where it holds
// none.
int twips(const std::string& file, const char* section, const char* key, int fallback)
{
    const std::string text = ReadINI(file, section, key);
    return text.empty() ? fallback : static_cast<int>(Val(text));
}

// The colleague's Almanor and toolbar open beside the first user's, not on
// top of them: Almanor to the right of demo's (as far as the screen allows),
// the toolbar to the left of demo's. demo's places are read from demo's
// settings, which its programs keep when they close.
void placeBesideFirstUser(const std::string& firstIni)
{
    const int screen = screenWidthTwips();
    const int left = twips(firstIni, "ClientMain", "left", 1000);
    const int top = twips(firstIni, "ClientMain", "top", 1000);
    const int width = twips(firstIni, "ClientMain", "width", 9225);
    const int offset = 600;
    const int almanor = std::max(left + offset, std::min(left + width + 150, screen - width));
    // Only where the windows first open: a place not written is logged and
    // the window opens where it would have.
    const auto place = [](const char* section, const char* key, int value) {
        (void)WriteINI(section, key, std::to_string(value), glbIniFile);
    };
    place("ClientMain", "left", almanor);
    place("ClientMain", "top", top + offset);
    const int toolbarLeft = twips(firstIni, "display", "left", screen / 2);
    const int toolbarTop = twips(firstIni, "display", "top", 0);
    const int toolbarWidth = twips(firstIni, "display", "width", 2295);
    const int toolbar = toolbarLeft - toolbarWidth - 150;
    place("display", "left", toolbar >= 0 ? toolbar : toolbarLeft + offset);
    place("display", "top", toolbar >= 0 ? toolbarTop : toolbarTop + offset);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string user = argc == 3 ? argv[2] : "demo";
    if ((argc != 2 && argc != 3) || (user != "demo" && user != "colleague")) {
        std::fprintf(stderr, "usage: demo_setup <demo folder> [colleague]\n");
        return 2;
    }
    // The screen's width goes into the toolbar's place; without a display
    // the set-up still runs.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const std::string demo = QDir(QString::fromLocal8Bit(argv[1])).absolutePath().toStdString();
    // Each user has a program folder and a data folder of their own.
    const std::string home = user == "demo" ? demo : demo + "/" + user;
    const std::string bin = home + "/bin";
    const std::string data = home + "/data";
    const std::string share = demo + "/share";
    for (const std::string& f : {bin, data, share + "/demo", share + "/colleague"})
        QDir().mkpath(QString::fromStdString(f));
    if (!writeNetworkFolder(demo)) {
        std::fprintf(stderr, "demo_setup: cannot write the network folder in %s\n", demo.c_str());
        return 1;
    }
    // The defaults name the program folder the suite runs from.
    setProgramFolder(bin);
    setProgramName("dialcraft");

    glbIniFile = resolveFileNoCase(joinPath(bin, "daybrook.ini"));
    // A colleague's settings written for the first time place the windows;
    // later the programs keep where the user put them.
    const bool firstTime =
        !fileExists(glbIniFile) || ReadINI(glbIniFile, "ClientMain", "left").empty();
    if (!fileExists(glbIniFile)) {
        glbIniFile = joinPath(bin, "daybrook.ini");
        CreateDefaultIni();
    }
    glbForceIniWrite = false;
    WriteDefaultDiarySettings();
    WriteDefaultToolbarSettings();
    WriteDefaultColourKeys();
    WriteIniIfMissing("network", "security", "3");
    // Almanor's own key, which no default writer adds: the demo shows the PC
    // usage it seeds.
    WriteIniIfMissing("calendar", "ShowFileList", "1");
    if (user == "colleague" && firstTime)
        placeBesideFirstUser(joinPath(demo + "/bin", "daybrook.ini"));
    // The demo's own folders and its server, whatever stood there.
    bool ok = WriteINI("diary", "dataPath", data + "/", glbIniFile);
    ok = WriteINI("Network", "dataPath", share + "/" + user + "/", glbIniFile) && ok;
    ok = WriteINI("Network", "userPath", share + "/" + user + "/", glbIniFile) && ok;
    ok = WriteINI("Network", "runLocalModeOnly", "0", glbIniFile) && ok;
    if (!ok) {
        std::fprintf(stderr, "demo_setup: cannot write %s\n", glbIniFile.c_str());
        return 1;
    }

    const QDate today = clockNow().date();
    if (user == "colleague") {
        // The colleague's own diary: the week whose shared records the server
        // already holds.
        if (!folderHasDiary(data)) {
            const int n = seed(data, monthOf(today, ColleagueWeek, std::size(ColleagueWeek),
                                             "colleague", "Trade fair in Birmingham"));
            std::printf("demo_setup: %d sample events for colleague\n", n);
        }
        return 0;
    }
    if (!folderHasDiary(data)) {
        const int n = seed(data, monthOf(today, DemoWeek, std::size(DemoWeek), "demo",
                                         "Trade fair in Birmingham"));
        if (!fileExists(joinPath(data, "tasks.dat"))) writeTasks(data);
        std::printf("demo_setup: %d sample events for demo\n", n);
    }
    // The server holds demo's week too, as if the toolbar had handed it over
    // already: the multi-user windows show both users from the start.
    // A copy that cannot be written is told, and the demo runs without it.
    const auto serve = [&](const std::string& who, const Sample* week, std::size_t n,
                           const char* said) {
        const std::string served = share + "/.diary-server/diaries/" + who;
        if (folderHasDiary(served)) return;
        const int records =
            seedServerCopy(served, monthOf(today, week, n, who, "Trade fair in Birmingham"));
        if (records < 0)
            std::fprintf(stderr, "demo_setup: cannot write the server's copy in %s\n",
                         served.c_str());
        else
            std::printf("demo_setup: %d sample events for %s\n", records, said);
    };
    serve("demo", DemoWeek, std::size(DemoWeek), "demo on the server");
    serve("colleague", ColleagueWeek, std::size(ColleagueWeek), "colleague");
    return 0;
}

// A developer's look at the diary views: opens Almanor's main window on a
// generated month with about the settings a new installation writes (the day
// from 8 am, a few more list columns), and either stays open or, given an
// output folder, writes a picture of the day, week and month grid and of the
// month list there and ends. Not installed.
//   views_shots [<output folder>]
// Works headless (QT_QPA_PLATFORM=offscreen).
#include <QApplication>
#include <QDir>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "almanor/frmClientDiaryMain.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/modDiary.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

using namespace daybrook;

namespace {

// "Today" in the pictures: a Wednesday, so the week shows its weekend too.
const QDateTime Now(QDate(2024, 3, 13), QTime(10, 20));

const char* const Settings =
    "[calendar]\r\nrows=1\r\ncols=1\r\nGridOrList=0\r\nDayWeekMonth=0\r\nShowCalendar=1\r\n"
    "ShowFileList=1\r\n"
    "[appointments]\r\nWordwrap=1\r\nAutosize=1\r\nAutosizeWidth=0\r\nRowHeightMin=255\r\n"
    "RowHeightMax=750\r\n"
    "[timeslots]\r\nStartTime=1\r\nStopTime=3\r\nnumTimeSlotPerHour=2\r\n"
    "[FileAccess]\r\nDisplayWhere=False\r\nDisplayFileEvents=0\r\n"
    "[ListViewHeadings]\r\nDate=Date\r\nTime=Time\r\ndetails=Details\r\nReference=Reference\r\n"
    "ID=<hide>\r\nLength=Length\r\nActionID=<hide>\r\nContactID=<hide>\r\nUrlID=<hide>\r\n"
    "JobtodoID=<hide>\r\nRemindDate=Remind\r\nRemindTime=At\r\nPriority=<hide>\r\n"
    "Status=<hide>\r\nActionToPerform=<hide>\r\n"
    "[TaskHeadings]\r\ndetails=Details\r\n";

struct Sample {
    int day;
    const char* time;
    const char* length;
    const char* reference;
    const char* details;
    const char* status;
};

// A working month: a weekly meeting, long workshops, calls stacked in one
// slot, private appointments, reminders, and the PC usage of the days.
const Sample Samples[] = {
    {0, "0900", "30", "Meeting", "Team stand-up", ""},
    {0, "0930", "60", "general", "Budget review with finance", ""},
    {0, "0945", "15", "Phone", "Call back the printer supplier", ""},
    {0, "1030", "15", "Phone", "Ring Anna about the lease", ""},
    {0, "1100", "120", "Workshop",
     "Planning workshop for the spring release, room 2 "
     "(bring the printed road map and last quarter's numbers)",
     ""},
    {0, "1300", "60", "", "Lunch with Tom", "Private"},
    {0, "1500", "45", "general", "Interview: junior developer", ""},
    {0, "1600", "30", "Phone", "Weekly call with the Leeds office", ""},
    {0, "0915", "12", "PCFile", "report-march.odt", ""},
    {0, "1010", "25", "PCFile", "budget-2024.ods", ""},
    {0, "1420", "40", "PCFile", "Mail", ""},
};

EventRecord record(const QDate& date, int seq, const Sample& s)
{
    EventRecord r;
    const std::string day = FormatDate(date, "yyyymmdd");
    char id[32];
    std::snprintf(id, sizeof id, "D%s%04d", day.c_str(), seq);
    r.id = id;
    r.DateEvent = day;
    r.TimeEvent = s.time;
    r.length = s.length;
    r.Reference = s.reference;
    r.details = s.details;
    r.status = s.status;
    if (r.Reference == std::string("PCFile")) r.Action = "Usage";
    return r;
}

// Every working day gets the samples, shifted by an hour on some days so
// that the month is not all alike; weekends only a little usage.
std::vector<EventRecord> generateMonth(int year, int month)
{
    std::vector<EventRecord> events;
    const QDate first(year, month, 1);
    for (QDate d = first; d.month() == month; d = d.addDays(1)) {
        int seq = 0;
        const bool weekend = d.dayOfWeek() >= 6;
        for (const Sample& s : Samples) {
            if (weekend && std::string(s.reference) != "PCFile") continue;
            if ((d.day() + int(s.time[1])) % 3 == 0 && std::string(s.reference) != "Meeting")
                continue;
            EventRecord r = record(d, ++seq, s);
            if (d.day() % 4 == 1 && r.TimeEvent[1] < '8') r.TimeEvent[1] = char(r.TimeEvent[1] + 1);
            events.push_back(r);
        }
    }
    // Reminders of every kind around "today".
    for (EventRecord& r : events) {
        if (r.details.rfind("Weekly call", 0) != 0) continue;
        r.DateRemind = r.DateEvent;
        r.TimeRemind = "1545";
    }
    return events;
}

bool shoot(frmClientDiaryMain& window, const QString& file)
{
    QApplication::processEvents();
    return window.grab().save(file);
}

// The period and the kind of view as the View menu sets them, then the
// calendar's date clicked, which loads its month and shows the period.
void choose(frmClientDiaryMain& window, int period, int kind)
{
    const std::int16_t days[3] = {1, 7, 31};
    glbNumDaysToDisplay = days[period];
    checkOnly(window, &DiaryMainWindow::mnuViewType, period, 3);
    checkOnly(window, &DiaryMainWindow::mnuViewTypeDaily, kind, 3);
    window.gridDays()->setVisible(kind == 0);
    window.lstDiary()->setVisible(kind == 1);
    window.MonthView1_DateClick(QDateTime(window.MonthView1()->Value(), QTime(0, 0)));
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid()) return 2;
    setProgramFolder(folder.path().toStdString());
    setProgramName("views_shots");
    setClock(std::make_shared<FixedClock>(Now));
    // Nothing may wait for an answer in a headless run.
    setPrompt(std::make_shared<ScriptedPrompt>());
    const std::string root = folder.path().toStdString();
    glbIniFile = joinPath(root, "daybrook.ini");
    const std::string data = joinPath(root, "data") + "/";
    if (!QDir().mkpath(QString::fromStdString(data)) ||
        !writeFileAtomic(glbIniFile,
                         std::string(Settings) + "[diary]\r\ndataPath=" + data + "\r\n"))
        return 2;
    WriteDefaultColours();
    InitDiaryPaths("");
    std::vector<EventRecord> events = generateMonth(Now.date().year(), Now.date().month());
    if (AddDiaryRecords(events) != std::int32_t(events.size())) return 2;

    frmClientDiaryMain window;
    window.Form_Load();
    window.resize(1400, 860);

    if (argc < 2) {
        choose(window, 1, 0);
        return app.exec();
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    bool ok = true;
    choose(window, 0, 0);
    ok = shoot(window, out + "/day.png") && ok;
    choose(window, 1, 0);
    ok = shoot(window, out + "/week.png") && ok;
    choose(window, 2, 0);
    ok = shoot(window, out + "/month.png") && ok;
    choose(window, 2, 1);
    // Today's rows at the top, where the reminder colours change.
    const auto today = window.lstDiary()->findItems(
        QString::fromStdString(FormatDate(Now.date(), "yyyymmdd")), Qt::MatchExactly, 1);
    if (!today.isEmpty())
        window.lstDiary()->scrollToItem(today.first(), QAbstractItemView::PositionAtTop);
    ok = shoot(window, out + "/list.png") && ok;
    return ok ? 0 : 1;
}

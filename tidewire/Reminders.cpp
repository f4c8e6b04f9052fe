// The reminder check of the toolbar: today's reminders of the current month
// whose time has come, each shown once (reminded.log keeps the ones given).

#include <QApplication>
#include <QElapsedTimer>
#include <QTextEdit>
#include <algorithm>
#include <functional>
#include <vector>

#include "diary_store/MonthTextSearch.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/cFileIO.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Sound.h"
#include "platform/TextConv.h"
#include "tidewire/frmClientDebug.h"
#include "tidewire/frmNetToolbarMain.h"
#include "tidewire/frmStickyNote.h"
#include "tidewire/modDaybrookToolbar.h"

namespace daybrook {

namespace {

constexpr std::uint32_t ReminderColour = 0xFFFF;  // yellow
constexpr qint64 EventsEveryMs = 50;

// Lets window events run during a long scan, but not more often than every
// 50 ms: a month of many thousand lines would otherwise spend its time there.
class EventPump {
public:
    EventPump() { since_.start(); }
    void run()
    {
        if (since_.elapsed() < EventsEveryMs) return;
        QApplication::processEvents();
        since_.restart();
    }

private:
    QElapsedTimer since_;
};

// The way a [reminders] value is taken: its number, 0 when it has none.
long settingNumber(const char* key)
{
    const std::string text = trim(ReadINI(glbIniFile, "reminders", key));
    try {
        return std::stol(text);
    } catch (...) {
        return 0;
    }
}

// " 12": the number as written with the blank of its sign.
std::string numberText(long n)
{
    return n < 0 ? std::to_string(n) : " " + std::to_string(n);
}

bool isFourDigits(const std::string& text)
{
    return text.size() == 4 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::function<void(const std::string&)>& traceSink()
{
    static std::function<void(const std::string&)> sink;
    return sink;
}

void AddDebugLine(const std::string& text)
{
    if (traceSink())
        traceSink()(text);
    else
        AddClientDebugLine(text);
}

}  // namespace

void setReminderTraceSink(std::function<void(const std::string&)> sink)
{
    traceSink() = std::move(sink);
}

bool IsAlreadyReminded(const std::string& path, const std::string& key)
{
    // The file is made by the day's first reminder: until then there is
    // nothing to open, and no error to log.
    if (!fileExists(path)) return false;
    cFileIO file;
    file.init(path);
    file.openFile("INPUT");
    bool found = false;
    while (!found && file.moreData()) found = file.getLine() == key;
    file.closeFile();
    return found;
}

std::int16_t grepReminders(const std::string& find, std::vector<std::string>& lines)
{
    lines.assign(1, std::string());
    if (glbDiaryDatapath.empty()) InitDiaryPaths(glbIniFile);
    const std::string fname = GetDiaryFileNameForDate(clockNow().date());
    EventPump pump;
    std::int16_t count = 0;
    bool full = false;
    // The month comes from the server too: read as any file another program
    // can write, never through a link and never over its cap.
    const ReadStatus status = MonthTextSearch(find).searchFile(fname, [&](std::string_view line) {
        pump.run();
        if (full || isFileUsageRecord(line)) return;
        if (count == INT16_MAX) {
            WriteLog("Error in grepReminders - too many lines fname=" + fname +
                         " diary.dataPath=" + glbDiaryDatapath,
                     0);
            full = true;
            return;
        }
        ++count;
        lines.emplace_back(line);
    });
    if (status != ReadStatus::Ok)
        WriteLog(std::string("Error in grepReminders - ") + skippedMonthReason(status) +
                     " fname=" + fname + " diary.dataPath=" + glbDiaryDatapath,
                 0);
    return count;
}

void ShowReminder(const EventRecord& record, frmNetToolbarMain* form)
{
    const std::string path = joinPath(programFolder(), "reminded.log");
    const std::string key = record.DateEvent + " " + record.TimeEvent + " " + record.details;
    if (IsAlreadyReminded(path, key)) {
        WriteLog("Event '" + key +
                     "' was attempted to be reminded when it has already been acknowledged",
                 3);
        return;
    }
    if (settingNumber("scrollmessage") != 0 && form)
        form->ScrollMessage("Reminder for " + record.TimeRemind + " " + record.details,
                            ReminderColour);
    if (settingNumber("sound") == 1) beep();
    if (settingNumber("popupwindow") == 1) {
        auto* note = new frmStickyNote();
        note->show();
        note->setWindowTitle(QString::fromStdString("Reminder for " + record.TimeEvent));
        note->txtNote->setPlainText(QString::fromStdString(record.details));
        WriteLog("Reminder at " + record.TimeRemind + " = " + record.details, 4);
    }
    WriteLogToFile(path, key, 3, 0);
}

void CheckReminders(frmNetToolbarMain* form)
{
    const std::string today = FormatDate(clockNow().date(), "yyyymmdd");
    std::string last = ReadINI(glbIniFile, "diary", "TimeRemindersLastChecked");
    if (ReadINI(glbIniFile, "diary", "DateRemindersLastChecked") != today) last.clear();
    if (!last.empty() && !isFourDigits(last)) {
        // A time such as "zz" compares above every reminder time and would
        // silence the rest of the day.
        WriteLog("CheckReminders: TimeRemindersLastChecked '" + last +
                     "' is not a time; the check looks back to the start of the day",
                 0);
        last.clear();
    }
    std::vector<std::string> lines;
    const std::int16_t found = grepReminders(today, lines);
    if (gBoolDebugMode)
        AddDebugLine("CheckReminders found " + numberText(found) + " events for this month");
    EventPump pump;
    for (std::int16_t i = 1; i <= found; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        if (trim(line).empty()) continue;
        pump.run();
        EventRecord record;
        ParseRecordLine(line, record);
        if (record.DateRemind != today) continue;
        const QTime t = clockNow().time();
        const std::string now = FormatTimeHHMM(static_cast<std::int16_t>(t.hour()),
                                               static_cast<std::int16_t>(t.minute()));
        if (record.TimeRemind > now) continue;
        if (record.TimeRemind < last) continue;
        ShowReminder(record, form);
        WriteLog("Reminder SHOWN #" + numberText(i) + " = " + line, 0);
    }
    const QDateTime end = clockNow();
    // Kept by the poll, unasked: a write that fails is only logged, and the
    // next check looks again from the older time.
    (void)WriteINI("diary", "TimeRemindersLastChecked",
                   FormatTimeHHMM(static_cast<std::int16_t>(end.time().hour()),
                                  static_cast<std::int16_t>(end.time().minute())),
                   glbIniFile);
    (void)WriteINI("diary", "DateRemindersLastChecked", FormatDate(end.date(), "yyyymmdd"),
                   glbIniFile);
}

bool isFileUsageRecord(std::string_view line)
{
    if (line.size() < 10) return false;
    const std::string unit(1, '\x1f');
    const std::string pattern = toLower(unit + "PCFile" + unit);
    return toLower(std::string(line.substr(9))).find(pattern) != std::string::npos;
}

}  // namespace daybrook

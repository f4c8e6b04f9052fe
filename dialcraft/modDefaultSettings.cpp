/*
 * Fills the shared settings file with defaults. CreateDefaultIni appends a commented template, one
 * heading and its comment lines per section. It then writes a few keys directly and calls the
 * diary, toolbar and colour writers, each of which passes its keys through WriteIniIfMissing. That
 * helper decides by the global force switch and by reading the key back, so the same writers can
 * also top up an existing file with only the keys it lacks. The toolbar's position comes from a
 * width a test can set, before the primary screen is asked. A separate pair of helpers names the
 * hidden file the defaults are built in and removes the temporary and lock files left beside it.
 */
#include "dialcraft/modDefaultSettings.h"

#include <unistd.h>
#include <QGuiApplication>
#include <QScreen>

#include "foundation/cFileIO.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook {

bool glbForceIniWrite = false;

namespace {

// One default as section, key and value; in every use below all three are string literals, so a
// Key owns none of its text.
struct Key {
    const char* section;
    const char* key;
    const char* value;
};

// Writes the defaults in list order, each through WriteIniIfMissing, so the force switch governs
// every one alike.
void writeAll(std::initializer_list<Key> keys)
{
    for (const Key& k : keys) WriteIniIfMissing(k.section, k.key, k.value);
}

// A path in the program's folder joined with '/': for "catalog.exe" it gives programFolder() +
// "/catalog.exe".
std::string inProgramFolder(const char* name)
{
    return programFolder() + "/" + name;
}

// The width a test sets in place of the screen's, kept in a function-local static so it starts at
// 0, meaning none set, and is shared by screenWidthTwips and setScreenWidthTwips.
int& screenWidthSeam()
{
    static int twips = 0;
    return twips;
}

// The dashed line printed above and below the template's title line.
const char* const Rule = ";   ------------------------------------------------------------------";

// A section heading of the template and the comment lines printed under it; the order of Blocks is
// the order the sections appear in the file.
struct Block {
    const char* section;
    std::vector<const char*> comments;
};

const Block Blocks[] = {
    {"[general]",
     {";   The general section includes disk space warings, EXE files to launch, etc"}},
    {"[Network]", {";   The Network section contains entries for the client to find the server"}},
    {"[diary]", {";   The diary section contains entries for the LOCAL datapath"}},
    {"[ClientMain]", {";   This has the form settings for the main Almanor program"}},
    {"[calendar]", {";   This section controls the calendar in the main Diary program"}},
    {"[appointments]",
     {";   This section controls the appointments display in the main Diary program"}},
    {"[timeslots]",
     {";   This section controls the timeslots in grid mode of the main Diary program",
      ";   the starttime values are : 0=7am, 1=8am, 2=9am, etc   (-1=6am, -2=5am )",
      ";   the stoptime  values are : 0=2pm, 1=3pm, 2=4pm, etc   (-1=1pm, -2=12pm )"}},
    {"[FileAccess]",
     {";   This section controls where the FileAccess events are displayed in the main Diary "
      "program"}},
    {"[ListViewHeadings]",
     {";   Which fields are displayed for Events when looking at events in List Mode"}},
    {"[TaskHeadings]", {";   Which fields are displayed for the Tasks"}},
    {"[colour]", {";   Colour settings for the Diary"}},
    {"[display]", {";   Toolbar - screen position of the Toolbar Program (Tidewire)"}},
    {"[intervals]", {";   Toolbar - how often to check for various things (in minutes)"}},
    {"[reminders]", {";   Toolbar - what to do when a reminder occurs"}},
    {"[calendarView]", {";   Toolbar - how to display the Calendar from the toolbar"}},
    {"[frmClipboard]",
     {";   Toolbar - Scrap Paper for Tidewire - where it starts and how big it is"}},
};

// Writes the fifteen column keys of one heading section. "details" always gets "Details"; in the
// event list, Date, Time and Length get their own names as values; every other key gets "<hide>".
// So in TaskHeadings only details is shown, and Date reads "<hide>".
void writeHeadings(const char* section, bool eventList)
{
    const char* keys[15] = {"Date",     "Time",      "details",        "Reference",
                            "ID",       "Length",    "ActionID",       "ContactID",
                            "UrlID",    "JobtodoID", "RemindDate",     "RemindTime",
                            "Priority", "Status",    "ActionToPerform"};
    for (const char* key : keys) {
        const std::string k = key;
        std::string value = "<hide>";
        if (k == "details")
            value = "Details";
        else if (eventList && (k == "Date" || k == "Time" || k == "Length"))
            value = k;
        WriteIniIfMissing(section, k, value);
    }
}

}  // namespace

// The seam wins when positive. The primary screen is asked only when the application object is a
// QGuiApplication, since primaryScreen needs one; a console-only or missing application falls back
// to 1024 pixels.
int screenWidthTwips()
{
    if (screenWidthSeam() > 0) return screenWidthSeam();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const QScreen* s = QGuiApplication::primaryScreen())
            return pixelsToTwips(s->geometry().width());
    return pixelsToTwips(1024);
}

void setScreenWidthTwips(int twips)
{
    screenWidthSeam() = twips;
}

// With the switch off, an existing non-empty value is kept. A key whose value reads back empty
// counts as missing and is filled.
void WriteIniIfMissing(const std::string& section, const std::string& key, const std::string& value)
{
    // A default filled in: a write that fails is only logged.
    if (glbForceIniWrite) (void)WriteINI(section, key, value, glbIniFile);
    if (ReadINI(glbIniFile, section, key).empty()) (void)WriteINI(section, key, value, glbIniFile);
}

std::vector<std::string> defaultIniTemplate()
{
    // The header block: rule, a title line with the program's name and the current time, rule,
    // then the fixed advice lines and blanks. The sections follow in Blocks order.
    std::vector<std::string> lines = {
        Rule,
        ";     daybrook.ini - created by " + programName() + " on " +
            FormatDate(clockNow(), "dd-MMM-yyyy hh:mm:ss"),
        Rule,
        " ",
        ";   This INI file is used by all the Daybrook Products",
        ";   if you have problems editing this file, you can simply delete",
        ";   it and it will be automatically regenerated when you start ",
        ";   Dialcraft.exe",
        "; ",
        " ",
        " ",
    };
    // Each section becomes its heading, its comment lines, then "; " and two blank lines, so a
    // section with one comment line adds five lines and [timeslots], with three, adds seven.
    for (const Block& b : Blocks) {
        lines.emplace_back(b.section);
        for (const char* c : b.comments) lines.emplace_back(c);
        lines.insert(lines.end(), {"; ", " ", " "});
    }
    return lines;
}

bool CreateDefaultIni()
{
    // The switch goes on before anything is written, so every default below replaces whatever
    // value the file already held.
    glbForceIniWrite = true;
    cFileIO file;
    file.init(glbIniFile);
    // A file that refuses one line refuses the rest: one box is enough, and
    // keys written after a broken template would only hide the failure.
    for (const std::string& line : defaultIniTemplate()) {
        if (!file.appendLine(line, false)) {
            WriteLog("CreateDefaultIni - the template could not be written to " + glbIniFile, 0);
            return false;
        }
    }
    // Defaults, as the writers below fill in theirs: a failure is logged.
    (void)WriteINI("Network", "runLocalModeOnly", "0", glbIniFile);
    (void)WriteINI("network", "security", "3", glbIniFile);
    (void)WriteINI("diary", "dataPath", programFolder() + "/", glbIniFile);
    // [general] catalog is written by both the diary and the toolbar writers, with the same value,
    // so their order does not change the result.
    WriteDefaultDiarySettings();
    WriteDefaultToolbarSettings();
    WriteDefaultColourKeys();
    return true;
}

void WriteDefaultDiarySettings()
{
    WriteIniIfMissing("general", "catalog", inProgramFolder("catalog.exe"));
    writeAll({{"ClientMain", "left", "1000"},
              {"ClientMain", "top", "1000"},
              {"ClientMain", "width", "9225"},
              {"ClientMain", "height", "6840"},
              {"calendar", "rows", "1"},
              {"calendar", "cols", "1"},
              {"calendar", "GridOrList", "0"},
              {"calendar", "DayWeekMonth", "0"},
              {"calendar", "ShowCalendar", "1"},
              {"appointments", "Wordwrap", "1"},
              {"appointments", "Autosize", "1"},
              {"appointments", "AutosizeWidth", "0"},
              {"appointments", "RowHeightMin", "255"},
              {"appointments", "RowHeightMax", "750"},
              {"timeslots", "StartTime", "2"},
              {"timeslots", "StopTime", "3"},
              {"timeslots", "numTimeSlotPerHour", "2"},
              {"FileAccess", "EnableFileAccess", "1"},
              {"FileAccess", "FileAccessAutomationMode", "1"},
              {"FileAccess", "DisplayWhere", "False"},
              {"FileAccess", "DisplayFileEvents", "0"}});
    writeHeadings("ListViewHeadings", true);
    writeHeadings("TaskHeadings", false);
}

void WriteDefaultToolbarSettings()
{
    WriteIniIfMissing("display", "TimeFormat", "DDD d-MMM h:mm:ss ampm");
    WriteIniIfMissing("general", "diaryEXE", inProgramFolder("Almanor.exe"));
    WriteIniIfMissing("general", "contactsEXE", inProgramFolder("contacts.exe"));
    WriteIniIfMissing("general", "texteditorEXE", "notepad.exe");
    WriteIniIfMissing("general", "findEXE", inProgramFolder("find.exe"));
    WriteIniIfMissing("general", "catalog", inProgramFolder("catalog.exe"));
    writeAll({{"general", "screensaverEXE", "Blank Screen.scr /S"},
              {"general", "EnableDiskSpaceWarning", "1"},
              {"general", "EnableUsageLogging", "1"},
              {"general", "EnableReminders", "1"},
              {"display", "height", "1005"},
              {"display", "width", "2295"},
              {"display", "top", "0"}});
    // Computed at call time with integer division: a width of 28801 twips gives a left of 14400.
    WriteIniIfMissing("display", "left", std::to_string(screenWidthTwips() / 2));
    writeAll({{"display", "AlwaysOnTop", "1"},
              {"intervals", "tasklist", "60"},
              {"intervals", "minEventTime", "1"},
              {"intervals", "reminders", "5"},
              {"intervals", "diskSpace", "30"},
              {"reminders", "scrollmessage", "1"},
              {"reminders", "sound", "1"},
              {"reminders", "popupwindow", "1"},
              {"display", "ShowInTaskBarOnly", "1"},
              {"calendarView", "fontName", "Arial"},
              {"calendarView", "fontSize", "9"},
              {"calendarView", "showtoday", "1"},
              {"calendarView", "showWeeks", "0"},
              {"calendarView", "top", "100"},
              {"calendarView", "left", "100"},
              {"calendarView", "height", "6000"},
              {"calendarView", "width", "6000"},
              {"general", "NumberOfDisks", "2"},
              {"general", "Disk_1", "C:"},
              {"general", "LowSpaceWarningInMb_1", "100"},
              {"general", "LowSpaceWarningInMb_2", "100"},
              {"general", "Disk_2", "D:"},
              {"reminders", "scrollMessageSeconds", "15"}});
}

void WriteDefaultColourKeys()
{
    // Seven views, each with a _ForeColor and a _BackColor key; the values are written as text
    // exactly as given here.
    writeAll({{"colour", "normal_ForeColor", "0"},
              {"colour", "normal_BackColor", "&HF0F4F4"},
              {"colour", "multi_ForeColor", "0"},
              {"colour", "multi_BackColor", "&HC0C0FF"},
              {"colour", "heading_ForeColor", "0"},
              {"colour", "heading_BackColor", "11518402"},
              {"colour", "weekend_ForeColor", "0"},
              {"colour", "weekend_BackColor", "&HE0E9E9"},
              {"colour", "spanning_ForeColor", "0"},
              {"colour", "spanning_BackColor", "&HC0C0C0"},
              {"colour", "today_ForeColor", "0"},
              {"colour", "today_BackColor", "&HF0F4F4"},
              {"colour", "PCFile_ForeColor", "0"},
              {"colour", "PCFile_BackColor", "&HF0F4F4"}});
}

std::string defaultsFileFor(const std::string& settings)
{
    // For /home/u/daybrook.ini this gives /home/u/.daybrook.ini.defaults; the leading dot makes it
    // a hidden name.
    return joinPath(folderOf(settings), "." + fileNameOf(settings) + ".defaults");
}

void removeDefaultsLeftovers(const std::string& settings)
{
    const std::string fresh = defaultsFileFor(settings);
    const std::string folder = folderOf(settings);
    const std::string lockFile = FileLock::lockFileFor(fresh);
    // The settings writer's temporary files, of the name in any case: the
    // lock file's name is in lower case, so one lock covers them all.
    const std::string tempStart = toLower("." + fileNameOf(fresh) + ".tmp-");
    const auto entries = listFolder(folder);
    // A folder that cannot be listed: nothing is removed.
    if (!entries) return;
    std::vector<std::string> temps;
    bool lockThere = false;
    for (const FolderEntry& e : *entries) {
        if (e.name == fileNameOf(lockFile))
            lockThere = true;
        else if (e.kind == EntryKind::File && !e.link && toLower(e.name).starts_with(tempStart))
            temps.push_back(joinPath(folder, e.name));
    }
    // With nothing to remove the lock is never tried, so a tidy folder costs a single listing.
    if (temps.empty() && !lockThere) return;
    // A writer holds the lock while its temporary file stands: taken here,
    // nobody is writing the defaults, and what stands was left.
    FileLock lock(fresh, 0);
    // The lock is held elsewhere: everything is left for a later run.
    if (!lock.locked()) return;
    for (const std::string& temp : temps) ::unlink(temp.c_str());
    ::unlink(lockFile.c_str());
    // The log line counts only the temporaries; a lone lock file is removed without a log line.
    if (!temps.empty())
        WriteLog("Removed " + std::to_string(temps.size()) +
                     " temporary file(s) an interrupted run left of the default settings in " +
                     folder,
                 0);
}

}  // namespace daybrook

#pragma once

#include <QDateTime>
#include <string>
#include <vector>

namespace daybrook {

// What the version report knows without a window: the programs it lists, the
// settings it shows, and the texts of one program's row.

// One program the report lists: its file as the suite names it ("\Almanor.exe",
// which is "almanor" in the program folder) and what it is.
struct VerscopeProgram {
    const char* file;
    const char* description;
};
// The ten programs, in the order the report lists them.
const std::vector<VerscopeProgram>& verscopePrograms();
// Where a listed program stands: its executable in the program folder.
std::string verscopeProgramFile(const VerscopeProgram& program);

// One setting the window shows: where it is kept and the name shown for it.
struct VerscopeSetting {
    const char* section;
    const char* key;
    const char* title;
};
// The three settings of daybrook.ini, in the order they are shown (after the
// program folder's own row).
const std::vector<VerscopeSetting>& verscopeSettings();

// The settings file the window reads: daybrook.ini of the program folder,
// found without regard to case.
std::string verscopeIniFile();

// The texts of one program's row. A file that is not there gives its name,
// an empty version and the description only: found is false and the date,
// size and path stay empty.
struct ProgramDetails {
    std::string program;  // the file name: the path after its last separator
    std::string version;  // the file version of its version block, or empty
    std::string description;
    bool found = false;
    std::string date;  // last change, local time, "yyyy-mm-dd DDD hh:mm:ss"
    std::string size;  // bytes, "0##,###"
    std::string path;  // the full path
};
ProgramDetails programDetails(const std::string& file, const std::string& comment);

// The report file offered on a save: the program folder's
// "rep-versions-<yyyymmdd>.csv" for the day given.
std::string proposedReportFile(const QDateTime& now);

// The box shown when a double-clicked program cannot be started.
std::string launchFailureText(const std::string& program);

}  // namespace daybrook

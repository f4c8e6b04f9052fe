/*
 * Supplies the window's fixed data and row texts: the listed programs and settings as static
 * tables built on first use, the ini and report file paths under the program folder, and one
 * program's row read from its file. programDetails fills the name, version and description for any
 * path, but the date, size and path only for a file that exists.
 */
#include "utilities/verscope/modVerscope.h"

#include <QFileInfo>

#include "foundation/ProgramStarter.h"
#include "foundation/modConfig.h"
#include "foundation/modSysInfo.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook {

const std::vector<VerscopeProgram>& verscopePrograms()
{
    // Built once on first call and kept for the program's life; each file keeps the suite's
    // leading-backslash form and is passed as is to suiteProgramPath.
    static const std::vector<VerscopeProgram> programs = {
        {"\\Almanor.exe", "Main Almanor"},
        {"\\Tidewire.exe", "Toolbar for Network Client"},
        {"\\Dialcraft.exe", "Config Program for Network Client"},
        {"\\Gatherly.exe", "View others appointments and book meetings"},
        {"\\Traceword.exe", "Tool to get file usage"},
        {"\\spandial.exe", "Tool to perform Date Calculations"},
        {"\\Verscope.exe", "This program - shows version info"},
        {"\\talliant.exe", "Tool to produce Timesheets"},
        {"\\rawmill.exe", "Utility to log PC Usage"},
        {"\\mountel.exe", "Utility to find and map server path"},
    };
    return programs;
}

std::string verscopeProgramFile(const VerscopeProgram& program)
{
    return suiteProgramPath(program.file);
}

const std::vector<VerscopeSetting>& verscopeSettings()
{
    static const std::vector<VerscopeSetting> settings = {
        {"diary", "dataPath", "Local Data Path for Files"},
        {"network", "dataPath", "Network Path for Data Files"},
        {"network", "security", "Security Level [what gets saved to server] (1=low -> 4=all)"},
    };
    return settings;
}

std::string verscopeIniFile()
{
    // The lookup ignores case, so a file spelled Daybrook.INI is still read.
    return resolveFileNoCase(joinPath(programFolder(), "daybrook.ini"));
}

ProgramDetails programDetails(const std::string& file, const std::string& comment)
{
    ProgramDetails row;
    row.program = ExtractFileName(file);
    row.version = GetFileVersionText(file);
    row.description = comment;
    // A program that is not installed has no date to read: its row ends here.
    const QFileInfo info(QString::fromStdString(file));
    if (!info.isFile()) return row;
    // Set only past the file check, so callers can tell a short row from a full one.
    row.found = true;
    row.date = FormatDate(info.lastModified(), "yyyy-mm-dd DDD hh:mm:ss");
    row.size = Format(static_cast<double>(info.size()), "0##,###");
    row.path = file;
    return row;
}

std::string proposedReportFile(const QDateTime& now)
{
    return joinPath(programFolder(), "rep-versions-" + FormatDate(now, "yyyymmdd") + ".csv");
}

std::string launchFailureText(const std::string& program)
{
    // For "Almanor.exe" the box reads "Cant launch the file Almanor.exe", then a line naming the
    // program folder.
    return "Cant launch the file " + program + CRLF + "It may not exist in the directory " +
           programFolder() + CRLF;
}

}  // namespace daybrook

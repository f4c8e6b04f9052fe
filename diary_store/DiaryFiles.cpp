#include "diary_store/modPIM_Interface.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <set>

#include "diary_store/StoreText.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "foundation/modSysInfo.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

std::string withTrailingSlash(std::string path)
{
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

}  // namespace

// The content is written under a temporary name and linked to the real
// name, which fails when it exists.
bool createMonthFile(const std::string& name)
{
    const std::string folder = name.substr(0, name.find_last_of('/') + 1);
    std::string tmpl = folder + "." + fileNameOf(name) + ".new-XXXXXX";
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return false;
    ::fchmod(fd, 0644);
    bool ok = ::write(fd, CRLF.data(), CRLF.size()) == static_cast<ssize_t>(CRLF.size());
    ok = (::fsync(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::link(tmpl.c_str(), name.c_str()) != 0 && errno != EEXIST) {
        // A file system without hard links: an exclusive create does the same.
        int out = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (out >= 0) {
            ok = ::write(out, CRLF.data(), CRLF.size()) == static_cast<ssize_t>(CRLF.size());
            ok = (::close(out) == 0) && ok;
        } else {
            ok = errno == EEXIST;
        }
    }
    ::unlink(tmpl.c_str());
    return ok;
}

namespace {

// Month files of the data folder: names D*.DAT in any case, without the
// memory dump. The "_NET" copies for the server do not end in .dat.
std::vector<std::string> monthFilesInFolder(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return names;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name.size() < 5 || (name[0] != 'D' && name[0] != 'd') ||
            !endsWithNoCase(name, ".dat") || equalsNoCase(name, "D000101.DAT") ||
            name.find("_NET") != std::string::npos)
            continue;
        if (fileExists(joinPath(folder, name))) names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// ---- Data folder and month files -------------------------------------------

void InitDiaryPaths(const std::string& settingsFile)
{
    const std::string file = settingsFile.empty() ? glbIniFile : settingsFile;
    glbDiaryDatapath = nativePath(ReadINI(file, "diary", "dataPath"));
    ValidateDataPath(glbDiaryDatapath);
    if (glbDiaryDatapath.empty()) glbDiaryDatapath = programFolder();
    glbDiaryDatapath = withTrailingSlash(glbDiaryDatapath);
    glbCurrentDiaryFile = GetDiaryFileNameForDate(clockNow().date());
    glbTaskFile = resolveFileNoCase(glbDiaryDatapath + "tasks.dat");
}

void ValidateDataPath(std::string& path)
{
    std::string probe = path;
    int error = 0;
    if (CheckDatapathWritable(probe, &error)) return;
    // A full disk is no wrong folder: asked for another, the user would be
    // offered the program folder, and the diary would look empty once there
    // is room again. The folder stays; writes fail and are told as they come.
    if (isDiskFull(error)) return;

    auto typed = thePrompt().inputBox(
        "Enter the path of any existing Diary files from Corvane Software - if you havent used "
        "this program before click OK to use the applications current directory",
        "Corvane Softwares Diary - Path for Datafiles", programFolder());
    std::string answer = typed ? nativePath(*typed) : std::string();
    if (answer.empty()) answer = programFolder();
    answer = withTrailingSlash(answer);

    probe = answer;
    if (!CheckDatapathWritable(probe)) {
        thePrompt().messageBox("The path you chose does not exist , or is invalid. " + CRLF +
                                   "Please run the config screen again.",
                               PromptButtons::OK, PromptIcon::None, "Path not valid - run Config");
        return;
    }
    // Whether the write stood is read back from the file below, which also
    // catches a value the file holds differently.
    (void)WriteINI("diary", "dataPath", answer, glbIniFile);
    if (ReadINI(glbIniFile, "diary", "dataPath") != trim(answer)) {
        // The settings file refused the folder: fall back to where the older
        // diary kept its files, and to the program folder in the settings.
        const std::string text = "The path '" + answer + "' does not exist, or is invalid";
        WriteLog(text, 0);
        thePrompt().messageBox(text, PromptButtons::OK, PromptIcon::None, "");
        glbDiaryDatapath = FindOldDiaryDataPath();
        // A default filled in after the box above: a failure is in the log.
        (void)WriteINI("diary", "dataPath", programFolder() + "/", glbIniFile);
        return;
    }
    path = answer;
}

std::string FindOldDiaryDataPath()
{
    const std::string folder = programFolder();
    std::string value;
    if (auto oldIni = findFileNoCase(folder, "diary.ini")) {
        WriteLog("Diary INI file found in current directory", 0);
        value = ReadINI(*oldIni, "diary", "dataPath");
    }
    if (value.empty()) {
        if (auto ini = findFileNoCase(folder, "daybrook.ini")) {
            WriteLog("Diary INI file found in " + folder, 0);
            value = ReadINI(*ini, "diary", "dataPath");
        } else {
            auto typed = thePrompt().inputBox(
                "Enter the path where Corvane Software's Quillary is installed. This is so you "
                "can view a files history - ie when it was edited and when you worked on it." +
                    CRLF + "If you dont have the diary installed, press cancel",
                "Path where Corvane Software's Diary is installed", folder);
            std::string answer = typed ? nativePath(*typed) : std::string();
            if (answer.empty()) {
                value = folder;
            } else {
                if (answer.size() > 1 && answer.back() == '/') answer.pop_back();
                value = ReadINI(resolveFileNoCase(joinPath(answer, "daybrook.ini")), "diary",
                                "dataPath");
            }
        }
    }
    value = nativePath(value);
    WriteLog("Diary Files are located in :" + value, 0);
    return value;
}

std::string GetDiaryFileNameForDate(const QDate& date)
{
    const std::string name = resolveFileNoCase(glbDiaryDatapath + monthFileName(date));
    if (!fileExists(name) && !createMonthFile(name)) {
        WriteLog("ErrGetDiaryFileNameForDate: Cant open " + name, 0);
        thePrompt().messageBox(
            "Cant open the file " + name + CRLF + "Make sure another program is not using it",
            PromptButtons::OK, PromptIcon::Critical, "Problem creating datafile");
    }
    return name;
}

std::int32_t CreateDiaryDataFileList(const QDate& fromDate, const QDate& toDate,
                                     std::vector<std::string>& list, bool allFiles)
{
    list.assign(21, std::string());
    const std::vector<std::string> found = monthFilesInFolder(glbDiaryDatapath);
    std::vector<std::string> taken;

    if (allFiles) {
        if (found.empty()) {
            WriteLog("hmmm.. cant seem to find any datafiles - aborting CreateDiaryDataFileList",
                     0);
            return 0;
        }
        taken = found;
    } else {
        const int fromMonth = fromDate.year() * 12 + fromDate.month() - 1;
        const int toMonth = toDate.year() * 12 + toDate.month() - 1;
        if (fromMonth > toMonth) {
            WriteLog("CreateDiaryDataFileList - the range from " + yyyymmdd(fromDate) + " to " +
                         yyyymmdd(toDate) + " runs backwards - no files listed",
                     0);
            return 0;
        }
        if (found.empty()) {
            thePrompt().messageBox("There are no datafiles in the directory " + glbDiaryDatapath,
                                   PromptButtons::OK, PromptIcon::None, "");
            return 0;
        }
        std::set<std::string> wanted;
        for (int m = fromMonth; m <= toMonth; ++m)
            wanted.insert(toUpper(monthFileName(QDate(m / 12, m % 12 + 1, 1))));
        for (const std::string& name : found)
            if (wanted.count(toUpper(name))) taken.push_back(name);
    }

    const auto count = static_cast<std::int32_t>(taken.size());
    list.assign(static_cast<std::size_t>(count) + 2, std::string());
    for (std::int32_t i = 0; i < count; ++i)
        list[static_cast<std::size_t>(i) + 1] = joinPath(glbDiaryDatapath, taken[i]);
    return count;
}

}  // namespace daybrook

#include "foundation/clsPath.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstring>

#include "foundation/clsArray.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

void showOK(const std::string& text)
{
    thePrompt().messageBox(text, PromptButtons::OK, PromptIcon::None, {});
}

// The folder's entries in the order the file system lists them. Names that
// begin with a dot are the hidden entries of this platform and are left out,
// as the original listing left out hidden files (and "." and "..").
template <typename Visit>
bool listVisibleEntries(const std::string& folder, Visit visit)
{
    const auto entries = listFolder(nativePath(folder));
    if (!entries) {
        WriteLog(
            "clsPath - cannot list the folder " + folder + CRLF + "Err = " + std::strerror(errno),
            0);
        return false;
    }
    for (const FolderEntry& entry : *entries)
        if (entry.name[0] != '.') visit(entry.name, entry.kind);
    return true;
}

}  // namespace

std::int16_t clsPath::deleteAllFiles(const std::string& filespec)
{
    return 0;
}

void clsPath::createSubDir(const std::string& subdir) {}

std::string clsPath::getFullName(bool addTrailingSlash)
{
    if (path_.empty()) {
        showOK("The path hasnt been initialised yet (you havent told me the name!)");
        return {};
    }
    return addTrailingSlash ? path_ + "/" : path_;
}

void clsPath::init(const std::string& par, const std::string& nme, bool createIfNotThere)
{
    // Nothing in the suite calls this; given a name it means the folder of
    // that name below the parent, otherwise the path already held.
    if (!trim(nme).empty()) {
        std::string parent = trim(par);
        while (!parent.empty() && isSeparator(parent.back())) parent.pop_back();
        path_ = parent + "/" + trim(nme);
    }
    const std::string full = getFullName(false);
    if (full.empty()) return;
    struct stat st {};
    if (::stat(nativePath(full).c_str(), &st) != 0 && errno != ENOENT && errno != ENOTDIR) {
        showOK("Cant initialise the path " + nme + CRLF + "under the parent " + par + CRLF + CRLF +
               "Err = " + std::strerror(errno));
        return;
    }
    if (!Exists() && createIfNotThere) CreateFullDirectory();
    path_ = getFullName(false);
}

void clsPath::initFull(std::string& pth, bool createIfNotThere)
{
    pth = trim(pth);
    if (!pth.empty() && isSeparator(pth.back())) pth.pop_back();
    path_ = pth;
    if (createIfNotThere && !Exists() && !MakePathAux(path_))
        showOK("Cant initialise the FULL path " + CRLF + path_ + CRLF + CRLF +
               "Err = " + lastError_);
}

std::string clsPath::ExtractParent(const std::string& pth) const
{
    for (std::size_t i = pth.size(); i > 0; --i)
        if (isSeparator(pth[i - 1])) return pth.substr(0, i);
    return {};
}

bool clsPath::CreateFullDirectory()
{
    const std::string full = getFullName(false);
    if (full.empty()) return false;
    if (MakePathAux(full)) return true;
    showOK("CreateFullDirectory : Error creating the full directory" + CRLF +
           "Err = " + lastError_);
    return false;
}

bool clsPath::MakePathAux(const std::string& strDirName)
{
    // Each level below the first is created when it is not there yet; the
    // first is the root (or, for a relative path, the folder it starts from).
    // The current folder of the process is left alone.
    std::string dir = nativePath(strDirName);
    if (dir.empty() || dir.back() != '/') dir += '/';
    lastError_.clear();
    const auto first = dir.find('/');
    for (auto k = dir.find('/', first + 1); k != std::string::npos; k = dir.find('/', k + 1)) {
        const std::string level = dir.substr(0, k);
        if (!folderExists(level) && ::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST)
            lastError_ = std::strerror(errno);
    }
    // A level that could not be made is a failure, not a success.
    if (folderExists(dir)) return true;
    if (lastError_.empty()) lastError_ = std::strerror(ENOENT);
    return false;
}

bool clsPath::Exists()
{
    const std::string full = getFullName(true);
    return !full.empty() && folderExists(nativePath(full));
}

QDateTime clsPath::dateCreated()
{
    const std::string full = getFullName(false);
    struct stat st {};
    if (full.empty() || ::stat(nativePath(full).c_str(), &st) != 0) {
        if (!full.empty())
            WriteLog("clsPath - cannot read the date of " + full + CRLF +
                         "Err = " + std::strerror(errno),
                     0);
        dateCreated_ = QDateTime();
        return dateCreated_;
    }
    dateCreated_ = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(st.st_mtim.tv_sec) * 1000 +
                                                  st.st_mtim.tv_nsec / 1000000);
    return dateCreated_;
}

std::int32_t clsPath::GetListOFiles(clsArray& arr)
{
    return listInto(arr, true);
}

std::int32_t clsPath::GetListOfSubDirectories(clsArray& arr)
{
    return listInto(arr, false);
}

std::int32_t clsPath::listInto(clsArray& arr, bool filesOnly)
{
    std::int32_t size = 99;
    arr.init(size);
    const std::string folder = getFullName(true);
    if (folder.empty()) return 0;
    std::int32_t added = 0;
    listVisibleEntries(folder, [&](const std::string& name, EntryKind kind) {
        if (filesOnly) {
            if (kind != EntryKind::File) return;
            arr.Add(folder + name, 1);
        } else {
            // Files take a place in the list of sub-folders too, as an empty item.
            const bool isFolder = kind == EntryKind::Folder || kind == EntryKind::LinkToFolder;
            arr.Add(isFolder ? name : std::string(), 1);
        }
        ++added;
    });
    return added;
}

}  // namespace daybrook

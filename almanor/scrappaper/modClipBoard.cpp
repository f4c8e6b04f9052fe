/*
 * Keeps the tab list in four parallel globals (the count, captions, page files and states) and
 * moves it between them, the tab strip and the "[TabDefinitions]" section of scratch.ini, one
 * "caption,file,state" line per tab. Loading reads that section and falls back to three default
 * tabs when there is no file. Saving takes the captions from the strip, locks the file, reads it
 * again and merges it with what this window read and changed, so that changes made by the other
 * program's window survive. Page files are written through writePageOver, which uses the same kind
 * of lock to check that a file still holds what was read. Failures are logged, and at program end
 * a page that cannot be kept is appended to a rescue file.
 */
#include "almanor/scrappaper/modClipBoard.h"

#include <QStandardPaths>
#include <QTabBar>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "foundation/modString.h"
#include "platform/Append.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

// clearTabs, pushTab and removeTabEntry change all four together, so index i is the same tab in
// each list, and tab n of the window is index n - 1.
std::int16_t glbTotalClipboardTabs = 0;
std::vector<std::string> glbClipboardTabNames;
std::vector<std::string> glbClipboardTabFiles;
std::vector<std::string> glbClipboardTabStates;
std::string glbScratchIniFile;

namespace {

const char* const SectionLine = "[TabDefinitions]";
const char* const FreeState = "FREE";
// The size of the field buffer for one line; only the first three fields are used.
constexpr std::size_t FieldsPerLine = 10;

// Set when the tab list could not be read whole: writing the part that was
// read would lose the user's other tabs.
bool tabListPartial = false;

void clearTabs()
{
    glbTotalClipboardTabs = 0;
    glbClipboardTabNames.clear();
    glbClipboardTabFiles.clear();
    glbClipboardTabStates.clear();
}

void pushTab(const std::string& caption, const std::string& file, const std::string& state)
{
    glbClipboardTabNames.push_back(caption);
    glbClipboardTabFiles.push_back(file);
    glbClipboardTabStates.push_back(state);
    ++glbTotalClipboardTabs;
}

// First use: three tabs, "Scratch Pad 1" to "Scratch Pad 3", with the files ~scratchpad001.tmp to
// ~scratchpad003.tmp in the program folder, all FREE.
void setDefaultTabs()
{
    clearTabs();
    for (int n = 1; n <= 3; ++n)
        pushTab("Scratch Pad " + std::to_string(n),
                joinPath(programFolder(), "~scratchpad00" + std::to_string(n) + ".tmp"), FreeState);
}

void reportReadError(const std::string& path, const std::string& description)
{
    const std::string message = "Error reading the Clipboard tab settings from the file '" + path +
                                "'" + "\r\n" + description;
    WriteLog(message, 0);
    thePrompt().messageBox(message, PromptButtons::OK, PromptIcon::None, {});
}

std::string pathKey(const std::string& path)
{
    // Purely lexical, with no disk access: "a/./b" and "a/b" give the same key, while two
    // spellings that only the disk would equate give different keys.
    return std::filesystem::path(path).lexically_normal().string();
}

bool samePath(const std::string& a, const std::string& b)
{
    return pathKey(a) == pathKey(b);
}

// Whether anything stands at a path, a dangling link included.
bool standsOnDisk(const std::string& path)
{
    std::error_code ec;
    // symlink_status does not follow a link, so a link to nothing still counts as taken.
    const auto type = std::filesystem::symlink_status(path, ec).type();
    return type != std::filesystem::file_type::not_found &&
           type != std::filesystem::file_type::none;
}

// The tab list as a file holds it, read without a word to anyone: the
// window's opening reports what went wrong, a save only declines to write.
struct TabListRead {
    enum Status { Ok, Missing, Failed, Overflow } status = Ok;
    int error = 0;
    std::vector<ClipboardTab> tabs;  // those read before a failure too
};

TabListRead readTabList(const std::string& path)
{
    TabListRead read;
    std::error_code ec;
    // Missing only when exists answers no without error; a failure to look counts as present, and
    // the read that follows then reports it.
    if (!std::filesystem::exists(path, ec) && !ec) {
        read.status = TabListRead::Missing;
        return read;
    }
    // Cleared so that a leftover errno is not reported; a directory gives EISDIR, and a failure
    // that leaves errno unset gives EIO.
    errno = 0;
    const std::optional<std::string> bytes = readFileBytes(path);
    if (!bytes) {
        read.status = TabListRead::Failed;
        read.error = folderExists(path) ? EISDIR : (errno ? errno : EIO);
        return read;
    }
    bool inSection = false;
    std::vector<std::string> fields(FieldsPerLine);
    // Lines up to and including the section header are skipped, because inSection is set only
    // after the header's own line is looked at. Blank lines and lines with an empty first field
    // are skipped everywhere.
    for (std::string_view view : splitLines(*bytes)) {
        const std::string line(view);
        splitTextIntoFields(fields, line, 0, ',');
        const std::string caption = trim(fields[0]);
        if (inSection && !caption.empty()) {
            // Example: with MaxClipboardTabs entries already read, one more gives Overflow, and
            // the entries read so far are kept.
            if (read.tabs.size() == static_cast<std::size_t>(MaxClipboardTabs)) {
                read.status = TabListRead::Overflow;
                return read;
            }
            const std::string state = trim(fields[2]);
            // Example: "Notes, ~tab4.tmp ,LOCKED," gives "Notes", "~tab4.tmp" and "LOCKED"; an
            // empty state field gives FREE.
            read.tabs.push_back({caption, trim(fields[1]), state.empty() ? FreeState : state});
        }
        if (line == SectionLine) inSection = true;
    }
    return read;
}

}  // namespace

void LoadTabDefinitions(const std::string& path)
{
    tabListPartial = false;
    const TabListRead read = readTabList(path);
    // No file means first use: the default tabs, with saves allowed.
    if (read.status == TabListRead::Missing) {
        setDefaultTabs();
        return;
    }
    clearTabs();
    // On failure or overflow the tabs read so far are still shown, but saves are refused so the
    // file keeps the rest.
    for (const ClipboardTab& tab : read.tabs) pushTab(tab.caption, tab.file, tab.state);
    if (read.status == TabListRead::Failed) {
        reportReadError(path, std::strerror(read.error));
        tabListPartial = true;
    } else if (read.status == TabListRead::Overflow) {
        reportReadError(path, "Overflow");
        tabListPartial = true;
    }
}

std::vector<ClipboardTab> tabsInLists()
{
    std::vector<ClipboardTab> tabs;
    // Bounded by the shortest list, because SaveTabDefinitions resizes the captions to the strip's
    // count.
    const std::size_t count = std::min(
        {glbClipboardTabNames.size(), glbClipboardTabFiles.size(), glbClipboardTabStates.size()});
    tabs.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        tabs.push_back(
            {glbClipboardTabNames[i], glbClipboardTabFiles[i], glbClipboardTabStates[i]});
    return tabs;
}

void ShowTabs(QTabBar* strip)
{
    while (strip->count() > 0) strip->removeTab(strip->count() - 1);
    for (int i = 0; i < glbTotalClipboardTabs; ++i)
        strip->addTab(toDisplay(glbClipboardTabNames[static_cast<std::size_t>(i)]));
}

std::string tabDefinitionsText(const std::vector<ClipboardTab>& tabs)
{
    std::string text = "; SCRATCH.INI created by " + programName() + " on " +
                       FormatDate(clockNow(), "DDD,dd-MMM-yyyy hh:mm:ss") + "\r\n";
    text += "\r\n";
    text += std::string(SectionLine) + "\r\n";
    text += "\r\n";
    // The state is always written as FREE, whatever was read; captionForStrip keeps commas and
    // line breaks out of captions.
    for (const ClipboardTab& tab : tabs) text += tab.caption + "," + tab.file + ",FREE,\r\n";
    return text;
}

std::vector<ClipboardTab> mergeTabLists(const std::vector<ClipboardTab>& asRead,
                                        const std::vector<ClipboardTab>& mine,
                                        const std::vector<ClipboardTab>& now,
                                        const std::vector<std::string>& pagesWritten)
{
    // Tabs are matched by their page file's key, since captions can change on either side. asRead
    // is this window's baseline, mine its lists now, and now the file as it stands under the lock.
    std::unordered_map<std::string, const ClipboardTab*> read;
    for (const ClipboardTab& tab : asRead) read.emplace(pathKey(tab.file), &tab);
    std::unordered_map<std::string, const ClipboardTab*> shown;
    for (const ClipboardTab& tab : mine) shown.emplace(pathKey(tab.file), &tab);
    std::unordered_set<std::string> written;
    for (const std::string& file : pagesWritten) written.insert(pathKey(file));

    std::vector<ClipboardTab> merged;
    merged.reserve(now.size() + mine.size());
    std::unordered_set<std::string> kept;
    for (const ClipboardTab& tab : now) {
        const std::string key = pathKey(tab.file);
        const auto wasRead = read.find(key);
        const auto isShown = shown.find(key);
        if (wasRead != read.end() && isShown == shown.end()) continue;  // removed here
        ClipboardTab entry = tab;
        // A rename here wins over the file's caption; otherwise the caption in the file, which may
        // hold the other window's rename, stays. isShown is valid here because the line before
        // skipped the case where it was not.
        if (wasRead != read.end() && isShown->second->caption != wasRead->second->caption)
            entry.caption = isShown->second->caption;
        merged.push_back(std::move(entry));
        kept.insert(key);
    }
    for (const ClipboardTab& tab : mine) {
        const std::string key = pathKey(tab.file);
        if (kept.contains(key)) continue;
        // A tab new in this window is added. A tab read earlier but gone from the file, because
        // the other window removed it, comes back only if this window wrote its page since.
        // Example: asRead {A,B}, mine {A,C}, now {A,B,D} gives {A,D,C}.
        if (!read.contains(key) || written.contains(key)) {
            merged.push_back(tab);
            kept.insert(key);
        }
    }
    return merged;
}

bool SaveTabDefinitions(const std::string& path, const QTabBar* strip,
                        const std::vector<ClipboardTab>& asRead,
                        const std::vector<std::string>& pagesWritten)
{
    const auto tabs = static_cast<std::size_t>(strip->count());
    // Grown first so every strip caption has a place, then cut to the strip's count. This runs
    // even when nothing is written.
    glbClipboardTabNames.resize(std::max(glbClipboardTabNames.size(), tabs));
    for (std::size_t i = 0; i < tabs; ++i)
        glbClipboardTabNames[i] = captionForStrip(fromTyped(strip->tabText(static_cast<int>(i))));
    glbClipboardTabNames.resize(tabs);
    if (tabListPartial) {
        WriteLog("The scrap-paper tab list " + path +
                     " was not read whole and is kept as it is; changes to the tabs are not saved",
                 0);
        return false;
    }
    // The other program's window may write the list at the same moment.
    FileLock lock(path);
    if (!lock.locked()) {
        WriteLog("Could not lock the scrap-paper tab list " + path +
                     "; changes to the tabs are not saved",
                 0);
        return false;
    }
    const TabListRead now = readTabList(path);
    std::vector<ClipboardTab> merged;
    // No file now: this window's list is written as it stands.
    if (now.status == TabListRead::Missing) {
        merged = tabsInLists();
    } else if (now.status == TabListRead::Ok) {
        merged = mergeTabLists(asRead, tabsInLists(), now.tabs, pagesWritten);
    } else {
        WriteLog("The scrap-paper tab list " + path +
                     " cannot be read whole now and is kept as it is; changes to the tabs are "
                     "not saved",
                 0);
        return false;
    }
    // Written in one step, so the other window never reads a half-written list.
    if (writeFileAtomic(path, tabDefinitionsText(merged))) return true;
    WriteLog("Could not write the scrap-paper tab list " + path, 0);
    return false;
}

std::string pageFileForNewTab()
{
    // Starts one past the tab count and counts up past names that stand on disk or in the lists;
    // e.g. with 3 tabs and ~tab4.tmp on disk it gives ~tab5.tmp.
    for (int n = glbTotalClipboardTabs + 1;; ++n) {
        const std::string file = joinPath(programFolder(), "~tab" + Str(n) + ".tmp");
        bool used = standsOnDisk(file);
        for (const std::string& taken : glbClipboardTabFiles) used = used || samePath(taken, file);
        if (!used) return file;
    }
}

bool addTabEntry(const std::string& caption)
{
    if (glbTotalClipboardTabs >= MaxClipboardTabs) {
        WriteLog("No room for another scrap-paper tab", 0);
        return false;
    }
    // A name the other program's window took between the look and the create
    // is passed over; one that cannot be made for another reason is kept, and
    // saving its page reports that.
    for (int tries = 0; tries < 100; ++tries) {
        const std::string file = pageFileForNewTab();
        // The exclusive write creates the empty file only where nothing stands. On EEXIST the next
        // pass skips that name, since it now stands on disk.
        if (writeFileExclusive(file, "") || errno != EEXIST) {
            pushTab(caption, file, FreeState);
            return true;
        }
    }
    WriteLog("No free page file for another scrap-paper tab", 0);
    return false;
}

void removeTabEntry(int n)
{
    // Numbers outside 1..count change nothing. The page file stays on disk.
    if (n < 1 || n > glbTotalClipboardTabs) return;
    const auto at = static_cast<std::ptrdiff_t>(n - 1);
    glbClipboardTabNames.erase(glbClipboardTabNames.begin() + at);
    glbClipboardTabFiles.erase(glbClipboardTabFiles.begin() + at);
    glbClipboardTabStates.erase(glbClipboardTabStates.begin() + at);
    --glbTotalClipboardTabs;
}

std::string captionForStrip(std::string caption)
{
    // Commas split the fields of a line in the tab list and line breaks split its lines, so both
    // become spaces: "a,b" gives "a b".
    for (char& c : caption)
        if (c == ',' || c == '\r' || c == '\n') c = ' ';
    return caption;
}

PageBackground pageBackgroundFor(const std::string& state)
{
    // Anything else, an empty state included, leaves the colour as it is.
    if (state == "FREE") return PageBackground::PaleYellow;
    if (state == "LOCKED") return PageBackground::ButtonFace;
    if (state == "APPEND") return PageBackground::White;
    return PageBackground::Keep;
}

std::optional<std::string> readPage(const std::string& path)
{
    return readFileBytes(path);
}

void reportPageNotSaved(const std::string& path)
{
    const std::string message = "The scrap paper could not be saved to the file '" + path + "'.";
    WriteLog("Could not save the scrap-paper page " + path, 0);
    thePrompt().messageBox(message, PromptButtons::OK, PromptIcon::Warning, {});
}

PageWrite writePageOver(const std::string& path, const std::string& text,
                        const std::optional<std::string>& asRead)
{
    // The other program's window may save the same page at the same moment.
    FileLock lock(path);
    if (!lock.locked()) return PageWrite::Failed;
    const std::optional<std::string> now = readPage(path);
    // The file already holds this text, so nothing needs writing.
    if (now == text) return PageWrite::Written;
    // The file differs from the last read, including a file that appeared or vanished meanwhile.
    // Example: read "x", file now "y", text "z" gives SavedElsewhere, and the file keeps "y".
    if (now != asRead) return PageWrite::SavedElsewhere;
    return writeFileAtomic(path, text) ? PageWrite::Written : PageWrite::Failed;
}

std::string captionForCopy(const std::string& caption)
{
    std::string program = programName();
    return captionForStrip(caption + " (" + MakeProperCase(program) + "'s copy)");
}

std::string rescueFilePath()
{
    // The user's shared data location, in a "daybrook" folder.
    const std::string data =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
    return joinPath(joinPath(data, "daybrook"), "scrappaper-rescued.txt");
}

bool rescuePage(const std::string& path, const std::string& text)
{
    const std::string rescue = rescueFilePath();
    std::error_code ec;
    // A failure to make the folder is not checked here; the append then fails and is logged.
    std::filesystem::create_directories(folderOf(rescue), ec);
    // Each rescued page is appended after a heading line with its file and the time, so earlier
    // rescues stay.
    const std::string entry = "----- " + path + " at " +
                              FormatDate(clockNow(), "yyyy-mm-dd hh:mm:ss") + "\r\n" + text +
                              "\r\n";
    if (appendToFile(rescue, entry)) {
        WriteLog("Scrap-paper page " + path + " could not be saved; its text went to " + rescue, 0);
        return true;
    }
    WriteLog("Scrap-paper page " + path + " could not be saved nor rescued to " + rescue, 0);
    return false;
}

std::string welcomeText()
{
    // Lines end in CR LF, as pageText gives them, so welcomeUntouched can compare the box with
    // this text directly.
    return "Welcome to the Clipboard!\r\n"
           "\r\n"
           "This is a simple way to jot down notes without having to save\r\n"
           "them as files, and choose directories.\r\n"
           "Just type some stuff, or paste, or drag and drop from another\r\n"
           "application and the notes stay there until you delete them!\r\n"
           "\r\n"
           "You can add extra tabs and rename them, by right-clicking on\r\n"
           "any of the tabs.\r\n";
}

}  // namespace daybrook

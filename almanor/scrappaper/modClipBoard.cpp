#include "almanor/scrappaper/modClipBoard.h"

#include <QStandardPaths>
#include <QTabBar>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Append.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

std::int16_t glbTotalClipboardTabs = 0;
std::vector<std::string> glbClipboardTabNames;
std::vector<std::string> glbClipboardTabFiles;
std::vector<std::string> glbClipboardTabStates;
std::string glbScratchIniFile;

namespace {

const char* const SectionLine = "[TabDefinitions]";
const char* const FreeState = "FREE";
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

bool samePath(const std::string& a, const std::string& b)
{
    return std::filesystem::path(a).lexically_normal() ==
           std::filesystem::path(b).lexically_normal();
}

}  // namespace

void LoadTabDefinitions(const std::string& path)
{
    tabListPartial = false;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && !ec) {
        setDefaultTabs();
        return;
    }
    clearTabs();
    errno = 0;
    const std::optional<std::string> bytes = readFileBytes(path);
    if (!bytes) {
        const int err = folderExists(path) ? EISDIR : (errno ? errno : EIO);
        reportReadError(path, std::strerror(err));
        tabListPartial = true;
        return;
    }
    bool inSection = false;
    std::vector<std::string> fields(FieldsPerLine);
    for (std::string_view view : splitLines(*bytes)) {
        const std::string line(view);
        splitTextIntoFields(fields, line, 0, ',');
        const std::string caption = trim(fields[0]);
        if (inSection && !caption.empty()) {
            if (glbTotalClipboardTabs == MaxClipboardTabs) {
                reportReadError(path, "Overflow");
                tabListPartial = true;
                return;
            }
            const std::string state = trim(fields[2]);
            pushTab(caption, trim(fields[1]), state.empty() ? FreeState : state);
        }
        if (line == SectionLine) inSection = true;
    }
}

void ShowTabs(QTabBar* strip)
{
    while (strip->count() > 0) strip->removeTab(strip->count() - 1);
    for (int i = 0; i < glbTotalClipboardTabs; ++i)
        strip->addTab(toDisplay(glbClipboardTabNames[static_cast<std::size_t>(i)]));
}

std::string tabDefinitionsText()
{
    std::string text = "; SCRATCH.INI created by " + programName() + " on " +
                       FormatDate(clockNow(), "DDD,dd-MMM-yyyy hh:mm:ss") + "\r\n";
    text += "\r\n";
    text += std::string(SectionLine) + "\r\n";
    text += "\r\n";
    for (std::size_t i = 0; i < glbClipboardTabNames.size() && i < glbClipboardTabFiles.size(); ++i)
        text += glbClipboardTabNames[i] + "," + glbClipboardTabFiles[i] + ",FREE,\r\n";
    return text;
}

bool SaveTabDefinitions(const std::string& path, const QTabBar* strip)
{
    const auto tabs = static_cast<std::size_t>(strip->count());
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
    if (writeFileAtomic(path, tabDefinitionsText())) return true;
    WriteLog("Could not write the scrap-paper tab list " + path, 0);
    return false;
}

std::string pageFileForNewTab()
{
    for (int n = glbTotalClipboardTabs + 1;; ++n) {
        const std::string file = joinPath(programFolder(), "~tab" + Str(n) + ".tmp");
        bool used = false;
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
    const std::string file = pageFileForNewTab();
    pushTab(caption, file, FreeState);
    return true;
}

void removeTabEntry(int n)
{
    if (n < 1 || n > glbTotalClipboardTabs) return;
    const auto at = static_cast<std::ptrdiff_t>(n - 1);
    glbClipboardTabNames.erase(glbClipboardTabNames.begin() + at);
    glbClipboardTabFiles.erase(glbClipboardTabFiles.begin() + at);
    glbClipboardTabStates.erase(glbClipboardTabStates.begin() + at);
    --glbTotalClipboardTabs;
}

std::string captionForStrip(std::string caption)
{
    for (char& c : caption)
        if (c == ',' || c == '\r' || c == '\n') c = ' ';
    return caption;
}

PageBackground pageBackgroundFor(const std::string& state)
{
    if (state == "FREE") return PageBackground::PaleYellow;
    if (state == "LOCKED") return PageBackground::ButtonFace;
    if (state == "APPEND") return PageBackground::White;
    return PageBackground::Keep;
}

std::optional<std::string> readPage(const std::string& path)
{
    return readFileBytes(path);
}

bool savePage(const std::string& path, const std::string& text)
{
    if (writeFileAtomic(path, text)) return true;
    const std::string message = "The scrap paper could not be saved to the file '" + path + "'.";
    WriteLog("Could not save the scrap-paper page " + path, 0);
    thePrompt().messageBox(message, PromptButtons::OK, PromptIcon::Warning, {});
    return false;
}

std::string rescueFilePath()
{
    const std::string data =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
    return joinPath(joinPath(data, "daybrook"), "scrappaper-rescued.txt");
}

bool rescuePage(const std::string& path, const std::string& text)
{
    const std::string rescue = rescueFilePath();
    std::error_code ec;
    std::filesystem::create_directories(folderOf(rescue), ec);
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

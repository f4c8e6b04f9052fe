#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QTabBar;

namespace daybrook {

// The list of scrap-paper pages: for every tab its caption, the file holding
// its page and its state. Entry i - 1 of each list belongs to tab i of the
// window's strip; the three lists always have glbTotalClipboardTabs entries.
extern std::int16_t glbTotalClipboardTabs;
extern std::vector<std::string> glbClipboardTabNames;
extern std::vector<std::string> glbClipboardTabFiles;
extern std::vector<std::string> glbClipboardTabStates;
// scratch.ini in the program folder; set when the window opens.
extern std::string glbScratchIniFile;

constexpr std::int16_t MaxClipboardTabs = 32767;

// The tab list from scratch.ini, or the three default pages when there is no
// such file. A file that cannot be read, or a 32,768th tab, is logged and
// shown; the tabs read until then stay.
void LoadTabDefinitions(const std::string& path);
// Empties the strip and adds one tab per entry, in order.
void ShowTabs(QTabBar* strip);
// Takes the captions from the strip into the list, then writes the file
// whole; false (with a log line) when it could not be written, the old file
// then staying as it was. A file the last load could not read whole is
// never written.
bool SaveTabDefinitions(const std::string& path, const QTabBar* strip);
// The file's bytes as SaveTabDefinitions writes them from the lists.
std::string tabDefinitionsText();

// The file of a new last tab: "~tab" + Str(N) + ".tmp" in the program folder,
// with the smallest N from the new count on that no tab uses yet.
std::string pageFileForNewTab();
// A new last entry with that file and the state "FREE"; false when the list
// is full.
bool addTabEntry(const std::string& caption);
// Takes tab n (from 1) out of the lists; its page file stays on disk.
void removeTabEntry(int n);

// A caption as the strip may hold it: the file has no quoting, so commas and
// line breaks become blanks.
std::string captionForStrip(std::string caption);

// How a tab's state colours its page.
enum class PageBackground { Keep, PaleYellow, ButtonFace, White };
PageBackground pageBackgroundFor(const std::string& state);

// A page's text as stored; nothing when the file is missing or unreadable.
std::optional<std::string> readPage(const std::string& path);
// Writes a page whole; a failure is logged and shown, and false.
bool savePage(const std::string& path, const std::string& text);
// When a page cannot be saved as the program ends, its text goes to the
// rescue file in the user's data folder, with a log line; false when even
// that failed.
bool rescuePage(const std::string& path, const std::string& text);
std::string rescueFilePath();

// The text of the first page on first use.
std::string welcomeText();

}  // namespace daybrook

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

// One tab as the list file holds it.
struct ClipboardTab {
    std::string caption;
    std::string file;
    std::string state;
    bool operator==(const ClipboardTab&) const = default;
};
// The tabs the three lists hold now, in order.
std::vector<ClipboardTab> tabsInLists();

// The tab list from scratch.ini, or the three default pages when there is no
// such file. A file that cannot be read, or a 32,768th tab, is logged and
// shown; the tabs read until then stay.
void LoadTabDefinitions(const std::string& path);
// Empties the strip and adds one tab per entry, in order.
void ShowTabs(QTabBar* strip);
// Takes the captions from the strip into the list, then writes the file
// whole as it stands now with this window's own changes since it read
// asRead (see mergeTabLists), under the file's lock, so a tab another
// program's window added, renamed or removed meanwhile stays so. False
// (with a log line) when it could not be written, the old file then staying
// as it was. A file the last load could not read whole, or that cannot be
// read whole now, is never written.
bool SaveTabDefinitions(const std::string& path, const QTabBar* strip,
                        const std::vector<ClipboardTab>& asRead,
                        const std::vector<std::string>& pagesWritten);
// The list in the file now (now) with one window's changes since it read
// asRead: the tabs it removed are left out, the ones it renamed take its
// caption, and the ones it added follow at the end. A tab it still shows
// whose page it wrote (pagesWritten) stays even when another window
// removed it, so a text typed here never ends in a file no tab shows.
// Tabs are told apart by their page files.
std::vector<ClipboardTab> mergeTabLists(const std::vector<ClipboardTab>& asRead,
                                        const std::vector<ClipboardTab>& mine,
                                        const std::vector<ClipboardTab>& now,
                                        const std::vector<std::string>& pagesWritten);
// The file's bytes as SaveTabDefinitions writes them.
std::string tabDefinitionsText(const std::vector<ClipboardTab>& tabs);

// The file of a new last tab: "~tab" + Str(N) + ".tmp" in the program folder,
// with the smallest N from the new count on that no tab uses yet and where
// nothing stands on disk (another program's window may show a tab on it).
std::string pageFileForNewTab();
// A new last entry with that file and the state "FREE"; false when the list
// is full. The file is made at once, empty, by an exclusive create, so the
// other program's window cannot take the same name for a tab of its own.
// A new page's file therefore never holds an old text.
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
// Logs and shows that a page could not be written.
void reportPageNotSaved(const std::string& path);

// How writing a page back went.
enum class PageWrite { Written, Failed, SavedElsewhere };
// Writes a page whole under its file's lock, unless another program's
// window saved the file since this one read it (it no longer holds asRead,
// nothing standing for a missing or unreadable file): then nothing is
// written and the answer is SavedElsewhere. A file that already holds the
// text is left as it is. Failures are neither logged nor shown.
PageWrite writePageOver(const std::string& path, const std::string& text,
                        const std::optional<std::string>& asRead);
// The caption of the tab that keeps this program's text of a page another
// program's window saved too: "Scratch Pad 1 (Almanor's copy)".
std::string captionForCopy(const std::string& caption);
// When a page cannot be saved as the program ends, its text goes to the
// rescue file in the user's data folder, with a log line; false when even
// that failed.
bool rescuePage(const std::string& path, const std::string& text);
std::string rescueFilePath();

// The text of the first page on first use.
std::string welcomeText();

}  // namespace daybrook

#pragma once

#include <sys/types.h>
#include <QDate>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace daybrook {

class SingleInstance;

// Full path of the settings file in the program folder, set once at start-up.
extern std::string glbIniFile;

std::string ReadINI(const std::string& file, const std::string& section, const std::string& key);
// False, with a level-0 log line saying why, when the key could not be
// written. A caller reports it (writeSettingsReported) or, for a write nobody
// asked for at that moment (a window's place, a default filled in), says
// that it leaves the result aside.
[[nodiscard]] bool WriteINI(const std::string& section, const std::string& key,
                            const std::string& value, const std::string& file);
// One key of a settings file, for a write of several at once.
struct IniKey {
    std::string section;
    std::string key;
    std::string value;
};
// The settings a user asked for at that moment (an options dialog's OK, a
// menu's switch), written key by key in order through WriteINI. The first
// that fails ends the write and is shown in one box naming the file and the
// reason; the keys written before it stay written. True when every key was
// written.
[[nodiscard]] bool writeSettingsReported(const std::vector<IniKey>& keys, const std::string& file);
// Writes a small test file into the folder; appends the separator to the
// caller's text when it is missing. A failure is logged and shown in a box
// naming the folder; error (when given) receives the system's error number
// of the step that failed, 0 when none did or the folder is blank.
bool CheckDatapathWritable(std::string& folder, int* error = nullptr);
// Tells that a file could not be made in the folder, error the system's
// error number: the log line and the "Problem writing to Directory" box,
// which says the disk is full, or that the folder may not exist or be
// writable, naming the file. A full disk is shown once a run: a later
// report on the same disk only logs.
void reportFolderNotWritten(const std::string& folder, const std::string& file, int error);
// A program's lock that could not be made where no other copy holds it
// (SingleInstance): told as its folder that cannot be written.
void reportLockNotMade(const SingleInstance& lock);
// The disks a box has said are full in this run.
struct FolderWriteState {
    std::set<dev_t> toldFull;
    void reset() { *this = FolderWriteState{}; }
};
FolderWriteState& folderWriteState();
// The same test unseen: 0 when the file was written, else the system's
// error number (ENOENT for a blank folder). Appends the separator as above.
int datapathWriteError(std::string& folder);
// The disk, or the user's quota on it, is full (ENOSPC, EDQUOT): the folder
// is right, only the space is missing.
bool isDiskFull(int error);
// "the disk is full (" + the system's text of the error + ")".
std::string diskFullText(int error);

}  // namespace daybrook

class QWidget;

namespace daybrook {

// The small helpers that belong with the configuration module: folder picker,
// file name, date text, time texts and the field splitter. None keeps state.

// The folder picker, through the prompt seam (window side: foundation_gui). rootSpecialFolder is
// the special-folder number the suite's callers use (0 desktop, 5 documents, 17 the drives, 36 the
// system folder); one that means nothing here starts the picker at the desktop. Owner and flags
// have no counterpart in the picker. An empty text when the user cancels.
std::string BrowseForFolder(QWidget* owner, const std::string& title, int flags,
                            int rootSpecialFolder);
// The text after the last separator; empty when there is none or the path
// ends with one.
std::string ExtractFileName(const std::string& path);
// yyyymmdd: year characters 1-4, month 5-6, day the last two, each read as a
// number (0 when not numeric). A month or day out of range rolls over into the
// next or previous one; a year the calendar cannot hold gives an invalid date.
QDate ParseDateText(const std::string& text);
// Hour and minute as two digits each: 9 and 5 give "0905".
std::string FormatTimeHHMM(std::int16_t hour, std::int16_t minute);
// "60 min  ", "1 hr 1 min  ": two blanks always end the text.
std::string FormatDuration(std::int16_t minutes);
// The same text for totals of any size: sums kept in 64 bits read as
// FormatDuration writes them.
std::string durationText(std::int64_t minutes);
// Minutes since midnight of "hh:mm:ss", one more from 30 seconds on. A text
// ending in AM or PM is read as a 12-hour clock.
std::int16_t ConvertTimeToMinutes(const std::string& text);
// Splits text at every delimiter into the caller's list (its size is its
// capacity): entry 0 is the text before the first delimiter. count 0 takes
// every field, otherwise fields 0 to count. More fields than the list holds
// are logged at level 3 and dropped.
void splitTextIntoFields(std::vector<std::string>& fields, const std::string& text,
                         std::int16_t count, char delimiter);

}  // namespace daybrook

namespace daybrook {

// The program launcher of modConfig. The suite's programs start each other,
// outside programs and documents by file name: a command ending in EXE, COM
// or BAT (any case), or naming an executable ELF binary or "#!" script, is a
// program file and runs as a new process through theProgramStarter();
// anything else goes to the desktop's "Open" action.

// Starts a program file, or opens any other command (a document, a folder, a
// URL, a program followed by arguments) with the desktop's "Open" action. A
// failure is logged at level 0 and shown in a message box; the caller carries
// on; the result says whether the start or the "Open" succeeded (an empty
// command starts nothing: false), for the callers that act on it. minimized
// is kept for the callers: the desktop decides where a new window of another
// process goes.
bool StartProgram(const std::string& command, std::int16_t minimized);

// Runs a command line (program and arguments, never through a shell) and
// returns only when the process has ended. Meanwhile the caller's windows and
// timers keep running; the wait takes no processor time.
void RunAndWait(const std::string& commandLine);
void ExecuteAndWait(const std::string& commandLine);

// True when the last three characters, upper-cased, are EXE, COM or BAT, or
// when the command is the absolute path of an executable regular file that
// is an ELF binary or starts with "#!" (the execute bit alone is not enough:
// on some shares every file has it).
bool isProgramFile(const std::string& command);

// A command line taken apart: the program to run and its arguments.
struct SplitCommand {
    std::string program;  // empty for an empty line
    std::vector<std::string> arguments;
};
// The program and the arguments of a command line. A line that does not
// start with a quote may name its program by a path holding blanks (a
// program folder such as "/home/me/My Programs"): as command lines were
// always read, the shortest run of its words that names an existing file is
// the program. Otherwise the first word is; quotes group an argument. A
// program file of the suite is found in the program folder.
SplitCommand splitCommandLine(const std::string& commandLine);

// Where a program file runs from: one of the suite's own programs, named
// "<program folder>/Name.exe" (or just "Name.exe"), is the executable "name"
// in the program folder; any other program file runs as named.
std::string resolveProgramFile(const std::string& file);

// The message shown for a failed "Open", by the failure's code (2 file not
// found, 3 path not found, 5 access denied, 31 no association, ...).
std::string shellExecuteMessage(int code, const std::string& command);

// A handler that can run again while a wait inside it keeps processing
// window events (a timer firing during RunAndWait) starts with one of these
// on its own flag and returns at once when busy() says it is still running.
class BusyGuard {
public:
    explicit BusyGuard(bool& flag) : flag_(flag), busy_(flag) { flag_ = true; }
    ~BusyGuard()
    {
        if (!busy_) flag_ = false;
    }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
    bool busy() const { return busy_; }

private:
    bool& flag_;
    bool busy_;
};

}  // namespace daybrook

class QRect;
class QWidget;

namespace daybrook {

// Window placement of modConfig: a window keeps its place and size in its own
// section of the settings file (named after the window), in twips. The
// window side of the module: these are in foundation_gui.

// A window's place in twips: left and top edges, outer width and height.
struct WindowPlace {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowPlace&) const = default;
};

// Where a window opens from what its section holds (0 for a value that is
// missing or unreadable), its present size and the screen's size: no size
// means three quarters of the screen when big, else the present size; a
// negative edge becomes 0, an edge past the screen a quarter of it; a size
// past the screen or under 100 becomes three quarters of the screen. Only the
// left and top edges are held to the screen.
WindowPlace placeFromSettings(const WindowPlace& stored, int presentWidth, int presentHeight,
                              int screenWidth, int screenHeight, bool big);

void LoadFormPosition(QWidget* window, const std::string& file, bool big);
// Height, Width, Left and Top only while the window is in its normal state;
// WindowState (0 normal, 1 minimized, 2 maximized) always.
void SaveFormPosition(QWidget* window, const std::string& file);
// Above all other windows, or back among them; shown without activating it.
void SetAlwaysOnTop(QWidget* window, bool onTop);

// Where a pop-up of the toolbar goes, all in twips of the screen: below the
// toolbar when it sits in the upper half, above it otherwise; left-aligned
// with it in the left half, right edges in line in the right half unless the
// toolbar is the wider; beside it, at its top, when the pop-up would leave
// the screen at the bottom. Negative edges become 0. Places are held in
// 32 bits, so screens past 32767 twips place as any other. Returns the
// pop-up's new left and top with its size.
WindowPlace placeBesideToolbar(const WindowPlace& toolbar, int popupWidth, int popupHeight,
                               int screenWidth, int screenHeight);
// Moves the pop-up form next to the toolbar window.
void PlaceFormBesideToolbar(QWidget* toolbar, QWidget* popup);

// The section a window keeps its place in: its object name, or its class
// name without the namespace when it has none.
std::string placementSection(const QWidget* window);

// Runs place for the window now, and again each time its frame (title bar
// and borders) comes out other than when place last ran, until a frame is
// there. A window manager frames a window only some time after it is shown;
// until then Qt gives the window's outer size as its inner one, so what
// places or sizes a window by its outer edges must run again. Without a
// window manager no frame comes, and place runs no more after the show. A
// later call for the same window takes the place of an earlier one.
void whenFrameKnown(QWidget* window, std::function<void()> place);
// Gives the window the outer edges (its frame's corner and outer size, in
// the screen's pixels) that outer makes of its present ones, now and again
// once its frame is known: a stored outer place comes back as it was stored,
// however late a window manager frames the window. A present width or
// height that outer gives back unchanged leaves the inside as wide or high.
void setOuterGeometry(QWidget* window, std::function<QRect(const QRect& present)> outer);
// The same with outer edges that do not depend on the present ones.
void setOuterGeometry(QWidget* window, const QRect& outer);
// Centres the window's frame on the available area of its screen (the
// screen less its panels), now and again once the frame is known.
void centreOnScreen(QWidget* window);

}  // namespace daybrook

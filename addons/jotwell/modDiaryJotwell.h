#pragma once

#include <QDate>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "diary_store/modPIM_Interface.h"

class QComboBox;
class QString;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

// Jotwell's main module. Jotwell writes its events straight into the month
// files by rules of its own, which differ from the diary store's: its
// duplicate test, its identifiers and its record-line reader are its own, so
// its procedures live in a namespace of their own beside the store's names.
namespace daybrook::modDiaryJotwell {

// ---- The diary files --------------------------------------------------------

// The local data folder, ending with '/', and the month file worked on last:
// today's after InitDiaryPaths, then the month file of each record added.
extern std::string glbDiaryDatapath;
extern std::string glbCurrentDiaryFile;

// Reads [Diary] dataPath of the settings file (empty: glbIniFile); an empty
// value means the program folder. Sets both paths and creates today's month
// file when it is missing; false when that file cannot be had.
bool InitDiaryPaths(const std::string& iniFile);
// The month file of the date in the data folder, found without regard to the
// case of its name; a missing one is created holding one empty line. The
// empty text when it is missing and cannot be created.
std::string DiaryFileForDate(const QDate& date);
// Appends the record to the month file of its DateEvent, under that file's
// lock, with the next identifier of its date, unless the file already holds
// its date, time and details. A failure is shown in a box and appends
// nothing. True when the line was appended; record.id then holds the
// identifier it received.
[[nodiscard]] bool AddDiaryRecord(EventRecord& record);
// The same add, telling a duplicate skipped from a failure (shown in a box).
enum class AddOutcome { Added, AlreadyThere, Failed };
[[nodiscard]] AddOutcome AddDiaryRecordOutcome(EventRecord& record);
// Whether glbCurrentDiaryFile holds a line in which the three texts each
// stand as a whole field: the date at the 5th character or later, the time at
// the 9th or later, the details at the 12th or later, in any field.
bool EventInFile(const std::string& date, const std::string& time, const std::string& details);
// The next identifier of the date among the lines of the file: "D" + the
// date + one above the highest sequence of that date; with none, the
// sequence 0001 under "D", or under "C" for a file whose name does not end in
// DAT. The empty text, after a box, when the file cannot be read, and when
// the date has used all its identifiers.
std::string GetUniqueID(const std::string& file, const QDate& date, const std::string& sep);
// Fills the record from a record line, field by field up to each separator;
// a field without a separator after it, and every later one, comes back
// empty. The texts are taken as they stand: no trimming, no length repair.
void ParseRecordLine(std::string_view line, EventRecord& record);

// ---- Quick events and pick lists --------------------------------------------

// The quick-event file, quickadd.dat in the program folder.
extern std::string glbQuickAddFile;
// The quick events, entries 0 to glbQuickEventCount - 1 in file order.
extern std::vector<EventRecord> glbQuickEvents;
extern std::int64_t glbQuickEventCount;
// The quick event being edited, or -1 when the last search found none.
extern std::int64_t glbQuickEventIndex;

// The four controls both Jotwell windows hold, which the procedures that
// show a quick event or fill the pick lists work on.
struct QuickEventWindow {
    QComboBox* cmbReference = nullptr;
    QComboBox* cmbAction = nullptr;
    QLineEdit* txtLength = nullptr;
    QPlainTextEdit* txtDetails = nullptr;
};

// The quickadd.dat line of a quick event: a record line with only these four
// fields filled.
std::string MakeQuickEventLine(const std::string& reference, const std::string& action,
                               const std::string& length, const std::string& details);
// Writes each of quickadd.dat, references.txt and actions.txt that the
// program folder lacks with its default content; false when one could not
// be written (shown in a box).
bool WriteDefaultQuickFiles();
// Loads the quick-event file (written with its defaults first when missing).
// A failed load is shown in a box and leaves the quick events in memory as
// they were.
bool LoadQuickEvents(const std::string& fileName);
// Rewrites glbQuickAddFile from the quick events in memory. A failed save is
// shown in a box and leaves the old file as it was.
bool SaveQuickEvents();
// Empties the list box and lists the details of every quick event whose
// details are not empty.
void FillEventList(QListWidget* listBox);
// The index of the first quick event whose details equal the text exactly,
// or -1.
std::int64_t FindQuickEvent(const std::string& details);
// The details of the first quick event that a list filled by FillEventList
// shows as the text; the typed text itself when none does.
std::string ListedDetails(const QString& shown);
// Makes the quick event with the details the one being edited and shows its
// fields in the window; a box and false when there is none.
bool SelectQuickEvent(const std::string& details, const QuickEventWindow& window);
// Fills the window's two combo boxes from references.txt and actions.txt of
// the program folder (a missing one is written with its defaults first).
void FillPickLists(const QuickEventWindow& window);
// Adds the non-empty lines of a list file to the list box as items.
void LoadListFile(QListWidget* listBox, const std::string& fileName);
// Rewrites a list file with the list box's items, one a line. A failed save
// is shown in a box and leaves the old file as it was.
bool SaveListFile(QListWidget* listBox, const std::string& fileName);

// ---- Start-up ---------------------------------------------------------------

// The command-line text: the arguments after the program's name joined by
// one blank, so that a text passed as one argument stays as it was.
std::string CommandLineText(int argc, const char* const* argv);
// The program's entry. Finds the settings file (daybrook.ini, else diary.ini)
// and the quick-event file in the program folder; with no text it shows the
// main window and returns true, so that the caller runs the window loop.
// With a text it adds that text to today's diary as a batch event and ends
// the program (by the program-end seam), as it does when no settings file is
// there; false then.
bool StartJotwell(const std::string& commandLine);

}  // namespace daybrook::modDiaryJotwell

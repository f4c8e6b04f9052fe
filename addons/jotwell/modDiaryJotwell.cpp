#include "addons/jotwell/modDiaryJotwell.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "diary_store/StoreText.h"
#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "foundation/modLog.h"
#include "platform/Append.h"
#include "platform/BusyCursor.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook::modDiaryJotwell {

std::string glbDiaryDatapath;
std::string glbCurrentDiaryFile;

std::string glbQuickAddFile;
std::vector<EventRecord> glbQuickEvents;
std::int64_t glbQuickEventCount = 0;
std::int64_t glbQuickEventIndex = -1;

namespace {

const std::string Separator(1, RecordSeparator);

// The system's error number of the step that just failed; a failure that
// left none is an input/output error.
int lastError()
{
    return errno != 0 ? errno : EIO;
}

std::string errorText(int number)
{
    return std::strerror(number);
}

// Why a month file was not read. Where something other than a plain file
// stands at its name, the system's error (a refused link) would name another
// fault: what stands there is named instead.
std::string notReadText(const std::string& file, const MonthRead& read)
{
    if (read.result == ReadResult::CantOpen || read.tooBig) return errorText(read.error);
    std::string what = whatStandsAt(file);
    what.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(what.front())));
    return what + " stands at this name, not a diary file";
}

// ---- The diary files --------------------------------------------------------

// The month file's path: an existing file of any letter case is used as it
// is spelled, so a "D200112.DAT" is not doubled by a "D200112.dat".
std::string monthFilePath(const QDate& date)
{
    return resolveFileNoCase(glbDiaryDatapath + monthFileName(date));
}

// Creates a missing month file with its one empty line, never adding that
// line to a file another program made meanwhile; error gets the system's
// error number of a failure.
bool ensureMonthFile(const std::string& path, int& error)
{
    if (fileExists(path)) return true;
    errno = 0;
    if (createMonthFile(path)) return true;
    error = lastError();
    return false;
}

// The next identifier of the date among the lines of a month file's bytes.
std::string uniqueIdIn(std::string_view bytes, const std::string& file, const QDate& date)
{
    const std::string dateText = yyyymmdd(date);
    const std::string prefix = "D" + dateText;
    std::string_view highest;
    forEachRecordLine(bytes, [&](std::string_view line) {
        const std::string_view id = line.substr(0, 13);
        if (id.size() >= prefix.size() && id.compare(0, prefix.size(), prefix) == 0 && id > highest)
            highest = id;
    });
    if (!highest.empty()) {
        WriteLog("GetUniqueID : old ID = " + std::string(highest), 3);
        return createNextID(date, std::string(highest));
    }
    return (endsWithNoCase(file, "DAT") ? "D" : "C") + dateText + "0001";
}

// The failure of an add: logged and shown with the system's error number and
// description; nothing has been appended. The log line is written at the
// default level, so a batch run that shows no window leaves a trace.
AddOutcome failedAdd(int number, const std::string& description)
{
    const std::string text = "AddDiaryRecord:- error occurred saving to '" + glbCurrentDiaryFile +
                             "'" + std::to_string(number) + description;
    WriteLog(text, 0);
    thePrompt().messageBox(text, PromptButtons::OK, PromptIcon::None, "");
    return AddOutcome::Failed;
}

// ---- Quick events and pick lists --------------------------------------------

struct QuickEventDefault {
    const char* reference;
    const char* action;
    const char* length;
    const char* details;
};

constexpr QuickEventDefault DefaultQuickEvents[] = {
    {"General", "Phone", "10", "Phone call to ..."},
    {"General", "Email", "10", "Send email to ..."},
    {"Internet", "Visit", "10", "Checked product reviews on Internet"},
    {"Development", "Product #1", "60", "Worked on Product #1"},
    {"General", "Phone", "10", "Recieved Phone call about ..."},
    {"House", "Maint.", "60", "Water plants"},
};

constexpr const char* DefaultReferences[] = {
    "General",    "Office work", "Programming", "Internet", "Product #1",
    "Product #2", "Product #3",  "House",       "Car",
};

constexpr const char* DefaultActions[] = {
    "Phone", "Visit",         "Email", "Work",    "Maint.", "Development",
    "Admin", "Documentation", "Sale",  "Expense", "Idea",   "Note",
};

const std::string QuickAddName = "quickadd.dat";
const std::string ReferencesName = "references.txt";
const std::string ActionsName = "actions.txt";

std::string defaultQuickAdd()
{
    std::string bytes;
    for (const QuickEventDefault& q : DefaultQuickEvents)
        bytes += MakeQuickEventLine(q.reference, q.action, q.length, q.details) + CRLF;
    return bytes;
}

template <std::size_t N>
std::string listLines(const char* const (&items)[N])
{
    std::string bytes;
    for (const char* item : items) bytes += std::string(item) + CRLF;
    return bytes;
}

// A file of Jotwell's rewritten whole: on failure the old file stays, and
// the user is told which file and why.
bool saveWhole(const std::string& file, const std::string& bytes)
{
    errno = 0;
    if (writeFileAtomic(file, bytes)) return true;
    const std::string reason = errorText(lastError());
    WriteLog("Could not write " + file + " - " + reason, 0);
    thePrompt().messageBox("The file " + file + " could not be written:" + CRLF + reason + CRLF +
                               "It has been left as it was.",
                           PromptButtons::OK, PromptIcon::Critical, "");
    return false;
}

// A file of the program folder, found without regard to the case of its
// name; the name as given when there is none.
std::string programFile(const std::string& name)
{
    return resolveFileNoCase(joinPath(programFolder(), name));
}

// Fills a pick list from its file, written with its defaults first when the
// program folder lacks it. The box shows no choice afterwards, as a freshly
// filled list did: its text field is empty.
void fillPickList(QComboBox* box, const std::string& name)
{
    if (!box) return;
    if (!findFileNoCase(programFolder(), name)) WriteDefaultQuickFiles();
    LoadFileToListBox(box, programFile(name), 0);
    box->setCurrentIndex(-1);
    box->clearEditText();
}

}  // namespace

// ---- The diary files --------------------------------------------------------

bool InitDiaryPaths(const std::string& iniFile)
{
    const std::string file = iniFile.empty() ? glbIniFile : iniFile;
    glbDiaryDatapath = nativePath(ReadINI(file, "Diary", "dataPath"));
    if (glbDiaryDatapath.empty()) glbDiaryDatapath = programFolder();
    if (glbDiaryDatapath.back() != '/') glbDiaryDatapath += '/';
    glbCurrentDiaryFile = DiaryFileForDate(clockNow().date());
    return !glbCurrentDiaryFile.empty();
}

std::string DiaryFileForDate(const QDate& date)
{
    const std::string path = monthFilePath(date);
    int error = 0;
    if (!ensureMonthFile(path, error)) {
        WriteLog("DiaryFileForDate - cant create " + path + " - " + errorText(error), 0);
        return {};
    }
    return path;
}

bool EventInFile(const std::string& date, const std::string& time, const std::string& details)
{
    const MonthRead read = readMonthFile(glbCurrentDiaryFile);
    if (read.result != ReadResult::Ok) return false;
    // The texts as the record writer stores them, so that details it had to
    // clean are still found.
    return textHoldsEvent(read.bytes, storedField(date), storedField(time), storedField(details));
}

std::string GetUniqueID(const std::string& file, const QDate& date, const std::string& sep)
{
    const MonthRead read = readMonthFile(file);
    if (read.result != ReadResult::Ok) {
        WriteLog("GetUniqueID - cant read " + file + " - " + errorText(read.error), 0);
        thePrompt().messageBox("Cant open filename '" + file + "'", PromptButtons::OK,
                               PromptIcon::None, "");
        return {};
    }
    return uniqueIdIn(read.bytes, file, date);
}

bool AddDiaryRecord(EventRecord& record)
{
    return AddDiaryRecordOutcome(record) == AddOutcome::Added;
}

AddOutcome AddDiaryRecordOutcome(EventRecord& record)
{
    // A data folder that cannot be had shows itself below, when the
    // record's own month file cannot be created there either.
    if (glbCurrentDiaryFile.empty()) InitDiaryPaths("");

    QDate date;
    if (!parseRecordDate(record.DateEvent, date))
        return failedAdd(EINVAL, "The date '" + record.DateEvent + "' is not a date (yyyymmdd)");
    glbCurrentDiaryFile = monthFilePath(date);

    // Other Jotwells and the suite's other programs add to the same month:
    // the lock keeps the duplicate test, the identifier and the append one
    // step, so no two events get one identifier.
    errno = 0;
    FileLock lock(glbCurrentDiaryFile);
    if (!lock.locked()) return failedAdd(lastError(), errorText(lastError()));
    int error = 0;
    if (!ensureMonthFile(glbCurrentDiaryFile, error)) return failedAdd(error, errorText(error));

    // Read once, through the capped reader: a link, a folder or a file over
    // its cap is not read, and then nothing is appended.
    const MonthRead read = readMonthFile(glbCurrentDiaryFile);
    if (read.result != ReadResult::Ok)
        return failedAdd(read.error, notReadText(glbCurrentDiaryFile, read));

    if (textHoldsEvent(read.bytes, storedField(record.DateEvent), storedField(record.TimeEvent),
                       storedField(record.details))) {
        WriteLog("AddDiaryRecord: Cant add " + record.details + "  - already exists", 3);
        return AddOutcome::AlreadyThere;
    }
    const std::string id = uniqueIdIn(read.bytes, glbCurrentDiaryFile, date);
    if (id.empty())
        return failedAdd(ERANGE, "No identifier is left for " + record.DateEvent +
                                     " (9999 events of that date)");
    EventRecord stored = record;
    stored.id = id;
    // A last line without its line end would otherwise swallow the record,
    // and a torn one would stay in the middle of the file.
    errno = 0;
    const std::optional<std::string> bytes =
        cutTornTailForAppend(glbCurrentDiaryFile, read.bytes,
                             FormatRecordLine(stored, Separator, "") + CRLF, "AddDiaryRecord");
    if (!bytes) {
        error = lastError();
        return failedAdd(error, errorText(error));
    }
    errno = 0;
    if (!appendToFile(glbCurrentDiaryFile, *bytes)) {
        error = lastError();
        return failedAdd(error, errorText(error));
    }
    record.id = id;
    return AddOutcome::Added;
}

void ParseRecordLine(std::string_view line, EventRecord& record)
{
    std::string* const fields[] = {
        &record.id,        &record.DateEvent,       &record.Reference,  &record.TimeEvent,
        &record.length,    &record.Action,          &record.ContactID,  &record.url,
        &record.JobToDoID, &record.DateRemind,      &record.TimeRemind, &record.Priority,
        &record.status,    &record.ActionToPerform, &record.details};
    std::size_t pos = 0;
    bool more = true;
    for (std::string* field : fields) {
        const std::size_t end = more ? line.find(RecordSeparator, pos) : std::string_view::npos;
        if (end == std::string_view::npos) {
            more = false;
            field->clear();
            continue;
        }
        field->assign(line.substr(pos, end - pos));
        pos = end + 1;
    }
}

// ---- Quick events and pick lists --------------------------------------------

std::string MakeQuickEventLine(const std::string& reference, const std::string& action,
                               const std::string& length, const std::string& details)
{
    EventRecord record;
    record.Reference = reference;
    record.Action = action;
    record.length = length;
    record.details = details;
    return FormatRecordLine(record, Separator, "");
}

bool WriteDefaultQuickFiles()
{
    const std::pair<const std::string&, std::string> files[] = {
        {QuickAddName, defaultQuickAdd()},
        {ReferencesName, listLines(DefaultReferences)},
        {ActionsName, listLines(DefaultActions)},
    };
    bool ok = true;
    for (const auto& [name, bytes] : files)
        if (!findFileNoCase(programFolder(), name))
            ok = saveWhole(joinPath(programFolder(), name), bytes) && ok;
    return ok;
}

bool LoadQuickEvents(const std::string& fileName)
{
    BusyCursor busy;
    const std::string file = nativePath(fileName);
    if (!fileExists(resolveFileNoCase(file))) WriteDefaultQuickFiles();

    errno = 0;
    const std::optional<std::string> bytes = readFileBytes(resolveFileNoCase(file));
    if (!bytes) {
        const int error = lastError();
        thePrompt().messageBox("An error occurred in LoadQuickEvents " + fileName + CRLF +
                                   std::to_string(error) + " = " + errorText(error),
                               PromptButtons::OK, PromptIcon::None, "");
        return false;
    }
    // Read into a list of its own, so that the quick events in memory change
    // only with a whole file.
    std::vector<EventRecord> events;
    events.reserve(101);
    for (std::string_view line : splitLines(*bytes)) {
        events.emplace_back();
        modDiaryJotwell::ParseRecordLine(line, events.back());  // not the store's
    }
    glbQuickEvents = std::move(events);
    glbQuickEventCount = static_cast<std::int64_t>(glbQuickEvents.size());
    WriteLog("LoadQuickEvents loaded " + std::to_string(glbQuickEventCount), 3);
    return true;
}

bool SaveQuickEvents()
{
    BusyCursor busy;
    std::string bytes;
    const auto count = std::min<std::int64_t>(glbQuickEventCount,
                                              static_cast<std::int64_t>(glbQuickEvents.size()));
    for (std::int64_t i = 0; i < count; ++i)
        bytes +=
            FormatRecordLine(glbQuickEvents[static_cast<std::size_t>(i)], Separator, "") + CRLF;
    return saveWhole(glbQuickAddFile, bytes);
}

void FillEventList(QListWidget* listBox)
{
    if (!listBox) return;
    listBox->clear();
    const auto count = std::min<std::int64_t>(glbQuickEventCount,
                                              static_cast<std::int64_t>(glbQuickEvents.size()));
    for (std::int64_t i = 0; i < count; ++i) {
        const std::string& details = glbQuickEvents[static_cast<std::size_t>(i)].details;
        if (!details.empty()) listBox->addItem(toDisplay(details));
    }
}

std::int64_t FindQuickEvent(const std::string& details)
{
    const auto count = std::min<std::int64_t>(glbQuickEventCount,
                                              static_cast<std::int64_t>(glbQuickEvents.size()));
    for (std::int64_t i = 0; i < count; ++i)
        if (glbQuickEvents[static_cast<std::size_t>(i)].details == details) return i;
    return -1;
}

std::string ListedDetails(const QString& shown)
{
    // The list shows the bytes decoded for display, which a Latin-1 text
    // does not survive on its way back: compare as the list showed them.
    const auto count = std::min<std::int64_t>(glbQuickEventCount,
                                              static_cast<std::int64_t>(glbQuickEvents.size()));
    for (std::int64_t i = 0; i < count; ++i) {
        const std::string& details = glbQuickEvents[static_cast<std::size_t>(i)].details;
        if (toDisplay(details) == shown) return details;
    }
    return fromTyped(shown);
}

bool SelectQuickEvent(const std::string& details, const QuickEventWindow& window)
{
    glbQuickEventIndex = FindQuickEvent(details);
    if (glbQuickEventIndex < 0) {
        thePrompt().messageBox("Cant find the quick event you are looking for", PromptButtons::OK,
                               PromptIcon::None, "");
        return false;
    }
    const EventRecord& event = glbQuickEvents[static_cast<std::size_t>(glbQuickEventIndex)];
    // An editable box shows a Reference or Action its list lacks as free text.
    if (window.cmbReference) window.cmbReference->setCurrentText(toDisplay(event.Reference));
    if (window.cmbAction) window.cmbAction->setCurrentText(toDisplay(event.Action));
    if (window.txtLength) window.txtLength->setText(toDisplay(event.length));
    if (window.txtDetails) window.txtDetails->setPlainText(toDisplay(event.details));
    return true;
}

void FillPickLists(const QuickEventWindow& window)
{
    fillPickList(window.cmbReference, ReferencesName);
    fillPickList(window.cmbAction, ActionsName);
}

void LoadListFile(QListWidget* listBox, const std::string& fileName)
{
    LoadFileToListBox(listBox, fileName, 1);
}

bool SaveListFile(QListWidget* listBox, const std::string& fileName)
{
    if (!listBox) return false;
    std::string bytes;
    for (int i = 0; i < listBox->count(); ++i) {
        // An item is one line: a line break typed or pasted into it would
        // make two.
        std::string item = fromTyped(listBox->item(i)->text());
        for (char& c : item)
            if (c == '\r' || c == '\n') c = ' ';
        bytes += item + CRLF;
    }
    return saveWhole(nativePath(fileName), bytes);
}

}  // namespace daybrook::modDiaryJotwell

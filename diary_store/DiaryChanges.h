#pragma once

#include <sys/types.h>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diary_store/modPIM_Interface.h"
#include "platform/Files.h"

namespace daybrook {

// The one way the programs change the diary's files: adding, deleting and
// moving an event, and the change marker that tells the toolbar to send a
// changed file to the server. Nothing here shows a window; each call that
// can fail returns false and writes one log line, and leaves the files as
// they were.

// ---- The change marker -------------------------------------------------------

// A file in the program folder named after a data file with ".dataChanged"
// appended, one line per change, that the toolbar sends the data file for.
// A whole-file save writes its line before the file it announces, while it
// holds that file's lock, and takes the line back when the save fails: the
// sender takes the same lock before it reads the file, so it can never send
// the old file and drop the marker of the new one. An add, a delete or a
// move writes its line once its change stands.
class ChangeMarker {
public:
    // The line a change of the diary adds.
    static constexpr std::string_view ChangedLine =
        "this was changed by the Almanor- save it to the server Mr. Tidewire";

    // The marker of a data file (a path or a bare name).
    explicit ChangeMarker(const std::string& dataFile);
    // The marker of a name found in the program folder; nothing when the name
    // is not a marker's (a hidden name, another ending, nothing before it).
    static std::optional<ChangeMarker> fromName(const std::string& name);
    // The marker of a hidden name a send took it under (see take), and
    // whether the process that took it still runs; nothing for any other
    // name. A number of this process is its own, left before it started.
    static std::optional<ChangeMarker> fromTakenName(const std::string& name, bool& takerRuns);

    const std::string& path() const { return path_; }
    std::string name() const;
    // The name of the data file the marker stands for.
    const std::string& dataName() const { return dataName_; }
    // Whether a marker of the data file stands, whatever the case of its name.
    bool exists() const;

    // Appends the line and a line end. False, with the system's error number,
    // when it was not written; the marker is then as it was.
    bool append(int& error, std::string_view line = ChangedLine);
    // The same with a log line of its own on failure.
    [[nodiscard]] bool write(std::string_view line = ChangedLine);
    // Takes back what this object appended: a marker it made goes again, one
    // that stood before gets its old length back. A marker the sender took
    // meanwhile, or that gained another line, is left alone.
    void takeBack();

    // The sender's side. A marker taken for a send waits under a hidden name
    // holding the taker's process number while the send runs, so a change
    // made meanwhile leaves a new marker that the send cannot delete.
    // Renames the marker aside; false, with errno set, when it could not.
    bool take();
    // Deletes the taken marker once its send has been confirmed.
    bool dropTaken();
    // Puts the taken marker back, appended to a marker written meanwhile.
    // False, logged, when it stays taken.
    bool putBack();
    const std::string& takenPath() const { return takenPath_; }

private:
    std::string dataName_;
    std::string path_;
    std::string takenPath_;
    bool existed_ = false;
    off_t length_ = 0;
    off_t appended_ = 0;
};

// Marks a data file changed once a change of it stands (an add, a delete, a
// move, the months of several adds). A marker that could not be written (the
// writer has logged why) is owed, and recorded as owed in a small file of
// the data folder ("owedChangeMarkers.txt", a data file's name a line), so
// that it outlives this program: the next change of any diary file this or
// another program makes that stands (an add, a delete, a move or a save), or
// the toolbar's next send (writeOwedMarkers), writes it, and the change
// reaches the server then. A record that cannot be written is logged, and
// the marker is then owed by this program alone. A change that fails writes
// none.
void markChanged(const std::string& dataFile);
// A save that stands has written the file's marker itself: the file owes
// none any more, and the markers still owed are written with it.
void markedBySave(const std::string& dataFile);
// Writes the markers owed by this program and those recorded as owed in the
// data folder, and takes them off the record; one still not written stays
// owed, its failure logged once.
void writeOwedMarkers(const std::string& dataFolder);

// ---- Adding, deleting and moving events ---------------------------------------

// Whether a change of a month file leaves its change marker. The toolbar
// sends the months it changes itself at once and marks none.
enum class Mark { Yes, No };

// Adds the record to the month file of its date (a real yyyymmdd date) under
// a new identifier from that file, which the record then carries, checks
// that the file holds the line under that identifier, and only then marks
// the file changed. An event whose date, time and details the file holds
// already is not added. False when nothing was added; the file is then as it
// was, and no marker was written. The current file (glbCurrentDiaryFile)
// stays what it was, unless none was set.
[[nodiscard]] bool addEvent(EventRecord& record, Mark mark = Mark::Yes);

// Takes the lines of a month file that match out of it under its lock, every
// other byte kept, then marks the file changed; the lines taken are added to
// removed when given. A caller that keeps copies of the month is shown the
// bytes before and after, before the month is written, and may refuse the
// change by returning false. True when no line matches, without writing.
// False when the file could not be read whole or written: it is then as it
// was, and no marker was written.
using LineMatch = std::function<bool(std::string_view line)>;
using KeepCopies = std::function<bool(const std::string& before, const std::string& after)>;
[[nodiscard]] bool deleteEventLines(const std::string& monthFile, const LineMatch& matches,
                                    Mark mark, std::vector<std::string>* removed = nullptr,
                                    const KeepCopies& keep = {});
// Deletes the record at the index of the loaded month and saves the month.
// True when the record has left the loaded records and its file; after a
// save that failed while the file still holds it the loaded records are as
// they were, so that memory and file agree.
[[nodiscard]] bool deleteLoadedEvent(std::int32_t index);

// Where a move puts an event. The destination is written first, checked,
// and taken back when the source does not let the event go.
class MoveDestination {
public:
    virtual ~MoveDestination() = default;
    // Writes the event; false when it was not written.
    [[nodiscard]] virtual bool write() = 0;
    // Whether the destination holds the event as written.
    virtual bool holds() = 0;
    // Undoes write; false when the destination still holds the event.
    [[nodiscard]] virtual bool takeBack() = 0;
    // The move has been made.
    virtual void done() {}
    // The file, for the log.
    virtual std::string name() const = 0;
};

// The month file of a record's date as a move's destination: the record is
// added there as addEvent adds it, and carries its new identifier and the
// month its marker once the move has been made.
class MonthDestination : public MoveDestination {
public:
    explicit MonthDestination(EventRecord& record, Mark mark = Mark::Yes);
    bool write() override;
    bool holds() override;
    bool takeBack() override;
    void done() override;
    std::string name() const override { return file_; }

private:
    EventRecord& record_;
    Mark mark_;
    std::string file_;
    std::string id_;
};

// The steps of a move, in order; a failed move says at which it stopped.
enum class MoveStep { DestinationWrite, DestinationCheck, SourceDelete };

// Moves an event: the destination is written and checked first, then
// deleteSource lets the source go of it (true when the source no longer
// holds the event). When it does not, the destination's copy is taken back,
// so that the files are as they were. False, with one log line, when the
// event did not move; failedAt (when given) tells where it stopped.
[[nodiscard]] bool moveEvent(MoveDestination& to, const std::function<bool()>& deleteSource,
                             MoveStep* failedAt = nullptr);
// The same into the month file of the record's date.
[[nodiscard]] bool moveEvent(EventRecord& record, const std::function<bool()>& deleteSource,
                             MoveStep* failedAt = nullptr);

// Test seam: asked before each step of a move; false makes that step fail
// as a failed write would (the step is not made). Empty turns it off.
void setMoveProbe(std::function<bool(MoveStep)> probe);

// ---- Files of lines other than months --------------------------------------------

// The lines of a file as this program read them, so that its next save can
// tell its own changes from those of other programs.
void rememberLoadedLines(const std::string& file, const std::string& bytes);
// Writes the lines (in the order given, each ended by CR LF) to a file that
// other programs append to (tasks.dat): this program's own additions and
// deletions since it read the file are applied to the file as it is now,
// under its lock, so a line another program added meanwhile survives; a
// file this program never read is written as the lines alone. The marker
// line is written first and taken back when the write fails. False, with the
// system's error number, when nothing was written.
bool saveLinesMerged(const std::string& file, const std::vector<std::string>& lines, int& error);

}  // namespace daybrook

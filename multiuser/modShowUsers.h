#pragma once

#include <QDate>
#include <QTime>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

class QTreeWidget;

namespace daybrook {

// The browse window's side of Gatherly and Glimra without the window: the
// refresh of the local results from the diary server, and the small
// reckonings of the window's handlers.

// The attendees, each followed by ", ". Set by the booking window, rebuilt
// from the ticks of the browse window's list. A window's own requests name
// the users it shows ticked (WindowRefreshSteps).
extern std::string glbAttendeeList;
// True while a window's start-up fills its controls: the display update
// then does nothing.
extern bool gBoolLoadingForm;

// In the program folder: the local copy of the server's answer, the copy
// before its last replacement, and the refresh's step log.
std::string localResultsFile();
std::string oldResultsFile();
std::string refreshDebugLog();
// The results file a window opens on: RESULTS.TXT, or RESULTS_OLD.TXT when
// the former is missing.
std::string openingResultsFile();
// One line of the refresh's step log (debug.log), always written.
void LogRefreshStep(const std::string& text);
// [Network] runLocalModeOnly "1" (trimmed) says so in a box and sets
// gBoolLocalModeOnly; anything else clears it. Glimra's window and
// Gatherly's booking window ask it at load.
void CheckLocalModeOnly();

// The first and last day a window shows.
struct DayRange {
    QDate first, last;
};

// The parts of the refresh that Glimra does its own way; the defaults are
// Gatherly's.
class ResultsRefreshSteps {
public:
    virtual ~ResultsRefreshSteps() = default;
    // The presence check that sets gBoolServerAlive: CheckServerAlive.
    virtual void checkPresence();
    // Before anything else is looked at.
    virtual void started() {}
    // The users the request names ("a, b, "), as they stand when it starts:
    // glbAttendeeList.
    virtual std::string users() const { return glbAttendeeList; }
    // The days the window will show once the refresh ends, as they stand
    // when it starts; nothing where the steps show no days: a kept answer
    // then needs only to name its days and every user.
    virtual std::optional<DayRange> daysShown() const { return std::nullopt; }
    // The first and last day the request asks for, as "yyyymmdd": today
    // minus 30 days to today plus 120 days, widened to every day shown.
    virtual std::pair<std::string, std::string> dateWindow() const;
    // Around the search request; answer is empty when none came.
    virtual void beforeRequest(const std::string& /*start*/, const std::string& /*end*/) {}
    virtual void afterRequest(const std::string& /*answer*/) {}
    // A new answer is now the local copy.
    virtual void answered() {}
    // The refresh ends with results that no request of its own brought: a
    // copy of this minute or this hour taken instead of asking the server,
    // or an answer that could not be copied into the program folder (told in
    // a box). glbResultsFile names what the grid shows: the local copy, or,
    // where a copy failed, what the grid showed before.
    virtual void shownKept() {}
};

// The refresh from the server: a newer answer already on the server is
// taken first when the last request there asked for the whole diaries (never
// a search's answer, however late it came) of every user the steps name
// (names trimmed, compared without regard to case) over every day they
// show; one of this minute is used without asking the server again, one of
// this hour only when the user does not want to ask again. An answer to a
// request that left out a user or a day shown, or whose noted request is
// damaged (a date missing or no date), is neither taken nor shown, nor is
// the local copy: the server is asked at once, without the question.
// Otherwise the search request for the steps' users.
// No answer keeps the newest local copy (RESULTS_OLD.TXT comes back only
// when RESULTS.TXT is missing) and says so. glbResultsFile names the local
// copy afterwards, or, where a copy into the program folder failed, the file
// the grid showed before. True when the grid is to be drawn again from it,
// false when the server did not answer.
// Beside each local copy stays the note of the request its answer was given
// for, written once the answer is copied in, and taken along when one local
// copy replaces the other.
bool RefreshResults(ResultsRefreshSteps& steps);

// Whether the results the grid reads (glbResultsFile) were given for the
// days and every user shown ("a, b, "): those of the request noted beside
// them when their answer was copied in, where it asked for the whole
// diaries (one that lost a date holds nothing). A request that got no
// answer, or whose answer could not be copied in, adds nothing, and a
// search from the toolbar changes nothing. Results without a note that
// names them (from before such notes were kept) hold the usual days for any
// user. A display update past them asks the server first, as the refresh
// does.
bool resultsAskedFor(const DayRange& days, const std::string& shownUsers);

// "a, b, ": every ticked entry's text followed by ", ", in list order.
std::string AttendeeListOf(QTreeWidget* userList);

// The slot time a grid row carries as its row data (930 for 09:30): the
// number as text, zeros put in front up to four characters, its first two
// the hour and its last two the minutes. Invalid when that makes no time.
QTime slotTimeOfRowData(std::int32_t rowData);

// The day a row of the grid belongs to: on a grid of several days, the day
// of the row's block of slotCount time rows and the day's own row; on one
// day, the first day.
QDate dayOfGridRow(const QDate& firstDay, std::int16_t days, int row, int slotCount);

// Whether a row of a grid of days x slotCount time rows is one of its time
// rows, the only rows whose row data is a time: the heading row, a day's own
// row and the totals row carry 0 as well, which a slot of midnight does too.
bool isTimeSlotRow(std::int16_t days, int row, int slotCount);

// The width in twips that each column from 2 (TOTAL) on gets out of the
// grid's width: what the two time columns and 150 twips leave, shared
// evenly, halves rounded to even. Nothing with two columns or fewer, or
// when nothing is left to share.
std::optional<int> sharedColumnWidth(int gridWidth, int column0, int column1, int columnCount);

}  // namespace daybrook

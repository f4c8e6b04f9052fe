#include "multiuser/modShowUsers.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <set>
#include <string_view>

#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "foundation/modString.h"
#include "multiuser/MultiUserGrid.h"
#include "multiuser/TickedUsers.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/HandOverMarker.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "server_exchange/modNetworkClient.h"
#include "server_exchange/modToolbarFiles.h"

namespace daybrook {

std::string glbAttendeeList;
bool gBoolLoadingForm = false;

namespace {

const char* const ResultsName = "RESULTS.TXT";
// The search text of the request for the attendees' whole diaries: the
// server finds every event for it.
const char* const DiaryRequestDetail = " ";

// The last-modified time of a file, to the second; nothing when it is missing.
std::optional<QDateTime> modifiedTime(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    if (!info.exists()) return std::nullopt;
    QDateTime t = info.lastModified();
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
}

bool sameHour(const QDateTime& a, const QDateTime& b)
{
    return a.date() == b.date() && a.time().hour() == b.time().hour();
}

bool sameMinute(const QDateTime& a, const QDateTime& b)
{
    return sameHour(a, b) && a.time().minute() == b.time().minute();
}

// The note beside a results file of the program folder (RESULTS_REQUEST.TXT
// beside RESULTS.TXT): a line naming the bytes of the answer it goes with,
// then the request that answer was given for, as ClientDiaryRequest notes
// it. Written once the answer is copied in; a note that names other bytes
// (one that could not be written again after a later copy, or a file
// another program put there) says nothing.
std::string requestNoteOf(const std::string& results)
{
    const std::string_view ending = ".TXT";
    std::string_view stem = results;
    if (stem.ends_with(ending)) stem.remove_suffix(ending.size());
    return std::string(stem) + "_REQUEST.TXT";
}

std::optional<std::string> noteBytes(const std::string& results)
{
    CappedRead read = readFileCapped(requestNoteOf(results), RequestFileCap);
    if (!read.ok()) return std::nullopt;
    return std::move(read.bytes);
}

// The request a results file answers, where its note names its bytes.
std::optional<NotedRequest> requestAnswered(const std::string& results)
{
    const std::optional<std::string> note = noteBytes(results);
    if (!note) return std::nullopt;
    const CappedRead answer = readFileCapped(results, MonthFileCap);
    if (!answer.ok() || !markerNames(*note, answer.bytes)) return std::nullopt;
    return NotedRequestOf(*note);
}

// Sets the note of a results file: removed where there is none to write.
// One that cannot be written names no bytes of the new answer.
void setNote(const std::string& results, const std::optional<std::string>& note)
{
    const std::string path = requestNoteOf(results);
    if (!note || !writeFileAtomic(path, *note, Durability::Disposable)) std::remove(path.c_str());
}

// Copies between the local files and the server's answer: no backup, and
// nothing over a month file's size is taken from the share. A copy that
// cannot be written into the program folder (a full disk, a folder that
// cannot be written) is told in the box of the other folders that cannot be
// written, once a refresh: its later copies fail the same way. A copy that
// fails leaves the target and its note as they were.
class ResultsCopies {
public:
    // A local results file over the other, its note along with it.
    bool copy(const std::string& source, const std::string& target)
    {
        const std::optional<std::string> note = noteBytes(source);
        std::string bytes;
        if (!copyFile(source, target, bytes)) return false;
        setNote(target, note);
        return true;
    }

    // The server's answer to the request asked (its text) into the program
    // folder, noted as that request's while the share still notes it: a
    // request another program made meanwhile may have brought the bytes
    // copied, and then nothing tells what they hold.
    bool takeAnswer(const std::string& server, const std::string& local, const std::string& asked)
    {
        std::string bytes;
        if (!copyFile(server, local, bytes)) return false;
        const std::optional<NotedRequest> noted = LastRequest();
        const bool stillAsked = noted && SearchRequestText(*noted) == asked;
        setNote(local, stillAsked ? std::optional(markerLineFor(bytes) + asked) : std::nullopt);
        return true;
    }

private:
    bool copyFile(const std::string& source, const std::string& target, std::string& bytes)
    {
        int error = 0;
        if (SafeFileCopy(source, target, true, false, MonthFileCap, &error, &bytes)) return true;
        if (error != 0 && !told_) {
            told_ = true;
            std::string folder = folderOf(target);
            if (folder.empty() || folder.back() != '/') folder += '/';
            reportFolderNotWritten(folder, target, error);
        }
        return false;
    }

    bool told_ = false;
};

void logTakenFromServer()
{
    const std::string text =
        "Found a later copy of RESULTS.TXT on network datapath - may mean the timeout is too short";
    for (const char* log : {"svr_search.log", "svr_err.log"})
        WriteLogToFile(joinPath(programFolder(), log), text, 1, 0);
}

// The names of a users list ("a, b, "), trimmed and in lower case; empty
// ones left out.
std::set<std::string> namesOf(const std::string& users)
{
    std::set<std::string> names;
    std::size_t start = 0;
    while (start <= users.size()) {
        const std::size_t comma = std::min(users.find(',', start), users.size());
        const std::string name = trim(users.substr(start, comma - start));
        if (!name.empty()) names.insert(toLower(name));
        start = comma + 1;
    }
    return names;
}

// Whether the answer to the noted request holds every day shown and every
// user wanted. A request without its two days, or of none, holds nothing.
bool answersFor(const NotedRequest& asked, const std::optional<DayRange>& shown,
                const std::set<std::string>& wanted)
{
    if (!asked.dateStart.isValid() || !asked.dateEnd.isValid() || asked.dateEnd < asked.dateStart)
        return false;
    if (shown && (shown->first < asked.dateStart || shown->last > asked.dateEnd)) return false;
    const std::set<std::string> named = namesOf(asked.users);
    return std::includes(named.begin(), named.end(), wanted.begin(), wanted.end());
}

// The usual days of a request of the diaries: today minus 30 days to today
// plus 120 days. Gatherly's request widens them to the days shown.
DayRange usualDays()
{
    const QDate today = clockNow().date();
    return {today.addDays(-30), today.addDays(120)};
}

bool askToAskAgain(const QDateTime& taken)
{
    const std::string text = "The Data was last retrieved from the server on" + CRLF +
                             FormatDate(taken, "d-mmm-yyyy") + " at " +
                             FormatDate(taken, "hh:mm:ss") + CRLF + CRLF +
                             "Do you want to repoll the server to get the latest data ?";
    return thePrompt().messageBox(text, PromptButtons::YesNo, PromptIcon::None,
                                  "Data is fairly recent") == PromptAnswer::Yes;
}

}  // namespace

std::string localResultsFile()
{
    return joinPath(programFolder(), ResultsName);
}

std::string oldResultsFile()
{
    return joinPath(programFolder(), "RESULTS_OLD.TXT");
}

std::string refreshDebugLog()
{
    return joinPath(programFolder(), "debug.log");
}

std::string openingResultsFile()
{
    return fileExists(localResultsFile()) ? localResultsFile() : oldResultsFile();
}

void LogRefreshStep(const std::string& text)
{
    WriteLogToFile(refreshDebugLog(), text, 1, 0);
}

void CheckLocalModeOnly()
{
    gBoolLocalModeOnly = trim(ReadINI(glbIniFile, "Network", "runLocalModeOnly")) == "1";
    if (!gBoolLocalModeOnly) return;
    thePrompt().messageBox(
        "The Daybrook Client is set to run in local mode only" + CRLF +
            "so you will not be able to view any data or make any bookings." + CRLF + CRLF +
            "Turn off the 'Run in Local Mode Only' checkbox in the Dialcraft" + CRLF +
            "program to choose a server to run from.",
        PromptButtons::OK, PromptIcon::Information, "Running Local Mode without Data");
}

void ResultsRefreshSteps::checkPresence()
{
    CheckServerAlive();
}

std::pair<std::string, std::string> ResultsRefreshSteps::dateWindow() const
{
    auto [first, last] = usualDays();
    // A meeting booked far ahead (or looked back on) is shown on days the
    // usual window leaves out: the server answers only for the days asked.
    if (const std::optional<DayRange> shown = daysShown()) {
        if (shown->first.isValid()) first = std::min(first, shown->first);
        if (shown->last.isValid()) last = std::max(last, shown->last);
    }
    return {FormatDate(first, "yyyymmdd"), FormatDate(last, "yyyymmdd")};
}

bool RefreshResults(ResultsRefreshSteps& steps)
{
    steps.started();
    const std::optional<DayRange> shownDays = steps.daysShown();
    const std::string users = steps.users();
    steps.checkPresence();
    const std::string local = localResultsFile();
    // What the grid shows now stays shown when no answer can be kept in the
    // program folder: the local copy, untouched by a failed copy, or the older
    // one that stood in for a missing one.
    const std::string shown = glbResultsFile.empty() ? local : glbResultsFile;
    glbResultsFile = local;
    ResultsCopies copies;
    bool kept = true;
    const auto keepShown = [&] {
        if (!kept) glbResultsFile = shown;
        steps.shownKept();
        return true;
    };
    // Named without touching the folder itself: an empty one would become
    // "/", which the next presence check would take for the share.
    const std::string server = resolveFileNoCase(joinPath(glbClientsNetworkDatapath, ResultsName));

    // The server's copy may be newer than ours: an answer that came after
    // the last request gave up waiting, or one another window asked for.
    // The toolbar's searches are answered into the same file, so it counts
    // only when the last request there asked for whole diaries; a copy left
    // by a client that noted nothing may be a search's as well.
    std::optional<QDateTime> taken;
    if (gBoolServerAlive) {
        LogRefreshStep("frmShowUsers - checking for old network copy of RESULTS.TXT .....");
        taken = modifiedTime(server);
        if (!taken) {
            LogRefreshStep("frmShowUsers - RESULTS.TXT does NOT exist on server");
        } else if (const std::optional<NotedRequest> asked = LastRequest();
                   !asked || asked->detail != DiaryRequestDetail) {
            LogRefreshStep(
                "frmShowUsers - RESULTS.TXT on server answers no diary request, so repolling "
                "server");
            taken.reset();
        } else if (!answersFor(*asked, shownDays, namesOf(users))) {
            // Another program of the user asked for other users or days: its
            // answer shows the ones it left out empty, and so may the local
            // copy, which is taken from the server's.
            LogRefreshStep(
                "frmShowUsers - RESULTS.TXT on server does not cover the users and days shown, "
                "so repolling server");
            taken.reset();
        } else {
            const std::optional<QDateTime> ours = modifiedTime(local);
            if (ours && *taken <= *ours) {
                LogRefreshStep(
                    "frmShowUsers - RESULTS.TXT exists on server, but it is the same "
                    "date");
            } else {
                logTakenFromServer();
                // Ours takes the older copy's place; where ours is missing,
                // the older one goes once the server's is here: it is all
                // there is to show while the server's cannot be copied in.
                const bool hadLocal = fileExists(local);
                copies.copy(local, oldResultsFile());
                kept = copies.takeAnswer(server, local, SearchRequestText(*asked));
                if (kept && !hadLocal) {
                    std::remove(oldResultsFile().c_str());
                    setNote(oldResultsFile(), std::nullopt);
                }
            }
            if (sameMinute(*taken, clockNow())) {
                LogRefreshStep(
                    "frmShowUsers - RESULTS.TXT is THIS minute, so not repolling server");
                return keepShown();
            }
        }
    }
    if (taken && sameHour(*taken, clockNow()) && !askToAskAgain(*taken)) return keepShown();

    const auto [start, end] = steps.dateWindow();
    steps.beforeRequest(start, end);
    const std::string answer = ClientDiaryRequest(DiaryRequestDetail, users, start, end);
    steps.afterRequest(answer);
    if (answer.empty()) {
        thePrompt().messageBox("Server is not responding - using cached data", PromptButtons::OK,
                               PromptIcon::None, "");
        // The local copy is the newest there is, also when this refresh
        // took it from the server a moment ago; the older one stands in only
        // for a missing one.
        if (!fileExists(local) && !copies.copy(oldResultsFile(), local)) glbResultsFile = shown;
        return false;
    }
    glbResultsFile = local;
    copies.copy(local, oldResultsFile());
    kept =
        copies.takeAnswer(server, local, SearchRequestText(DiaryRequestDetail, users, start, end));
    if (!kept) return keepShown();
    steps.answered();
    return true;
}

bool resultsAskedFor(const DayRange& days, const std::string& shownUsers)
{
    const std::string shown = glbResultsFile.empty() ? localResultsFile() : glbResultsFile;
    if (const std::optional<NotedRequest> asked = requestAnswered(shown))
        return asked->detail == DiaryRequestDetail && answersFor(*asked, days, namesOf(shownUsers));
    // Nothing tells what they hold (results from before such notes were
    // kept): the usual days of a request around today, for any user.
    const DayRange usual = usualDays();
    return days.first >= usual.first && days.last <= usual.last;
}

std::string AttendeeListOf(QTreeWidget* userList)
{
    std::string list;
    for (const MultiUser& user : tickedUsers(userList)) list += user.text + ", ";
    return list;
}

QTime slotTimeOfRowData(std::int32_t rowData)
{
    std::string t = trim(std::to_string(rowData));
    if (t.size() < 4) t.insert(0, 4 - t.size(), '0');
    const std::string hour = t.substr(0, 2), minute = t.substr(t.size() - 2);
    const auto digits = [](const std::string& s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(hour) || !digits(minute)) return {};
    return QTime(std::stoi(hour), std::stoi(minute));
}

QDate dayOfGridRow(const QDate& firstDay, std::int16_t days, int row, int slotCount)
{
    if (days <= 1 || row < 1 || slotCount < 1) return firstDay;
    const int block = std::min((row - 1) / (slotCount + 1), days - 1);
    return firstDay.addDays(block);
}

bool isTimeSlotRow(std::int16_t days, int row, int slotCount)
{
    if (row < 1 || slotCount < 1) return false;
    const int block = slotCount + 1;
    return row <= std::max<int>(days, 1) * block && row % block != 0;
}

std::optional<int> sharedColumnWidth(int gridWidth, int column0, int column1, int columnCount)
{
    if (columnCount <= 2) return std::nullopt;
    const double share =
        (double(gridWidth) - double(column0) - double(column1) - 150.0) / double(columnCount - 2);
    if (share < 0) return std::nullopt;
    return int(roundHalfEven(share));
}

}  // namespace daybrook

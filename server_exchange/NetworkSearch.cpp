#include <unistd.h>
#include <QDateTime>
#include <string_view>
#include <utility>

#include "diary_store/StoreText.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "foundation/modString.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"
#include "platform/Wait.h"
#include "server_exchange/NetworkClientState.h"
#include "server_exchange/modNetworkClient.h"

// The search request to the server and its answer.

namespace daybrook {

using namespace netclient;

namespace {

// How often a wait for the server looks for its file where the folder's
// changes are not seen on this machine (a network share written by the
// server's machine): an answer is taken within this much of its arrival.
// Elsewhere the wait wakes when the server writes into the folder.
constexpr int FileWaitStepMs = 10;

// The request's lines: the search text, the first and last day, the users.
constexpr std::string_view DetailKey = "detail=";
constexpr std::string_view DateStartKey = "dateStart=";
constexpr std::string_view DateEndKey = "dateEnd=";
constexpr std::string_view UsersKey = "users=";

// The value of a request's first line that starts with the key.
std::optional<std::string_view> valueOf(std::string_view request, std::string_view key)
{
    for (std::string_view line : splitLines(request))
        if (line.starts_with(key)) return line.substr(key.size());
    return std::nullopt;
}

// A request's day: a real "yyyymmdd" date, blanks around it allowed;
// invalid otherwise.
QDate requestDate(std::optional<std::string_view> value)
{
    QDate date;
    if (!value || !parseRecordDate(trim(std::string(*value)), date)) return {};
    return date;
}

// Waits for a file the server writes while window events run. The deadline
// is the wall-clock second of the call plus `seconds`, so the wait gives up
// between `seconds` and `seconds` + 1 after the call, as every wait of the
// exchange does; the waiting itself is measured on a monotonic timer.
bool waitForFile(const std::string& path, int seconds)
{
    const qint64 intoSecond = QDateTime::currentMSecsSinceEpoch() % 1000;
    const qint64 windowMs = (static_cast<qint64>(seconds) + 1) * 1000 - intoSecond;
    return waitForFolderChange(folderOf(path), windowMs, FileWaitStepMs,
                               [&path] { return ::access(path.c_str(), R_OK) == 0; });
}

// The lines of an answer each followed by CR LF, and one CR LF more. The
// server writes CR LF already: then the bytes are the text as they are.
// Whether every line of the bytes ends with CR LF and no CR stands alone:
// line ends are looked for, not every byte looked at.
bool endsEveryLineWithCrLf(std::string_view bytes)
{
    if (!bytes.empty() && !bytes.ends_with(CRLF)) return false;
    for (std::size_t at = bytes.find_first_of("\r\n"); at != std::string_view::npos;
         at = bytes.find_first_of("\r\n", at + 2)) {
        if (bytes[at] != '\r' || at + 1 >= bytes.size() || bytes[at + 1] != '\n') return false;
    }
    return true;
}

std::string linesWithCrLf(std::string bytes)
{
    if (endsEveryLineWithCrLf(bytes)) {
        bytes += CRLF;
        return bytes;
    }
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 16 + 2);
    for (std::string_view line : splitLines(bytes)) {
        text += line;
        text += CRLF;
    }
    text += CRLF;
    return text;
}

}  // namespace

std::string ClientDiaryRequest(const std::string& detail, const std::string& users,
                               const std::string& dateStart, const std::string& dateEnd)
{
    if (!gBoolServerAlive) {
        WriteLog("Server not alive - not trying to do ClientDiaryRequest", 0);
        return {};
    }
    // The periodic sends and polls keep out of the folder while this waits.
    BusyGuard guard(networkClientState().exchangeBusy);
    for (const char* name : {"RESULTS.TXT", "REQUEST.TXT", "REQUEST.TXT.OK", "RESULTS.TXT.OK"})
        removeFile(networkFile(name));
    WriteLog("requesting data from server .....", 3);

    const std::string request = SearchRequestText(detail, users, dateStart, dateEnd);
    // What is asked is noted before it is asked, so whatever answer comes
    // from here on, in time or late, is known for the answer to it. None is
    // synced: a request lost in a crash is a search that gets no answer,
    // which the wait tells, and a note lost with it tells nothing.
    const std::string asked = networkFile(LastRequestName);
    if (!writeFileAtomic(asked, request, Durability::Disposable) ||
        !writeFileAtomic(networkFile("REQUEST.TXT"), request, Durability::Disposable) ||
        !writeFileAtomic(networkFile("REQUEST.TXT.OK"), std::string(MessageOkLine) + CRLF,
                         Durability::Disposable)) {
        WriteLog("ClientDiaryRequest failed", 0);
        removeFile(networkFile("REQUEST.TXT"));
        // Nothing new was asked, and what was asked before is no longer
        // known for sure: a late answer then passes for no request's.
        removeFile(asked);
        return {};
    }

    std::string result = WaitForServerData(glbClientsNetworkDatapath, networkFile("RESULTS.TXT"),
                                           exchangeWaits().searchSeconds);
    if (result.empty())
        WriteLogToFile(joinPath(programFolder(), "svr_req.log"),
                       "Failed to get valid response from server in ClientDiaryRequest", 1, 1);
    for (const char* name : {"REQUEST.TXT", "REQUEST.TXT.OK", "RESULTS.TXT.OK"})
        removeFile(networkFile(name));
    return result;
}

std::string SearchRequestText(const std::string& detail, const std::string& users,
                              const std::string& dateStart, const std::string& dateEnd)
{
    // One value per line: a line break typed into the search would start a
    // line of its own in the request.
    return "[search]" + CRLF + std::string(DetailKey) + StripLineBreaks(detail) + CRLF +
           std::string(DateStartKey) + StripLineBreaks(dateStart) + CRLF + std::string(DateEndKey) +
           StripLineBreaks(dateEnd) + CRLF + std::string(UsersKey) + StripLineBreaks(users) + CRLF +
           CRLF + CRLF;
}

std::string SearchRequestText(const NotedRequest& request)
{
    return SearchRequestText(request.detail.value_or(""), request.users,
                             FormatDate(request.dateStart, "yyyymmdd"),
                             FormatDate(request.dateEnd, "yyyymmdd"));
}

std::optional<NotedRequest> LastRequest()
{
    if (glbClientsNetworkDatapath.empty()) return std::nullopt;
    // Found whatever its case, as every fixed name in the folder is.
    const std::string path = resolveFileNoCase(networkFile(LastRequestName));
    const CappedRead asked = readFileCapped(path, RequestFileCap);
    if (!asked.ok()) {
        if (asked.status != ReadStatus::Missing)
            WriteLog("LastRequestDetail cannot read " + path, 0);
        return std::nullopt;
    }
    return NotedRequestOf(asked.bytes);
}

NotedRequest NotedRequestOf(std::string_view text)
{
    NotedRequest noted;
    if (const auto detail = valueOf(text, DetailKey)) noted.detail = std::string(*detail);
    noted.dateStart = requestDate(valueOf(text, DateStartKey));
    noted.dateEnd = requestDate(valueOf(text, DateEndKey));
    noted.users = std::string(valueOf(text, UsersKey).value_or(""));
    return noted;
}

std::optional<std::string> LastRequestDetail()
{
    const std::optional<NotedRequest> asked = LastRequest();
    return asked ? asked->detail : std::nullopt;
}

std::string WaitForServerData(const std::string& folder, const std::string& fileName,
                              std::int16_t waitSeconds)
{
    (void)folder;
    const std::string marker = fileName + ".OK";
    const int markerSeconds = waitSeconds + 2;
    if (!waitForFile(marker, markerSeconds)) {
        WriteLog("WaitForServerData waited, but confirm file not found after " +
                     Str(markerSeconds) + " seconds " + marker,
                 0);
        return {};
    }
    if (!waitForFile(fileName, exchangeWaits().answerSeconds)) {
        WriteLogToFile(joinPath(programFolder(), "svr_err.log"),
                       "WaitForServerData found confirm file but no real file " + marker, 1, 0);
        return {};
    }
    // The server writes the answer; a large search gives a large one, but
    // never more than the months it searched.
    CappedRead answer = readFileCapped(fileName, MonthFileCap);
    if (!answer.ok()) {
        if (answer.status == ReadStatus::TooBig || answer.status == ReadStatus::NotRegular)
            setFileAside(fileName);
        WriteLog("WaitForServerData cannot use the answer " + fileName +
                     (answer.status == ReadStatus::TooBig ? " - over its size limit" : ""),
                 0);
        return {};
    }
    // An empty file is no answer: the server writes at least a heading for
    // every user it searched.
    if (answer.bytes.empty()) {
        WriteLog("WaitForServerData - the answer " + fileName + " is empty", 0);
        return {};
    }
    return linesWithCrLf(std::move(answer.bytes));
}

std::string GetUserFromResultsHeader(const std::string& headerLine)
{
    const auto dot = headerLine.find('.');
    const std::string rest = dot == std::string::npos ? headerLine : headerLine.substr(dot + 1);
    const auto blank = rest.find(' ');
    return blank == std::string::npos ? rest : trim(rest.substr(0, blank));
}

}  // namespace daybrook

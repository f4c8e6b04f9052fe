#include <signal.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "diary_store/modPIM_Interface.h"
#include "foundation/cFileIO.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "foundation/modString.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "platform/Wait.h"
#include "server_exchange/NetworkClientState.h"
#include "server_exchange/ToolbarServices.h"
#include "server_exchange/modMsgBox.h"
#include "server_exchange/modNetworkClient.h"

// Sending the diary's changed files and change requests to the server.

namespace daybrook {

using namespace netclient;

namespace {

const char* const ServerNotAliveLine =
    "Server not alive - not SaveFileToMyNetworkDatapathForServer";
const char* const MarkerSuffix = ".dataChanged";
const char* const ResendMarkerLine = "not yet confirmed by the server - send it again";
const char* const TakenMarkerSuffix = ".sending";
// How long a send waits for a month another program is saving: the save
// holds the lock for one read-modify-write.
constexpr int MonthLockMs = 1000;

std::string markerFor(const std::string& dataFile)
{
    return joinPath(programFolder(), fileNameOf(dataFile) + MarkerSuffix);
}

// A data file that could not reach the server now keeps a change marker, so
// the once-a-second send takes it as soon as it can.
void keepMarkerFor(const std::string& dataFile)
{
    const std::string name = fileNameOf(dataFile);
    if (!isDiaryDataFileName(name)) return;
    if (findFileNoCase(programFolder(), name + MarkerSuffix)) return;
    if (appendToFile(markerFor(dataFile), std::string(ResendMarkerLine) + CRLF))
        WriteLog(name + " waits for the server: left " + markerFor(dataFile), 0);
    else
        WriteLog("Cant write the change marker " + markerFor(dataFile), 0);
}

enum class SendResult { Done, Unreadable, NotDone };

SendResult sendDataFile(const std::string& fileName, bool noWait)
{
    std::optional<std::string> bytes;
    {
        // A save writes the change marker and the month under this lock, and
        // an append is one write under it: read under it, the copy is never
        // half a line, nor an old month whose new marker is already gone.
        // Without it nothing is read: the marker stays for a later poll.
        FileLock lock(fileName, MonthLockMs);
        if (!lock.locked()) {
            logOnce("locked:" + fileName,
                    fileName + " is locked by another program - it goes to the server later", 0);
            return SendResult::NotDone;
        }
        forgetReported("locked:" + fileName);
        bytes = readFileBytes(fileName);
    }
    // An empty copy would wipe the month the server keeps.
    if (!bytes) return SendResult::Unreadable;

    const std::string separator(1, RecordSeparator);
    std::string copy;
    EventRecord record;
    EventPump pump;
    for (std::string_view line : splitLines(*bytes)) {
        ParseRecordLine(line, record);
        pump.maybeRun();
        const std::string sent = FormatRecordForServer(record, separator, "");
        if (!trim(sent).empty()) copy += sent + CRLF;
    }
    const std::string net = fileName + "_NET";
    if (!writeFileAtomic(net, copy)) {
        WriteLog("Cant write " + net + " - " + fileName + " not sent to the server", 0);
        return SendResult::NotDone;
    }
    return SaveFileToMyNetworkDatapathForServer(net, noWait, false) ? SendResult::Done
                                                                    : SendResult::NotDone;
}

std::vector<std::string> changeMarkers()
{
    std::vector<std::string> names;
    forEachNameIn(programFolder(), [&](const std::string& name) {
        if (!name.empty() && name.front() != '.' && endsWithNoCase(name, MarkerSuffix))
            names.push_back(name);
    });
    std::sort(names.begin(), names.end());
    return names;
}

// A marker taken for a send waits under a hidden name of its own, holding
// the taker's process number, while the send runs.
std::string takenMarkerPath(const std::string& marker)
{
    return joinPath(programFolder(),
                    "." + marker + "." + std::to_string(::getpid()) + TakenMarkerSuffix);
}

// Puts a taken marker back under its name. Its lines are appended to the
// marker of that name, made when there is none, so a marker a save wrote
// meanwhile keeps its lines too. False, with a log line, when it stays taken.
bool putMarkerBack(const std::string& takenPath, const std::string& marker)
{
    const auto bytes = readFileBytes(takenPath);
    const std::string markerPath = joinPath(programFolder(), marker);
    if (!bytes || !appendToFile(markerPath, *bytes)) {
        WriteLog("Cant put the change marker " + takenPath + " back as " + markerPath, 0);
        return false;
    }
    return removeFile(takenPath);
}

// The marker a taken name stands for and whether its taker still runs.
struct TakenMarker {
    std::string marker;
    bool takerRuns = false;
};

std::optional<TakenMarker> parseTakenName(const std::string& name)
{
    if (name.size() < 2 || name.front() != '.' || !name.ends_with(TakenMarkerSuffix))
        return std::nullopt;
    const std::string inner = name.substr(1, name.size() - 1 - std::strlen(TakenMarkerSuffix));
    const auto dot = inner.rfind('.');
    if (dot == std::string::npos || dot + 1 == inner.size()) return std::nullopt;
    const std::string pid = inner.substr(dot + 1);
    const std::string marker = inner.substr(0, dot);
    if (!allDigits(pid) || pid.size() > 9 || !endsWithNoCase(marker, MarkerSuffix))
        return std::nullopt;
    const pid_t taker = static_cast<pid_t>(std::stol(pid));
    // A number of this program is its own, left before it started again.
    const bool runs = taker > 0 && taker != ::getpid() && (::kill(taker, 0) == 0 || errno == EPERM);
    return TakenMarker{marker, runs};
}

bool changeRequestWaiting()
{
    return !gBoolSkipChangeRequest &&
           findFileNoCase(programFolder(), "_CHANGE_REQUEST.TXT").has_value();
}

// The marker to send now. Markers whose data file could not be read wait
// behind the others and are tried in turn.
std::string nextMarker()
{
    std::set<std::string>& unreadable = networkClientState().unreadableMarkers;
    std::size_t& retry = networkClientState().markerRetry;
    std::vector<std::string> fresh, stuck;
    for (const std::string& marker : changeMarkers()) {
        const std::string dataName = marker.substr(0, marker.size() - 12);
        if (!isDiaryDataFileName(dataName)) {
            logOnce("marker:" + marker,
                    "The change marker " + marker + " names no diary file - left alone", 0);
            continue;
        }
        (unreadable.count(marker) ? stuck : fresh).push_back(marker);
    }
    std::erase_if(unreadable, [&](const std::string& m) {
        return std::find(stuck.begin(), stuck.end(), m) == stuck.end();
    });
    if (!fresh.empty()) return fresh.front();
    if (!stuck.empty()) return stuck[retry++ % stuck.size()];
    return {};
}

// Sends the data file of one marker. The marker is taken away under a name
// of its own before the file is read, so a save during the send leaves a new
// marker that the send cannot delete; a send that fails puts the taken one
// back, merged with any new one.
void sendMarked(const std::string& marker, const std::string& dataFolder)
{
    std::set<std::string>& unreadable = networkClientState().unreadableMarkers;
    const std::string markerPath = joinPath(programFolder(), marker);
    const std::string taken = takenMarkerPath(marker);
    if (!renameFile(markerPath, taken)) {
        logOnce("take:" + marker,
                "Cant take the change marker " + markerPath + " - " + std::strerror(errno), 0);
        return;
    }
    forgetReported("take:" + marker);
    const std::string dataFile =
        resolveFileNoCase(joinPath(nativePath(dataFolder), marker.substr(0, marker.size() - 12)));
    switch (sendDataFile(dataFile, false)) {
        case SendResult::Done:
            unreadable.erase(marker);
            forgetReported("unreadable:" + marker);
            removeFile(taken);
            LogMessage(GetMyUserName(), "SV", "saved file modified by diary to server");
            break;
        case SendResult::Unreadable:
            unreadable.insert(marker);
            logOnce("unreadable:" + marker,
                    programName() + "ERROR saving to server.  file: " + dataFile +
                        " (UpdateServerWithChangedFiles)",
                    0);
            putMarkerBack(taken, marker);
            break;
        case SendResult::NotDone:
            putMarkerBack(taken, marker);  // the send has said why
            break;
    }
}

}  // namespace

namespace netclient {

void recoverTakenMarkers()
{
    networkClientState().takenMarkersRecovered = true;
    std::vector<std::pair<std::string, std::string>> left;
    forEachNameIn(programFolder(), [&](const std::string& name) {
        const auto taken = parseTakenName(name);
        if (taken && !taken->takerRuns) left.emplace_back(name, taken->marker);
    });
    for (const auto& [name, marker] : left) {
        if (putMarkerBack(joinPath(programFolder(), name), marker))
            WriteLog("The change marker " + marker + " left by a send that did not end is back", 0);
    }
}

}  // namespace netclient

bool IsUsageRecord(const EventRecord& record)
{
    return record.Action == "PCUsage" || record.Action == "Usage" ||
           record.Reference == "PCUsage" || record.Reference == "Usage";
}

std::string FormatRecordForServer(const EventRecord& r, const std::string& fieldSep,
                                  const std::string& suffix)
{
    // A blank record has no line: the writer says so in its trace line.
    if (isBlankRecord(r)) return FormatRecordLine(r, fieldSep, suffix);
    const std::string level = trim(glbSecurityLevel);
    if ((IsUsageRecord(r) || IsPCFile(r)) && level != "4") return {};
    if (toUpper(trim(r.status)) == "PRIVATE") return {};
    if (level == "3" || level == "4") return FormatRecordLine(r, fieldSep, suffix);

    const std::string none;
    std::string line;
    if (level == "1") {
        for (const std::string* f : {&r.id, &r.DateEvent, &none, &r.TimeEvent, &r.length, &none,
                                     &none, &none, &none, &none, &none, &none, &none, &none, &none})
            appendRecordField(line, *f, fieldSep);
    } else if (level == "2") {
        for (const std::string* f :
             {&r.id, &r.DateEvent, &r.Reference, &r.TimeEvent, &r.length, &r.Action, &r.ContactID,
              &r.url, &none, &r.DateRemind, &r.TimeRemind, &none, &none, &r.ActionToPerform, &none})
            appendRecordField(line, *f, fieldSep);
    } else {
        return {};  // "0", empty, or a level the filter does not know
    }
    return line + suffix;
}

bool SaveFileToMyNetworkDatapathForServer(const std::string& fileName, bool noWait,
                                          bool deleteSource)
{
    const std::string name = fileNameOf(fileName);
    const std::string target = networkFile(name);
    if (!gBoolServerAlive) {
        WriteLog(ServerNotAliveLine, 0);
        return false;
    }
    if (!isPlainFileName(name)) {
        WriteLog("SaveFileToMyNetworkDatapathForServer - no file name in " + fileName, 0);
        return false;
    }
    // The server has not taken the one handed over before: it stays as it is
    // and this one waits behind it.
    if (findFileNoCase(glbClientsNetworkDatapath, name + ".OK")) {
        logOnce("queued:" + target,
                name + " waits - the server has not yet taken the one handed over before", 0);
        return false;
    }
    forgetReported("queued:" + target);

    const auto bytes = readFileBytes(fileName);
    bool written = bytes && writeFileAtomic(target, *bytes);
    // A receipt left from an earlier send must not confirm this one.
    if (written && !noWait) {
        removeFile(networkFile("SERVER.FIN"));
        if (auto stale = findFileNoCase(glbClientsNetworkDatapath, "SERVER.FIN"))
            removeFile(*stale);
    }
    written = written && writeFileAtomic(target + ".OK",
                                         "this was saved by the client on " +
                                             FormatDate(clockNow(), "yyyy-mm-dd hh:mm:ss") + CRLF);
    if (!written) {
        // Retried every second until it works: said once.
        if (reportOnce("copy:" + target)) {
            WriteLog("Error occurred in SaveFileToMyNetworkDatapathForServer copying " + fileName +
                         "to " + target,
                     0);
            thePrompt().messageBox("Error occurred in SaveFileToMyNetworkDatapathForServer" + CRLF +
                                       "copying " + fileName + CRLF + "to " + target,
                                   PromptButtons::OK, PromptIcon::None, {});
        }
        return false;
    }
    forgetReported("copy:" + target);
    // Both are written; the server may already have taken the copy away, so
    // its presence proves nothing and must not keep the source for a resend.
    if (deleteSource) removeFile(fileName);
    if (noWait) return true;

    cFileIO receipt;
    receipt.init(networkFile("SERVER.FIN"));
    if (receipt.waitUntilFileCanBeOpened(exchangeWaits().receiptSeconds)) {
        WriteLog("File was confirmed saved by the server", 0);
        removeFile(networkFile("SERVER.FIN"));
        return true;
    }
    ShowMessageBox(
        "WARNING - File was not confirmed saved by the server (server may not be "
        "running)" +
            CRLF + CRLF +
            "If you think the server is running, confirm the paths and 'ping' the "
            "server before trying again" +
            CRLF + CRLF,
        "Server Did not respond");
    gBoolServerAlive = false;
    WriteLog("ERROR - File was not confirmed saved by the server (server may not be running)", 0);
    return false;
}

bool SendDataFileToServer(const std::string& fileName, bool noWait)
{
    switch (sendDataFile(fileName, noWait)) {
        case SendResult::Done:
            return true;
        case SendResult::Unreadable:
            WriteLog("Cant read " + fileName + " - not sent to the server", 0);
            return false;
        case SendResult::NotDone:
            keepMarkerFor(fileName);
            return false;
    }
    return false;
}

void UpdateServerWithChangedFiles(const std::string& dataFolder)
{
    BusyGuard guard(networkClientState().exchangeBusy);
    if (guard.busy()) return;
    if (!networkClientState().takenMarkersRecovered) recoverTakenMarkers();

    // Messages queued behind one the server had not yet taken go out from
    // here, one a second at most, whatever the server's state.
    SendPendingMessages();

    // Nothing goes while the server is known to be down: the files wait for
    // the next successful presence check, and the wait is logged once.
    if (!gBoolServerAlive) {
        if (!networkClientState().reported.count("down") &&
            (changeRequestWaiting() || !changeMarkers().empty()))
            logOnce("down", ServerNotAliveLine, 0);
        return;
    }
    forgetReported("down");

    if (!gBoolSkipChangeRequest) {
        if (auto request = findFileNoCase(programFolder(), "_CHANGE_REQUEST.TXT")) {
            // Under the lock its writer appends with, so no group is taken half
            // written or deleted unsent; the file goes only once its copy and
            // ".OK" stand in the network folder.
            FileLock lock(*request);
            if (lock.locked()) SaveFileToMyNetworkDatapathForServer(*request, true, true);
        }
    }

    const std::string marker = nextMarker();
    if (!marker.empty()) sendMarked(marker, dataFolder);
}

}  // namespace daybrook

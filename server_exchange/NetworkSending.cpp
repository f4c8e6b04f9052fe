#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

#include "diary_store/DiaryChanges.h"
#include "diary_store/StoreText.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/cFileIO.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "foundation/modString.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/FolderWatch.h"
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
const char* const ResendMarkerLine = "not yet confirmed by the server - send it again";
const char* const ChangeRequestName = "_CHANGE_REQUEST.TXT";
// How long a send waits for a month another program is saving: the save
// holds the lock for one read-modify-write.
constexpr int MonthLockMs = 1000;

// A data file that could not reach the server now keeps a change marker, so
// the once-a-second send takes it as soon as it can.
void keepMarkerFor(const std::string& dataFile)
{
    ChangeMarker marker(dataFile);
    if (!isDiaryDataFileName(marker.dataName()) || marker.exists()) return;
    int error = 0;
    if (marker.append(error, ResendMarkerLine))
        WriteLog(marker.dataName() + " waits for the server: left " + marker.path(), 0);
    else
        WriteLog("Cant write the change marker " + marker.path(), 0);
}

// How much a security level lets through to the server, from 0 (nothing, as
// for a level the filter does not know) to 4.
int levelRank(const std::string& level)
{
    const std::string text = trim(level);
    return text.size() == 1 && text[0] >= '1' && text[0] <= '4' ? text[0] - '0' : 0;
}

// The record, in the local diary folder, of the loosest level the server's
// copies of the folder's files may have been handed over at: a level made
// stricter while no toolbar ran is noticed at its next start.
const char* const CopiesLevelName = "serverCopiesLevel.txt";

void recordCopiesLevel(int rank)
{
    NetworkClientState& state = networkClientState();
    state.copiesLevel = rank;
    const std::string record = joinPath(state.copiesLevelFolder, CopiesLevelName);
    if (writeFileAtomic(record, std::to_string(rank) + CRLF)) {
        forgetReported("record:" + record);
        return;
    }
    logOnce("record:" + record,
            "Cant write " + record +
                " - a stricter security level set while no toolbar runs may not reach the "
                "server's copies",
            0);
}

// The level the server's copies of the folder's files may be at before a
// level read now counts: read from its record once per folder. A looser
// level now is recorded, as the copies go at it from now on; so is the
// level now where there is no record yet.
int noteLevelNow(const std::string& dataFolder, int now)
{
    NetworkClientState& state = networkClientState();
    const std::string folder = withTrailingSlash(nativePath(dataFolder));
    if (state.copiesLevelFolder != folder) {
        state.copiesLevelFolder = folder;
        const auto bytes = readFileBytes(joinPath(folder, CopiesLevelName));
        const auto lines = bytes ? splitLines(*bytes) : std::vector<std::string_view>{};
        const std::string text = lines.empty() ? std::string() : trim(std::string(lines.front()));
        const bool known = text.size() == 1 && text[0] >= '0' && text[0] <= '4';
        state.copiesLevel = known ? text[0] - '0' : -1;
    }
    const int before = state.copiesLevel < 0 ? now : state.copiesLevel;
    if (now > state.copiesLevel) recordCopiesLevel(now);
    return before;
}

// When the settings hold a stricter level than the server's copies may be
// at, every diary file of the folder is marked changed, so that the
// once-a-second send hands each over again at the new level, a file a call.
// The record follows once all are marked.
void resendAtStricterLevel(const std::string& dataFolder)
{
    const int now = levelRank(SecurityLevelNow());
    if (now >= noteLevelNow(dataFolder, now)) return;
    const std::string folder = nativePath(dataFolder);
    std::vector<std::string> files;
    const bool listed = forEachNameIn(folder, [&](const std::string& name) {
        if (isDiaryDataFileName(name)) files.push_back(name);
    });
    if (!listed) return;  // said once; tried again with the next call
    for (const std::string& name : files) markChanged(joinPath(folder, name));
    WriteLog("Security level " + trim(glbSecurityLevel) +
                 " is stricter than the server's copies may be at - " +
                 std::to_string(files.size()) + " diary files go to the server again",
             0);
    recordCopiesLevel(now);
}

enum class SendResult { Done, Unreadable, NotDone };

SendResult sendDataFile(const std::string& fileName, bool noWait)
{
    // Filtered at the level the settings hold now, whichever program set it.
    noteLevelNow(folderOf(fileName), levelRank(SecurityLevelNow()));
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

    const std::string net = fileName + "_NET";
    if (!writeFileAtomic(net, DataFileCopyForServer(*bytes))) {
        WriteLog("Cant write " + net + " - " + fileName + " not sent to the server", 0);
        return SendResult::NotDone;
    }
    return SaveFileToMyNetworkDatapathForServer(net, noWait, false) ? SendResult::Done
                                                                    : SendResult::NotDone;
}

// What the once-a-second send looks for in the program folder, from one
// listing of it: the change request as it is spelt there (the exact name
// before any other spelling) and the change markers, sorted.
struct ProgramFolderLook {
    std::string changeRequest;
    std::vector<ChangeMarker> markers;
};

ProgramFolderLook lookAtProgramFolder()
{
    ProgramFolderLook look;
    forEachNameIn(programFolder(), [&](const std::string& name) {
        if (auto marker = ChangeMarker::fromName(name)) {
            look.markers.push_back(std::move(*marker));
        } else if (equalsNoCase(name, ChangeRequestName)) {
            const std::string& found = look.changeRequest;
            if (found.empty() || name == ChangeRequestName ||
                (found != ChangeRequestName && name < found))
                look.changeRequest = name;
        }
    });
    std::sort(look.markers.begin(), look.markers.end(),
              [](const ChangeMarker& a, const ChangeMarker& b) { return a.name() < b.name(); });
    return look;
}

}  // namespace

// The program folder is listed again only when it may hold something new: a
// watch on it says when an entry came, went or was written, and while the
// last look found something waiting (a marker, the change request) it is
// listed every second, as the waiting files may go or stay. Where changes to
// the folder may not pass through this kernel, or no watch can be set on it,
// it is listed every second.
struct ProgramFolderWatch {
    explicit ProgramFolderWatch(std::string name)
        : folder(std::move(name)), watchable(changesSeenHere(folder))
    {
    }
    const std::string folder;
    const bool watchable;
    std::unique_ptr<FolderWatcher> watcher;
    bool changed = true;
    bool lastLookEmpty = false;
};

namespace {

ProgramFolderLook lookAtProgramFolderWhenChanged()
{
    std::shared_ptr<ProgramFolderWatch>& watch = networkClientState().programFolderWatch;
    const std::string folder = programFolder();
    if (!watch || watch->folder != folder) watch = std::make_shared<ProgramFolderWatch>(folder);
    if (!watch->watchable) return lookAtProgramFolder();
    if (!watch->watcher) {
        ProgramFolderWatch* w = watch.get();
        const auto changed = [w] { w->changed = true; };
        w->watcher =
            std::make_unique<FolderWatcher>([changed](const std::string&) { changed(); }, changed);
    }
    // A folder made again under the same name needs a watch of its own.
    if (!watch->watcher->watches(folder)) {
        if (!watch->watcher->add(folder)) return lookAtProgramFolder();
        watch->changed = true;
    }
    watch->watcher->takeQueuedChanges();
    if (!watch->changed && watch->lastLookEmpty) return {};
    // Cleared before the listing: a change made during it is looked at again.
    watch->changed = false;
    ProgramFolderLook look = lookAtProgramFolder();
    watch->lastLookEmpty = look.changeRequest.empty() && look.markers.empty();
    return look;
}

// The marker to send now. Markers whose data file could not be read wait
// behind the others and are tried in turn.
std::optional<ChangeMarker> nextMarker(std::vector<ChangeMarker>& markers)
{
    std::set<std::string>& unreadable = networkClientState().unreadableMarkers;
    std::size_t& retry = networkClientState().markerRetry;
    std::vector<ChangeMarker> fresh, stuck;
    for (ChangeMarker& marker : markers) {
        if (!isDiaryDataFileName(marker.dataName())) {
            logOnce("marker:" + marker.name(),
                    "The change marker " + marker.name() + " names no diary file - left alone", 0);
            continue;
        }
        (unreadable.count(marker.name()) ? stuck : fresh).push_back(std::move(marker));
    }
    std::erase_if(unreadable, [&](const std::string& m) {
        return std::none_of(stuck.begin(), stuck.end(),
                            [&](const ChangeMarker& s) { return s.name() == m; });
    });
    if (!fresh.empty()) return fresh.front();
    if (!stuck.empty()) return stuck[retry++ % stuck.size()];
    return std::nullopt;
}

// Sends the data file of one marker. The marker is taken away under a name
// of its own before the file is read, so a save during the send leaves a new
// marker that the send cannot delete; a send that fails puts the taken one
// back, merged with any new one.
void sendMarked(ChangeMarker& marker, const std::string& dataFolder)
{
    std::set<std::string>& unreadable = networkClientState().unreadableMarkers;
    const std::string name = marker.name();
    if (!marker.take()) {
        logOnce("take:" + name,
                "Cant take the change marker " + marker.path() + " - " + std::strerror(errno), 0);
        return;
    }
    forgetReported("take:" + name);
    const std::string dataFile =
        resolveFileNoCase(joinPath(nativePath(dataFolder), marker.dataName()));
    switch (sendDataFile(dataFile, false)) {
        case SendResult::Done:
            unreadable.erase(name);
            forgetReported("unreadable:" + name);
            marker.dropTaken();
            LogMessage(GetMyUserName(), "SV", "saved file modified by diary to server");
            break;
        case SendResult::Unreadable:
            unreadable.insert(name);
            logOnce("unreadable:" + name,
                    programName() + "ERROR saving to server.  file: " + dataFile +
                        " (UpdateServerWithChangedFiles)",
                    0);
            marker.putBack();
            break;
        case SendResult::NotDone:
            marker.putBack();  // the send has said why
            break;
    }
}

}  // namespace

namespace netclient {

void recoverTakenMarkers()
{
    networkClientState().takenMarkersRecovered = true;
    std::vector<ChangeMarker> left;
    forEachNameIn(programFolder(), [&](const std::string& name) {
        bool takerRuns = false;
        auto taken = ChangeMarker::fromTakenName(name, takerRuns);
        if (taken && !takerRuns) left.push_back(std::move(*taken));
    });
    for (ChangeMarker& marker : left) {
        if (marker.putBack())
            WriteLog(
                "The change marker " + marker.name() + " left by a send that did not end is back",
                0);
    }
}

}  // namespace netclient

std::string SecurityLevelNow()
{
    if (glbIniFile.empty() || !fileExists(resolveFileNoCase(glbIniFile))) return glbSecurityLevel;
    glbSecurityLevel = ReadINI(glbIniFile, "network", "security");
    if (glbSecurityLevel.empty()) glbSecurityLevel = "1";
    return glbSecurityLevel;
}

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
        // The time and the location, as the level promises the user: the
        // reference, the action, the contact, a file or web address and the
        // reminder stay in the diary.
        for (const std::string* f :
             {&r.id, &r.DateEvent, &none, &r.TimeEvent, &r.length, &none, &none, &none, &none,
              &none, &none, &none, &none, &r.ActionToPerform, &none})
            appendRecordField(line, *f, fieldSep);
    } else {
        return {};  // "0", empty, or a level the filter does not know
    }
    return line + suffix;
}

std::string DataFileCopyForServer(const std::string& bytes)
{
    const std::string separator(1, RecordSeparator);
    std::string copy;
    EventRecord record;
    EventPump pump;
    // Cut as every reader of a month cuts it: a line of joined records goes
    // to the server as the records it holds.
    forEachRecordLine(bytes, [&](std::string_view line) {
        ParseRecordLine(line, record);
        pump.maybeRun();
        const std::string sent = FormatRecordForServer(record, separator, "");
        if (!trim(sent).empty()) copy += sent + CRLF;
    });
    return copy;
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
    // One hand-over at a time, so none takes or deletes another's receipt.
    // One asked for while another is under way runs inside that one's wait
    // (window events run in it), which goes on only once this returns, so it
    // cannot wait its turn: it does not go now, and its file stays for the
    // once-a-second send.
    BusyGuard oneAtATime(networkClientState().handingOver);
    if (oneAtATime.busy()) {
        logOnce("handingOver:" + target,
                name + " waits - another hand-over to the server is under way", 0);
        return false;
    }
    forgetReported("handingOver:" + target);
    // The server has not taken the one handed over before: it stays as it is
    // and this one waits behind it. The change request, which another
    // machine of the user may hand over at the same moment (or a crash may
    // have left without its marker), also waits behind a file at its name,
    // and claims the name rather than replacing what stands there.
    const bool claimed = equalsNoCase(name, ChangeRequestName);
    if (claimed ? handOverWaits(name)
                : findFileNoCase(glbClientsNetworkDatapath, name + ".OK").has_value()) {
        logOnce("queued:" + target,
                name + " waits - the server has not yet taken the one handed over before", 0);
        return false;
    }
    forgetReported("queued:" + target);

    // A receipt left from an earlier send must not confirm this one.
    const auto forgetReceipt = [noWait] {
        if (noWait) return;
        removeFile(networkFile("SERVER.FIN"));
        if (auto stale = findFileNoCase(glbClientsNetworkDatapath, "SERVER.FIN"))
            removeFile(*stale);
    };
    const std::string marker =
        "this was saved by the client on " + FormatDate(clockNow(), "yyyy-mm-dd hh:mm:ss") + CRLF;
    const auto bytes = readFileBytes(fileName);
    bool written = false;
    if (claimed && bytes) {
        forgetReceipt();
        const HandOver handedOver = handOverWhole(name, *bytes, marker);
        // Another machine's came to the name since the look.
        if (handedOver == HandOver::Waits) return false;
        // The server took the file before it was whole (this program stalled
        // in the middle): the request stays and goes again.
        if (handedOver == HandOver::NotWhole) {
            logOnce("notWhole:" + target,
                    name + " did not hold the whole request when read back - it goes again", 0);
            return false;
        }
        forgetReported("notWhole:" + target);
        written = handedOver == HandOver::Done;
    } else if (!claimed) {
        written = bytes && writeFileAtomic(target, *bytes);
        if (written) forgetReceipt();
        written = written && writeMarkerFile(target + ".OK", marker);
    }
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
    // Markers a program could not write before it ended wait in the data
    // folder: written now, they go with the others.
    writeOwedMarkers(dataFolder);
    // A stricter level, set in whichever program, reaches every copy the
    // server holds.
    resendAtStricterLevel(dataFolder);

    // Messages queued behind one the server had not yet taken go out from
    // here, one a second at most, whatever the server's state; bookings that
    // wait go out together.
    SendPendingMessages();
    SendPendingBookings();

    ProgramFolderLook look = lookAtProgramFolderWhenChanged();
    const bool requestWaits = !gBoolSkipChangeRequest && !look.changeRequest.empty();
    // Nothing goes while the server is known to be down: the files wait for
    // the next successful presence check, and the wait is logged once.
    if (!gBoolServerAlive) {
        if (requestWaits || !look.markers.empty()) logOnce("down", ServerNotAliveLine, 0);
        return;
    }
    forgetReported("down");

    if (requestWaits) {
        // Under the lock its writer appends with, so no group is taken half
        // written or deleted unsent; the file goes only once its copy and
        // ".OK" stand in the network folder.
        const std::string request = joinPath(programFolder(), look.changeRequest);
        FileLock lock(request);
        if (lock.locked()) SaveFileToMyNetworkDatapathForServer(request, true, true);
    }

    if (auto marker = nextMarker(look.markers)) sendMarked(*marker, dataFolder);
}

}  // namespace daybrook

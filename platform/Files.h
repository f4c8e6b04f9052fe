#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace daybrook {

// Paths of the original platform: backslashes become '/', and a drive letter
// maps to a folder ("C:" the home folder, "D:" the root, any other letter the
// link $XDG_DATA_HOME/daybrook/drives/<letter>). Other paths come back with
// only the separators changed.
std::string nativePath(const std::string& path);
std::string driveFolder(char letter);

// Joins a folder and a name with exactly one '/' between them.
std::string joinPath(const std::string& folder, const std::string& name);

// A name that came from outside is used only when it is a plain file name.
bool isPlainFileName(const std::string& name);

// Finds an existing file by name in a folder: the exact name first, then a
// match without regard to case. Returns the full path, or nothing.
std::optional<std::string> findFileNoCase(const std::string& folder, const std::string& name);
// The same for a full path: when it exists as given it comes back unchanged.
// Otherwise the last component is looked up without regard to case; when
// nothing matches the path comes back as given (a new file keeps the
// spelling its creator gives it).
std::string resolveFileNoCase(const std::string& path);

bool fileExists(const std::string& path);
bool folderExists(const std::string& path);

// What stands at a path, for a message that tells why a file there cannot
// be used: "a folder", "a named pipe (FIFO)", "a symbolic link", "a
// socket", "a device", "a file", or "nothing". A link is named as a link,
// not by what it points to.
std::string whatStandsAt(const std::string& path);

// One entry of a folder listing. A link counts by what it points to when
// that is a folder (LinkToFolder) or a file (File); a dangling link, a pipe,
// a socket or a device is Other.
enum class EntryKind { Folder, File, LinkToFolder, Other };
struct FolderEntry {
    std::string name;  // bytes, as the file system holds them
    EntryKind kind = EntryKind::Other;
    bool link = false;  // the entry itself is a symbolic link
};
// The folder's entries but "." and "..", in the order the file system lists
// them (none in particular). The kind comes from the listing itself; only a
// link or an entry of unknown type costs a stat, so a folder of many
// thousand entries lists at the speed of the bare read. Nothing when the
// folder cannot be read.
std::optional<std::vector<FolderEntry>> listFolder(const std::string& path);

// The last component of a path ("a/b/c.txt" gives "c.txt")
// and the folder before it ("." when there is none, "/" for the root).
std::string fileNameOf(const std::string& path);
std::string folderOf(const std::string& path);

// Whole-file read as bytes of a file only this user's programs write;
// nothing when the file cannot be read, with errno telling why.
std::optional<std::string> readFileBytes(const std::string& path);

// The one reader of a file another user, a peer program or the server can
// write. It is opened without following a link and must be a regular file;
// a file over its cap is not read at all. The caller logs what it skips and
// sets an oversized file aside (setFileAside) so it cannot block the rest.
enum class ReadStatus {
    Ok,
    Missing,     // no such file
    NotRegular,  // a link, a folder, a pipe or a device: never read
    TooBig,      // over the cap; nothing was read
    Failed,      // could not be opened or read
};
struct CappedRead {
    ReadStatus status = ReadStatus::Failed;
    std::string bytes;
    bool ok() const { return status == ReadStatus::Ok; }
};
CappedRead readFileCapped(const std::string& path, std::uint64_t cap);

// A growing file (the presence files) read from where the last read ended:
// only what was added since offset comes back, offset moves to the end. A
// file that became shorter than offset was started afresh: it is read from
// its start. More than cap new bytes are skipped, not read (status TooBig,
// offset moved to the end).
CappedRead readFileFrom(const std::string& path, std::uint64_t& offset, std::uint64_t cap);

// Caps of what outside writers can hand us.
constexpr std::uint64_t MonthFileCap = 64ull << 20;     // month files, tasks.dat
constexpr std::uint64_t RequestFileCap = 1ull << 20;    // requests, messages, bookings, changes
constexpr std::uint64_t PresenceFileCap = 64ull << 10;  // CHAT.TXT, ALIVE.TXT, DEAD.TXT

// Renames a file that cannot be used to "<name>.bad" (".bad2", ".bad3"…
// when that name is taken), so that it cannot block what comes after it.
// A file taken under a private name may be set aside under the name it came
// by (asideAs, in the same folder). Returns the new path, or an empty text
// when it could not be renamed.
std::string setFileAside(const std::string& path, const std::string& asideAs = {});

// The one whole-file writer: a temporary file in the same folder, flushed,
// synced, renamed over the old one, and the folder synced so the new name
// survives a crash. On failure the old file stays as it was and no
// temporary file is left. A file that is only a convenience (an answer the
// reader asks for again when it is lost) may skip the syncs; it takes the old
// file's place by an exchange of names, which does not make the file system
// write it out at once as a rename over a file does.
enum class Durability { Synced, Disposable };
bool writeFileAtomic(const std::string& path, const std::string& bytes,
                     Durability durability = Durability::Synced);

// The writer of a file that writers on several machines may hand over
// into one name, each waiting while the name is taken: the name is claimed
// by an exclusive create (O_CREAT|O_EXCL, which a network share decides
// itself, where a rename that refuses to replace is not enforced through
// every mount), the bytes are written there and synced, and the folder
// synced. So the file is seen at its name while it is being written: its
// reader waits for a marker written after it. False with errno EEXIST when
// anything stands at the name (nothing written then). A write that fails
// after the create leaves the part written where it stands: through a
// share nothing tells that the file at the name is still the one this call
// made by the moment it would be removed (its reader may have taken it and
// another writer claimed the name since), so its reader is left to take it.
bool writeFileExclusive(const std::string& path, const std::string& bytes);

// Whether the file at path holds exactly these bytes, read back from where
// it stands: opened anew, through a network mount the read comes from the
// share. Its size is not asked for: a gvfs mount that was asked keeps the
// name as there, with that size, for about a second after the file went.
bool fileHolds(const std::string& path, std::string_view bytes);

// Writes a marker that its reader takes as soon as it stands (a ".OK"):
// whatever stands at its name goes, then the marker is created there and
// written where it stands. Unlike writeFileAtomic it leaves no temporary
// file behind when the program dies in the middle: only the marker cut
// short, at its own name. A write that fails removes what it wrote of the
// marker.
bool writeMarkerFile(const std::string& path, const std::string& bytes,
                     Durability durability = Durability::Synced);

// The same writer for a file too large to build in memory first: the bytes
// go out in blocks as they come, and only commit() puts the new file in
// place. Gone without a commit (or after a failed one), it leaves the old
// file as it was and no temporary file. After a failure errno tells why.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::string& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False once the temporary file could not be made or a write failed.
    bool ok() const { return ok_; }
    void write(std::string_view bytes);
    bool commit(Durability durability = Durability::Synced);

private:
    bool flushBuffer();
    void discard();

    std::string path_;
    std::string tmp_;
    std::string buffer_;
    int fd_ = -1;
    bool ok_ = false;
    bool wrote_ = false;
};

// Syncs a folder, so that a rename or a new name in it lasts.
bool syncFolder(const std::string& folder);

// Writes every byte to an open file descriptor, going on after interrupted
// writes; false on any other error.
bool writeAllTo(int fd, const std::string& bytes);

// rename(2) through the file layer, so that the test seam can fail it; false
// with errno set when the file was not renamed.
bool renameFile(const std::string& from, const std::string& to);

// Test seam for the file layer: fail the n-th write, rename or lock from now
// on (0 turns it off). Counts only what goes through this module: a failed
// write stops halfway like a full disk (errno ENOSPC), a failed rename leaves
// both names as they were (EIO), a failed lock is not taken (EWOULDBLOCK). A
// lock taken again by its holder is not counted.
void injectWriteFailure(int nthWrite);
// The same failure of a write, with meanwhile run as it fails: what another
// program does at that moment.
void injectRacingWriteFailure(int nthWrite, std::function<void()> meanwhile);
void injectRenameFailure(int nthRename);
void injectLockFailure(int nthLock);
// A folder on a full disk: every write to a file right in it fails from
// now on (ENOSPC), nothing written, while files elsewhere are written as
// usual ("" turns it off).
void injectFullFolder(const std::string& folder);
// A stall in the middle of a hand-over: the hook, when set, runs after each
// step named. writeFileExclusive names "created" (the name claimed, nothing
// written) and "written"; the network client names "verified" (its file
// read back whole, its marker not yet written).
void setHandOverStepHook(std::function<void(std::string_view step)> hook);
void handOverStepDone(std::string_view step);

// How many writes, renames and locks went through this module so far, so a
// test can count an operation's steps and then fail each of them in turn.
struct FileOpCounts {
    int writes = 0;
    int renames = 0;
    int locks = 0;
};
FileOpCounts fileOpCounts();

}  // namespace daybrook

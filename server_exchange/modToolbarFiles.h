#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;

namespace daybrook {

// The toolbar's file, folder and disk helpers.

// Copies source over target, keeping the old target as target + ".BAK" unless
// noBackup. The copy goes to a temporary file renamed over the target, so a
// copy that fails leaves the old target whole. A missing source or a failed
// copy is written to "err.log" in the program folder; showError adds a box.
// The source may come from another user, a peer or the server, so it is read
// through the capped reader: a link, anything but a regular file, or a file
// over cap bytes is not copied but set aside as ".bad", with one line in
// "err.log", and the target stays as it was. True when the target now holds
// the source's bytes; writeError, when given, receives the system's error
// number of a copy whose write failed (0 for any other outcome), and
// copied, when given, the bytes a copy that succeeded wrote.
bool SafeFileCopy(const std::string& source, const std::string& target, bool noBackup,
                  bool showError, std::uint64_t cap, int* writeError = nullptr,
                  std::string* copied = nullptr);

// The path up to and including its last '/'; empty when it has none.
std::string GetFolderOfPath(const std::string& path);

// The free bytes of a drive ("C:", or a folder on the disk) for this user; the
// label, when there is one, shows the whole megabytes after one blank. 0 when
// the disk cannot be asked.
std::int64_t ShowFreeDiskSpace(const std::string& drive, QLabel* label);

// Where ShowFreeDiskSpace learns a folder's free bytes: the file system
// (statvfs) unless tests put their own source in its place (nullptr goes
// back). The source gets the folder as this system names it and answers
// nothing when the disk cannot be asked.
using FreeBytesSource = std::function<std::optional<std::int64_t>(const std::string& folder)>;
void setFreeBytesSource(FreeBytesSource source);

// Fills names[1] to names[99] with the screen savers installed (names[0] is
// not used) and returns the first slot left empty, or 99 when all are filled.
std::int16_t GetScreenSaverList(std::vector<std::string>& names);

// The folder the screen-saver programs are taken from, empty when this
// desktop has none; tests put their own folder in its place ("" goes back).
std::string screenSaverFolder();
void setScreenSaverFolder(const std::string& folder);

// folder + '/' (when missing) + subFolder + '/' (when missing); subFolder
// itself keeps the '/' it was given.
std::string JoinFolders(const std::string& folder, std::string& subFolder);

}  // namespace daybrook

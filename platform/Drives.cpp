/*
 * Lists mounted file systems as drives. It reads the kernel's mount table, or a path set for
 * tests, and splits each line into fields separated by blanks and tabs. It decodes device, mount
 * point and type, drops pseudo file systems and mounts under /proc, /sys and /dev, and keeps one
 * entry per mount point. mountedDrives then marks reachable folders and asks the block device
 * folder whether each device is removable.
 */
#include "platform/Drives.h"

#include <sys/stat.h>
#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <map>
#include <string_view>

#include "platform/Files.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

struct Sources {
    std::string mountTable;
    std::string blockFolder;
};

Sources& sources()
{
    static Sources s;
    return s;
}

std::string mountTablePath()
{
    // An empty path from setDriveSources means the system's own table, so empty strings bring back
    // the defaults.
    return sources().mountTable.empty() ? "/proc/self/mounts" : sources().mountTable;
}

std::string blockFolder()
{
    return sources().blockFolder.empty() ? "/sys/class/block" : sources().blockFolder;
}

// The table writes a blank, a tab, a line end and a backslash inside a field
// as a backslash and three octal digits.
std::string unescapeField(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Only a backslash and three octal digits, the first 0 to 3, so at most 255, are decoded:
        // \040 gives 4*8+0 = 32, a blank; the check i + 3 < size keeps the reads in bounds, and
        // any other backslash is copied as is.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
            field[i + 1] <= '3' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
            field[i + 3] >= '0' && field[i + 3] <= '7') {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::vector<std::string_view> fieldsOf(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    // Leading, trailing and repeated separators give no empty fields.
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

bool insideKernelTree(const std::string& mountPoint)
{
    for (const char* tree : {"/proc", "/sys", "/dev"}) {
        const std::string_view t(tree);
        // The tree itself or a path below it matches, so /devices does not count just for sharing
        // the prefix /dev.
        if (mountPoint.compare(0, t.size(), t) == 0 &&
            (mountPoint.size() == t.size() || mountPoint[t.size()] == '/'))
            return true;
    }
    return false;
}

std::string resolvedPath(const std::string& path)
{
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

bool flagSet(const std::string& file)
{
    const auto bytes = readFileBytes(file);
    // A missing, unreadable or empty flag file counts as not set.
    return bytes && !bytes->empty() && (*bytes)[0] == '1';
}

// A block device's removable flag stands in its folder; a partition's folder
// lies inside its disk's, which holds the flag.
bool removableDevice(const std::string& device)
{
    // A link under /dev/ is followed to the real device's name first.
    if (device.compare(0, 5, "/dev/") != 0) return false;
    std::string dev = device;
    struct stat st {};
    if (::lstat(dev.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        const std::string target = resolvedPath(dev);
        if (!target.empty()) dev = target;
    }
    const std::string name = fileNameOf(dev);
    if (name.empty()) return false;
    const std::string own = joinPath(blockFolder(), name);
    if (fileExists(joinPath(own, "removable"))) return flagSet(joinPath(own, "removable"));
    // When the device's own entry has no flag, it is resolved through its link; an entry that
    // cannot be resolved counts as not removable.
    const std::string real = resolvedPath(own);
    if (real.empty()) return false;
    return flagSet(joinPath(folderOf(real), "removable"));
}

}  // namespace

bool isPseudoFilesystem(const std::string& type)
{
    static const std::array<std::string_view, 24> pseudo = {
        "proc",      "sysfs",      "cgroup",    "cgroup2",    "devpts",      "devtmpfs",
        "mqueue",    "debugfs",    "tracefs",   "securityfs", "pstore",      "bpf",
        "configfs",  "fusectl",    "hugetlbfs", "autofs",     "binfmt_misc", "efivarfs",
        "selinuxfs", "rpc_pipefs", "nsfs",      "nfsd",       "sockfs",      "pipefs"};
    // An empty type matches nothing, so a line without a type field is kept.
    return std::find(pseudo.begin(), pseudo.end(), type) != pseudo.end();
}

std::vector<MountedDrive> parseMountTable(const std::string& text)
{
    std::map<std::string, MountedDrive> byMountPoint;
    for (std::string_view line : splitLines(text)) {
        const auto fields = fieldsOf(line);
        // Lines with fewer than two fields name no mount point.
        if (fields.size() < 2) continue;
        MountedDrive drive;
        drive.device = unescapeField(fields[0]);
        drive.mountPoint = unescapeField(fields[1]);
        if (fields.size() > 2) drive.type = unescapeField(fields[2]);
        if (drive.mountPoint.empty() || drive.mountPoint[0] != '/') continue;
        if (isPseudoFilesystem(drive.type) || insideKernelTree(drive.mountPoint)) continue;
        // A later mount on the same point hides the earlier one.
        byMountPoint[drive.mountPoint] = std::move(drive);
    }
    // The map's byte order already puts "/" first: nothing sorts before it.
    std::vector<MountedDrive> drives;
    drives.reserve(byMountPoint.size());
    for (auto& [point, drive] : byMountPoint) drives.push_back(std::move(drive));
    return drives;
}

std::vector<MountedDrive> mountedDrives()
{
    const auto table = readFileBytes(mountTablePath());
    if (!table) return {};
    std::vector<MountedDrive> drives;
    for (MountedDrive& drive : parseMountTable(*table)) {
        struct stat st {};
        // A mount point that cannot be stat'ed is still listed but not reachable; one that is
        // something other than a folder is dropped.
        if (::stat(drive.mountPoint.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) continue;
            drive.reachable = true;
        }
        drive.removable = removableDevice(drive.device);
        drives.push_back(std::move(drive));
    }
    return drives;
}

void setDriveSources(const std::string& mountTable, const std::string& blockFolder)
{
    sources() = {mountTable, blockFolder};
}

std::vector<std::string> driveLetters()
{
    // E: to Z: are listed only when lstat finds something at the letter's folder, even a link
    // whose target is missing.
    std::vector<std::string> drives{"C:", "D:"};
    for (char letter = 'E'; letter <= 'Z'; ++letter) {
        struct stat st {};
        if (::lstat(driveFolder(letter).c_str(), &st) == 0)
            drives.push_back(std::string(1, letter) + ":");
    }
    return drives;
}

}  // namespace daybrook

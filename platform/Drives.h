#pragma once

#include <string>
#include <vector>

namespace daybrook {

// The PC's drives are its mounted filesystems, as the kernel's mount table
// lists them. Read from the table itself rather than through Qt's volume list,
// which drops every mount whose device is no path (network and user-space
// mounts, the desktop's share mounts among them).
struct MountedDrive {
    std::string device;      // "/dev/sda1", "server:/export", "none"
    std::string mountPoint;  // bytes, escapes of the table undone
    std::string type;        // "ext4", "nfs", "fuse.sshfs"; empty when the line gave none
    bool removable = false;  // the block device says it is removable
    bool reachable = false;  // the mount point can be looked at and is a folder
};

// The kernel's own filesystems (proc, sysfs, cgroup, devpts and the like),
// which hold no user's folders.
bool isPseudoFilesystem(const std::string& type);

// The drives of a mount table's text (the lines of /proc/self/mounts): the
// pseudo filesystems and whatever is mounted inside /proc, /sys and /dev left
// out; a mount point listed twice counts once, as the later mount that hides
// the earlier one. "/" comes first, then by mount point. Removable and
// reachable are not looked at here.
std::vector<MountedDrive> parseMountTable(const std::string& text);

// The drives mounted now, with their removable and reachable flags; a mount
// point that is a file (a single file bound into place) is no drive.
std::vector<MountedDrive> mountedDrives();

// The drives as the original platform named them: "C:" (the home folder),
// "D:" (the root) and every letter E to Z that has something at its place
// in the drives folder (driveFolder: a link a mapping made, even one whose
// share is not mounted now), in order of the letters.
std::vector<std::string> driveLetters();

// Test seam: where the mount table and the block devices' folders
// (/sys/class/block, each device's "removable" flag inside its folder) are
// read. Empty texts put back the system's own.
void setDriveSources(const std::string& mountTable, const std::string& blockFolder);

}  // namespace daybrook

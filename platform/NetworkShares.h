#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace daybrook {

// The network as the drive-mapping program sees it: a tree whose root holds
// the networks, below each its workgroups, below each workgroup its servers
// (named "//SERVER") and below each server its shares ("//SERVER/SHARE").
// Two backends walk it: SMB through libsmbclient, and a folder standing in
// for the network where no SMB browsing is available (DAYBROOK_NETWORK_FOLDER).

// Which records are kept: whether they are still known only while connected,
// always there to browse, or remembered from an earlier log-on.
enum class NetScope { Global, Connected, Remembered };
// What a resource holds, and what a level is asked to list: every kind, or
// disk resources (file shares and what leads to them) only.
enum class NetKind { Any, Disk, Printer };
// How a resource shows in a browser.
enum class NetDisplay { Generic, Network, Workgroup, Server, Share };
// What can be done with it: browse below it (a container), or connect to it.
enum class NetUsage { None, Container, Connectable };

// One record of the network: a resource and where it sits.
struct NetworkResource {
    NetScope scope = NetScope::Global;
    NetKind kind = NetKind::Any;
    NetDisplay display = NetDisplay::Generic;
    NetUsage usage = NetUsage::None;
    std::string localName;   // the drive it is connected to ("N:"), when it is
    std::string remoteName;  // its name on the network: "//SERVER/SHARE", or a plain name above
    std::string comment;
    std::string provider;  // the backend that gave it
};

// One open level of the walk: what lies directly below one resource. Closed
// when the object goes.
class NetworkLevel {
public:
    virtual ~NetworkLevel() = default;
    // Every record of the level in the order the network gives them; false
    // when the level could not be read (what was read before stays in out).
    virtual bool readAll(std::vector<NetworkResource>& out) = 0;
};

// A share mounted where this user's programs can reach it as a folder.
struct MountedShare {
    std::string folder;  // the local folder that shows the share's files
    bool guest = false;  // mounted as a guest, not with the user's own credentials
};

// The command that mounts //host/share in user space (gvfs): with the
// desktop's credentials, or as a guest.
std::vector<std::string> shareMountCommand(const std::string& host, const std::string& share,
                                           bool guest);

class NetworkBackend {
public:
    virtual ~NetworkBackend() = default;
    // Opens the level below parent (the root when parent is null), listing
    // the kinds asked for; nothing when it cannot be opened (below a share,
    // an unreachable server, a network without a browse service).
    virtual std::unique_ptr<NetworkLevel> openLevel(const NetworkResource* parent,
                                                    NetKind kinds) = 0;
    // Mounts a share given as host (a port may follow after ':') and share
    // name, both already checked to be plain; nothing when it cannot be.
    virtual std::optional<MountedShare> mountShare(const std::string& host,
                                                   const std::string& share) = 0;
};

// The network folder named by the environment (DAYBROOK_NETWORK_FOLDER), or
// an empty text when none is named.
std::string networkFolderSetting();

// The backend in use: one put in place by setNetworkBackend, else the
// network folder when DAYBROOK_NETWORK_FOLDER names one, else SMB.
NetworkBackend& theNetworkBackend();
void setNetworkBackend(std::shared_ptr<NetworkBackend> backend);

std::unique_ptr<NetworkLevel> openNetworkLevel(const NetworkResource* parent, NetKind kinds);

// A name from the network is used only when plain: not empty, not "." or
// "..", and without '/', '\' or control characters.
bool isPlainNetworkName(const std::string& name);

// The host and share of "//host/share" (backslashes count as '/', one
// trailing separator is allowed); nothing for any other path or for a part
// that is not plain. A host is a name or address of letters, digits, '.',
// '-' and '_', optionally followed by ':' and a port number.
struct SharePath {
    std::string host;
    std::string share;
};
std::optional<SharePath> parseSharePath(const std::string& remotePath);

// Mounts "//host/share" without a drive letter and gives its local folder,
// remembered for later log-ons like a drive (shareAutostartPath); nothing
// when the path is no share path, the mount failed or cannot be remembered.
std::optional<std::string> mountNetworkShare(const std::string& remotePath);

// Connects a drive letter to "//host/share": the share is mounted, the
// drive's folder (driveFolder) becomes a link to its local folder, and an
// autostart entry mounts it again at each log-on. False, leaving nothing
// behind, when the letter is no letter, is C or D or is already in use, the
// path is no share path, or the mount failed.
bool connectNetworkDrive(char letter, const std::string& remotePath);

// The autostart entry that remembers a drive:
// $XDG_CONFIG_HOME/autostart/daybrook-drive-<letter>.desktop.
std::string driveAutostartPath(char letter);
// The one that remembers a share mounted without a letter:
// daybrook-share-<host>_<share>.desktop beside it, each byte of the name
// other than a letter, a digit, '.', '-' or '_' written as %XX.
std::string shareAutostartPath(const std::string& host, const std::string& share);

// A command as a desktop entry's Exec value: an argument holding a blank or
// another character the entry reserves is quoted, with '"', '`', '$' and '\'
// escaped; then the line is escaped again as the entry's text ('\' and '%'
// doubled), so that no argument can add another argument or a command.
std::string desktopExecLine(const std::vector<std::string>& command);

}  // namespace daybrook

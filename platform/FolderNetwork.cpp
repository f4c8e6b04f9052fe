#include "platform/FolderNetwork.h"

#include <sys/stat.h>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/Files.h"
#include "platform/LogLine.h"

namespace daybrook {

namespace {

const char* const Provider = "Network folder";

// A level read when it is opened; reading hands it out.
class ListedLevel : public NetworkLevel {
public:
    explicit ListedLevel(std::vector<NetworkResource> records) : records_(std::move(records)) {}
    bool readAll(std::vector<NetworkResource>& out) override
    {
        out.insert(out.end(), records_.begin(), records_.end());
        return true;
    }

private:
    std::vector<NetworkResource> records_;
};

NetworkResource record(NetDisplay display, std::string name)
{
    NetworkResource r;
    r.display = display;
    r.usage = display == NetDisplay::Share ? NetUsage::Connectable : NetUsage::Container;
    r.kind = display == NetDisplay::Share ? NetKind::Disk : NetKind::Any;
    r.remoteName = std::move(name);
    r.provider = Provider;
    return r;
}

// Whether a server or share of the network folder is a folder of its own
// there: a link at that level would lead wherever it points, outside the
// network folder too. What lies inside a share is the share's own.
bool realFolderIn(const std::string& folder, const std::string& name)
{
    struct stat st {};
    return ::lstat(joinPath(folder, name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The plain names of the subfolders of a folder, in byte order, links
// skipped with a log line; nothing when it is no folder.
std::optional<std::vector<std::string>> subfolders(const std::string& folder)
{
    if (!folderExists(folder)) return std::nullopt;
    const auto entries = listFolder(folder);
    if (!entries) return std::nullopt;
    std::vector<std::string> names;
    for (const FolderEntry& entry : *entries) {
        if (entry.link) {
            writeLogLine("network: skipped \"" + entry.name + "\" in " + folder + ": it is a link");
            continue;
        }
        if (entry.kind != EntryKind::Folder) continue;
        if (!isPlainNetworkName(entry.name)) {
            writeLogLine("network: skipped a folder name that is not plain in " + folder);
            continue;
        }
        names.push_back(entry.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The real path of a folder; empty when it cannot be resolved.
std::string resolvedFolder(const std::string& folder)
{
    char resolved[PATH_MAX];
    return ::realpath(folder.c_str(), resolved) ? std::string(resolved) : std::string();
}

}  // namespace

std::unique_ptr<NetworkLevel> FolderNetwork::openLevel(const NetworkResource* parent, NetKind)
{
    if (!folderExists(folder_)) return nullptr;
    std::vector<NetworkResource> records;
    const NetDisplay below = parent ? parent->display : NetDisplay::Generic;
    switch (below) {
        case NetDisplay::Generic: {
            std::string folder = folder_;
            while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
            records.push_back(record(NetDisplay::Network, fileNameOf(folder)));
            break;
        }
        case NetDisplay::Network:
            records.push_back(record(NetDisplay::Workgroup, WorkgroupName));
            break;
        case NetDisplay::Workgroup: {
            if (parent->remoteName != WorkgroupName) return nullptr;
            const auto servers = subfolders(folder_);
            if (!servers) return nullptr;
            for (const std::string& server : *servers)
                records.push_back(record(NetDisplay::Server, "//" + server));
            break;
        }
        case NetDisplay::Server: {
            const std::string server =
                parent->remoteName.substr(std::min<std::size_t>(2, parent->remoteName.size()));
            if (parent->remoteName.compare(0, 2, "//") != 0 || !isPlainNetworkName(server) ||
                !realFolderIn(folder_, server))
                return nullptr;
            const auto shares = subfolders(joinPath(folder_, server));
            if (!shares) return nullptr;
            for (const std::string& share : *shares)
                records.push_back(record(NetDisplay::Share, parent->remoteName + "/" + share));
            break;
        }
        case NetDisplay::Share:  // a share holds no further resources
            return nullptr;
    }
    return std::make_unique<ListedLevel>(std::move(records));
}

std::optional<MountedShare> FolderNetwork::mountShare(const std::string& host,
                                                      const std::string& share)
{
    const std::string hostFolder = joinPath(folder_, host);
    const std::string folder = joinPath(hostFolder, share);
    if (!isPlainNetworkName(host) || !folderExists(folder)) {
        writeLogLine("map drive: no share //" + host + "/" + share + " in the network folder " +
                     folder_);
        return std::nullopt;
    }
    // Only a server and a share that are folders of their own, and a share
    // that stays inside the network folder however its path resolves.
    const std::string network = resolvedFolder(folder_);
    const std::string resolved = resolvedFolder(folder);
    if (!realFolderIn(folder_, host) || !realFolderIn(hostFolder, share) || network.empty() ||
        resolved.compare(0, network.size() + 1, network + "/") != 0) {
        writeLogLine("map drive: //" + host + "/" + share +
                     " is a link or leads outside the network folder " + folder_ + " - not mapped");
        return std::nullopt;
    }
    // The drive's link must hold wherever it is followed from.
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(folder, ec);
    return MountedShare{ec ? folder : absolute.lexically_normal().string(), false};
}

}  // namespace daybrook

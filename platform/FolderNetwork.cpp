#include "platform/FolderNetwork.h"

#include <algorithm>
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

// The plain names of the subfolders of a folder, in byte order; nothing
// when it is no folder.
std::optional<std::vector<std::string>> subfolders(const std::string& folder)
{
    if (!folderExists(folder)) return std::nullopt;
    std::error_code ec;
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_directory(typeError)) continue;
        const std::string name = it->path().filename().string();
        if (!isPlainNetworkName(name)) {
            writeLogLine("network: skipped a folder name that is not plain in " + folder);
            continue;
        }
        names.push_back(name);
    }
    if (ec) return std::nullopt;
    std::sort(names.begin(), names.end());
    return names;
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
            if (parent->remoteName.compare(0, 2, "//") != 0 || !isPlainNetworkName(server))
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
    const std::string folder = joinPath(joinPath(folder_, host), share);
    if (!isPlainNetworkName(host) || !folderExists(folder)) {
        writeLogLine("map drive: no share //" + host + "/" + share + " in the network folder " +
                     folder_);
        return std::nullopt;
    }
    // The drive's link must hold wherever it is followed from.
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(folder, ec);
    return MountedShare{ec ? folder : absolute.lexically_normal().string(), false};
}

}  // namespace daybrook

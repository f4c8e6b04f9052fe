#pragma once

#include "platform/NetworkShares.h"

namespace daybrook {

// A folder standing in for the network where no SMB browsing is available:
// one network (named after the folder) holding the workgroup WORKGROUP,
// each subfolder a server, each of its subfolders a share. A share's mount
// is its folder.
class FolderNetwork : public NetworkBackend {
public:
    static constexpr const char* WorkgroupName = "WORKGROUP";

    explicit FolderNetwork(std::string folder) : folder_(std::move(folder)) {}
    void setFolder(const std::string& folder) { folder_ = folder; }

    std::unique_ptr<NetworkLevel> openLevel(const NetworkResource* parent, NetKind kinds) override;
    std::optional<MountedShare> mountShare(const std::string& host,
                                           const std::string& share) override;

private:
    std::string folder_;
};

}  // namespace daybrook

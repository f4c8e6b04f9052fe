#pragma once

#include <memory>

#include "platform/NetworkShares.h"

namespace daybrook {

// The network through libsmbclient: the root holds one network, below it
// the workgroups that the browse service names, below each its servers,
// below each server its file shares (IPC, printer and hidden shares left
// out). Guest access, or Kerberos when the user holds a ticket; never a
// prompt. Shares are mounted in user space by gvfs (gio).
class SmbNetwork : public NetworkBackend {
public:
    // How long one level may take to open and read, and one gio run.
    static constexpr int LevelTimeoutMs = 5000;
    static constexpr int MountTimeoutMs = 30000;
    // The name the network's one top-level record carries.
    static constexpr const char* NetworkName = "SMB Network";

    SmbNetwork();
    ~SmbNetwork() override;
    std::unique_ptr<NetworkLevel> openLevel(const NetworkResource* parent, NetKind kinds) override;
    std::optional<MountedShare> mountShare(const std::string& host,
                                           const std::string& share) override;

    struct Context;

private:
    std::unique_ptr<Context> context_;
};

// "smb://host/share" with the share name percent-encoded.
std::string shareUri(const std::string& host, const std::string& share);

}  // namespace daybrook

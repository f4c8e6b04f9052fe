#pragma once

#include <optional>
#include <string>

namespace daybrook {

// Connects the drive letter that driveText starts with ("p", "P:", "P:/")
// to the share remotePath ("//host/share"), remembered for later log-ons:
// the drive's folder becomes a link to the share, mounted in user space.
// True on success. False, leaving nothing behind, when the letter is C or D
// or already in use, remotePath is no share, or the share cannot be
// mounted. Credentials are the desktop's own or a guest's: a password or
// user name given is not used, and neither is ever stored.
bool MapNetworkDrive(const std::string& driveText, const std::string& remotePath,
                     const std::optional<std::string>& password = std::nullopt,
                     const std::optional<std::string>& userName = std::nullopt);

}  // namespace daybrook

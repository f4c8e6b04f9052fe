// The drive list on any bytes as the mount table: a user-space mount can
// give its mount point any name.
#include <cstdlib>
#include <string>

#include <cstdint>
#include "platform/Drives.h"

using namespace daybrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string table(reinterpret_cast<const char*>(data), size);
    const auto drives = parseMountTable(table);
    std::string last;
    for (const MountedDrive& d : drives) {
        // Only full paths, none of the kernel's own, each once and in order.
        if (d.mountPoint.empty() || d.mountPoint[0] != '/') std::abort();
        if (isPseudoFilesystem(d.type)) std::abort();
        if (!last.empty() && !(last < d.mountPoint)) std::abort();
        last = d.mountPoint;
    }
    return 0;
}

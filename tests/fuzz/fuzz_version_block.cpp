// The version-block reader on any bytes as a program file, and the block's
// entries on any bytes as a section's contents.
#include <cstdlib>

#include "FuzzSupport.h"
#include "foundation/modSysInfo.h"
#include "platform/TextConv.h"
#include "platform/VersionBlock.h"

using namespace daybrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& scratch = fuzz::Scratch::get();
    scratch.put("program", data, size);

    const bool read = ReadVersionInfo(scratch.path("program"));
    for (const char* key : VersionKeys)
        if (GetVersionValue(key).size() > 127) std::abort();
    // A True read always has a product version, and reads the same again.
    if (read && trim(versionInfoState().value("ProductVersion")).empty()) std::abort();
    const std::string again = GetFileVersionText(scratch.path("program"));
    if (again != (read ? versionInfoState().value("FileVersion") : std::string())) std::abort();

    const auto block =
        VersionBlock::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& [path, value] : block.entries())
        if (path.empty() || !block.query(path)) std::abort();
    return 0;
}

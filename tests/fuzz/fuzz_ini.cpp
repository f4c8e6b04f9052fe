// The settings reader and writer on any bytes as the settings file.
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/Ini.h"

using namespace daybrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& scratch = fuzz::Scratch::get();
    const std::string file = scratch.path("daybrook.ini");
    scratch.put("daybrook.ini", data, size);

    for (const char* section : {"diary", "Network", "colour"})
        for (const char* key : {"dataPath", "datapath", "security", "normal_BackColor"})
            profileRead(file, section, key);

    // A write keeps the file readable: the value read back is the one written.
    if (!profileWrite(file, "Network", "PingEachMinute", "NO")) std::abort();
    if (profileRead(file, "network", "pingeachminute") != "NO") std::abort();
    return 0;
}

// The search answer "RESULTS.TXT" as the client takes it: waited for beside
// its ".OK", read whole, then read event by event as the results window
// lists and totals it.
#include "FuzzSupport.h"
#include "diary_store/modPIM_Interface.h"
#include "platform/TextConv.h"
#include "server_exchange/NetworkEventSearch.h"
#include "server_exchange/modNetworkClient.h"

using namespace daybrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& scratch = fuzz::Scratch::get();
    glbClientsNetworkDatapath = scratch.folder() + "/";
    scratch.put("RESULTS.TXT", data, size);
    scratch.putText("RESULTS.TXT.OK", "done\r\n");

    WaitForServerData(scratch.folder(), scratch.path("RESULTS.TXT"), 0);
    std::int16_t minutes = 0;
    ReadSearchResults(
        scratch.path("RESULTS.TXT"), [&](const std::string& user, const EventRecord& r) {
            toDisplay(user);
            toDisplay(r.details);
            if (const auto total = toInt16(static_cast<double>(minutes) + Val(r.length)))
                minutes = *total;
            return true;
        });
    return 0;
}

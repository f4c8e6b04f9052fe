// The incoming file "_4CLIENT.CHANGE" (other users' changes and cancellations of meetings) on any
// bytes.
#include "IncomingSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    daybrook::fuzz::runIncoming("_4CLIENT.CHANGE", daybrook::EventChangedByOtherUser, data, size);
    return 0;
}

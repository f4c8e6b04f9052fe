// The incoming file "_4CLIENT.ADD" (events booked by other users) on any bytes.
#include "IncomingSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    daybrook::fuzz::runIncoming("_4CLIENT.ADD", daybrook::ReadAddedEvents, data, size);
    return 0;
}

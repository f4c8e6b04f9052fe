// The incoming file "_4CLIENT.MESSAGE" (messages from other users) on any bytes.
#include "IncomingSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    daybrook::fuzz::runIncoming("_4CLIENT.MESSAGE", daybrook::ReadIncomingMessages, data, size);
    return 0;
}

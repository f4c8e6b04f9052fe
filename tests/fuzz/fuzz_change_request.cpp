// The change-request file "_CHANGE_REQUEST.TXT" as the diary server reads it
// and passes each group on.
#include <cstdlib>

#include "FuzzSupport.h"
#include "diary_server/ServerText.h"
#include "platform/TextConv.h"

using namespace daybrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const server::ChangeRequests requests = server::parseChangeRequests(splitLines(bytes));
    for (const server::ChangeGroup& g : requests.groups) {
        if (g.oldFields.size() != server::RecordFieldCount ||
            g.newFields.size() != server::RecordFieldCount)
            std::abort();
        server::meetingPeople(g.oldFields);
        server::meetingPeople(g.newFields);
        // Passed on, a group is three lines that read back as the same group.
        const std::string passed = server::changeGroupFor(g, "alice");
        const server::ChangeRequests again = server::parseChangeRequests(splitLines(passed));
        if (again.groups.size() != 1 || again.groups[0].oldFields != g.oldFields ||
            again.groups[0].newFields != g.newFields)
            std::abort();
    }
    return 0;
}

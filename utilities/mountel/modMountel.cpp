#include "utilities/mountel/modMountel.h"

#include "utilities/mountel/modLAN.h"

namespace daybrook {

bool ListNetworkPCs(QWidget* list)
{
    return EnumerateNetwork(list, true);
}

bool ListAllShares(QWidget* list)
{
    // EnumerateNetwork empties the list before it walks.
    return EnumerateNetwork(list, false);
}

}  // namespace daybrook

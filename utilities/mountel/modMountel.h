#pragma once

class QWidget;

namespace daybrook {

// What Mountel's window fills its lists with.

// The names of the network's first two levels (the networks and their
// workgroups) into list; false when list is no list control or the network
// cannot be walked.
bool ListNetworkPCs(QWidget* list);

// Empties list, then every server below the second level, each followed by
// its shares; false as for ListNetworkPCs.
bool ListAllShares(QWidget* list);

}  // namespace daybrook

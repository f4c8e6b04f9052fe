#pragma once

#include "platform/NetworkShares.h"

class QWidget;

namespace daybrook {

// The walk over the network. list is a list control (a QListWidget or a
// QComboBox); names go into it in the order the walk meets them, each cut at
// 255 characters.

// The walk from the network's root: with namesOnly the top-level names
// (the networks) each followed by the names of its second level (the
// workgroups); without, for every second-level entry each server below it
// followed at once by its shares. The list is emptied first. False, without
// walking, when list is no list control, and when the root cannot be opened.
// A level may take seconds to answer: a window shown meanwhile goes on
// painting (runWithoutFreezing).
bool EnumerateNetwork(QWidget* list, bool namesOnly);

// One level below a top-level resource (a network): with namesOnly its
// names, else the disk resources below each of its records.
void EnumerateContainer(NetworkResource& resource, QWidget* list, bool namesOnly);

// Every disk resource below resource, depth first.
void EnumerateDiskShares(NetworkResource& resource, QWidget* list);

}  // namespace daybrook

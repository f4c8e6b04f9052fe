#pragma once

#include <optional>
#include <string>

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

// What the window decides without looking at itself.

// mountel.ini in the program folder: the hand-over with Dialcraft.
std::string mountelIniFile();

// Whether a listed entry is one of the diary server's shares: trimmed and in
// upper case it ends with the whole "/DAYBROOK", "/NETSERVER" or "/NETDATA",
// so MYDAYBROOK and NETDATA2 are not.
bool isDiaryServerPath(const std::string& entry);

// The drive a drive text names, as "N:": its first character in upper case
// followed by ':'; empty for an empty text.
std::string driveOfText(const std::string& driveText);

// The caption of cmdMap: "Map " + drive text + "/ to " + entry.
std::string mapCaption(const std::string& driveText, const std::string& entry);

// What Ok hands back for the path lblPath shows: trimmed, with '/' added.
// A drive path ("N:/users/") is handed back as it is, since every reader
// resolves the letter; a network path ("//SRV/DATA") is reachable only once
// mounted, so the share is mounted (remembered at log-on) and its local
// folder handed back. Nothing when that mount fails or the path names a
// server rather than a share.
std::optional<std::string> confirmedPath(const std::string& caption);

// The About box's text: five lines, the middle two naming what Mountel does.
std::string mountelAboutText();

}  // namespace daybrook

/*
 * Gives Mountel's window what it fills its lists with and the choices it makes without looking at
 * itself. Both lists come from one walk, EnumerateNetwork, asked for names only or for servers
 * with their shares. The other helpers turn texts into the hand-over file's place, the diary-share
 * test, a drive, a button caption and the path Ok confirms.
 */
#include "utilities/mountel/modMountel.h"

#include "platform/Files.h"
#include "platform/NetworkShares.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"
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

std::string mountelIniFile()
{
    return joinPath(programFolder(), "mountel.ini");
}

bool isDiaryServerPath(const std::string& entry)
{
    // The entry is trimmed first, so a listed name with trailing blanks, such as "//SRV/NETDATA ",
    // still matches.
    const std::string name = trim(entry);
    return endsWithNoCase(name, "/DAYBROOK") || endsWithNoCase(name, "/NETSERVER") ||
           endsWithNoCase(name, "/NETDATA");
}

std::string driveOfText(const std::string& driveText)
{
    // Only the first character counts: "p" and "P:/users" both give "P:".
    return driveText.empty() ? std::string() : toUpper(driveText.substr(0, 1)) + ":";
}

std::string mapCaption(const std::string& driveText, const std::string& entry)
{
    return "Map " + driveText + "/ to " + entry;
}

std::optional<std::string> confirmedPath(const std::string& caption)
{
    std::string path = trim(caption);
    // Two leading slashes of either kind mark a network path, as "//SRV/DATA" does; a drive path
    // such as "N:/users" is not mounted.
    if (path.size() >= 2 && (path[0] == '/' || path[0] == '\\') &&
        (path[1] == '/' || path[1] == '\\')) {
        auto folder = mountNetworkShare(path);
        // A failed mount gives no path at all, so Ok has nothing to hand back.
        if (!folder) return std::nullopt;
        path = *folder;
    }
    // A '/' is added only when the path lacks one: "N:/users" becomes "N:/users/" and "N:/users/"
    // stays. An empty caption becomes "/".
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

std::string mountelAboutText()
{
    return "Mountel belongs to Corvane Softwares Daybrook. This" + CRLF +
           "program is used to scan all drives on the Network" + CRLF +
           "and find where the Daybrook Server is living" + CRLF + CRLF +
           "Written by the Daybrook developers.";
}

}  // namespace daybrook

/*
 * Fills a list widget or a two-column tree with users, one entry per non-blank line of USERS.TXT.
 * The file is read from the network folder while the server is alive, otherwise from the local
 * diary folder. A file that is too big or not a regular file is put aside and logged. In the tree,
 * each line is split at its first comma into a name and a status, and the row is coloured and
 * bolded by owner and status. GetSelectedUsers reads the tree's selected rows back as one
 * comma-separated string.
 */
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QListWidget>
#include <QTreeWidget>

#include "foundation/modControlHandling.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/TextConv.h"
#include "server_exchange/NetworkClientState.h"
#include "server_exchange/modNetworkClient.h"

// The user list of the toolbar and the chat, from the server's USERS.TXT.

namespace daybrook {

using namespace netclient;

namespace {

struct UserLine {
    std::string name;
    std::string status;
};

UserLine splitUserLine(const std::string& line)
{
    const auto comma = line.find(',');
    // A line with no comma, or whose only comma is its first character, becomes the name whole
    // with an empty status, so ",Bob" stays ",Bob".
    if (comma == std::string::npos || (comma == 0 && line.find(',', 1) == std::string::npos))
        return {line, {}};
    return {trim(line.substr(0, comma)), trim(line.substr(comma + 1))};
}

// Colour and bold go on both columns; a null colour leaves the foreground as it is.
void paintRow(QTreeWidgetItem* item, const QColor* colour, bool bold)
{
    for (int c = 0; c < 2; ++c) {
        if (colour) item->setForeground(c, QBrush(*colour));
        if (bold) {
            QFont font = item->font(c);
            font.setBold(true);
            item->setFont(c, font);
        }
    }
}

template <class List>
void loadUsers(List* list)
{
    const std::string file = gBoolServerAlive
                                 ? resolveFileNoCase(networkFile("USERS.TXT"))
                                 : resolveFileNoCase(GetLocalDiaryFolder() + "USERS.TXT");
    // Cleared first, so a missing or unreadable file leaves the list empty.
    list->clear();
    // The server writes the list (the local one is a copy of it).
    const CappedRead users = readFileCapped(file, RequestFileCap);
    if (users.status == ReadStatus::TooBig || users.status == ReadStatus::NotRegular) {
        const std::string aside = setFileAside(file);
        WriteLog("The user list " + file +
                     " is no plain file within its size limit - put aside as " + aside,
                 0);
    }
    if (!users.ok()) return;
    for (std::string_view line : splitLines(users.bytes)) {
        const std::string text(line);
        if (!trim(text).empty()) AddUserToList(list, text);
    }
}

}  // namespace

void LoadUserList(QListWidget* list)
{
    loadUsers(list);
}

void LoadUserList(QTreeWidget* list)
{
    loadUsers(list);
}

void AddUserToList(QListWidget* list, const std::string& userLine)
{
    list->addItem(toDisplay(userLine));
}

void AddUserToList(QTreeWidget* list, const std::string& userLine)
{
    UserLine u = splitUserLine(userLine);
    // Order matters: a missing status shows Offline, but while the server is down every status
    // shows unknown, which matches none of the colours below.
    if (u.status.empty()) u.status = "Offline";
    if (!gBoolServerAlive) u.status = "unknown";

    auto* row = new QTreeWidgetItem(list);
    row->setText(0, toDisplay(u.name));
    row->setData(0, ListItemTagRole, toDisplay(u.name));
    row->setText(1, toDisplay(u.status));
    // The own row is matched case-insensitively; a red or green status colour below then replaces
    // its blue and keeps its bold.
    if (toUpper(u.name) == toUpper(GetMyUserName())) {
        const QColor blue(0, 0, 255);
        paintRow(row, &blue, true);
    }
    const std::string status = toUpper(u.status);
    if (status == "LOGGED ON") {
        paintRow(row, nullptr, true);
    } else if (status == "N/A" || status == "OFFLINE") {
        const QColor red(255, 0, 0);
        paintRow(row, &red, false);
    } else if (status == "HUH") {
        const QColor green(0, 255, 0);
        paintRow(row, &green, false);
    }
    // With the list's checkbox property set, each added row starts checked.
    if (list->property(ListViewCheckBoxesProperty).toBool()) {
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, Qt::Checked);
    }
}

std::string GetSelectedUsers(QTreeWidget* listView, bool includeMe)
{
    std::string users;
    for (int i = 0; i < listView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = listView->topLevelItem(i);
        if (!row->isSelected()) continue;
        const std::string text = fromTyped(row->text(0));
        // The "(you)" row gives the user's own name, and only when includeMe is set; every name
        // ends with ", ", so two rows give "ann, bob, ".
        if (text.find("(you)") != std::string::npos) {
            if (includeMe) users += GetMyUserName() + ", ";
        } else {
            users += text + ", ";
        }
    }
    return users;
}

}  // namespace daybrook

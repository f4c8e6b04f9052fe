#pragma once

#include <string>
#include <vector>

class QTreeWidget;

namespace daybrook {

// A ticked user of the grid's user list: the text its column heading shows
// and the tag the results headings are matched against.
struct MultiUser {
    std::string text;
    std::string tag;
};

// The ticked items of the list, in list order: the grid's user columns 3, 4, ...
std::vector<MultiUser> tickedUsers(QTreeWidget* userList);

}  // namespace daybrook

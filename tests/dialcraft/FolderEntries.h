#pragma once

#include <set>
#include <string>

#include "platform/Files.h"

namespace daybrook::test {

// The names of a folder's entries.
inline std::set<std::string> entriesOf(const std::string& folder)
{
    std::set<std::string> names;
    if (const auto entries = listFolder(folder))
        for (const FolderEntry& e : *entries) names.insert(e.name);
    return names;
}

}  // namespace daybrook::test

#include "utilities/mountel/modLAN.h"

#include <QComboBox>
#include <QListWidget>

#include "platform/TextConv.h"
#include "platform/Wait.h"

namespace daybrook {

namespace {

// Names read from the network are used up to 255 characters, as the
// network's own texts are.
constexpr std::size_t MaxNameChars = 255;

std::string cutName(const std::string& name)
{
    std::size_t chars = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // A character starts at every byte that is not a UTF-8 continuation.
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80 && ++chars > MaxNameChars)
            return name.substr(0, i);
    }
    return name;
}

bool isListControl(QWidget* list)
{
    return qobject_cast<QListWidget*>(list) || qobject_cast<QComboBox*>(list);
}

void addNames(QWidget* list, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        const QString text = toDisplay(cutName(name));
        if (auto* box = qobject_cast<QListWidget*>(list))
            box->addItem(text);
        else if (auto* combo = qobject_cast<QComboBox*>(list))
            combo->addItem(text);
    }
}

void clearList(QWidget* list)
{
    if (auto* box = qobject_cast<QListWidget*>(list))
        box->clear();
    else if (auto* combo = qobject_cast<QComboBox*>(list))
        combo->clear();
}

// Every record of the level below parent of the kinds asked for; empty when
// it cannot be opened. What one level gave before a read failed is kept.
std::vector<NetworkResource> recordsBelow(const NetworkResource& parent, NetKind kinds)
{
    std::vector<NetworkResource> records;
    if (auto level = openNetworkLevel(&parent, kinds)) level->readAll(records);
    return records;
}

// The walk itself, touching no window: the names in the order it meets
// them.
void diskSharesBelow(NetworkResource& resource, std::vector<std::string>& names)
{
    for (const NetworkResource& record : recordsBelow(resource, NetKind::Disk)) {
        resource = record;
        names.push_back(resource.remoteName);
        diskSharesBelow(resource, names);
    }
}

void containerNames(NetworkResource& resource, bool namesOnly, std::vector<std::string>& names)
{
    for (const NetworkResource& record : recordsBelow(resource, NetKind::Any)) {
        resource = record;
        if (namesOnly)
            names.push_back(resource.remoteName);
        else
            diskSharesBelow(resource, names);
    }
}

bool networkNames(bool namesOnly, std::vector<std::string>& names)
{
    auto root = openNetworkLevel(nullptr, NetKind::Any);
    if (!root) return false;
    std::vector<NetworkResource> records;
    root->readAll(records);
    root.reset();
    NetworkResource working;
    for (const NetworkResource& record : records) {
        working = record;
        if (namesOnly) names.push_back(working.remoteName);
        containerNames(working, namesOnly, names);
    }
    return true;
}

}  // namespace

bool EnumerateNetwork(QWidget* list, bool namesOnly)
{
    if (!isListControl(list)) return false;
    clearList(list);
    // Each level may take seconds on a network that does not answer: the
    // walk runs beside the window, which goes on painting meanwhile.
    std::vector<std::string> names;
    bool opened = false;
    runWithoutFreezing([&] { opened = networkNames(namesOnly, names); });
    addNames(list, names);
    return opened;
}

void EnumerateContainer(NetworkResource& resource, QWidget* list, bool namesOnly)
{
    std::vector<std::string> names;
    containerNames(resource, namesOnly, names);
    addNames(list, names);
}

void EnumerateDiskShares(NetworkResource& resource, QWidget* list)
{
    std::vector<std::string> names;
    diskSharesBelow(resource, names);
    addNames(list, names);
}

}  // namespace daybrook

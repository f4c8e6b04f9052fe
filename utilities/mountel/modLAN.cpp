#include "utilities/mountel/modLAN.h"

#include <QComboBox>
#include <QListWidget>

#include "platform/TextConv.h"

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

void addName(QWidget* list, const std::string& name)
{
    const QString text = toDisplay(cutName(name));
    if (auto* box = qobject_cast<QListWidget*>(list))
        box->addItem(text);
    else if (auto* combo = qobject_cast<QComboBox*>(list))
        combo->addItem(text);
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

}  // namespace

bool EnumerateNetwork(QWidget* list, bool namesOnly)
{
    if (!isListControl(list)) return false;
    clearList(list);

    auto root = openNetworkLevel(nullptr, NetKind::Any);
    if (!root) return false;
    std::vector<NetworkResource> records;
    root->readAll(records);
    root.reset();
    NetworkResource working;
    for (const NetworkResource& record : records) {
        working = record;
        if (namesOnly) addName(list, working.remoteName);
        EnumerateContainer(working, list, namesOnly);
    }
    return true;
}

void EnumerateContainer(NetworkResource& resource, QWidget* list, bool namesOnly)
{
    for (const NetworkResource& record : recordsBelow(resource, NetKind::Any)) {
        resource = record;
        if (namesOnly)
            addName(list, resource.remoteName);
        else
            EnumerateDiskShares(resource, list);
    }
}

void EnumerateDiskShares(NetworkResource& resource, QWidget* list)
{
    for (const NetworkResource& record : recordsBelow(resource, NetKind::Disk)) {
        resource = record;
        addName(list, resource.remoteName);
        EnumerateDiskShares(resource, list);
    }
}

}  // namespace daybrook

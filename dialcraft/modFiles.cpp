/*
 * Supplies the folder picker's pieces: the nine node pictures, the choice of picture for a mounted
 * filesystem, and the filling of a tree node with its sub-folders. pickerImages builds the icons
 * once, from the application style plus two drawn here, and nodeIcon pairs a normal and a selected
 * picture from that list by number. AddSubFoldersToNode reads the folder path stored on a node and
 * lists it through sortedSubFolders. It then appends one child per sub-folder, carrying its key,
 * path and picture numbers in the roles the header defines.
 */
#include "dialcraft/modFiles.h"

#include <QApplication>
#include <QPainter>
#include <QStandardItem>
#include <QStyle>
#include <QTreeView>
#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Files.h"
#include "platform/TextConv.h"

namespace daybrook {

std::string glbSelectedFolder;

std::string StripAfterNull(const std::string& text)
{
    // "abc\0xyz" gives "abc"; a text that starts with NUL gives an empty text.
    const auto nul = text.find('\0');
    return nul == std::string::npos ? text : text.substr(0, nul);
}

namespace {

// A picture drawn on a transparent square of the given size, in units of a
// sixteenth of it.
QPixmap drawnPicture(int size, void (*draw)(QPainter&, double unit))
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Each drawer works on a 16-unit grid, so at size 32 one unit is 2 pixels and the same drawing
    // fits every size.
    draw(p, size / 16.0);
    return pm;
}

// A removable disk: a memory stick with its plug.
void drawRemovable(QPainter& p, double u)
{
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), u));
    p.setBrush(QColor(0xB0, 0xB8, 0xC0));
    p.drawRect(QRectF(5.5 * u, 1 * u, 5 * u, 4 * u));
    p.setBrush(QColor(0x20, 0x50, 0xA0));
    p.drawRoundedRect(QRectF(3.5 * u, 5 * u, 9 * u, 10 * u), 1.5 * u, 1.5 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x30, 0x30));
    p.drawRect(QRectF(6.5 * u, 2.3 * u, 1.2 * u, 1.2 * u));
    p.drawRect(QRectF(8.3 * u, 2.3 * u, 1.2 * u, 1.2 * u));
    p.setBrush(QColor(0x60, 0xE0, 0x60));
    p.drawEllipse(QPointF(8 * u, 12.5 * u), 1 * u, 1 * u);
}

// A RAM disk: a memory module with its chips and contacts.
void drawRamDisk(QPainter& p, double u)
{
    p.setPen(QPen(QColor(0x10, 0x40, 0x10), u * 0.8));
    p.setBrush(QColor(0x20, 0x90, 0x40));
    p.drawRect(QRectF(0.5 * u, 4 * u, 15 * u, 8 * u));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x20, 0x20));
    for (int i = 0; i < 3; ++i) p.drawRect(QRectF((1.8 + i * 4.6) * u, 5.3 * u, 3.4 * u, 4 * u));
    p.setBrush(QColor(0xE0, 0xB0, 0x30));
    for (int i = 0; i < 7; ++i) p.drawRect(QRectF((1.5 + i * 2) * u, 10.3 * u, 1 * u, 1.4 * u));
}

QIcon drawnIcon(void (*draw)(QPainter&, double unit))
{
    QIcon icon;
    // Each of the four sizes is drawn separately, so QIcon has a picture made for each of those
    // sizes.
    for (int size : {16, 24, 32, 48}) icon.addPixmap(drawnPicture(size, draw));
    return icon;
}

bool isNetworkType(const std::string& type)
{
    static const std::string_view network[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs"};
    // Network filesystems are matched by exact type, plus any FUSE type by its "fuse." prefix,
    // such as "fuse.sshfs".
    return std::find(std::begin(network), std::end(network), type) != std::end(network) ||
           type.compare(0, 5, "fuse.") == 0;
}

// A name folded for a sort without regard to case: plain ASCII is lowered
// byte by byte, anything else folded as the text it shows.
std::string caseBlindKey(const std::string& name)
{
    std::string key = name;
    // The first byte at or above 0x80 abandons the byte-wise pass and folds the whole name as
    // text; until then only A to Z are lowered, so "Docs" keys as "docs".
    for (char& c : key) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return toDisplay(name).toCaseFolded().toStdString();
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

}  // namespace

const PickerImageList& pickerImages()
{
    // Built on the first call and kept for the rest of the run; the order follows PickerImage, so
    // picture n sits at index n - 1.
    static const PickerImageList images = [] {
        const QStyle* s = QApplication::style();
        return PickerImageList{s->standardIcon(QStyle::SP_ComputerIcon),
                               s->standardIcon(QStyle::SP_DriveFDIcon),
                               s->standardIcon(QStyle::SP_DriveHDIcon),
                               s->standardIcon(QStyle::SP_DriveCDIcon),
                               drawnIcon(drawRemovable),
                               s->standardIcon(QStyle::SP_DriveNetIcon),
                               drawnIcon(drawRamDisk),
                               s->standardIcon(QStyle::SP_DirClosedIcon),
                               s->standardIcon(QStyle::SP_DirOpenIcon)};
    }();
    return images;
}

QIcon nodeIcon(int image, int selectedImage)
{
    const PickerImageList& images = pickerImages();
    // Numbers outside 1 to 9 give an empty icon instead of an index outside the list.
    const auto at = [&images](int n) { return n >= 1 && n <= 9 ? images[n - 1] : QIcon(); };
    if (image == selectedImage) return at(image);
    QIcon icon;
    // Two different numbers: the pictures are merged at three sizes, the first under Normal mode
    // and the second under Selected.
    for (int size : {16, 24, 32}) {
        icon.addPixmap(at(image).pixmap(size), QIcon::Normal);
        icon.addPixmap(at(selectedImage).pixmap(size), QIcon::Selected);
    }
    return icon;
}

int driveImage(const std::string& type, const std::string& device, bool removable, bool reachable)
{
    // The tests run in order and the first match wins. A /dev/fd device is a floppy even when
    // removable, and the removable flag comes before the type checks, so a removable iso9660 disk
    // shows as removable.
    if (!reachable || type.empty()) return ImageComputer;
    if (device.compare(0, 7, "/dev/fd") == 0) return ImageFloppy;
    if (removable) return ImageRemovable;
    if (isNetworkType(type)) return ImageNetwork;
    if (type == "iso9660" || type == "udf") return ImageCD;
    if (type == "tmpfs" || type == "ramfs") return ImageRamDisk;
    // A named device otherwise means a hard disk; "none" or no device falls back to the computer
    // picture.
    if (!device.empty() && device != "none") return ImageHardDisk;
    return ImageComputer;
}

std::optional<std::vector<std::string>> sortedSubFolders(const std::string& folder)
{
    auto entries = listFolder(folder);
    if (!entries) return std::nullopt;

    // A listing has no order of its own. Each name is folded once, so the
    // sort compares plain bytes.
    struct Folder {
        std::string sortKey;
        // Points into entries, which is neither resized nor reordered until the names are moved
        // out below, so each pointer stays valid.
        std::string* name;
    };
    std::vector<Folder> names;
    names.reserve(entries->size());
    for (FolderEntry& entry : *entries)
        if (entry.kind == EntryKind::Folder || entry.kind == EntryKind::LinkToFolder)
            names.push_back({caseBlindKey(entry.name), &entry.name});
    std::sort(names.begin(), names.end(), [](const Folder& a, const Folder& b) {
        const int c = a.sortKey.compare(b.sortKey);
        // Equal folded keys fall back to the raw bytes, so "A" and "a" keep a fixed order, with
        // "A" (0x41) first.
        return c != 0 ? c < 0 : *a.name < *b.name;
    });
    std::vector<std::string> out;
    out.reserve(names.size());
    for (Folder& f : names) out.push_back(std::move(*f.name));
    return out;
}

void AddSubFoldersToNode(QTreeView* tree, QStandardItem* node)
{
    if (!node) return;
    // The path is stored as bytes, so a name that is not UTF-8 comes through unchanged; a node
    // without a path, such as the computer node, gets no children.
    const std::string folder = node->data(FolderPathRole).toByteArray().toStdString();
    if (folder.empty()) return;
    const auto names = sortedSubFolders(folder);
    if (!names) return;

    QByteArray parent = QByteArray::fromStdString(folder);
    // The parent ends in exactly one '/', so the root "/" gives "/usr" and not "//usr".
    if (!parent.endsWith('/')) parent += '/';
    const QIcon icon = nodeIcon(ImageFolder, ImageOpenFolder);
    QList<QStandardItem*> rows;
    rows.reserve(static_cast<qsizetype>(names->size()));
    for (const std::string& name : *names) {
        auto* child = new QStandardItem(icon, toDisplay(name));
        QByteArray path = parent;
        path.append(name.data(), qsizetype(name.size()));
        // The key is the path with "Dir" appended: for /home/u it is "/home/uDir".
        child->setData(path + "Dir", NodeKeyRole);
        child->setData(path, FolderPathRole);
        child->setData(int(ImageFolder), ImageRole);
        child->setData(int(ImageOpenFolder), SelectedImageRole);
        rows.push_back(child);
    }
    if (!rows.isEmpty()) node->appendRows(rows);
    // The new nodes are not scrolled to: the view would open the node to
    // show them, and the node stays collapsed until the user opens it.
    if (tree) tree->viewport()->update();
}

}  // namespace daybrook

#pragma once

#include <QIcon>
#include <Qt>
#include <array>
#include <optional>
#include <string>
#include <vector>

class QStandardItem;
class QTreeView;

namespace daybrook {

// The folder handed to and from the folder picker: the caller puts the
// folder to show first into it (or an empty text), the picker leaves the
// chosen folder in it, or an empty text when the user cancelled. It keeps
// its value between choices.
extern std::string glbSelectedFolder;

// The text up to, not including, its first NUL; the whole text when it holds
// none.
std::string StripAfterNull(const std::string& text);

// What each node of the picker's tree keeps beside its text: its key, the
// full path of the folder it stands for (bytes, no trailing '/' but for the
// root; none for the computer node) and its two image numbers.
constexpr int NodeKeyRole = Qt::UserRole + 1;
constexpr int FolderPathRole = Qt::UserRole + 2;
constexpr int ImageRole = Qt::UserRole + 3;
constexpr int SelectedImageRole = Qt::UserRole + 4;

// The picker's nine pictures, numbered from 1: computer, floppy disk, hard
// disk, CD, removable disk, network drive, RAM disk, folder, open folder.
enum PickerImage {
    ImageComputer = 1,
    ImageFloppy,
    ImageHardDisk,
    ImageCD,
    ImageRemovable,
    ImageNetwork,
    ImageRamDisk,
    ImageFolder,
    ImageOpenFolder
};
using PickerImageList = std::array<QIcon, 9>;
// Made once, from the style's icons and a few drawn here (needs the
// application object).
const PickerImageList& pickerImages();
// The icon of a node with the given image and selected image: the selected
// one shows while the node is selected.
QIcon nodeIcon(int image, int selectedImage);

// The picture of a mounted filesystem: by its type, its device, the device's
// removable flag and whether its mount point could be reached.
int driveImage(const std::string& type, const std::string& device, bool removable, bool reachable);

// The names of a folder's sub-folders (links to folders included) as bytes,
// sorted as a person looks for them: by name without regard to case.
// Nothing when the folder cannot be read.
std::optional<std::vector<std::string>> sortedSubFolders(const std::string& folder);

// Adds one child node per sub-folder of the folder the node stands for
// (links to folders included), sorted by name without regard to case, in
// one batch; the node is left collapsed. A folder that cannot be read adds
// nothing.
void AddSubFoldersToNode(QTreeView* tree, QStandardItem* node);

}  // namespace daybrook

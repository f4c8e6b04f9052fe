#pragma once

#include <QIcon>
#include <Qt>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QListWidget;
class QProgressBar;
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

// ---- The lists of every folder and every file below a folder ----------------
//
// A walk follows no symbolic link and stays on the file system of the folder
// it starts from. Names come in byte order. A name holding CR or LF cannot
// stand on a line of a list: it is left out, with a log line. Window events
// run at most every 25 ms meanwhile.

// Appends to the list box every folder below folder (the folder itself not),
// as a full path without a trailing '/', each followed at once by the
// folders below it; folders whose names start with "." are walked like any
// other. Each item carries its path's bytes (ListItemBytesRole), so a name
// that is no UTF-8 is saved as it is. pattern picks the folder's own entries
// ("*.*", or empty, for all; the folders below always take all). passOver, a
// full path, is neither listed nor walked (a folder another walk covers).
void CollectSubFolders(QListWidget* list, const std::string& folder, const std::string& pattern,
                       const std::string& passOver = {});
// The same walk into a vector of paths.
void collectSubFolderPaths(std::vector<std::string>& out, const std::string& folder,
                           const std::string& pattern, const std::string& passOver = {});

// Writes one line to filesFile for every regular file of each folder line of
// pathsFile, in the folders' order: the folder line, '/' (unless it ends in
// one) and the name. Files whose names start with ".", links, pipes and
// devices are not listed. The file is streamed to a temporary file renamed
// into place at the end; the bar (0 to 100, may be null) follows the
// folders done of folderCount. Returns the number of file lines written, 0
// when pathsFile cannot be read (filesFile is then empty) or filesFile
// cannot be written.
std::int64_t BuildFileList(const std::string& pathsFile, const std::string& filesFile,
                           std::int64_t folderCount, QProgressBar* progressBar);

// The number of lines of a file (a last line without a line end counts); -1
// when it cannot be read.
std::int64_t CountFileLines(const std::string& path);

}  // namespace daybrook

#pragma once

#include <QComboBox>
#include <QListWidget>
#include <string>

namespace daybrook {

// The drive list of Mountel's window: "C:", "D:" and each letter mapped in
// the drives folder, listed afresh whenever it opens, so that a drive just
// mapped is there.
class DriveListBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveListBox(QWidget* parent = nullptr);

    // The chosen drive, "N:".
    std::string drive() const;
    // Chooses a drive (the first character of the text counts); the change
    // is told when it is another drive than before.
    void setDrive(const std::string& driveText);
    // Lists the drives again, keeping the chosen one.
    void refresh();

    void showPopup() override;

signals:
    void driveChanged();

private:
    std::string drive_;
};

// The folder list: the folder it stands on with the folders above it up to
// its drive, then the folders inside it, hidden ones (a name starting with
// ".", such as the server's own) left out. Paths are in drive form
// ("N:/users", the drive itself "N:/"), which every reader resolves through
// the drive's link. A double click or Enter on a folder moves the list there;
// a single click, or the arrow keys, only picks it.
class FolderListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FolderListBox(QWidget* parent = nullptr);

    std::string path() const { return path_; }
    // Moves to a folder in drive form; false, leaving the list as it was,
    // when it is no folder. The change is told after every move.
    bool setPath(const std::string& drivePath);
    // The folder of the entry picked last, in drive form.
    std::string pickedPath() const;

signals:
    void pathChanged();
    // The user picked an entry.
    void folderPicked();

private:
    std::string path_;
    bool filling_ = false;
};

}  // namespace daybrook

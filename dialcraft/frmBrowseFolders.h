#pragma once

#include <QDialog>
#include <string>

#include "dialcraft/modFiles.h"

class QLabel;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTreeView;

namespace daybrook {

// The folder picker: a modal tree of the mounted filesystems ("drives") and
// their folders, listed the first time a node is clicked. The folder goes in
// and comes out through glbSelectedFolder; Cancel, Esc and the close box
// leave it empty.
class frmBrowseFolders : public QDialog {
    Q_OBJECT
public:
    explicit frmBrowseFolders(QWidget* parent = nullptr);

    void Form_Load();
    void Form_Resize();
    void tvwControl_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    // The node the tree's selection stands on, or none.
    QStandardItem* selectedNode() const;
    // The node with the given key, or none.
    QStandardItem* nodeByKey(const std::string& key) const;

    QTreeView* tvwControl;
    QStandardItemModel* tvwModel;
    PickerImageList ImageList1;
    QLabel* lblFullPath;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // What lblFullPath shows, as bytes: a name that is not UTF-8 comes back
    // as the file system holds it, not as the label shows it.
    std::string fullPath_;
};

// Shows the picker modally, loaded afresh, and returns when it closes; the
// result is in glbSelectedFolder.
void showBrowseFolders(QWidget* parent = nullptr);

// The start folder as the picker shows it: glbSelectedFolder when it names
// an existing folder, otherwise the working folder, as a full path without a
// trailing '/' (but for the root).
std::string browseStartFolder(const std::string& selected);

}  // namespace daybrook

/*
 * A modal folder picker over the mounted drives. Form_Load must run before the dialog is shown. It
 * fills the tree with a computer node and one node per drive and shows the start folder taken from
 * glbSelectedFolder. Folders are listed only when a node is clicked, through AddSubFoldersToNode.
 * Each click puts the node's path into fullPath_ and the label, and closing hands the result back
 * through glbSelectedFolder: OK stores fullPath_, while Cancel, Esc and the close box clear it.
 */
#include "dialcraft/frmBrowseFolders.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <filesystem>
#include <system_error>

#include "foundation/modConfig.h"
#include "platform/Drives.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"
#include "platform/Wait.h"

namespace daybrook {

namespace {

constexpr int FormWidth = 3525, FormHeight = 4170;
constexpr int LabelLeft = 90;
constexpr int ButtonWidth = 1095, ButtonHeight = 375;

// Also stands in the node's ImageRole and SelectedImageRole.
QStandardItem* newNode(const std::string& key, const QString& text, int image)
{
    // The image number counts from 1 into the picker's image list.
    auto* node = new QStandardItem(pickerImages()[image - 1], text);
    node->setData(QByteArray::fromStdString(key), NodeKeyRole);
    node->setData(image, ImageRole);
    node->setData(image, SelectedImageRole);
    return node;
}

std::string workingFolder()
{
    std::error_code ec;
    const std::string cwd = std::filesystem::current_path(ec).string();
    // When the working folder cannot be read, the root stands in for it.
    return ec ? std::string("/") : cwd;
}

std::string withTrailingSlash(const std::string& path)
{
    return !path.empty() && path.back() == '/' ? path : path + "/";
}

}  // namespace

std::string browseStartFolder(const std::string& selected)
{
    std::string folder = !selected.empty() && folderExists(selected) ? selected : workingFolder();
    // A relative choice is made absolute against the working folder, then trailing slashes are
    // dropped: "data/" under /home/u ends as "/home/u/data", while "/" stays as it is.
    if (folder.front() != '/') folder = joinPath(workingFolder(), folder);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

frmBrowseFolders::frmBrowseFolders(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmBrowseFolders"));
    setWindowTitle(QStringLiteral("Select Folder"));
    // The window can be resized rather than being fixed; resizeEvent keeps the controls laid out
    // against its edges.
    resize(twipsToPixels(FormWidth), twipsToPixels(FormHeight));

    tvwModel = new QStandardItemModel(this);
    tvwControl = new QTreeView(this);
    tvwControl->setObjectName(QStringLiteral("tvwControl"));
    tvwControl->setModel(tvwModel);
    tvwControl->setHeaderHidden(true);
    tvwControl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvwControl->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every row is one line with a small picture: a folder of many thousand
    // sub-folders is laid out without measuring each.
    tvwControl->setUniformRowHeights(true);
    tvwControl->setGeometry(twipsRect(0, 0, FormWidth, 3555));

    lblFullPath = new QLabel(this);
    lblFullPath->setObjectName(QStringLiteral("lblFullPath"));
    lblFullPath->setTextFormat(Qt::PlainText);
    lblFullPath->move(twipsToPixels(LabelLeft), twipsToPixels(3600));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(180, 3720, ButtonWidth, ButtonHeight));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipsRect(1980, 3720, ButtonWidth, ButtonHeight));
    // Neither button answers Enter; Esc is the dialog's own Cancel.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // A click on the node already selected lists it again when it has no
    // child; moving the selection with the keys acts like a click.
    connect(tvwControl, &QTreeView::clicked, this, [this] { tvwControl_Click(); });
    connect(tvwControl->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { tvwControl_Click(); });
}

void frmBrowseFolders::Form_Load()
{
    const std::string start = browseStartFolder(glbSelectedFolder);

    centreOnScreen(this);

    ImageList1 = pickerImages();
    // Clearing first keeps a second Form_Load from adding the drives twice.
    tvwModel->clear();
    // The computer node's key does not end in DIR and it has no FolderPathRole, so clicking it
    // lists nothing and disables OK; drive keys end in "Dir", which the case-insensitive test
    // accepts.
    QStandardItem* root = newNode("Root", QStringLiteral("My Computer"), ImageComputer);
    tvwModel->appendRow(root);
    tvwControl->setExpanded(root->index(), true);
    for (const MountedDrive& drive : mountedDrives()) {
        QStandardItem* node =
            newNode(drive.mountPoint + "Dir", toDisplay(drive.mountPoint),
                    driveImage(drive.type, drive.device, drive.removable, drive.reachable));
        node->setData(QByteArray::fromStdString(drive.mountPoint), FolderPathRole);
        root->appendRow(node);
        tvwControl->setExpanded(node->index(), true);
    }

    // Until a node is clicked, OK returns this start folder as it is, without the trailing slash
    // that a clicked node's path gets.
    fullPath_ = start;
    lblFullPath->setText(toDisplay(start));
    lblFullPath->adjustSize();
    cmdOK->setEnabled(true);
}

void frmBrowseFolders::tvwControl_Click()
{
    // The window is drawn before a listing that may take a while; a click
    // made meanwhile decides which node is listed.
    processEventsFor(0);
    QStandardItem* node = selectedNode();
    if (!node) return;
    const std::string key = node->data(NodeKeyRole).toByteArray().toStdString();
    // Only a node whose folders have not been listed yet is filled, so clicking again on a node
    // with sub-folders lists nothing more.
    if (endsWithNoCase(key, "DIR") && !node->hasChildren()) AddSubFoldersToNode(tvwControl, node);

    // The computer node names no folder: there is nothing for OK to return.
    const QVariant path = node->data(FolderPathRole);
    // A slash ends the path: "/mnt/data" becomes "/mnt/data/", and "/" is left alone.
    fullPath_ = path.isValid() ? withTrailingSlash(path.toByteArray().toStdString()) : "";
    lblFullPath->setText(toDisplay(fullPath_));
    lblFullPath->adjustSize();
    // adjustSize shrank the label to its text; Form_Resize stretches it back to the window's
    // width.
    Form_Resize();
    cmdOK->setEnabled(path.isValid());
}

void frmBrowseFolders::cmdOK_Click()
{
    glbSelectedFolder = fullPath_;
    accept();
}

void frmBrowseFolders::cmdCancel_Click()
{
    glbSelectedFolder.clear();
    // The base class is named because reject is overridden here to call this method; an
    // unqualified call would loop.
    QDialog::reject();
}

// Esc and the close box cancel: a start folder left in glbSelectedFolder
// would be taken for the user's choice.
void frmBrowseFolders::reject()
{
    cmdCancel_Click();
}

void frmBrowseFolders::Form_Resize()
{
    const int innerWidth = pixelsToTwips(width()), innerHeight = pixelsToTwips(height());
    const QRect tree = tvwControl->geometry();
    // The margins are twips from the bottom edge: at the design height of 4170 the tree ends at
    // 3270, the label sits at 3320 and the buttons at 3620.
    const int treeHeight = innerHeight - pixelsToTwips(tree.top()) - 900;
    const int treeWidth = innerWidth - pixelsToTwips(tree.left()) - 50;
    // A window too small for a control leaves that control as it was.
    if (treeHeight > 0 && treeWidth > 0)
        tvwControl->resize(twipsToPixels(treeWidth), twipsToPixels(treeHeight));
    const int labelWidth = innerWidth - pixelsToTwips(lblFullPath->x()) - 50;
    const int labelTop = innerHeight - 850;
    if (labelWidth > 0 && labelTop >= 0)
        lblFullPath->setGeometry(lblFullPath->x(), twipsToPixels(labelTop),
                                 twipsToPixels(labelWidth), lblFullPath->height());
    const int buttonTop = innerHeight - 550;
    if (buttonTop >= 0) {
        cmdOK->move(cmdOK->x(), twipsToPixels(buttonTop));
        cmdCancel->move(cmdCancel->x(), twipsToPixels(buttonTop));
    }
}

void frmBrowseFolders::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

QStandardItem* frmBrowseFolders::selectedNode() const
{
    // Single selection and a one-column model leave at most one selected index, so the first one
    // is the node.
    const QModelIndexList selected = tvwControl->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : tvwModel->itemFromIndex(selected.first());
}

QStandardItem* frmBrowseFolders::nodeByKey(const std::string& key) const
{
    // Searches from the first top-level row through every level and stops at the first node whose
    // key matches exactly, case included, unlike the DIR test.
    const QModelIndexList found =
        tvwModel->match(tvwModel->index(0, 0), NodeKeyRole, QByteArray::fromStdString(key), 1,
                        Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : tvwModel->itemFromIndex(found.first());
}

void showBrowseFolders(QWidget* parent)
{
    frmBrowseFolders picker(parent);
    // The tree is filled before the modal loop starts; the choice is read from glbSelectedFolder,
    // not from exec's result.
    picker.Form_Load();
    picker.exec();
}

}  // namespace daybrook

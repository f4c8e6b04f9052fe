#include "utilities/mountel/MountelControls.h"

#include <QStyle>
#include <QStyledItemDelegate>

#include "dialcraft/modFiles.h"
#include "platform/Drives.h"
#include "platform/Files.h"
#include "platform/LogLine.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

// Each entry keeps its folder's drive path in the picker's FolderPathRole,
// and its depth below the drive.
constexpr int DepthRole = Qt::UserRole + 5;
constexpr int DepthIndent = 12;

// A drive path with '/' as its separator and no trailing '/' but for a
// drive's own "N:/".
std::string normalDrivePath(const std::string& drivePath)
{
    std::string p = drivePath;
    for (char& c : p)
        if (c == '\\') c = '/';
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p.size() == 2 && p[1] == ':') p += '/';
    return p;
}

// Draws each entry indented by its depth, as a folder tree is.
class DepthDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem indented = option;
        indented.rect.setLeft(option.rect.left() + index.data(DepthRole).toInt() * DepthIndent);
        QStyledItemDelegate::paint(painter, indented, index);
    }
};

}  // namespace

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent)
{
    drive_ = "C:";
    refresh();
    connect(this, &QComboBox::activated, this, [this](int index) {
        const std::string chosen = itemText(index).toStdString();
        if (chosen == drive_) return;
        drive_ = chosen;
        emit driveChanged();
    });
}

std::string DriveListBox::drive() const
{
    return drive_;
}

void DriveListBox::refresh()
{
    const QSignalBlocker quiet(this);
    clear();
    for (const std::string& d : driveLetters()) addItem(QString::fromStdString(d));
    const int at = findText(QString::fromStdString(drive_));
    if (at >= 0) setCurrentIndex(at);
}

void DriveListBox::setDrive(const std::string& driveText)
{
    if (driveText.empty()) return;
    const std::string chosen = toUpper(driveText.substr(0, 1)) + ":";
    const bool changed = chosen != drive_;
    drive_ = chosen;
    refresh();
    if (changed) emit driveChanged();
}

void DriveListBox::showPopup()
{
    refresh();
    QComboBox::showPopup();
}

FolderListBox::FolderListBox(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new DepthDelegate(this));
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const std::string to = item->data(FolderPathRole).toByteArray().toStdString();
        if (!setPath(to)) writeLogLine("folder list: " + to + " cannot be read");
    });
    // A click on the entry already current picks it again: the path shown
    // may have been set from elsewhere since.
    connect(this, &QListWidget::itemClicked, this, [this] { emit folderPicked(); });
    connect(this, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item && !filling_) emit folderPicked();
    });
}

std::string FolderListBox::pickedPath() const
{
    const QListWidgetItem* item = currentItem();
    return item ? item->data(FolderPathRole).toByteArray().toStdString() : path_;
}

bool FolderListBox::setPath(const std::string& drivePath)
{
    const std::string p = normalDrivePath(drivePath);
    if (p.size() < 3 || p[1] != ':' || p[2] != '/') return false;
    const auto names = sortedSubFolders(nativePath(p));
    if (!names) return false;
    path_ = p;

    filling_ = true;
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const auto add = [this](const QIcon& icon, int depth, const std::string& name,
                            const std::string& path) {
        auto* item = new QListWidgetItem(icon, toDisplay(name), this);
        item->setData(FolderPathRole, QByteArray::fromStdString(path));
        item->setData(DepthRole, depth);
        return item;
    };
    // The drive, then each folder down to this one.
    std::string at = p.substr(0, 3);
    add(open, 0, at, at);
    int depth = 0;
    for (std::size_t start = 3; start < p.size();) {
        const std::size_t slash = p.find('/', start);
        const std::size_t end = slash == std::string::npos ? p.size() : slash;
        at = joinPath(at, p.substr(start, end - start));
        add(open, ++depth, p.substr(start, end - start), at);
        start = end + 1;
    }
    setCurrentRow(count() - 1);
    for (const std::string& name : *names)
        if (name.front() != '.') add(closed, depth + 1, name, joinPath(p, name));
    filling_ = false;
    emit pathChanged();
    return true;
}

}  // namespace daybrook

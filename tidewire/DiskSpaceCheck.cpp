// The disk-space check of the toolbar: the free space of the configured
// drives in the window's bottom row, and a warning when one runs low.
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QTreeWidget>
#include <algorithm>
#include <cctype>

#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/ProgramInfo.h"
#include "platform/Sound.h"
#include "platform/TextConv.h"
#include "server_exchange/modToolbarFiles.h"
#include "tidewire/ToolbarColours.h"
#include "tidewire/frmNetToolbarMain.h"
#include "tidewire/modDaybrookToolbar.h"

namespace daybrook {

namespace {

constexpr std::uint32_t SpaceLow = 0x000000FF;       // red
constexpr std::uint32_t SpaceEnough = 0x00008000;    // dark green
constexpr std::uint32_t WarningScroll = 0x00FFFFFF;  // white
constexpr std::int64_t BytesPerLevelUnit = 1000000;

// The labels stand in the bottom row, one pair per drive, a drive letter
// and its free megabytes.
constexpr int DiskLabelHeight = 225;
constexpr int DiskNameWidth = 300;
constexpr int DiskSpaceWidth = 900;

// The warning level in whole units; a level outside what the setting can
// hold is taken as the nearest one it can.
std::int64_t warningLevel(const std::string& text)
{
    const double v = std::clamp(Val(text), 0.0, 32767.0);
    return roundHalfEven(v);
}

// A drive letter ("C:", "C:\Data") is named by its letter; a folder written
// out names itself, since its first character alone ("/") names nothing.
std::string driveName(const std::string& drive)
{
    const bool lettered =
        drive.size() >= 2 && drive[1] == ':' && std::isalpha(static_cast<unsigned char>(drive[0]));
    return lettered ? drive.substr(0, 1) : drive;
}

}  // namespace

void placeDiskLabels(frmNetToolbarMain* form)
{
    // The bottom row is free only where the window reaches below the boxes,
    // into the list, which then ends above the labels. The toolbar view ends
    // within the pictures and boxes: there the labels stay hidden, and the
    // message line tells the disk space.
    const int top = form->height() - twipsToPixels(DiskLabelHeight);
    QTreeWidget* list = form->lstDisplay;
    const bool rowFree = top >= list->y();
    bool shown = false;
    for (std::size_t n = 1; n < form->lblDisk.size(); ++n) {
        const int left = int(n - 1) * (DiskNameWidth + DiskSpaceWidth);
        form->lblDisk[n]->setGeometry(
            twipsRect(left, pixelsToTwips(top), DiskNameWidth, DiskLabelHeight));
        form->lbl_space[n]->setGeometry(
            twipsRect(left + DiskNameWidth, pixelsToTwips(top), DiskSpaceWidth, DiskLabelHeight));
        const bool show = rowFree && form->diskLabelsFilled[n];
        form->lblDisk[n]->setVisible(show);
        form->lbl_space[n]->setVisible(show);
        shown = shown || show;
    }
    list->resize(list->width(), std::max((shown ? top : form->height()) - list->y(), 0));
}

void CheckDiskSpace(frmNetToolbarMain* form)
{
    bool low = false;
    std::string message = "Mb free : ";
    const std::int16_t disks =
        valInt16(ReadINI(glbIniFile, "general", "NumberOfDisks")).value_or(0);
    for (int n = 1; n <= disks; ++n) {
        QCoreApplication::processEvents();
        const std::string number = std::to_string(n);
        const std::string drive = ReadINI(glbIniFile, "general", "Disk_" + number);
        const std::int64_t level =
            warningLevel(ReadINI(glbIniFile, "general", "LowSpaceWarningInMb_" + number));
        // Drives past the window's label pairs are reported in the message only.
        const bool labelled = std::size_t(n) < form->lblDisk.size();
        QLabel* space = labelled ? form->lbl_space[n] : nullptr;
        if (labelled) form->lblDisk[n]->setText(toDisplay(drive));
        std::string root = drive;
        if (root.empty() || (root.back() != '/' && root.back() != '\\')) root += '/';
        const std::int64_t freeBytes = ShowFreeDiskSpace(root, space);
        const bool driveLow = freeBytes < level * BytesPerLevelUnit;
        low = low || driveLow;
        if (labelled) {
            setTextColour(space, driveLow ? SpaceLow : SpaceEnough);
            form->diskLabelsFilled[n] = true;
        }
        message += driveName(drive) + " " + std::to_string(freeBytes / BytesPerLevelUnit) + "   ";
    }
    placeDiskLabels(form);
    WriteLog(message, 2);
    if (form->mnuTaskBarMsg[0]->isChecked()) {
        form->imgToolbar[3]->setVisible(low);
        form->imgToolbar[0]->setVisible(!low);
        form->ScrollMessage(message, low ? WarningScroll : ToolbarGreen);
        if (low) beep();
    } else {
        form->lblScroll->setText(toDisplay(message));
    }
}

}  // namespace daybrook

#include "utilities/mountel/frmMapServerPath.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "dialcraft/modFiles.h"
#include "foundation/WrappingButton.h"
#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "foundation/modLog.h"
#include "platform/BusyCursor.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "platform/WindowControls.h"
#include "utilities/mountel/MountelControls.h"
#include "utilities/mountel/modCompNet.h"
#include "utilities/mountel/modMountel.h"

namespace daybrook {

namespace {

constexpr int FormWidth = 6735, FormHeight = 5115;
// The left edge the list of all shares and its heading take when the window
// opens; they are drawn aside, where they do not cover the frame.
constexpr int AllSharesLeft = 1680, AllSharesDrawnLeft = 6840;
constexpr int ButtonLeft = 5400, ButtonWidth = 1095, ButtonHeight = 375;
constexpr int MapHeight = 855;

QPushButton* button(QWidget* parent, const char* name, const char* caption, int top)
{
    auto* b = placeControl(new QPushButton(QString::fromLatin1(caption), parent), name,
                           twipsRect(ButtonLeft, top, ButtonWidth, ButtonHeight));
    b->setAutoDefault(false);
    return b;
}

// A caption of a push button shows '&' as it is, not as a shortcut's mark.
QString buttonCaption(const std::string& text)
{
    return toDisplay(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

std::string bytesOf(const QString& text)
{
    return fromTyped(text);
}

}  // namespace

frmMapServerPath::frmMapServerPath(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMapServerPath"));
    setWindowTitle(QStringLiteral("Map Server Path"));
    setFont(dialogDesignFont());
    resize(twipsToPixels(FormWidth), twipsToPixels(FormHeight));

    Label3 = plainLabel(this, "Label3", "List of All PCs", twipsRect(120, 240, 1215, 255));
    lstPCS = placeControl(new QListWidget(this), "lstPCS", twipsRect(120, 480, 1335, 3180));

    chkDaybrook = placeControl(new QCheckBox(QStringLiteral("Show Diary Server paths only"), this),
                               "chkDaybrook", twipsRect(1680, 120, 3495, 255));
    chkDaybrook->setChecked(true);

    frameNetworkPath = placeControl(new QGroupBox(QStringLiteral("Your Network Datapath"), this),
                                    "frameNetworkPath", twipsRect(1680, 480, 3495, 2295));
    lblPath = plainLabel(frameNetworkPath, "lblPath", "", twipsRect(240, 240, 3015, 255));
    QPalette darkRed = lblPath->palette();
    darkRed.setColor(QPalette::WindowText, QColor(0xC0, 0x00, 0x00));
    lblPath->setPalette(darkRed);
    setPathCaption("Choose a Daybrook server below");
    Drive1 =
        placeControl(new DriveListBox(frameNetworkPath), "Drive1", twipsRect(240, 480, 3015, 315));
    dirNetworkPath = placeControl(new FolderListBox(frameNetworkPath), "dirNetworkPath",
                                  twipsRect(240, 840, 3015, 1215));
    dirNetworkPath->setPath(Drive1->drive());
    dirNetworkPath->hide();

    Label1[1] = borderedLabel(this, "Label1_1", "Daybrook Servers on the Network",
                              twipsRect(1680, 2880, 3495, 255));
    lstSharedFolders =
        placeControl(new QListWidget(this), "lstSharedFolders", twipsRect(1680, 3120, 3495, 645));
    Label1[0] = borderedLabel(this, "Label1_0", "All Shared Folders on the Network",
                              twipsRect(AllSharesDrawnLeft, 480, 3495, 255));
    Label1[0]->hide();
    lstNetworkPaths = placeControl(new QListWidget(this), "lstNetworkPaths",
                                   twipsRect(AllSharesDrawnLeft, 720, 3615, 2985));
    lstNetworkPaths->hide();

    cmdOk = button(this, "cmdOk", "Ok", 120);
    cmdOk->setDefault(true);
    cmdOk->setEnabled(false);
    cmdCancel = button(this, "cmdCancel", "Cancel", 600);
    cmdRefresh = button(this, "cmdRefresh", "Refresh", 1080);
    cmdAbout = button(this, "cmdAbout", "&About", 1560);

    Label2 = plainLabel(this, "Label2", "Map the directory to the letter",
                        twipsRect(ButtonLeft, 2040, 1335, 495));
    Label2->setWordWrap(true);
    Label2->hide();
    cmbDrive = placeControl(new QComboBox(this), "cmbDrive", twipsRect(ButtonLeft, 2520, 615, 315));
    cmbDrive->setEditable(true);
    cmbDrive->hide();
    cmdMap = placeControl(new WrappingButton(QStringLiteral("Map"), this), "cmdMap",
                          twipsRect(ButtonLeft, 3000, 1215, MapHeight));
    cmdMap->setAutoDefault(false);
    cmdMap->hide();
    // At a font larger than the one it was drawn for, Label2's caption
    // takes another line: the label grows and what stands below it moves
    // down.
    const int extra = Label2->heightForWidth(Label2->width()) - Label2->height();
    if (extra > 0) {
        Label2->resize(Label2->width(), Label2->height() + extra);
        for (QWidget* below : {static_cast<QWidget*>(cmbDrive), static_cast<QWidget*>(cmdMap)})
            below->move(below->x(), below->y() + extra);
    }

    connect(cmdRefresh, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    // A tick set in code runs the handler as a click does.
    connect(chkDaybrook, &QCheckBox::toggled, this, [this] { chkDaybrook_Click(); });
    // A list is clicked when an entry is chosen with the mouse or the keys.
    for (QListWidget* list : {lstSharedFolders, lstNetworkPaths}) {
        const auto click = [this, list] {
            if (list->selectedItems().isEmpty()) return;
            if (list == lstSharedFolders)
                lstSharedFolders_Click();
            else
                lstNetworkPaths_Click();
        };
        connect(list, &QListWidget::itemSelectionChanged, this, click);
        connect(list, &QListWidget::itemClicked, this, click);
    }
    connect(cmbDrive, &QComboBox::activated, this, [this] { cmbDrive_Click(); });
    connect(cmbDrive, &QComboBox::editTextChanged, this, [this] { cmbDrive_Change(); });
    connect(Drive1, &DriveListBox::driveChanged, this, [this] { Drive1_Change(); });
    connect(dirNetworkPath, &FolderListBox::pathChanged, this, [this] { dirNetworkPath_Change(); });
    connect(dirNetworkPath, &FolderListBox::folderPicked, this, [this] { dirNetworkPath_Click(); });
    connect(cmdMap, &QPushButton::clicked, this, [this] { cmdMap_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdAbout, &QPushButton::clicked, this, [this] { cmdAbout_Click(); });
}

void frmMapServerPath::Form_Load()
{
    BusyCursor busy;
    Label1[0]->move(twipsToPixels(AllSharesLeft), Label1[0]->y());
    lstNetworkPaths->move(twipsToPixels(AllSharesLeft), lstNetworkPaths->y());

    cmbDrive->clear();
    for (char letter = 'D'; letter <= 'Z'; ++letter)
        cmbDrive->addItem(QString(QLatin1Char(letter)) + QLatin1Char(':'));
    cmbDrive->setCurrentIndex(cmbDrive->findText(QStringLiteral("N:")));

    centreOnScreen(this);
    show();
    // Painted before the walk, which holds the window until it ends.
    for (int i = 0; i < 4; ++i) QApplication::processEvents();

    cmdRefresh_Click();
    if (!ReadINI(mountelIniFile(), "path", "default").empty()) chkDaybrook->setChecked(false);
}

void frmMapServerPath::cmdRefresh_Click()
{
    BusyCursor busy;
    lstSharedFolders->clear();
    lstPCS->clear();
    lstNetworkPaths->clear();
    ListNetworkPCs(lstPCS);
    ListAllShares(lstNetworkPaths);
    showMapControls(false);
    for (int i = 0; i < lstNetworkPaths->count(); ++i) {
        const QString entry = lstNetworkPaths->item(i)->text();
        if (isDiaryServerPath(bytesOf(entry))) lstSharedFolders->addItem(entry);
    }
}

void frmMapServerPath::chkDaybrook_Click()
{
    const bool serverOnly = chkDaybrook->isChecked();
    lstSharedFolders->setVisible(serverOnly);
    Label1[1]->setVisible(serverOnly);
    frameNetworkPath->setVisible(serverOnly);
    lstNetworkPaths->setVisible(!serverOnly);
    Label1[0]->setVisible(!serverOnly);
    showMapControls(false);
}

void frmMapServerPath::lstSharedFolders_Click()
{
    cmdOk->setEnabled(true);
    // The users folder the server's share will have under the chosen letter.
    setPathCaption(bytesOf(cmbDrive->currentText()) + "/users/");
    ShowLabelDriveToMap();
    showMapControls(true);
}

void frmMapServerPath::lstNetworkPaths_Click()
{
    cmdOk->setEnabled(true);
    setPathCaption(selectedEntry());
    ShowLabelDriveToMap();
    showMapControls(true);
}

void frmMapServerPath::ShowLabelDriveToMap()
{
    cmdMap->setText(buttonCaption(mapCaption(bytesOf(cmbDrive->currentText()), selectedEntry())));
    // A long share name takes more lines than the button was drawn for: it
    // grows downwards, where the window has room.
    cmdMap->resize(cmdMap->width(),
                   std::max(twipsToPixels(MapHeight), cmdMap->heightForWidth(cmdMap->width())));
}

void frmMapServerPath::cmbDrive_Click()
{
    ShowLabelDriveToMap();
}

void frmMapServerPath::cmbDrive_Change()
{
    ShowLabelDriveToMap();
}

void frmMapServerPath::Drive1_Change()
{
    const std::string drive = Drive1->drive();
    const std::string at = dirNetworkPath->path();
    // A folder already chosen on that drive stays chosen.
    if (driveOfText(at) == drive) return;
    if (dirNetworkPath->setPath(drive + "/")) return;
    WriteLog("Drive1_Change - the drive " + drive + " cannot be read", 0);
    Drive1->setDrive(driveOfText(at));
}

void frmMapServerPath::dirNetworkPath_Change()
{
    setPathCaption(dirNetworkPath->path());
}

void frmMapServerPath::dirNetworkPath_Click()
{
    // The folder picked is the one Ok hands back, without opening it first.
    setPathCaption(dirNetworkPath->pickedPath());
}

void frmMapServerPath::cmdMap_Click()
{
    const std::string driveText = bytesOf(cmbDrive->currentText());
    const bool mapped = MapNetworkDrive(driveText, selectedEntry());
    QApplication::processEvents();
    if (!mapped) {
        thePrompt().messageBox("The drive " + driveText + " cant be mapped to " + CRLF +
                                   "the path chosen. Check that the drive letter" + CRLF +
                                   "isnt already in use in Network Neighbourhood",
                               PromptButtons::OK, PromptIcon::Critical, "Error Mapping Drive");
        return;
    }
    dirNetworkPath->show();
    const std::string drive = driveOfText(driveText);
    if (!dirNetworkPath->setPath(drive + "/users")) {
        thePrompt().messageBox("The path has successfully been mapped to " + driveText + CRLF +
                                   " but it doesnt seem to be setup as the diary server" + CRLF +
                                   "(needs a /user directory created by a server)" + CRLF +
                                   "Make sure the server is pointing to the path chosen",
                               PromptButtons::OK, PromptIcon::Information,
                               "Drive mapped, but not a Diary Server Path");
        return;
    }
    Drive1->setDrive(drive);
    thePrompt().messageBox("Successfully mapped " + driveText, PromptButtons::OK, PromptIcon::None,
                           "");
}

void frmMapServerPath::cmdOk_Click()
{
    const std::optional<std::string> path = confirmedPath(path_);
    if (!path) {
        // A network path is of use to the other programs only once mounted.
        thePrompt().messageBox("The path " + trim(path_) + " cant be reached." + CRLF +
                                   "Choose a shared folder of the server, or map a drive to it",
                               PromptButtons::OK, PromptIcon::Critical, "Error Mapping Drive");
        return;
    }
    glbSelectedFolder = *path;
    if (!WriteINI("path", "pathname", *path, mountelIniFile())) {
        thePrompt().messageBox("The path chosen could not be written to " + mountelIniFile(),
                               PromptButtons::OK, PromptIcon::Critical, "");
        return;
    }
    unload();
}

void frmMapServerPath::cmdCancel_Click()
{
    glbSelectedFolder.clear();
    unload();
}

void frmMapServerPath::reject()
{
    cmdCancel_Click();
}

void frmMapServerPath::cmdAbout_Click()
{
    thePrompt().messageBox(mountelAboutText(), PromptButtons::OK, PromptIcon::Information,
                           "Mountel - " + GetVersionText());
}

QListWidget* frmMapServerPath::visibleList() const
{
    return lstSharedFolders->isVisibleTo(this) ? lstSharedFolders : lstNetworkPaths;
}

std::string frmMapServerPath::selectedEntry() const
{
    const QListWidgetItem* item = visibleList()->currentItem();
    return item && item->isSelected() ? bytesOf(item->text()) : std::string();
}

void frmMapServerPath::showMapControls(bool show)
{
    cmdMap->setVisible(show);
    Label2->setVisible(show);
    cmbDrive->setVisible(show);
}

void frmMapServerPath::setPathCaption(const std::string& path)
{
    path_ = path;
    lblPath->setText(toDisplay(path));
}

void frmMapServerPath::unload()
{
    hide();
    endProgram(0);
}

}  // namespace daybrook

/*
 * Builds and runs the toolbar's main window: a teal strip with a scrolling status line, a row of
 * picture buttons, a note box, and type, date and category boxes above a list. Form_Load sets up
 * the log, the settings, the launcher list and the client. SetupTidewireScreen then places the
 * window from the [display] settings and may send it to the tray, and a one-second timer restarts
 * itself after each tick. Closing the window never ends the program: closeEvent hides or minimises
 * it, and only the two shutdown menu items, after a Yes, reach EndTidewire. Form_Resize, guarded
 * against re-entry, either lays the controls out to the window's size or, when the window is
 * minimised, puts the scrolling text or the caption in the title.
 */
#include "tidewire/frmNetToolbarMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>

#include "diary_store/modPIM_Interface.h"
#include "foundation/cFileIO.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/PointerMenu.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "server_exchange/modTidewire.h"
#include "server_exchange/modToolbarFiles.h"
#include "tidewire/ToolbarColours.h"
#include "tidewire/modDaybrookToolbar.h"

namespace daybrook {

namespace {

constexpr std::uint32_t White = 0x00FFFFFF;

// Negative widths and heights are clamped to 0, since layOut derives them from the window's size
// and a window narrower than a control's left edge would give a negative width.
void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(twipsRect(left, top, std::max(width, 0), std::max(height, 0)));
}

int twipsOf(int pixels)
{
    return pixelsToTwips(pixels);
}

// The settings number of a [display] key, 0 when empty or not a number.
int displayNumber(const char* key)
{
    const double v = Val(ReadINI(glbIniFile, "display", key));
    // The range test also rejects NaN, so anything outside int's span reads as 0; in range, halves
    // round to even, e.g. 2.5 gives 2 and 3.5 gives 4.
    if (!(v > -2147483648.0 && v < 2147483647.0)) return 0;
    return static_cast<int>(roundHalfEven(v));
}

// The picture buttons: tooltip, left edge and whether shown at start.
struct Picture {
    const char* tip;
    int left;
    bool visible;
    QStyle::StandardPixmap icon;
};
// Entry i belongs to picture i of imgToolbar. Entries 3 and 6 start hidden: 3 shares left edge 0
// with the menu picture, and 6 sits at 3900 twips on a lower row.
const Picture Pictures[10] = {
    {"Click for Menu", 0, true, QStyle::SP_TitleBarMenuButton},
    {"Add Note to Diary", 360, true, QStyle::SP_FileDialogNewFolder},
    {"Search Diary and other PIM files", 720, true, QStyle::SP_FileDialogContentsView},
    {"Click for Options, right click for Menu", 0, false, QStyle::SP_MessageBoxWarning},
    {"Start Diary / View Calendar", 1080, true, QStyle::SP_FileDialogDetailedView},
    {"Coffee Break - activate screen saver", 2520, true, QStyle::SP_MediaPause},
    {"Search Diary and other PIM files", 3900, false, QStyle::SP_FileDialogContentsView},
    {"Glimra / Text Editor", 1800, true, QStyle::SP_FileIcon},
    {"Check Status of Server and other users", 2160, true, QStyle::SP_DriveNetIcon},
    {"Scrap Paper", 1440, true, QStyle::SP_DialogSaveButton},
};

// The window's icon, also the tray's: a small clock face on the strip's
// teal.
QIcon toolbarIcon()
{
    QPixmap pix(32, 32);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 128, 128));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(1, 1, 30, 30, 6, 6);
    p.setBrush(Qt::white);
    p.drawEllipse(6, 6, 20, 20);
    p.setPen(QPen(QColor(0, 96, 96), 2.5));
    p.drawLine(16, 16, 16, 9);
    p.drawLine(16, 16, 21, 18);
    return QIcon(pix);
}

}  // namespace

std::string toolbarCaption(bool localMode, bool networkPathFound, bool serverAlive, bool chatMode,
                           bool loggingOn, bool newMessage)
{
    std::string caption;
    if (localMode)
        caption = "Tidewire";
    else if (!networkPathFound)
        caption = "Tidewire - No Server";
    else if (!serverAlive)
        caption = "Tidewire - Local";
    else if (chatMode)
        caption = "Tidewire - Chatting";
    else
        caption = "Tidewire - Network";
    // The first true test picks the base text, so local mode outranks every network state, and the
    // message prefix goes on last. For example, (false, true, true, true, true, true) gives
    // "(message) Tidewire - Chatting".
    if (!loggingOn) caption += " - Coffee Break";
    if (newMessage) caption = "(message) " + caption;
    return caption;
}

frmNetToolbarMain::frmNetToolbarMain(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("frmNetToolbarMain");
    setWindowTitle("Tidewire");
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowIcon(toolbarIcon());
    // A size of 0 from missing settings gives the smallest window a desktop
    // keeps usable: its title bar and a little of the strip.
    setMinimumSize(112, 27);
    // The 8-point font is set before the controls are built so they inherit it; the scroll line
    // and the date box then set their own.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    buildControls();
    buildMenus();
    connectHandlers();
}

frmNetToolbarMain::~frmNetToolbarMain() = default;

void frmNetToolbarMain::buildControls()
{
    lbl[2] = new QLabel(this);
    lbl[2]->setObjectName("lbl(2)");
    lbl[2]->setStyleSheet(QString("QLabel { background-color: %1; border: 1px solid black; }")
                              .arg(colourOf(0x00808000).name()));
    // The strip starts left of the window so its black left border lies outside it; Form_Load and
    // layOut later place it 50 twips past each side.
    place(lbl[2], -180, 0, 3765, 285);

    lblScroll = new QLabel(this);
    lblScroll->setObjectName("lblScroll");
    lblScroll->setTextFormat(Qt::PlainText);
    QFont scrollFont("Arial", 9);
    scrollFont.setBold(true);
    lblScroll->setFont(scrollFont);
    place(lblScroll, 810, 0, 1260, 285);
    // The line is redrawn every second, and Qt redraws with it whatever lies
    // in its rectangle: the toolbar pictures and the note box reach into its
    // lowest rows. Equal margins above and below the text keep the text where
    // it stands while the redraw stays within the rows the text uses.
    const int spare = (lblScroll->height() - lblScroll->fontMetrics().height()) / 2;
    // The margins are added only when the label is taller than one line of text; a font taller
    // than the label gets no margin.
    if (spare > 0) lblScroll->setContentsMargins(0, spare, 0, spare);

    // imgToolbar must hold no more entries than the ten in Pictures, since each index reads
    // Pictures[i].
    for (std::size_t i = 0; i < imgToolbar.size(); ++i) {
        const Picture& pic = Pictures[i];
        auto* img = new QLabel(this);
        img->setObjectName(QString("imgToolbar(%1)").arg(i));
        img->setToolTip(pic.tip);
        img->setAlignment(Qt::AlignCenter);
        // Picture 0, the menu button, shows the window's own clock icon; the others use the
        // style's standard icons.
        const QIcon icon = i == 0 ? windowIcon() : style()->standardIcon(pic.icon);
        img->setPixmap(icon.pixmap(18, 18));
        // Every picture sits on the row at 270 twips except picture 6, which is placed lower at
        // 1020.
        place(img, pic.left, i == 6 ? 1020 : 270, 360, 330);
        img->setVisible(pic.visible);
        imgToolbar[i] = img;
    }

    txtNotes = new QTextEdit(this);
    txtNotes->setObjectName("txtNotes");
    txtNotes->setAcceptRichText(false);
    txtNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtNotes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    place(txtNotes, 2880, 240, 735, 375);

    cmbType = new QComboBox(this);
    cmbType->setObjectName("cmbType");
    place(cmbType, 0, 600, 1215, 315);

    dtDate = new QDateEdit(this);
    dtDate->setObjectName("dtDate");
    // A fixed English locale makes MMM show English month abbreviations whatever the desktop's
    // language.
    dtDate->setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    dtDate->setDisplayFormat("dd-MMM-yy");
    dtDate->setCalendarPopup(true);
    // The design's narrow box holds the date in the font of the boxes only
    // a point smaller.
    QFont dateFont = dtDate->font();
    dateFont.setPointSize(7);
    dtDate->setFont(dateFont);
    place(dtDate, 1200, 600, 1095, 300);

    cmbCat = new QComboBox(this);
    cmbCat->setObjectName("cmbCat");
    place(cmbCat, 2340, 600, 1335, 315);

    lstDisplay = new QTreeWidget(this);
    lstDisplay->setObjectName("lstDisplay");
    lstDisplay->setRootIsDecorated(false);
    lstDisplay->setSelectionMode(QAbstractItemView::ExtendedSelection);
    place(lstDisplay, 0, 960, 3615, 735);

    // The loop also indexes lbl_space, so that array must be at least as long as lblDisk. Both
    // labels of each pair start hidden, and placeDiskLabels positions them on each layout.
    for (std::size_t i = 0; i < lblDisk.size(); ++i) {
        lblDisk[i] = new QLabel(this);
        lblDisk[i]->setObjectName(QString("lblDisk(%1)").arg(i));
        lblDisk[i]->hide();
        lbl_space[i] = new QLabel(this);
        lbl_space[i]->setObjectName(QString("lbl_space(%1)").arg(i));
        lbl_space[i]->hide();
    }

    timerSecond = new QTimer(this);
    timerSecond->setObjectName("timerSecond");
    timerSecond->setTimerType(Qt::PreciseTimer);
    timerScroll = new QTimer(this);
    timerScroll->setObjectName("timerScroll");
    // The scroll timer steps every 40 ms, 25 times a second.
    timerScroll->setInterval(40);
}

void frmNetToolbarMain::connectHandlers()
{
    connect(cmbType, &QComboBox::currentIndexChanged, this, [this] { cmbType_Click(); });
    connect(cmbCat, &QComboBox::currentIndexChanged, this, [this] { cmbCat_Click(); });
    connect(dtDate, &QDateEdit::dateChanged, this, [this] { dtDate_Change(); });
    connect(timerSecond, &QTimer::timeout, this, [this] {
        timerSecond_Timer();
        // Stopped meanwhile (the end, the configuration program), it stays so.
        if (timerSecond->isActive()) startTick();
    });
    connect(timerScroll, &QTimer::timeout, this, [this] { timerScroll_Timer(); });
    // Both exit items go through the same question, so EndTidewire runs only after a Yes.
    connect(mnuTaskBarShutdown, &QAction::triggered, this, [this] { ShutDownTidewire(); });
    connect(mnuNetworkExit, &QAction::triggered, this, [this] { ShutDownTidewire(); });
    connect(mnuScreenHaltLogging, &QAction::triggered, this,
            [this] { mnuScreenHaltLogging_Click(); });
    connectPictureHandlers();
    // Events on the strip and on the scroll line pass through eventFilter to the list and picture
    // handlers.
    lbl[2]->installEventFilter(this);
    lblScroll->installEventFilter(this);
    connectListHandlers();
    connectMenuCommands();
}

void frmNetToolbarMain::Form_Load()
{
    // The window stays hidden until SetupTidewireScreen has applied the stored place, so it is
    // never shown at its default position.
    hide();
    gBoolLoggingOn = true;
    // The tick stays stopped until startTick at the end of Form_Load, once the window is placed.
    timerSecond->stop();
    lblScroll->setText("Checking Server...");

    std::string logFile = joinPath(programFolder(), programName() + ".log");
    glbMessageLog.init(logFile, "", "", false, 1);

    // These menus' actions are hidden, so the menus appear only as pop-ups.
    for (QMenu* menu : {mnuTaskbar, mnuScreen, mnuNetwork, mEvents, mNotes})
        menu->menuAction()->setVisible(false);
    timerScroll->stop();
    gBoolClockPaused = false;
    {
        // Setting the date from here is no change of the user's.
        const QSignalBlocker quiet(dtDate);
        dtDate->setDate(clockNow().date());
    }

    LoadToolbarSettings();
    glbLauncher.FileName(joinPath(programFolder(), "programs.lis"));

    setTextColour(lblScroll, ToolbarGreen);
    lblScroll->move(twipsToPixels(150), lblScroll->y());
    // Now that the settings are loaded, the strip is redrawn to the window's width, 50 twips past
    // each side.
    place(lbl[2], -50, 0, twipsOf(width()) + 100, 285);

    const std::string lastChecked = ReadINI(glbIniFile, "diary", "DateRemindersLastChecked");
    // The reminders' log is removed whenever the stored check date differs from today's in
    // yyyymmdd form.
    if (lastChecked != FormatDate(clockNow().date(), "yyyymmdd")) {
        WriteLog("Deleting old logfile", 0);
        std::error_code ec;
        // Errors from the removal, including a missing file, go into ec and are ignored.
        std::filesystem::remove(joinPath(programFolder(), "reminded.log"), ec);
    }

    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    std::vector<std::string> savers;
    const std::int16_t saverCount = GetScreenSaverList(savers);
    FillScreenSaverMenu(mnuScreenSaverList, savers, saverCount);

    InitialiseClient();
    // The caption is built from the global network and mode flags, so it comes after
    // InitialiseClient.
    DisplayCaption();
    SetupTidewireScreen();
    startTick();
}

void frmNetToolbarMain::SetupTidewireScreen()
{
    // The scroll line runs to 50 twips short of the right edge, and its width is never negative.
    lblScroll->resize(std::max(width() - lblScroll->x() - twipsToPixels(50), 0),
                      lblScroll->height());

    // The stored place and size are the outer ones.
    const QRect outer(twipsToPixels(displayNumber("left")), twipsToPixels(displayNumber("top")),
                      twipsToPixels(displayNumber("width")),
                      twipsToPixels(displayNumber("height")));
    setOuterGeometry(this, outer);
    placed_ = true;
    show();

    // Only a stored 1 keeps the window on top; any other number leaves its stacking as it is.
    if (displayNumber("AlwaysOnTop") == 1) SetAlwaysOnTop(this, true);

    FillDisplayTypes(cmbType);

    // These commands need the network, so they are disabled in local mode.
    for (QAction* item :
         {mnuTaskBarLaunch[2], mnuNetworkWhoAmi, mnuNetworkPing, mnuNetworkPlanMeeting})
        item->setEnabled(!gBoolLocalModeOnly);

    if (displayNumber("ShowInTaskBarOnly") == 1) {
        showMinimized();
        hideToTray();
        AddTrayIcon(this);
        // close() does not end the program: closeEvent ignores it and runs Form_Unload, which
        // hides or minimises the window.
        close();
    }
}

void frmNetToolbarMain::hideToTray()
{
    // The window is hidden only where a tray exists to bring it back; otherwise it is minimised so
    // the taskbar keeps it.
    if (systemTrayAvailable())
        hide();
    else if (!isMinimized())
        showMinimized();
}

void frmNetToolbarMain::trayIcon_MouseMove(int code)
{
    // A hidden window stays hidden behind the menu: on X11 a change of the
    // state of a hidden, minimised window maps it, bare, without its
    // controls.
    const bool shown = isVisible();
    // Codes 514 and 517 both pop the tray menu up at the pointer, first bringing forward a window
    // that is shown; 515 restores the window and lays it out; any other code does nothing.
    switch (code) {
        case 514:
            if (shown) showNormalInFront();
            popUp(mnuTaskbar);
            break;
        case 515:
            showNormalInFront();
            // Laid out while hidden or minimised only in part: it comes up
            // whole, in the view it was in.
            layOut();
            break;
        case 517:
            if (shown) {
                raise();
                activateWindow();
            }
            popUp(mnuTaskbar);
            break;
        default:
            break;
    }
}

void frmNetToolbarMain::popUp(QMenu* menu)
{
    popUpAtPointer(menu);
}

void frmNetToolbarMain::DisplayCaption()
{
    setWindowTitle(QString::fromStdString(toolbarCaption(gBoolLocalModeOnly, gBoolNetworkPathFound,
                                                         gBoolServerAlive, gBoolChatMode,
                                                         gBoolLoggingOn, gBoolNewMessage)));
}

void frmNetToolbarMain::GetServerStatus()
{
    ScrollMessage("Pinging Server ... Pinging Server ... Pinging Server ... ", White);
    CheckServerAlive();
    StopScrollingMessage();
    // Setting the index the box already has fires no currentIndexChanged, so the users list is
    // rebuilt directly to reflect the new status.
    if (cmbType->currentIndex() == DisplayUsers) {
        cmbType->setCurrentIndex(DisplayUsers);
        SetupListForType("users", cmbCat, lstDisplay);
    }
}

void frmNetToolbarMain::ShutDownTidewire()
{
    const PromptAnswer answer =
        thePrompt().messageBox("Shutting down the server means you will not be reminded" + CRLF +
                                   "of any appointments and document logging will cease." + CRLF +
                                   CRLF + "Do you want to quit this application ?",
                               PromptButtons::YesNo, PromptIcon::None, "Quit Tidewire");
    // Any answer but Yes leaves the program running.
    if (answer != PromptAnswer::Yes) return;
    EndTidewire();
}

void frmNetToolbarMain::EndTidewire()
{
    // The place is saved and the tray icon removed before the program ends. The log-off line in
    // DEAD.TXT is written only when the shared network folder was found.
    saveWindowPlace();
    RemoveTrayIcon(this);
    if (gBoolNetworkPathFound) {
        cFileIO dead;
        dead.init(joinPath(glbClientsNetworkDatapath, "DEAD.TXT"));
        dead.appendLine("user logged off at " + FormatDate(clockNow(), "yyyy-MMM-dd hh:mm:ss"),
                        false);
    }
    timerSecond->stop();
    endProgram(0);
}

void frmNetToolbarMain::closeEvent(QCloseEvent* event)
{
    // The close is ignored, so the window is never destroyed by one; Form_Unload hides or
    // minimises it instead.
    event->ignore();
    Form_Unload();
}

void frmNetToolbarMain::Form_Unload()
{
    if (gBoolTrayIconShown) {
        hideToTray();
        return;
    }
    // When no tray icon is shown yet, one is added and the window minimised; Form_Resize then
    // handles the minimised state.
    AddTrayIcon(this);
    showMinimized();
    Form_Resize();
}

void frmNetToolbarMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmNetToolbarMain::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A change of window state, such as minimising, runs Form_Resize even when the size stays the
    // same.
    if (event->type() == QEvent::WindowStateChange) Form_Resize();
}

bool frmNetToolbarMain::eventFilter(QObject* watched, QEvent* event)
{
    // Events that the list or picture handlers take stop here; all others go on as usual.
    if (listControlEvent(watched, event) || pictureEvent(watched, event)) return true;
    return QWidget::eventFilter(watched, event);
}

void frmNetToolbarMain::Form_Resize()
{
    // This guard is needed because the moves, resizes and hide() below can send events back into
    // Form_Resize while it is still running.
    if (resizing_) return;
    resizing_ = true;
    if (gBoolTrayIconShown && isMinimized()) {
        // Minimised with the tray icon shown, the window is hidden, but only where a tray exists.
        if (systemTrayAvailable()) hide();
    } else if (isMinimized()) {
        if (gBoolScrolling) {
            // While a message scrolls, the minimised window's title shows the scroll line's text
            // instead of the caption.
            setWindowTitle(lblScroll->text() + "  ");
        } else {
            DisplayCaption();
            StopScrollingMessage();
            gBoolClockPaused = false;
        }
    } else {
        layOut();
        keepOnScreen();
    }
    resizing_ = false;
}

void frmNetToolbarMain::layOut()
{
    // Sizes are computed in twips: each control keeps its left and top and stretches to the right
    // edge, and the list also reaches the bottom. For example, in a 3600-twip-wide window the note
    // box at 2880 gets 3600 - 2880 + 50 = 770 twips.
    const int W = twipsOf(width());
    const int H = twipsOf(height());
    place(lbl[2], -50, 0, W + 100, 285);
    const auto widthFrom = [&](QWidget* w, int extra) {
        place(w, twipsOf(w->x()), twipsOf(w->y()), W - twipsOf(w->x()) + extra,
              twipsOf(w->height()));
    };
    widthFrom(lblScroll, -50);
    widthFrom(txtNotes, 50);
    widthFrom(lstDisplay, 0);
    widthFrom(cmbCat, 0);
    place(lstDisplay, twipsOf(lstDisplay->x()), twipsOf(lstDisplay->y()),
          twipsOf(lstDisplay->width()), H - twipsOf(lstDisplay->y()));
    QHeaderView* header = lstDisplay->header();
    const int last = lstDisplay->columnCount() - 1;
    // The last column takes the rest of the list up to 310 twips short of the window's right edge;
    // with no columns, nothing is resized.
    if (last >= 0) {
        const int left = header->sectionPosition(last);
        header->resizeSection(last, std::max(width() - left - twipsToPixels(310), 0));
    }
    placeDiskLabels(this);
}

void frmNetToolbarMain::keepOnScreen()
{
    const QScreen* screen = this->screen();
    if (!screen) return;
    const QRect s = screen->geometry();
    const QRect outer = frameGeometry();
    int left = outer.left();
    int top = outer.top();
    // When the window runs past the screen's right or bottom edge, it moves back by its outer size
    // to 100 twips inside that edge. For example, with a screen 1920 wide, left 1700 and outer
    // width 400, left becomes 1920 - 400 - twipsToPixels(100).
    if (left + width() > s.width()) left = s.width() - outer.width() - twipsToPixels(100);
    if (top + height() > s.height()) top = s.height() - outer.height() - twipsToPixels(100);
    // move() is called only when a coordinate changed, so a window already on screen gets no move.
    if (left != outer.left() || top != outer.top()) move(left, top);
}

void frmNetToolbarMain::cmbType_Click()
{
    SetupListForType(fromTyped(cmbType->currentText()), cmbCat, lstDisplay);
    // Switching the sorting off for the Events rows also stops the headers
    // taking clicks; every list sorts on a header click.
    lstDisplay->header()->setSectionsClickable(true);
    Form_Resize();
}

void frmNetToolbarMain::cmbCat_Click()
{
    // The type is upper-cased, so type names match whatever their case; any other type leaves the
    // list as it is.
    const std::string type = toUpper(fromTyped(cmbType->currentText()));
    if (type == "EVENTS")
        ShowEventsForDate(lstDisplay, cmbCat, dtDate->date());
    else if (type == "MESSAGES")
        ShowMessages(lstDisplay, cmbCat);
    else if (type == "PROGRAMS")
        glbLauncher.DisplayList(lstDisplay, static_cast<std::int16_t>(cmbCat->currentIndex()));
}

void frmNetToolbarMain::dtDate_Change()
{
    QCoreApplication::processEvents();
    ShowEventsForDate(lstDisplay, cmbCat, dtDate->date());
}

void frmNetToolbarMain::mnuScreenHaltLogging_Click()
{
    // The menu tick shows logging as halted: it is ticked when logging was on and is now paused,
    // and the caption then gains " - Coffee Break" the next time it is built.
    const bool pause = gBoolLoggingOn;
    mnuScreenHaltLogging->setChecked(pause);
    gBoolLoggingOn = !pause;
}

}  // namespace daybrook

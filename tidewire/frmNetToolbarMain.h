#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QDateTime;
class QDateEdit;
class QLabel;
class QMenu;
class QMimeData;
class QSystemTrayIcon;
class QTextEdit;
class QTimer;
class QTreeWidget;

namespace daybrook {

// The toolbar window's caption from the mode flags.
std::string toolbarCaption(bool localMode, bool networkPathFound, bool serverAlive, bool chatMode,
                           bool loggingOn, bool newMessage);

// Tidewire's one window: the message line with the clock, the picture
// buttons, the note box, the display-type and category boxes, the date
// picker and the list. Loaded once and never unloaded: closing it hides it
// (or leaves only the tray icon); only ShutDownTidewire ends the program.
// Its five menus are never a menu bar: they open as pop-up menus.
class frmNetToolbarMain : public QWidget {
    Q_OBJECT
public:
    explicit frmNetToolbarMain(QWidget* parent = nullptr);
    ~frmNetToolbarMain() override;

    // ---- Controls (object names as the member names; arrays "name(i)") ------
    std::array<QLabel*, 3> lbl{};  // only lbl(2), the strip behind the message line
    QLabel* lblScroll = nullptr;
    std::array<QLabel*, 10> imgToolbar{};
    QTextEdit* txtNotes = nullptr;
    QComboBox* cmbType = nullptr;
    QDateEdit* dtDate = nullptr;
    QComboBox* cmbCat = nullptr;
    QTreeWidget* lstDisplay = nullptr;
    std::array<QLabel*, 3> lblDisk{};
    std::array<QLabel*, 3> lbl_space{};
    // The drive label pairs a disk check has filled; each shows wherever the
    // window has a free bottom row for it.
    std::array<bool, 3> diskLabelsFilled{};
    QTimer* timerSecond = nullptr;
    QTimer* timerScroll = nullptr;
    QSystemTrayIcon* trayIcon = nullptr;  // while the icon is in a real tray

    // ---- Menus -----------------------------------------------------------------
    QMenu* mnuTaskbar = nullptr;
    QAction* mnuTaskBarShutdown = nullptr;
    QAction* mnuTaskbarAbout = nullptr;
    QAction* mnuTaskbarHelp = nullptr;
    std::array<QAction*, 4> mnuTaskBarView{};
    QMenu* mnuTaskBarMessage = nullptr;
    std::array<QAction*, 2> mnuTaskBarMsg{};
    QAction* mnuTaskBarOptions = nullptr;
    std::array<QAction*, 11> mnuTaskBarLaunch{};
    QMenu* mNotes = nullptr;
    std::array<QAction*, 3> mnuNotes{};
    QMenu* mEvents = nullptr;
    std::array<QAction*, 7> mnuEvents{};
    QMenu* mnuScreen = nullptr;
    QAction* mnuScreenHaltLogging = nullptr;
    std::vector<QAction*> mnuScreenSaverList;  // item 0 the hidden blank one
    QMenu* mnuNetwork = nullptr;
    QAction* mnuNetworkNetwork = nullptr;
    QAction* mnuNetworkLocal = nullptr;
    QAction* mnuNetworkOptions = nullptr;
    std::array<QAction*, 4> mnuNetworkView{};
    QAction* mnuNetworkWhoAmi = nullptr;
    QAction* mnuNetworkChatmode = nullptr;
    QAction* mnuNetworkPing = nullptr;
    QAction* mnuNetworkPlanMeeting = nullptr;
    QAction* mnuNetworkExit = nullptr;

    // ---- Public members ----------------------------------------------------
    void SetupTidewireScreen();
    void GetServerStatus();
    void DisplayCaption();
    std::string DisplayTime();
    void ScrollMessage(const std::string& text, std::uint32_t colour);
    void StopScrollingMessage();
    // Asks, then ends the program as EndTidewire does.
    void ShutDownTidewire();
    // The end after the question: saves the place, removes the icon, leaves
    // the log-off line, ends the program. The desktop's end signal comes here.
    void EndTidewire();

    // ---- Event handlers ----------------------------------------------------
    void Form_Load();
    void Form_Resize();
    void Form_Unload();
    void cmbType_Click();
    void cmbCat_Click();
    void dtDate_Change();
    void timerSecond_Timer();
    // Starts timerSecond to wake just past the start of the next second; the
    // tick starts it so again after every wake, so that it wakes once a
    // second and shows the clock within a few milliseconds of its second.
    void startTick();
    // Moves a scrolling message one step to the left, back in from the
    // right once it has left; minimised, the caption turns with it.
    void timerScroll_Timer();
    // Pauses the usage logging (a coffee break) or resumes it; the tick
    // mirrors the pause.
    void mnuScreenHaltLogging_Click();
    // The tray icon's mouse events by their codes: 514 left button released,
    // 515 double click, 517 right button released.
    void trayIcon_MouseMove(int code);

    // The window hidden where the desktop has a tray, minimised on the task
    // bar where it has none.
    void hideToTray();

    // ---- The list and the message line -------------------------------------
    // A header click: sorts by that column (from 0), the list's one order
    // turned round at each click.
    void lstDisplay_ColumnClick(int column);
    // Acts on the selected row by the type shown: talks to a user (or checks
    // the server on one's own row), opens the diary, starts a program,
    // shows a message.
    void lstDisplay_DblClick();
    // keyCode 46 is the Delete key; shift adds up the keys held: 1 Shift,
    // 2 Ctrl, 4 Alt. Shift+Delete in the Messages list deletes them all.
    void lstDisplay_KeyDown(int keyCode, int shift);
    // Files dropped on the Programs list join the program list.
    void lstDisplay_OLEDragDrop(const QMimeData* data);
    // The strip behind the message line (index 2) and the message line:
    // a click ends a scrolling message; the right button (2) opens the
    // main menu; a double click on the line switches clock and disk space.
    void lbl_Click(int index);
    void lbl_MouseDown(int index, int button);
    void lblScroll_Click();
    void lblScroll_DblClick();
    void lblScroll_MouseDown(int button);

    // ---- The menus' commands (the Click of each item; arrays by index) ----
    void mnuTaskbarAbout_Click();
    void mnuTaskbarHelp_Click();
    // 0 compact, 1 toolbar, 2 tray, 3 the disk space shown now.
    void mnuTaskBarView_Click(int index);
    // 0 the clock in the message line, 1 the disk space.
    void mnuTaskBarMsg_Click(int index);
    // Runs the configuration program, waits for it and takes up what it
    // changed; while it runs the poll rests and a second choice does nothing.
    void mnuTaskBarOptions_Click();
    void mnuTaskBarLaunch_Click(int index);
    void mnuNotes_Click(int index);
    void mnuEvents_Click(int index);
    void mnuScreenSaverList_Click(int index);
    void mnuNetworkOptions_Click();
    // The compact view showing the list of that display type.
    void mnuNetworkView_Click(int index);
    void mnuNetworkWhoAmi_Click();
    void mnuNetworkPing_Click();
    void mnuNetworkPlanMeeting_Click();

    // ---- The pictures and the note box ---------------------------------------
    // Buttons are 1 left, 2 right, 4 middle. The tray menu's quick add, quick
    // find and calendar run the click of pictures 1, 2 and 4 (fromMenu): a
    // right press on a picture holds back only the picture's own click.
    void imgToolbar_Click(int index, bool fromMenu = false);
    void imgToolbar_MouseDown(int index, int button);
    void imgToolbar_MouseUp(int index, int button);
    // After every change of the note box's text; a line break in it (a
    // paste) is refused.
    void txtNotes_Change();
    // Enter in the note box: adds the note or searches for the text.
    void txtNotes_Enter();
    // Switches the note box between note and search mode.
    void txtNotes_DblClick();
    // The note box's mode lies in its background: light yellow for notes.
    bool notesInNoteMode() const;
    // The last press on a picture was the right button.
    bool gBoolRightButtonDown = false;
    // Where a search of the server from the note box goes; SearchNetworkEvents
    // unless a test listens.
    using NetworkSearch = std::function<void(const std::string&, const std::string&,
                                             const std::string&, const std::string&)>;
    static void setNetworkSearch(NetworkSearch search);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void buildTaskbarMenu();
    void buildOtherMenus();
    void connectHandlers();
    void layOut();
    void keepOnScreen();
    void popUp(QMenu* menu);
    void showClockOrCaption(const QDateTime& moment);
    std::string clockText(const QDateTime& moment);
    void secondZero(const QDateTime& moment);

    bool tickBusy_ = false;
    bool resizing_ = false;
    // Set once the window stands at its stored place: only then has it a
    // place to keep.
    bool placed_ = false;

    void connectListHandlers();
    // The list's and the message line's events; true for one taken here.
    bool listControlEvent(QObject* watched, QEvent* event);
    void messageLineClick();
    Qt::SortOrder listSortOrder_ = Qt::AscendingOrder;
    bool scrollDoubleClicked_ = false;

    void connectMenuCommands();
    void showNormalInFront();
    void resizeOuterTwips(int width, int height);
    void saveWindowPlace();
    bool optionsBusy_ = false;

    void connectPictureHandlers();
    // The pictures' and the note box's events; true for one taken here.
    bool pictureEvent(QObject* watched, QEvent* event);
    // Pops the menu up at the mouse and returns once it closed.
    void popUpAndWait(QMenu* menu);
    void setNotesMode(bool noteMode);
    void setNotesText(const std::string& text);
    void addNoteFromBox();
};

}  // namespace daybrook

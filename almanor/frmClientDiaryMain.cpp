/*
 * The diary's main window. The constructor builds the calendar, date toolbar, day grid, event
 * list, usage and task lists, status bar and menus, then connects them. Form_Load brings the
 * window up in a fixed order from the settings file and diary data. Every redisplay goes through
 * DiaryTopLevelDisplay, which loads the shown date's month when needed, resets the shown counts
 * and fills the grid or list for glbNumDaysToDisplay days. Much state is shared through globals
 * such as glbTimeSlots, gintcur and the drag and key flags. On closing, the window's place is
 * written back in twips.
 */
#include "almanor/frmClientDiaryMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>

#include "almanor/LoadMonthForDate.h"
#include "almanor/modAlmanor.h"
#include "almanor/views/DisplaySettings.h"
#include "almanor/views/EventList.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/GetBeginningDate.h"
#include "almanor/views/GridLayout.h"
#include "almanor/views/ListColumns.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/PCUsageList.h"
#include "almanor/views/StatusPanelBar.h"
#include "almanor/views/TimeSlotTable.h"
#include "almanor/views/TimedGrid.h"
#include "almanor/views/modDiary.h"
#include "almanor/views/modTasks.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "foundation/modLog.h"
#include "platform/BusyCursor.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "platform/Wait.h"

namespace daybrook {

namespace {

// Size in twips of the close buttons laid over the pane captions.
constexpr int CloseButtonWidth = 260;
constexpr int CloseButtonHeight = 195;

// Window events run, but no click or key: a redisplay half done must not
// take the user's next command.
void letWindowEventsRun()
{
    processEventsWithoutInput();
}

// A place or size in twips from the settings file: its leading number,
// rounded, 0 when there is none; held to a range that fits any screen.
int twipsSetting(const std::string& key)
{
    const double value = std::clamp(Val(ReadINI(glbIniFile, "ClientMain", key)), -1e7, 1e7);
    return int(roundHalfEven(value));
}

std::string twipsText(int twips)
{
    return std::to_string(twips);
}

// The button takes no focus, so clicking it leaves the keyboard focus where it was.
QPushButton* closeButton(QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("X"), parent);
    QFont font(QStringLiteral("Lucida Console"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    button->setFont(font);
    button->resize(twipsToPixels(CloseButtonWidth), twipsToPixels(CloseButtonHeight));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

PaneCaption* paneCaption(QWidget* parent, const char* name, const char* text)
{
    // At the font the window was drawn for, a little narrowed: the counts in
    // the captions fit the column beside the calendar, left of the close
    // button.
    QFont font = dialogDesignFont();
    font.setBold(true);
    font.setStretch(QFont::SemiCondensed);
    auto* label = new PaneCaption(font, parent);
    label->setObjectName(QString::fromLatin1(name));
    setCaption(label, text);
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Highlight));
    p.setColor(QPalette::WindowText, p.color(QPalette::HighlightedText));
    label->setPalette(p);
    return label;
}

// A QPointer becomes null when the window is destroyed, so theDiaryMainWindow returns null rather
// than a deleted window.
QPointer<frmClientDiaryMain>& mainWindowPointer()
{
    static QPointer<frmClientDiaryMain> window;
    return window;
}

}  // namespace

frmClientDiaryMain* theDiaryMainWindow()
{
    return mainWindowPointer();
}

frmClientDiaryMain::frmClientDiaryMain(QWidget* parent) : QMainWindow(parent)
{
    // Recorded before any control is built, so theDiaryMainWindow already returns this window
    // while the constructor runs.
    mainWindowPointer() = this;
    setObjectName(QStringLiteral("frmClientDiaryMain"));
    resize(twipsToPixels(8220), twipsToPixels(5595));
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(p);
    registerImageList1();
    buildControls();
    buildMenus();
    connectGrid();
    connectLists();
    connectSearchView();
    connectCommands();
    // An application-wide filter sees key events sent to child widgets, which eventFilter narrows
    // to this window; the destructor removes it.
    qApp->installEventFilter(this);
}

frmClientDiaryMain::~frmClientDiaryMain()
{
    delete listEvents_;
    qApp->removeEventFilter(this);
}

void frmClientDiaryMain::registerImageList1()
{
    QStyle* s = QApplication::style();
    // Icons are looked up by these keys; "blank" maps to an empty icon.
    setImageList({{"delete", s->standardIcon(QStyle::SP_TrashIcon)},
                  {"redo", s->standardIcon(QStyle::SP_BrowserReload)},
                  {"save", s->standardIcon(QStyle::SP_DialogSaveButton)},
                  {"new", s->standardIcon(QStyle::SP_FileDialogNewFolder)},
                  {"find", s->standardIcon(QStyle::SP_FileDialogContentsView)},
                  {"open", s->standardIcon(QStyle::SP_DirOpenIcon)},
                  {"doc", s->standardIcon(QStyle::SP_FileDialogDetailedView)},
                  {"general", s->standardIcon(QStyle::SP_FileIcon)},
                  {"camera", s->standardIcon(QStyle::SP_DesktopIcon)},
                  {"reminder", s->standardIcon(QStyle::SP_MessageBoxWarning)},
                  {"blank", QIcon()},
                  {"lt", s->standardIcon(QStyle::SP_ArrowLeft)}});
}

void frmClientDiaryMain::buildControls()
{
    auto* area = new QWidget(this);
    setCentralWidget(area);

    MonthView1_ = new MonthView(area);
    MonthView1_->move(0, 0);
    // The calendar's date is passed on as midnight of that day.
    connect(MonthView1_, &MonthView::DateClick, this,
            [this](const QDate& d) { MonthView1_DateClick(QDateTime(d, QTime(0, 0))); });

    frameToolbar_ = new QFrame(area);
    frameToolbar_->setFrameShape(QFrame::NoFrame);
    const QStyle::StandardPixmap arrows[2] = {QStyle::SP_ArrowBack, QStyle::SP_ArrowForward};
    const char* tips[2] = {"Previous period", "Next period"};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QToolButton(frameToolbar_);
        b->setIcon(style()->standardIcon(arrows[i]));
        b->setIconSize(QSize(20, 20));
        b->setToolTip(QString::fromUtf8(tips[i]));
        b->setGeometry(2 + i * 32, 2, 30, 30);
        // Index 0 is the back arrow and 1 the forward one, as cmbBrowse_Click expects.
        connect(b, &QToolButton::clicked, this, [this, i] { cmbBrowse_Click(i); });
        cmbBrowse_[std::size_t(i)] = b;
    }
    lblDate_ = new QLabel(frameToolbar_);
    lblDate_->setTextFormat(Qt::PlainText);
    QFont dateFont(QStringLiteral("Arial Black"));
    dateFont.setPointSizeF(14.25);
    dateFont.setWeight(QFont::Black);
    lblDate_->setFont(dateFont);
    lblDateFont_ = dateFont;
    lblDate_->move(72, 2);
    // Hidden until Form_Load has set the first date caption.
    lblDate_->hide();

    gridDays_ = new QTableWidget(area);
    initFlexGrid(gridDays_);
    QFont gridFont = gridDays_->font();
    gridFont.setPointSize(8);
    gridDays_->setFont(gridFont);
    // The grid and the list both start hidden; the view type decides which one is filled and
    // shown.
    gridDays_->hide();
    lstDiary_ = new QTreeWidget(area);
    lstDiary_->setRootIsDecorated(false);
    lstDiary_->hide();

    lstFiles_ = new QListWidget(area);
    lstFiles_->setSortingEnabled(true);
    Label1_ = paneCaption(area, "Label1", " PC Usage for this Date");
    cmdCloseFile_ = closeButton(area);
    Label1_->setCover(cmdCloseFile_);
    connect(cmdCloseFile_, &QPushButton::clicked, this, [this] { cmdCloseFile_Click(); });
    lstTasks_ = new QTreeWidget(area);
    lstTasks_->setRootIsDecorated(false);
    Label2_ = paneCaption(area, "Label2", " List of Tasks");
    cmdCloseTask_ = closeButton(area);
    Label2_->setCover(cmdCloseTask_);
    connect(cmdCloseTask_, &QPushButton::clicked, this, [this] { cmdCloseTask_Click(); });

    status_ = new StatusPanelBar(2, this);
    setStatusBar(status_);
    status_->setPanelText(1,
                          "You can begin typing in Notes and Appointments by double clicking "
                          "in the grid. ");
    status_->setPanelText(2, "0 events");

    lvUsers_ = new QTreeWidget(area);
    lvUsers_->setHeaderLabels({QStringLiteral("Name")});
    lvUsers_->hide();
    lblUsers_ = new QLabel(QStringLiteral("Users (beta only)"), area);
    lblUsers_->hide();

    buildLayout(area);
}

// Width of the central area in twips.
int frmClientDiaryMain::ScaleWidth()
{
    return pixelsToTwips(centralWidget()->width());
}

void frmClientDiaryMain::DiaryTopLevelDisplay(const QDate& date)
{
    // A copy, so the caller's date is not moved to the period's first day.
    QDate copy = date;
    DiaryTopLevelDisplay(copy);
}

void frmClientDiaryMain::DiaryTopLevelInitDisplay()
{
    BuildTimeSlots(glbTimeSlots);
    // Only the daily view builds the grid; the list views need just the slot count. For example,
    // StartHour 8, StopHour 18 and 2 slots per hour give (18 - 8) * 2 + 1 = 21 slots.
    if (mnuViewTypeDaily(0)->isChecked())
        SetupGrid(glbTimeSlots, gridDays_, GetBeginningDate(MonthView1_->Value()),
                  glbNumDaysToDisplay, *this);
    else
        glbTimeSlots.SlotCount = std::int16_t(
            (glbTimeSlots.StopHour - glbTimeSlots.StartHour) * glbTimeSlots.SlotsPerHour + 1);
}

void frmClientDiaryMain::DiaryTopLevelDisplay(QDate& date)
{
    const BusyCursor hourglass;
    // A day of a month not loaded would show as a day without events: a
    // redisplay after the calendar's selection moved on without a date click
    // (its month arrows, its keys) loads the month first, as a click does.
    // Before the first load the window shows nothing yet.
    if (glbDiaryDate.isValid() && date.isValid() &&
        !loadedMonthHolds(FormatDate(date, "yyyymmdd"))) {
        WriteLog("DiaryTopLevelDisplay - the month of " + FormatDate(date, "dd-MMM-yyyy") +
                     " was not loaded - loading it",
                 3);
        // Reset before the month loads, as a date click does.
        gintcur = -1;
        LoadMonthForDate(QDateTime(date, QTime(0, 0)));
    }
    // Read afresh on each redisplay; it is 0 when the setting is missing or not a number.
    glbDisplayFileEvents =
        valInt16(ReadINI(glbIniFile, "FileAccess", "DisplayFileEvents")).value_or(0);
    DiaryTopLevelInitDisplay();
    letWindowEventsRun();

    lstFiles_->clear();
    // The counts and minute totals restart at zero because filling the period adds to them.
    glbShownEventCount = 0;
    glbShownUsageCount = 0;
    glbTotalEventMinutes = 0;
    glbTotalUsageMinutes = 0;
    // Shown while the period fills. showUsageCaption replaces it unless the files view is ticked
    // or the setting is outside 0 to 2.
    setCaption(Label1_, " Please Wait ....");

    // The caller's date moves to the first day of the period when GetBeginningDate gives a valid
    // one.
    if (const QDate first = GetBeginningDate(date); first.isValid()) date = first;
    fillPeriod(date);
    LoadTasks(lstTasks_, *this);
    ShowPeriodStatus(*this, status_, date);
    letWindowEventsRun();
    if (!mnuViewFiles()->isChecked()) showUsageCaption();
    // Runs after every list and caption is filled, so the layout sees the final contents.
    Form_Resize();
}

void frmClientDiaryMain::fillPeriod(const QDate& date)
{
    const std::string longDate = FormatDate(date, LongDateForm);
    if (mnuViewTypeDaily(0)->isChecked()) {
        const bool files = mnuViewFiles()->isChecked();
        // The day grid shows the calendar's day, whatever date was passed.
        if (glbNumDaysToDisplay == 1) {
            DisplayScheduleInGrid(glbTimeSlots, gridDays_, MonthView1_->Value(),
                                  glbNumDaysToDisplay, files, lstFiles_);
            setCaption(lblDate_, longDate);
            return;
        }
        // A count of 7 days is titled a week; any other count above 1 is titled a month.
        setCaption(lblDate_,
                   (glbNumDaysToDisplay == 7 ? "Week begins " : "Month begins ") + longDate);
        DisplayScheduleInGrid(glbTimeSlots, gridDays_, date, glbNumDaysToDisplay, files, lstFiles_);
        return;
    }
    // Hidden while it fills and shown again at the end.
    lstDiary_->hide();
    if (glbNumDaysToDisplay == 1) {
        setCaption(lblDate_, longDate);
        DisplayEventsInList(*this, lstDiary_, date, 1, glbListViewHeadings);
    } else if (glbNumDaysToDisplay == 7) {
        const std::string text =
            "Listing Weeks events beginning " + FormatDate(date, "DDD, d-MMM-yy");
        setCaption(lblDate_, text);
        DisplayEventsInList(*this, lstDiary_, date, 7, glbListViewHeadings);
        status_->setPanelText(1, text);
    } else {
        // Any count other than 1 or 7 lists 31 days.
        const std::string text = "Listing events for " + FormatDate(date, "MMM-yy");
        setCaption(lblDate_, text);
        DisplayEventsInList(*this, lstDiary_, date, 31, glbListViewHeadings);
        status_->setPanelText(1, text);
    }
    lstDiary_->show();
}

void frmClientDiaryMain::showUsageCaption()
{
    // 0 counts every row of the usage list, 1 shows the summary, and 2 shows the number of files
    // used with the date caption. Other values leave the caption as it was.
    switch (glbDisplayFileEvents) {
        case 0:
            setCaption(Label1_, " All PC Usage and Files  [ " + std::to_string(lstFiles_->count()) +
                                    " uses ]");
            break;
        case 1:
            letWindowEventsRun();
            SummarisePCUsage(lstFiles_, *this);
            break;
        case 2:
            letWindowEventsRun();
            setCaption(Label1_, " File List - " + Str(glbShownUsageCount) + " files used on " +
                                    captionOf(lblDate_));
            break;
        default:
            break;
    }
}

bool frmClientDiaryMain::LoadMonthForDate(const QDateTime& moment)
{
    return daybrook::LoadMonthForDate(moment);
}

void frmClientDiaryMain::MonthView1_DateClick(const QDateTime& date)
{
    // gintcur is reset before the new month loads.
    gintcur = -1;
    WriteLog("MonthView1_DateClick,  now displaying " + FormatDate(date.date(), "dd-MMM-yyyy") +
                 "   (glbNumDaysToDisplay = " + std::to_string(glbNumDaysToDisplay) + " )",
             3);
    const BusyCursor hourglass;
    LoadMonthForDate(date);
    // After the clicked date's month is loaded, the calendar's own value is displayed, not the
    // date passed in.
    QDate shown = MonthView1_->Value();
    DiaryTopLevelDisplay(shown);
    // Cleared after the redisplay, since the click has handled the calendar's change.
    gBoolCalendarSelChanged = false;
}

void frmClientDiaryMain::cmbBrowse_Click(int index)
{
    gintcur = -1;
    // Moves by the period length: a 7-day view on 10 March goes back to 3 March or forward to 17
    // March, then acts as a click on that day.
    const int days = index == 0 ? -glbNumDaysToDisplay : glbNumDaysToDisplay;
    MonthView1_->setValue(MonthView1_->Value().addDays(days));
    MonthView1_DateClick(QDateTime(MonthView1_->Value(), QTime(0, 0)));
}

void frmClientDiaryMain::cmdCloseFile_Click()
{
    // The drag flags are set around hiding the list and unticking its menu, before Form_Resize
    // runs with the list gone.
    gBoolDragVertSplitter = true;
    lstFiles_->hide();
    mnuViewFileList()->setChecked(false);
    gBoolDragHorizSplitter = true;
    Form_Resize();
}

void frmClientDiaryMain::cmdCloseTask_Click()
{
    // The same steps as cmdCloseFile_Click, for the task list and its menu item.
    gBoolDragVertSplitter = true;
    lstTasks_->hide();
    menuItem("mnuViewTasks")->setChecked(false);
    gBoolDragHorizSplitter = true;
    Form_Resize();
}

bool frmClientDiaryMain::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    // Only widgets inside this window count. The event is never consumed, so the focused control
    // still gets its key.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        if (type == QEvent::KeyRelease)
            Form_KeyUp();
        else
            Form_KeyDown(static_cast<QKeyEvent*>(event)->modifiers());
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmClientDiaryMain::Form_KeyDown(Qt::KeyboardModifiers shift)
{
    // Any of Shift, Ctrl or Alt held with the key sets the flag.
    if (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        gBoolShiftKeyDown = true;
}

void frmClientDiaryMain::Form_KeyUp()
{
    // Any key's release clears the flag, not only a modifier's.
    gBoolShiftKeyDown = false;
}

void frmClientDiaryMain::Form_Load(QWidget* splash)
{
    splash_ = splash;
    setWindowTitle(QString::fromStdString("Corvane Softwares Daybrook  " + GetVersionText()));
    // Set while the window loads and cleared only once it is shown at its place.
    gBoolMainWindowLoading = true;
    hide();
    mnuPopupGrid_->menuAction()->setVisible(false);
    letWindowEventsRun();

    const QDate today = clockNow().date();
    // The calendar starts on today before the paths and settings are read.
    MonthView1_->setValue(today);
    InitDiaryPaths("");
    glbLogLevel = commandLineLogLevel(glbCommandLine);
    ReadDiarySettings();
    SetupDiaryDisplay(*this);

    // Splitter places from the settings are used only above 1000 twips; smaller or missing values
    // keep the built layout.
    if (const int x = twipsSetting("SizeHoriz"); x > 1000) {
        setControlLeft(picSplitter_, x);
        setControlLeft(imgSplitter_, x);
    }
    if (const int y = twipsSetting("SizeVert"); y > 1000) {
        picVert_->move(picVert_->x(), twipsToPixels(y));
        imgVert_->move(imgVert_->x(), twipsToPixels(y));
    }
    LoadDiaryData(today);
    setCaption(lblDate_, FormatDate(today, LongDateForm));
    lblDate_->show();

    letWindowEventsRun();
    // The splash screen closes once the data is loaded and the date is shown.
    if (splash_) splash_->close();
    LoadTasks(lstTasks_, *this);

    restorePlace();
    show();
    gBoolMainWindowLoading = false;

    // The data path question comes after the window is shown; the click on today's date then
    // displays the calendar's date again.
    askForDataPath();
    MonthView1_DateClick(clockNow());
    markBigLogFile();
}

void frmClientDiaryMain::restorePlace()
{
    letWindowEventsRun();
    int left = twipsSetting("left");
    int top = twipsSetting("top");
    int width = twipsSetting("width");
    int height = twipsSetting("height");
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = s ? s->geometry().size() : QSize(1024, 768);
    // A width or height under 1000 twips, a missing one included, becomes the screen's size less
    // 1000 twips. With no screen at all, 1024 by 768 pixels is assumed.
    if (width < 1000) width = pixelsToTwips(screenSize.width()) - 1000;
    if (height < 1000) height = pixelsToTwips(screenSize.height()) - 1000;
    // The place is kept as saved, even off the screen; the size is the
    // outer one.
    const QRect outer(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                      twipsToPixels(height));
    setOuterGeometry(this, outer);
    Form_Resize();
    // From here on, ShutdownDiary stores the window's place.
    placed_ = true;
}

void frmClientDiaryMain::askForDataPath()
{
    // Asked only when the settings hold no data path.
    if (!trim(ReadINI(glbIniFile, "diary", "dataPath")).empty()) return;
    const auto typed = thePrompt().inputBox(
        "Enter the path of any existing Diary files from Corvane Software - if you havent used "
        "this program before click OK to use the applications current directory",
        "Path for Datafiles", programFolder());
    std::string answer = typed ? nativePath(*typed) : std::string();
    // A cancelled or empty answer uses the program folder, and the path always gets a trailing
    // '/'.
    if (answer.empty()) answer = programFolder();
    if (answer.back() != '/') answer += '/';
    // A folder not written is shown; this run uses it all the same.
    (void)writeSettingsReported({{"diary", "dataPath", answer}}, glbIniFile);
    // The paths are set again from the new setting, then the data is reloaded and redisplayed.
    InitDiaryPaths("");
    LoadDiaryData(clockNow().date());
    QDate shown = MonthView1_->Value();
    DiaryTopLevelDisplay(shown);
}

void frmClientDiaryMain::markBigLogFile()
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(programLogPath(), ec);
    // A missing log file gives an error and changes nothing; the menu item appears only above
    // 10000 bytes.
    if (ec || size <= 10000) return;
    menuItem("mnuOptAdvClearLogfile")->setVisible(true);
    WriteLog("Logfile getting big - turned on delete menu item", 0);
}

void frmClientDiaryMain::ShutdownDiary()
{
    // A window closed while it still loads (a log-off during the start) has
    // no place of its own yet: the stored one stays.
    if (!placed_)
        WriteLog(
            "The main window was closed before it stood at its place - its place is kept "
            "as stored",
            0);
    // A minimised, maximised or full-screen window stores nothing, so the next start uses the last
    // normal place.
    if (placed_ && !isMinimized() && !isMaximized() && !isFullScreen()) {
        // In this order; every value a plain number of twips, of the
        // window's outer edges. The place is kept on the way out, unasked: a
        // write that fails is only logged.
        const QRect outer = frameGeometry();
        (void)WriteINI("ClientMain", "left", twipsText(pixelsToTwips(outer.x())), glbIniFile);
        (void)WriteINI("ClientMain", "top", twipsText(pixelsToTwips(outer.y())), glbIniFile);
        (void)WriteINI("ClientMain", "height", twipsText(pixelsToTwips(outer.height())),
                       glbIniFile);
        (void)WriteINI("ClientMain", "width", twipsText(pixelsToTwips(outer.width())), glbIniFile);
        (void)WriteINI("ClientMain", "SizeHoriz", twipsText(controlLeft(picSplitter_)), glbIniFile);
        (void)WriteINI("ClientMain", "SizeVert", twipsText(controlTop(picVert_)), glbIniFile);
    }
    // The program ends whether or not anything was stored.
    endProgram(0);
}

void frmClientDiaryMain::Form_Unload()
{
    ShutdownDiary();
}

void frmClientDiaryMain::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

}  // namespace daybrook

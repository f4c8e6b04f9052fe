/*
 * Builds the Traceword window: a fixed grey form whose prompt, day box and buttons read as one
 * sentence, and a hidden status frame that appears once a scan starts. START either reuses the
 * saved all-files.txt or rebuilds it. To rebuild, the drive chooser picks the roots, their folders
 * are saved to all-paths.txt, and BuildFileList turns those folders into the file list.
 * ScanFileList then walks that list for files changed in the last given days, reporting through
 * hooks, and a summary box ends the program. gBoolStopScan is the shared flag: true means idle or
 * cancelled, which decides whether Cancel stops a step or closes the window.
 */
#include "datatools/traceword/frmTraceword.h"

#include <sys/stat.h>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <optional>

#include "datatools/traceword/frmChooseDrives.h"
#include "datatools/traceword/modTraceword.h"
#include "dialcraft/modFiles.h"
#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "foundation/modLog.h"
#include "platform/BusyCursor.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

// Plain-text format keeps Qt from treating a caption, such as a path holding '<', as rich text.
QLabel* label(QWidget* parent, const char* name, const char* caption, const QRect& place)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(place);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, const QRect& place)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(place);
    return b;
}

// Lays the prompt out as the label wraps it, and puts the box and its
// caption on the prompt's last line, just after its text; where they do not
// fit there, at the start of a line of their own. The label grows to its
// lines.
void placeAfterText(QLabel* prompt, QWidget* box, QLabel* caption)
{
    // Top-left alignment keeps the drawn lines where the layout below measures them; a vertically
    // centred label would shift them.
    prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int width = prompt->width();
    QTextLayout layout(prompt->text(), prompt->font());
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(wrap);
    layout.beginLayout();
    // Each line is laid out at the label's own width, as the label wraps it. After the loop, top
    // is the total height and the last* values describe the final line.
    qreal top = 0, lastTop = 0, lastHeight = 0, lastEnd = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, top));
        lastTop = top;
        lastHeight = line.height();
        lastEnd = line.naturalTextWidth();
        top += line.height();
    }
    layout.endLayout();
    // One space's width separates the text, the box and its caption.
    const int gap = QFontMetrics(prompt->font()).horizontalAdvance(QLatin1Char(' '));
    int left = prompt->x() + int(std::ceil(lastEnd)) + gap;
    // Example: prompt at x 48, last line ending at 100 px, gap 3: the box goes at 151. If box, gap
    // and caption would pass the prompt's right edge, they move to the prompt's left on a new
    // line, and top grows by one line so the label covers it.
    if (left + box->width() + gap + caption->width() > prompt->geometry().right()) {
        left = prompt->x();
        lastTop = top;
        top += lastHeight;
    }
    // The label never shrinks below its designed height, which the buttons are later centred on.
    prompt->resize(width, std::max(int(std::ceil(top)), prompt->height()));
    // The vertical middle of the last line, or of the added one, in the parent's coordinates; box
    // and caption are centred on it.
    const int middle = prompt->y() + int(lastTop + lastHeight / 2);
    box->move(left, middle - box->height() / 2);
    // The +1 is needed because right() is the last pixel inside the box.
    caption->move(box->geometry().right() + 1 + gap, middle - caption->height() / 2);
}

// Lets pending repaints and clicks, Cancel among them, reach their handlers between long steps.
void letEventsRun()
{
    QCoreApplication::processEvents();
}

// The path lists and the scan log sit in the program folder.
std::string listFilePath(const char* name)
{
    return joinPath(programFolder(), name);
}

}  // namespace

frmTraceword::frmTraceword(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("frmTraceword");
    setWindowTitle("File Usage Collector");
    setFont(dialogDesignFont());
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(grey);
    setFixedSize(twipsToPixels(6945), twipsToPixels(2520));

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(twipsRect(120, 120, 480, 480));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(32, 32));
    // The row across the top reads as one sentence: the prompt, wrapped
    // before the buttons, then the day box and "Days" where its text ends.
    cmdAbout = button(this, "cmdAbout", "About", twipsRect(4815, 120, 630, 375));
    Command1 = button(this, "Command1", "START", twipsRect(5505, 120, 630, 375));
    Command1->setDefault(true);
    Command1->setAutoDefault(true);
    cmdStop = button(this, "cmdStop", "Cancel", twipsRect(6195, 120, 630, 375));
    Label1 = label(this, "Label1",
                   "About to Traceword and  create Diary Entries for all the files used in the "
                   "last ",
                   twipsRect(720, 120, 4035, 375));
    Label1->setWordWrap(true);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    // The day count starts at 2 and takes at most four characters.
    txtDays = new QLineEdit("2", this);
    txtDays->setObjectName("txtDays");
    txtDays->setMaxLength(4);
    txtDays->resize(twipsToPixels(450), twipsToPixels(315));
    // Created without a place; adjustSize gives it the width of "Days" before placeAfterText reads
    // that width.
    Label2 = label(this, "Label2", "Days", {});
    Label2->adjustSize();
    // This must follow the resize and adjustSize above, since the placement uses both widths; the
    // prompt may grow here.
    placeAfterText(Label1, txtDays, Label2);
    // The buttons are centred on the prompt's final height.
    for (QPushButton* b : {cmdAbout, Command1, cmdStop})
        b->move(b->x(), Label1->y() + (Label1->height() - b->height()) / 2);

    frameStatus = new QFrame(this);
    frameStatus->setObjectName("frameStatus");
    frameStatus->setFrameShape(QFrame::Box);
    frameStatus->setFrameShadow(QFrame::Sunken);
    frameStatus->setGeometry(twipsRect(120, 885, 6705, 1515));
    lblPath = label(frameStatus, "lblPath", "Initializing...", twipsRect(120, 90, 6465, 480));
    lblPath->setWordWrap(true);
    lblFile = label(frameStatus, "lblFile", "Initializing...", twipsRect(120, 645, 6465, 390));
    lblFile->setWordWrap(true);
    ProgressBarCurrent = new QProgressBar(frameStatus);
    ProgressBarCurrent->setObjectName("ProgressBarCurrent");
    ProgressBarCurrent->setRange(0, 100);
    ProgressBarCurrent->setValue(0);
    ProgressBarCurrent->setGeometry(twipsRect(120, 1125, 6465, 270));
    frameStatus->hide();
    lblPath->hide();
    lblFile->hide();
    ProgressBarCurrent->hide();

    // Holds the file count as text; AddEventsForRecentFiles reads it back with Val. It keeps
    // "10000" when a reused list's lines cannot be counted.
    lblTotFiles = label(this, "lblTotFiles", "10000", {});
    lblTotFiles->hide();
    // A hidden list that collects folder paths for SaveListboxToFile.
    lstAllPaths = new QListWidget(this);
    lstAllPaths->setObjectName("lstAllPaths");
    lstAllPaths->hide();
    // Hidden and disabled; only code calls its handler.
    cmdCreateFileList = button(this, "cmdCreateFileList", "Re Create Path and FileList", {});
    cmdCreateFileList->setEnabled(false);
    cmdCreateFileList->hide();

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdStop, &QPushButton::clicked, this, [this] { cmdStop_Click(); });
    connect(cmdAbout, &QPushButton::clicked, this, [this] { cmdAbout_Click(); });
    connect(cmdCreateFileList, &QPushButton::clicked, this, [this] { cmdCreateFileList_Click(); });

    centreOnScreen(this);
    Form_Load();
}

frmTraceword::~frmTraceword() = default;

void frmTraceword::Form_Load()
{
    // Starts idle, so Cancel before START closes the window.
    gBoolStopScan = true;
    glbIniFile = tracewordIniFile();
    InitDiaryPaths(glbIniFile);
    WriteLog("Starting Traceword :glbIniFile  " + glbIniFile + " datapath=" + glbDiaryDatapath, 0);
}

void frmTraceword::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

void frmTraceword::Form_Unload()
{
    // Runs once, so Cancel followed by the window's close neither flushes nor ends the program
    // twice.
    if (unloaded_) return;
    unloaded_ = true;
    // What the scan found so far stays in the diary.
    gBoolStopScan = true;
    FlushFileUsageRecords();
    endProgram(0);
}

void frmTraceword::Command1_Click()
{
    AddEventsForRecentFiles();
}

void frmTraceword::AddEventsForRecentFiles()
{
    // The days are read before the day box is hidden.
    const std::int16_t days = daysFromText(fromTyped(txtDays->text()));
    gBoolStopScan = false;
    lblFile->show();
    Label2->hide();
    txtDays->hide();
    frameStatus->show();

    const std::string list = listFilePath("all-files.txt");
    // The list file's modification time goes into the prompt that offers to reuse it.
    struct stat st {};
    if (::stat(list.c_str(), &st) == 0) {
        const QDateTime made = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec);
        const PromptAnswer answer =
            thePrompt().messageBox(reusePromptText(made), PromptButtons::YesNoCancel,
                                   PromptIcon::None, "Use Previously Scanned Filelist ?");
        if (answer == PromptAnswer::Cancel) return;
        if (answer == PromptAnswer::No) {
            cmdCreateFileList_Click();
        } else {
            // A negative count means the lines could not be counted, and lblTotFiles keeps its
            // earlier text.
            const std::int64_t lines = CountFileLines(list);
            if (lines >= 0)
                lblTotFiles->setText(QString::number(lines));
            else
                WriteLog("Traceword - cannot count the lines of " + list, 0);
        }
    } else {
        cmdCreateFileList_Click();
    }
    // The chooser's or the prompt's modal loop lets the window be closed; Form_Unload has then
    // already run.
    if (unloaded_) return;

    // Still true here when no drive was ticked or Cancel stopped the list build.
    if (gBoolStopScan) {
        Command1->setEnabled(true);
        Label1->setText("User cancelled");
        return;
    }

    // The files listed, for the summary; the progress counts at least one.
    const auto listed =
        std::max<std::int64_t>(static_cast<std::int64_t>(Val(fromTyped(lblTotFiles->text()))), 0);
    std::int64_t total = listed;
    if (total < 1) {
        thePrompt().messageBox("Error - max files less than 1 - using 1", PromptButtons::OK,
                               PromptIcon::None, "");
        total = 1;
    }

    ProgressBarCurrent->setValue(0);
    ProgressBarCurrent->show();
    // Cleared again just before the scan starts.
    gBoolStopScan = false;
    Label1->setText("Creating Diary Entries for Files");
    letEventsRun();
    // Kept in an optional so the busy cursor ends before the summary box, while the function goes
    // on.
    std::optional<BusyCursor> busy;
    busy.emplace();
    // Disabled so START cannot run again while events are processed during the scan.
    Command1->setEnabled(false);
    letEventsRun();
    lblPath->show();

    WriteLogToFile(listFilePath("filesUsed.log"), "Checking list of files in " + list, 1, 0);

    ScanHooks hooks;
    // A percent outside 0 to 100 leaves the bar as it is, and an empty name leaves lblFile as it
    // is.
    hooks.show = [this](const std::string& folder, int percent, const std::string& adding) {
        lblPath->setText(toDisplay(folder));
        if (percent >= 0 && percent <= 100) ProgressBarCurrent->setValue(percent);
        if (!adding.empty()) lblFile->setText(toDisplay("Adding event for " + adding));
    };
    const ScanResult scan = ScanFileList(list, days, total, hooks);
    // Closed meanwhile: the program has ended, without a summary.
    if (unloaded_) return;

    Command1->setEnabled(true);
    busy.reset();
    // The summary counts the files actually listed, not the raised total of 1.
    thePrompt().messageBox(summaryText(glbDiaryDatapath, scan.added, listed), PromptButtons::OK,
                           PromptIcon::None, summaryTitle(fromTyped(txtDays->text())));
    // The program ends after the summary, without waiting for another START.
    endProgram(0);
}

void frmTraceword::cmdCreateFileList_Click()
{
    const std::string paths = listFilePath("all-paths.txt");
    const std::string files = listFilePath("all-files.txt");
    Command1->setEnabled(false);
    letEventsRun();

    // Created once and kept, so ticks confirmed with OK hold for a later rebuild.
    if (!drives_) drives_ = new frmChooseDrives(this);
    drives_->exec();
    bool cTicked = true;
    bool dTicked = false;
    // A discarded chooser is replaced next time by a fresh one with only C ticked, and this pass
    // walks C alone.
    if (drives_->discarded()) {
        // Gone with its frame: its boxes read as they were at start.
        drives_->deleteLater();
        drives_ = nullptr;
    } else {
        cTicked = drives_->chkDisks[0]->isChecked();
        dTicked = drives_->chkDisks[1]->isChecked();
    }
    // The window was closed while the chooser was open.
    if (unloaded_) return;

    BusyCursor busy;
    // With no drive ticked, the raised flag makes AddEventsForRecentFiles report "User cancelled"
    // and enable START again.
    if (!cTicked && !dTicked) {
        gBoolStopScan = true;
        return;
    }
    // Cleared so that paths from an earlier build are not listed again.
    lstAllPaths->clear();
    const std::string cRoot = scanRoot('C');
    if (cTicked) {
        Label1->setText("Creating List of Paths on C:\\");
        CollectSubFolders(lstAllPaths, cRoot, "");
    }
    letEventsRun();
    if (dTicked) {
        Label1->setText("Creating List of Paths on D:\\");
        // On this system the home folder lies on the root file system: with
        // both walked, each of its files would be listed twice.
        CollectSubFolders(lstAllPaths, scanRoot('D'), "", cTicked ? cRoot : std::string());
    }
    std::int64_t folderCount = 0;
    // SaveListboxToFile fills folderCount, which BuildFileList then receives along with the
    // progress bar.
    SaveListboxToFile(lstAllPaths, paths, folderCount);
    Label1->setText("Getting List of Files on Hard Drives");
    letEventsRun();
    const std::int64_t n = BuildFileList(paths, files, folderCount, ProgressBarCurrent);
    // AddEventsForRecentFiles takes the file total from this text.
    lblTotFiles->setText(QString::number(n));
    Command1->setEnabled(true);
}

void frmTraceword::cmdStop_Click()
{
    // When idle or already cancelled, Cancel closes the window; during a step it only raises the
    // flag, which the running step reads.
    if (gBoolStopScan) {
        Form_Unload();
        return;
    }
    gBoolStopScan = true;
}

void frmTraceword::cmdAbout_Click()
{
    // The text names the data path in use, so the user can see where the events go.
    const std::string text = "Traceword - part of the Daybrook office diary suite." + CRLF +
                             "Free to use and to pass on within your office." + CRLF + CRLF +
                             "It reads a list of all files used on the hard" + CRLF +
                             "drives and creates diary entries in the path" + CRLF +
                             glbDiaryDatapath + CRLF + CRLF +
                             "Each file changed in the last few days becomes one" + CRLF +
                             "event on the day and at the time it was changed;" + CRLF +
                             "running it again adds no event twice.";
    thePrompt().messageBox(text, PromptButtons::OK, PromptIcon::Information,
                           "File Usage Collector " + GetVersionText());
}

}  // namespace daybrook

/*
 * A window acting as one test user of the diary server. Each of its five buttons writes or appends
 * a request file in the folder typed in the box, logs what it did to the list and the message log,
 * and reports any file error there. Find Events also waits for the server's reply. Save Data
 * writes a month file of random records and refuses the diary data folder and the program folder.
 * With the Load Test box ticked, a timer repeats Save Data; runTimer is the one place that starts
 * or stops it.
 */
#include "almanor/frmAlmanorTest.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

#include "almanor/frmEventSearchClient.h"
#include "almanor/modAlmanor.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/cFileIO.h"
#include "foundation/modLog.h"
#include "platform/BusyCursor.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

using modAlmanor::glbMessageLog;

namespace {

// Every request file and the server's results file end in this extension, and WaitForServerData is
// given it too.
constexpr const char* RequestExtension = ".u01";
// The log list's top-left corner in twips; resizeEvent stretches the list from here to the
// window's edges.
constexpr int LogLeftTwips = 120;
constexpr int LogTopTwips = 2760;

QLabel* label(QWidget* parent, const char* text, const QRect& twips)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setGeometry(twips);
    return l;
}

QLineEdit* textBox(QWidget* parent, const char* name, const char* text, const QRect& twips)
{
    auto* box = new QLineEdit(QString::fromUtf8(text), parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setGeometry(twips);
    return box;
}

// Errors are dropped through the error_code overload, so a file that is missing or cannot be
// removed changes nothing and throws nothing.
void deleteQuietly(const std::string& path)
{
    std::error_code ec;
    std::filesystem::remove(nativePath(path), ec);
}

// An empty path never matches. equivalent answers for paths that both exist, including two
// spellings of one folder. When it cannot answer, both paths are normalised and compared as text
// with trailing slashes removed, so "/data/u/" and "/data/u" match even if neither exists.
bool sameFolder(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) return true;
    const auto norm = [](const std::string& p) {
        std::error_code e;
        return std::filesystem::weakly_canonical(p, e).lexically_normal().string();
    };
    std::string x = norm(a), y = norm(b);
    while (x.size() > 1 && x.back() == '/') x.pop_back();
    while (y.size() > 1 && y.back() == '/') y.pop_back();
    return x == y;
}

}  // namespace

frmAlmanorTest::frmAlmanorTest(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmAlmanorTest"));
    setWindowTitle(QStringLiteral("AlmanorTest"));
    resize(twipsToPixels(7635), twipsToPixels(4065));
    auto* area = new QWidget(this);
    setCentralWidget(area);

    Label1 = label(area,
                   "A client for testing how the diary is saved and loaded through the server. "
                   "Many of these may run at once, each with a different user.",
                   twipsRect(120, 45, 7300, 420));
    Label1->setWordWrap(true);
    label(area, "User", twipsRect(120, 570, 450, 300));
    txtUser = textBox(area, "txtUser", "Ulvard", twipsRect(570, 540, 1500, 315));
    label(area, "Folder", twipsRect(2190, 570, 600, 300));
    txtNetworkPath = textBox(area, "txtNetworkPath", "", twipsRect(2790, 540, 4630, 315));
    txtNetworkPath->setText(QString::fromStdString(nativePath("C:\\_netdata\\users\\UlvardNet")));

    // Four buttons on a row, the long chat caption on the next.
    const char* captions[] = {"I'm Alive (logon)", "I'm Dead (logoff)", "Find Events", "Save Data",
                              "Chat (send a message to another user)"};
    const QRect places[] = {twipsRect(120, 930, 1800, 345), twipsRect(1980, 930, 1800, 345),
                            twipsRect(3840, 930, 1500, 345), twipsRect(5400, 930, 1400, 345),
                            twipsRect(120, 1335, 4200, 345)};
    for (int i = 0; i < 5; ++i) {
        cmdToolbar[i] = new QPushButton(QString::fromUtf8(captions[i]), area);
        cmdToolbar[i]->setObjectName(QStringLiteral("cmdToolbar(%1)").arg(i));
        cmdToolbar[i]->setGeometry(places[i]);
        // The index captured by the lambda selects the request in cmdToolbar_Click, so the caption
        // order above must match its switch: 0 alive, 1 dead, 2 find, 3 save, 4 chat.
        connect(cmdToolbar[i], &QPushButton::clicked, this, [this, i] { cmdToolbar_Click(i); });
    }

    Frame1 = new QGroupBox(QStringLiteral("Load Test"), area);
    Frame1->setGeometry(twipsRect(120, 1740, 7300, 960));
    chkAuto = new QCheckBox(QStringLiteral("Enable Auto add/find"), Frame1);
    chkAuto->setGeometry(twipsRect(120, 300, 2500, 300));
    label(Frame1, "num recs to add at once", twipsRect(2800, 300, 2600, 300));
    txtNumRecords = textBox(Frame1, "txtNumRecords", "10", twipsRect(5400, 270, 600, 315));
    label(Frame1, "mSec between add/find", twipsRect(2800, 630, 2600, 300));
    txtMSecIntervals = textBox(Frame1, "txtMSecIntervals", "2000", twipsRect(5400, 600, 900, 315));
    connect(chkAuto, &QCheckBox::clicked, this, [this] { chkAuto_Click(); });
    // The boxes got their texts before these connections, so no change signal fired for them;
    // Form_Load applies the interval text itself.
    connect(txtMSecIntervals, &QLineEdit::textChanged, this, [this] { txtMSecIntervals_Change(); });

    lvLog = new QTreeWidget(area);
    lvLog->setObjectName(QStringLiteral("lvLog"));
    lvLog->setRootIsDecorated(false);
    lvLog->setHeaderLabels({QStringLiteral("DateTime"), QStringLiteral("Details")});
    lvLog->header()->resizeSection(0, twipsToPixels(2100));
    lvLog->setAutoFillBackground(true);
    Command1 = new QPushButton(QStringLiteral("clear log"), area);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(6420, 1335, 1000, 345));
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    // Not started here: runTimer starts it only once Load Test is ticked.
    timerAuto = new QTimer(this);
    timerAuto->setObjectName(QStringLiteral("timerAuto"));
    connect(timerAuto, &QTimer::timeout, this, [this] { timerAuto_Timer(); });

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFileExit = file->addAction(QStringLiteral("E&xit"));
    QMenu* screens = menuBar()->addMenu(QStringLiteral("&Screens"));
    mnuScreensNormal = screens->addAction(QStringLiteral("&Normal Diary Screen"));
    mnuScreensPlan = screens->addAction(QStringLiteral("&Plan a Meeting"));
    mnuScreensSearchNetwork = screens->addAction(QStringLiteral("Network Appointment Search"));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelpAbout = help->addAction(QStringLiteral("&About"));
    connect(mnuFileExit, &QAction::triggered, this, [this] { mnuFileExit_Click(); });
    connect(mnuScreensSearchNetwork, &QAction::triggered, this,
            [this] { mnuScreensSearchNetwork_Click(); });
    connect(mnuHelpAbout, &QAction::triggered, this, [this] { mnuHelpAbout_Click(); });
}

frmAlmanorTest::~frmAlmanorTest() = default;

void frmAlmanorTest::Form_Load(bool anotherCopyRunning)
{
    // The second copy switches to the second user and that user's folder before anything is sent.
    if (anotherCopyRunning) {
        txtNetworkPath->setText(
            QString::fromStdString(nativePath("C:\\_netdata\\users\\VelsaNet")));
        txtUser->setText(QStringLiteral("Velsa"));
    }
    std::string logFile;
    // The message log is replaced by a fresh one and set up before lLog runs, as lLog writes to
    // it.
    glbMessageLog = cMessageLog{};
    glbMessageLog.init(logFile, "", "", false, 1);
    glbMessageLog.log("Started the diary client", 0, false, false, false);
    // Applies the interval box's text; with the tick box still clear, this leaves the timer
    // stopped.
    txtMSecIntervals_Change();
}

void frmAlmanorTest::lLog(const std::string& text)
{
    auto* row = new QTreeWidgetItem(lvLog);
    row->setText(0, QString::fromStdString(FormatDate(clockNow(), "yyyymmdd hh:mm:ss")));
    row->setText(1, QString::fromStdString(text));
    // Keeps the newest row in view.
    lvLog->scrollToItem(row);
    glbMessageLog.log(text, 0, false, false, false);
}

std::string frmAlmanorTest::networkFolder()
{
    std::string folder = txtNetworkPath->text().toStdString();
    // The box itself is corrected too, so the user sees the folder actually used; an empty box
    // becomes "/".
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
        txtNetworkPath->setText(QString::fromStdString(folder));
    }
    return nativePath(folder);
}

bool frmAlmanorTest::isProtectedFolder(const std::string& folder) const
{
    return sameFolder(folder, glbDiaryDatapath) || sameFolder(folder, programFolder());
}

std::string frmAlmanorTest::appendRequest(const std::string& folder, const std::string& name,
                                          const std::vector<std::string>& lines)
{
    cFileIO file;
    // The file is the folder plus name plus ".u01", such as "alive.u01". APPEND mode adds the
    // lines to any existing file of that name instead of replacing it.
    file.init(folder + name + RequestExtension);
    file.openFile("APPEND");
    for (const std::string& line : lines) file.printLine(line, true);
    file.closeFile();
    // The error is read after closing, so a failure while writing or closing is reported as well.
    return file.lastError();
}

std::string frmAlmanorTest::saveData(const std::string& folder)
{
    // A refusal is logged here and returns no error, so cmdToolbar_Click adds no second line.
    if (isProtectedFolder(folder)) {
        lLog("Save Data refused: " + folder +
             " holds this computer's own diary or programs, whose month file it would replace");
        return {};
    }
    const std::string month = "D" + FormatDate(clockNow(), "yyyymm") + ".DAT";
    // The box's number is truncated toward zero and negatives become 0: "12.7" writes 12 records
    // and "-3" writes none.
    const auto count =
        static_cast<std::int64_t>(std::max(0.0, Val(txtNumRecords->text().toStdString())));
    cFileIO file;
    file.init(folder + month);
    // OUTPUT mode replaces any month file of that name with the new random records.
    file.openFile("OUTPUT");
    for (std::int64_t i = 0; i < count; ++i)
        file.printLine(modAlmanor::MakeRandomTestRecord(true), true);
    file.closeFile();
    if (!file.lastError().empty()) return file.lastError();
    // The log repeats the box's text rather than the count actually written.
    lLog("saved " + txtNumRecords->text().toStdString() + " records");
    return {};
}

std::string frmAlmanorTest::findEvents(const std::string& folder)
{
    const std::string results = folder + "RESULTS" + RequestExtension;
    // An old results file is removed first so that it cannot be taken for the reply to this
    // request.
    deleteQuietly(results);
    lLog("requesting data from server .....");
    // Repaints now so the log line shows before the wait below holds the thread.
    lvLog->repaint();
    const std::string failure =
        appendRequest(folder, "find",
                      {";this file indicates that the user01 wants to find some text", "[find]",
                       "details = scrivlet", "datestart = 20010101", "dateEnd = 20011231"});
    if (!failure.empty()) return failure;
    // An empty reply is taken as a timeout; a timeout is logged but returns no error.
    const std::string reply = modAlmanor::WaitForServerData(folder, RequestExtension, 3);
    if (reply.empty()) {
        lLog("....Server timed out....");
    } else {
        lLog("Got reply from server - " + reply);
        // The results file is removed once its reply is logged, ready for the next request.
        deleteQuietly(results);
    }
    return {};
}

void frmAlmanorTest::cmdToolbar_Click(int index)
{
    // An index outside the five buttons does nothing; a valid one keeps the busy cursor for the
    // whole request.
    if (index < 0 || index >= static_cast<int>(cmdToolbar.size())) return;
    BusyCursor busy;
    const std::string folder = networkFolder();
    // Any SERVER.FIN left in the folder is removed before each request, whichever button was
    // pressed.
    deleteQuietly(folder + "SERVER.FIN");
    std::string failure;
    switch (index) {
        case 0:
            lLog("alive");
            failure = appendRequest(folder, "alive", {"Im alive"});
            break;
        case 1:
            lLog("dead");
            failure = appendRequest(folder, "dead", {"I've logged off "});
            break;
        case 4:
            lLog("chat");
            failure = appendRequest(folder, "chat", {"Hi there"});
            break;
        case 3:
            failure = saveData(folder);
            break;
        case 2:
            failure = findEvents(folder);
            break;
    }
    // appendRequest, saveData and findEvents return file error text, which is reported here
    // together with the button's caption.
    if (!failure.empty())
        lLog("An error occurred when clicking button #" + cmdToolbar[index]->text().toStdString() +
             " Err=" + failure);
}

void frmAlmanorTest::runTimer()
{
    // An interval of 0 or an unticked box stops the timer. start restarts a running timer, so a
    // new interval takes effect at once.
    if (chkAuto->isChecked() && intervalMs_ > 0) {
        timerAuto->start(intervalMs_);
    } else {
        timerAuto->stop();
    }
}

void frmAlmanorTest::chkAuto_Click()
{
    QPalette p = lvLog->palette();
    // The log turns red while automatic saving runs and white when it stops.
    p.setColor(QPalette::Base, chkAuto->isChecked() ? QColor(255, 0, 0) : QColor(255, 255, 255));
    lvLog->setPalette(p);
    runTimer();
}

void frmAlmanorTest::Command1_Click()
{
    lvLog->clear();
}

void frmAlmanorTest::txtMSecIntervals_Change()
{
    // The timer takes 0 to 65535 ms, 0 stopping it; any other text keeps
    // the interval it had.
    bool ok = false;
    const long long ms = txtMSecIntervals->text().trimmed().toLongLong(&ok);
    // For example, " 500 " is read as 500 and restarts the timer, while "70000" or "abc" is
    // ignored.
    if (!ok || ms < 0 || ms > 65535) return;
    intervalMs_ = static_cast<int>(ms);
    runTimer();
}

void frmAlmanorTest::timerAuto_Timer()
{
    // Each tick runs Save Data exactly as its button does, with the same folder check and error
    // logging.
    cmdToolbar_Click(3);
}

void frmAlmanorTest::mnuFileExit_Click()
{
    endProgram(0);
}

void frmAlmanorTest::mnuHelpAbout_Click()
{
    thePrompt().messageBox(
        "A test bed that simulates a user calling the network, for load testing the diary "
        "server. Run several copies at once, each with its own user.",
        PromptButtons::OK, PromptIcon::Information, "AlmanorTest " + GetVersionText());
}

void frmAlmanorTest::mnuScreensSearchNetwork_Click()
{
    showEventSearchClient();
}

void frmAlmanorTest::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    const QWidget* area = centralWidget();
    const int left = twipsToPixels(LogLeftTwips), top = twipsToPixels(LogTopTwips);
    const int margin = twipsToPixels(50);
    // Never below 1 pixel, so a window smaller than the log's corner still leaves the list a valid
    // size.
    lvLog->setGeometry(left, top, std::max(1, area->width() - margin - left),
                       std::max(1, area->height() - margin - top));
}

}  // namespace daybrook

#include "dialcraft/frmDialcraftMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "dialcraft/FirstRun.h"
#include "dialcraft/OptionControls.h"
#include "dialcraft/frmBrowseFolders.h"
#include "dialcraft/frmNetToolbarOptions.h"
#include "dialcraft/frmOptScreen.h"
#include "dialcraft/frmSecurity.h"
#include "dialcraft/modDefaultSettings.h"
#include "dialcraft/modFiles.h"
#include "foundation/WrappingButton.h"
#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "foundation/modLog.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace daybrook {

namespace {

// Shown only until the settings are loaded.
const char* const SampleLocalPath = "/opt/daybrook/";
const char* const SampleNetworkPath = "N:/users/yourname/";

QLabel* makePicture(QWidget* parent, const char* name, const QPixmap& pm, int left, int top,
                    int width, int height)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::Box);
    label->setScaledContents(true);
    label->setPixmap(pm);
    label->setGeometry(twipsRect(left, top, width, height));
    return label;
}

// The toolbar as it sits on the desktop: a strip of buttons and a clock.
QPixmap toolbarPicture()
{
    QPixmap pm(137, 49);
    pm.fill(QColor(0x3A, 0x6E, 0xA5));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(QColor(0xD4, 0xD0, 0xC8));
    p.drawRect(QRectF(4, 14, 129, 22));
    const QColor faces[] = {QColor(0x80, 0, 0), QColor(0x20, 0x80, 0x20), QColor(0x20, 0x40, 0x80)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(faces[i]);
        p.drawRoundedRect(QRectF(8 + i * 22, 17, 18, 16), 3, 3);
    }
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(118, 25), 8, 8);
    p.drawLine(QPointF(118, 25), QPointF(118, 19));
    p.drawLine(QPointF(118, 25), QPointF(122, 25));
    return pm;
}

// A day of the diary: hour rows with two appointments.
QPixmap diaryPicture()
{
    QPixmap pm(143, 119);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x80, 0, 0));
    p.drawRect(0, 0, 143, 16);
    p.setPen(QColor(0xC0, 0xC0, 0xC0));
    for (int y = 16; y < 119; y += 12) p.drawLine(0, y, 143, y);
    p.drawLine(28, 16, 28, 119);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setBrush(QColor(0xFF, 0xFB, 0xC0));
    p.drawRect(32, 29, 100, 22);
    p.setBrush(QColor(0xD0, 0xE8, 0xFF));
    p.drawRect(32, 65, 100, 34);
    return pm;
}

// A control of wrapped text drawn for a smaller font than the desktop's
// grows downward until its lines show whole.
void lengthenToText(QWidget* control)
{
    const int needs = control->heightForWidth(control->width());
    if (needs > control->height()) control->resize(control->width(), needs);
}

std::string withSlash(std::string path)
{
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string withoutBlanks(std::string s)
{
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

std::string text(const QLineEdit* box)
{
    return box->text().toStdString();
}

// Something that is no settings file stands at its name (a folder, a pipe,
// a link to nothing): the first run would take it for a missing file. The
// user is told what stands there and the program ends, having written
// nothing. True when it did.
bool settingsNameTaken(const std::string& file)
{
    if (fileExists(file)) return false;
    const std::string what = whatStandsAt(file);
    if (what == "nothing") return false;
    WriteLog("Form_Load - the settings file " + file + " cannot be used: " + what +
                 " stands at its name",
             0);
    thePrompt().messageBox("The settings file " + file + " cannot be used:" + CRLF + what +
                               " stands at its name." + CRLF + CRLF +
                               "Dialcraft ends without writing anything.",
                           PromptButtons::OK, PromptIcon::Critical, "");
    endProgram(1);
    return true;
}

}  // namespace

bool settingsUsable(const std::string& localPath, const std::string& networkPath, bool runLocal)
{
    if (localPath.empty()) return false;
    if (networkPath.empty() && !runLocal) return false;
    return !ReadINI(glbIniFile, "appointments", "RowHeightMin").empty();
}

frmDialcraftMain::frmDialcraftMain(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDialcraftMain"));
    setWindowTitle(QStringLiteral("Welcome to Dialcraft for the Daybrook"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(twipsToPixels(7560), twipsToPixels(6030));
    setFont(dialogDesignFont());

    // The two data paths, by index: 0 the local one, 1 the network one.
    struct DataPathRow {
        const char* caption;
        const char* sample;
        const char* boxTip;
        const char* browse;
        const char* browseTip;
        int top;
    };
    const std::array<DataPathRow, 2> rows = {{
        {"Local Datapath :", SampleLocalPath,
         "The directory where your local diary database is stored", "Browse for Local datapath",
         "Find and Browse for the Local Datapath", 120},
        {"Network Datapath :", SampleNetworkPath,
         "The Network directory used to talk to the server", "Browse for Network Path",
         "Find and Browse for the Network Datapath", 960},
    }};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const DataPathRow& row = rows[i];
        const std::string index = "(" + std::to_string(i) + ")";
        lbl[i] = wrappedLabel(this, ("lbl" + index).c_str(), row.caption, 2520, row.top, 1575, 255);
        // A caption of one line: the desktop's wider font widens it.
        lbl[i]->setWordWrap(false);
        widenToText(lbl[i]);
        Text1[i] = new QLineEdit(QString::fromUtf8(row.sample), this);
        Text1[i]->setObjectName(QString::fromStdString("Text1" + index));
        Text1[i]->setToolTip(QString::fromUtf8(row.boxTip));
        Text1[i]->setGeometry(twipsRect(2520, row.top + 240, 4575, 285));
        // Drawn for two lines of caption.
        cmdDataPath[i] = new WrappingButton(QString::fromUtf8(row.browse), this);
        cmdDataPath[i]->setObjectName(QString::fromStdString("cmdDataPath" + index));
        cmdDataPath[i]->setToolTip(QString::fromUtf8(row.browseTip));
        cmdDataPath[i]->setGeometry(twipsRect(240, row.top, 2055, 495));
        cmdDataPath[i]->setAutoDefault(false);
        lengthenToText(cmdDataPath[i]);
    }

    chkRunLocal = new QCheckBox(QStringLiteral("Run in Local mode only"), this);
    chkRunLocal->setObjectName(QStringLiteral("chkRunLocal"));
    chkRunLocal->setToolTip(
        QStringLiteral("Turn this ON if you are running the Client without a server"));
    chkRunLocal->setGeometry(twipsRect(4200, 900, 2895, 255));

    cmdSecurity = makeButton(this, "cmdSecurity", "Security Level", 240, 1800, 2055, 375);
    cmdSecurity->setToolTip(
        QStringLiteral("how much information to share : 0=zero info, 4=all info"));
    Label1 = wrappedLabel(this, "Label1",
                          "Security settings let you decide what information gets store on the "
                          "central database",
                          2520, 1800, 3975, 375);

    cmdTidewireOptions =
        makeButton(this, "cmdTidewireOptions", "Tidewire Options ..", 240, 3360, 2055, 375);
    cmdTidewireOptions->setToolTip(
        QStringLiteral("Configure the Tidewire Toolbar which runs all the time, either as a "
                       "toolbar on in the System Tray"));
    Image1 = makePicture(this, "Image1", toolbarPicture(), 240, 3840, 2055, 735);
    lbl[2] = wrappedLabel(this, "lbl(2)",
                          "This lets you choose the general options for the Toolbar program "
                          "'Tidewire' which runs minimized while you you work",
                          240, 4680, 2055, 1095);

    cmdDiaryOptions =
        makeButton(this, "cmdDiaryOptions", "Diary Options ..", 2520, 3360, 3015, 375);
    cmdDiaryOptions->setToolTip(
        QStringLiteral("Setup the options for the main Diary Display including timeslots, grid "
                       "options, etc"));
    Image2 = makePicture(this, "Image2", diaryPicture(), 2520, 3840, 2145, 1785);
    lbl[3] = wrappedLabel(this, "lbl(3)",
                          "This lets you choose the options for the main Diary Program which runs "
                          "on the Client PC",
                          4800, 3840, 1095, 1695);

    for (QLabel* explanation : {Label1, lbl[2], lbl[3]}) lengthenToText(explanation);

    cmdAbout = makeButton(this, "cmdAbout", "&About", 6240, 3360, 1095, 375);
    cmdAbout->setToolTip(QStringLiteral("Information and versions of the Client programs"));
    cmdHelp = makeButton(this, "cmdHelp", "&Help", 6240, 3840, 1095, 375);
    cmdDefault = makeButton(this, "cmdDefault", "Default", 6240, 4320, 1095, 375);
    cmdDefault->setToolTip(QStringLiteral("Re-creates the INI file with default settings"));
    cmdOK = makeButton(this, "cmdOK", "&OK", 6240, 4800, 1095, 375);
    cmdOK->setToolTip(QStringLiteral("Save and exit"));
    cmdOK->setDefault(true);
    cmdExit = makeButton(this, "cmdExit", "&Cancel", 6240, 5280, 1095, 375);
    cmdExit->setToolTip(QStringLiteral("Quit without saving paths on this screen"));

    cmdDaybrookCategory = makeButton(this, "cmdDaybrookCategory", "Categories", 0, 0, 1095, 375);
    cmdDaybrookCategory->hide();

    connect(chkRunLocal, &QCheckBox::stateChanged, this, [this] { chkRunLocal_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(cmdDataPath[i], &QPushButton::clicked, this, [this, i] { cmdDataPath_Click(i); });
    connect(cmdSecurity, &QPushButton::clicked, this, [this] { cmdSecurity_Click(); });
    connect(cmdTidewireOptions, &QPushButton::clicked, this,
            [this] { cmdTidewireOptions_Click(); });
    connect(cmdDiaryOptions, &QPushButton::clicked, this, [this] { cmdDiaryOptions_Click(); });
    connect(cmdAbout, &QPushButton::clicked, this, [this] { cmdAbout_Click(); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
    connect(cmdDefault, &QPushButton::clicked, this, [this] { cmdDefault_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });

    installEventFilter(this);
    for (QWidget* control : findChildren<QWidget*>()) control->installEventFilter(this);

    centreOnScreen(this);
}

void frmDialcraftMain::Form_Load()
{
    glbIniFile = resolveFileNoCase(programFolder() + "/Daybrook.ini");
    removeDefaultsLeftovers(glbIniFile);
    if (settingsNameTaken(glbIniFile)) return;
    if (!fileExists(glbIniFile)) {
        hide();
        RunFirstTimeSetup(this);
        show();
    }
    if (settingsUsable(text(Text1[0]), text(Text1[1]), chkRunLocal->isChecked())) {
        LoadSettingsToForm();
        return;
    }
    // Incomplete (or still missing): start again from the defaults, keeping
    // the data folders the file named.
    restoreDefaults(ReadINI(glbIniFile, "diary", "dataPath"),
                    ReadINI(glbIniFile, "Network", "dataPath"));
}

void frmDialcraftMain::LoadSettingsToForm()
{
    setWindowTitle(QStringLiteral("Dialcraft for the Daybrook"));
    show();
    QApplication::processEvents();
    chkRunLocal->setChecked(withoutBlanks(ReadINI(glbIniFile, "Network", "runLocalModeOnly")) ==
                            "1");
    chkRunLocal_Click();
    Text1[0]->setText(QString::fromStdString(ReadINI(glbIniFile, "diary", "dataPath")));
    Text1[1]->setText(QString::fromStdString(ReadINI(glbIniFile, "Network", "dataPath")));
    cmdSecurity->setText(
        QString::fromStdString("Security Level = " + ReadINI(glbIniFile, "Network", "security")));
}

void frmDialcraftMain::chkRunLocal_Click()
{
    const bool network = !chkRunLocal->isChecked();
    Text1[1]->setEnabled(network);
    cmdDataPath[1]->setEnabled(network);
    cmdSecurity->setEnabled(network);
    Label1->setEnabled(network);
}

void frmDialcraftMain::cmdDataPath_Click(int index)
{
    if (index == 1) {
        // The choice writes [Network] dataPath and userPath itself.
        if (!ChooseNetworkPath(text(Text1[1]))) return;
    } else {
        std::string start = withSlash(text(Text1[0]));
        if (start.empty() || !folderExists(nativePath(start))) start = programFolder() + "/";
        glbSelectedFolder = start;
        showBrowseFolders(this);
        if (glbSelectedFolder.empty()) return;
    }
    const std::string chosen = withSlash(glbSelectedFolder);
    Text1[index]->setText(QString::fromStdString(chosen));
    if (!folderExists(nativePath(chosen.substr(0, chosen.size() - 1))))
        thePrompt().messageBox("Data path does not exist", PromptButtons::OK, PromptIcon::None, "");
    // A folder not written is shown; its text box keeps it for OK to write.
    if (index == 1)
        (void)writeSettingsReported(
            {{"Network", "dataPath", chosen}, {"Network", "userPath", chosen}}, glbIniFile);
    else
        (void)writeSettingsReported({{"diary", "dataPath", chosen}}, glbIniFile);
}

void frmDialcraftMain::cmdSecurity_Click()
{
    showSecurity(this);
    cmdSecurity->setText(
        QString::fromStdString("Security Level = " + ReadINI(glbIniFile, "Network", "security")));
}

void frmDialcraftMain::cmdTidewireOptions_Click()
{
    showNetToolbarOptions(this);
}

void frmDialcraftMain::cmdDiaryOptions_Click()
{
    showOptScreen(this);
}

void frmDialcraftMain::cmdAbout_Click()
{
    StartProgram(programFolder() + "/Verscope.exe", 0);
}

void frmDialcraftMain::cmdHelp_Click()
{
    StartProgram(programFolder() + InstallClientHelpPage, 0);
}

void frmDialcraftMain::cmdDefault_Click()
{
    restoreDefaults(text(Text1[0]), text(Text1[1]));
}

void frmDialcraftMain::restoreDefaults(const std::string& localPath, const std::string& networkPath)
{
    // The defaults and the dialog's choice are written into a new file
    // beside the settings file, which takes its place by one rename once it
    // is complete: ended at any moment, in the dialog too, the program
    // leaves the old file or the new one, whole. What an earlier run ended
    // in the middle left of a new file goes first.
    const std::string settings = glbIniFile;
    const std::string fresh = defaultsFileFor(settings);
    ::unlink(fresh.c_str());
    glbIniFile = fresh;
    RunFirstTimeSetup(this);
    glbForceIniWrite = false;
    // Either choice of the dialog leaves a complete file: the template and
    // the defaults again over it would undo the choice. Only its close box
    // leaves none.
    if (!fileExists(glbIniFile)) CreateDefaultIni();
    // The folders kept are the user's: one not written is a file that was
    // not written, told below as such.
    bool kept = localPath.empty() || WriteINI("diary", "dataPath", localPath, glbIniFile);
    // A server choice's folder stands.
    if (kept && !networkPath.empty() && ReadINI(glbIniFile, "Network", "dataPath").empty())
        kept = WriteINI("Network", "dataPath", networkPath, glbIniFile);
    // Only a complete new file takes the old one's place; one that is not
    // goes, and the old file stays as it was.
    kept = kept && !ReadINI(glbIniFile, "appointments", "RowHeightMin").empty();
    glbIniFile = settings;
    if (kept && !renameFile(fresh, settings)) {
        WriteLog("Default settings - cant replace " + settings + ": " + std::strerror(errno), 0);
        kept = false;
    }
    ::unlink(fresh.c_str());
    ::unlink(FileLock::lockFileFor(fresh).c_str());
    LoadSettingsToForm();
    if (!kept || ReadINI(glbIniFile, "appointments", "RowHeightMin").empty()) {
        WriteLog("Default settings could not be written to " + glbIniFile, 0);
        thePrompt().messageBox("Default settings could not be written to " + glbIniFile,
                               PromptButtons::OK, PromptIcon::Critical, "");
        return;
    }
    thePrompt().messageBox("Default settings have been restored", PromptButtons::OK,
                           PromptIcon::None, "");
}

void frmDialcraftMain::cmdOK_Click()
{
    const std::string network = text(Text1[1]);
    // Settings not saved keep the window open, for another try or Exit.
    if (!writeSettingsReported(
            {{"diary", "dataPath", text(Text1[0])},
             {"Network", "dataPath", network},
             {"Network", "userPath", network},
             {"Network", "runLocalModeOnly", chkRunLocal->isChecked() ? "1" : "0"}},
            glbIniFile))
        return;
    endProgram(0);
}

void frmDialcraftMain::cmdExit_Click()
{
    endProgram(0);
}

void frmDialcraftMain::reject()
{
    cmdExit_Click();
}

void frmDialcraftMain::closeEvent(QCloseEvent* event)
{
    event->accept();
    endProgram(0);
}

namespace {

bool answersTheWindow(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

}  // namespace

void frmDialcraftMain::keyPressEvent(QKeyEvent* event)
{
    // OK and Cancel answer a key pressed on the window, not the repeats of
    // one held down: Enter still held from a first-run box would end the
    // program as its window shows, and could save the window's sample paths
    // before the settings reach it. A key pressed again without a let-go
    // between is held; so is one let go and pressed at the same moment.
    const int key = event->key();
    const bool held =
        event->isAutoRepeat() || key == keyDown ||
        (key == keyLetGo && event->timestamp() != 0 && event->timestamp() == keyLetGoAt);
    keyDown = key;
    if (answersTheWindow(key) && held) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Each control's let-go is looked at before the control takes it: a text box
// keeps its own.
bool frmDialcraftMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        const auto* release = static_cast<QKeyEvent*>(event);
        if (release->key() == keyDown) keyDown = 0;
        keyLetGo = release->key();
        keyLetGoAt = release->timestamp();
    }
    return QDialog::eventFilter(watched, event);
}

void frmDialcraftMain::changeEvent(QEvent* event)
{
    // A key let go while another window has the keys (a box that OK's
    // failure showed) is not seen here.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) keyDown = 0;
    QDialog::changeEvent(event);
}

}  // namespace daybrook

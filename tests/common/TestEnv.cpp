/*
 * A Google Test fixture and helpers shared by the tests. SetUp gives each test a fresh temporary
 * program folder, installs the scripted prompt, the fixed clock and the recording ender, sets the
 * user, computer and settings globals, and clears every injected fault. TearDown clears the faults
 * and uninstalls the services before it deletes the folder. The free helpers wait while pumping
 * window events, check that a window is centred, place program files, read a program's needed
 * libraries and read or write whole files.
 */
#include "common/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "foundation/modSysInfo.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Wait.h"

namespace daybrook::test {

void TestEnv::SetUp()
{
    tmp = std::make_unique<QTemporaryDir>();
    // A failed temporary folder stops the test here, before any global is pointed at it.
    ASSERT_TRUE(tmp->isValid());
    setProgramFolder(tmp->path().toStdString());
    setProgramName("testprog");
    prompt = std::make_shared<ScriptedPrompt>();
    setPrompt(prompt);
    clock = std::make_shared<FixedClock>(QDateTime(QDate(2000, 1, 1), QTime(9, 5, 7)));
    setClock(clock);
    ender = std::make_shared<RecordingEnder>();
    setProgramEnder(ender);
    glbLogLevel = 0;
    glbUserName = "jsmith";
    glbComputerName = "DESK1";
    glbIniFile = path("daybrook.ini");
    // The injected failures are global, so they are reset here to keep one test's fault from
    // reaching the next.
    injectWriteFailure(0);
    injectRenameFailure(0);
    injectLockFailure(0);
    injectFullFolder("");
    folderWriteState().reset();
}

void TestEnv::TearDown()
{
    injectWriteFailure(0);
    injectRenameFailure(0);
    injectLockFailure(0);
    injectFullFolder("");
    setPrompt(nullptr);
    setClock(nullptr);
    setProgramEnder(nullptr);
    // Deleting the QTemporaryDir removes the folder and everything the test left in it.
    tmp.reset();
}

std::string TestEnv::folder() const
{
    return tmp->path().toStdString();
}

std::string TestEnv::path(const std::string& name) const
{
    return joinPath(folder(), name);
}

bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        // done() is checked before the deadline, so a condition that holds by the last poll still
        // counts as success. Each round pumps events for 20 ms, so a time-out can come that much
        // late.
        if (t.elapsed() > ms) return false;
        processEventsFor(20);
    }
    return true;
}

bool serverLookedAt(const std::string& userFolder)
{
    return waitFor([&] { return fileExists(joinPath(userFolder, "USERS.TXT")); }, 30000);
}

bool centredIn(const QRect& outer, const QRect& area)
{
    // dx is the left margin minus the right margin, which is twice the off-centre distance and so
    // never needs halving. For an area 1000 wide and a window 301 wide at left 349, dx = 698 - 699
    // = -1, which is accepted.
    const int dx = 2 * (outer.left() - area.left()) - (area.width() - outer.width());
    const int dy = 2 * (outer.top() - area.top()) - (area.height() - outer.height());
    return std::abs(dx) <= 1 && std::abs(dy) <= 1;
}

bool frameCentred(const QWidget& window)
{
    return waitFor(
        [&] {
            const QScreen* screen = window.screen();
            return window.isVisible() && screen &&
                   centredIn(window.frameGeometry(), screen->availableGeometry());
        },
        2000);
}

void linkProgram(const std::string& from, const std::string& to)
{
    std::error_code ec;
    // A hard link fails across file systems, and the code then falls back to a copy.
    std::filesystem::create_hard_link(from, to, ec);
    if (ec)
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    ASSERT_FALSE(ec) << from << ": " << ec.message();
}

std::vector<std::string> neededLibraries(const std::string& program)
{
    QProcess readelf;
    readelf.start("readelf", {"-d", QString::fromStdString(program)});
    // If readelf cannot start or takes more than 10 s, the result is an empty list.
    if (!readelf.waitForFinished(10000)) return {};
    std::vector<std::string> needed;
    // The pattern captures the bracketed library name from each NEEDED line.
    static const QRegularExpression entry(QStringLiteral("\\(NEEDED\\).*\\[(.*)\\]"));
    for (const QString& line : QString::fromUtf8(readelf.readAllStandardOutput()).split('\n'))
        if (const auto m = entry.match(line); m.hasMatch())
            needed.push_back(m.captured(1).toStdString());
    return needed;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // A file that cannot be opened gives an empty string.
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& bytes)
{
    // The whole previous content is replaced, not appended to.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace daybrook::test

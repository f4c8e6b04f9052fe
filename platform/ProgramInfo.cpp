/*
 * Keeps the program's name and folder in function-local statics, reads the user, host and home
 * from the system, and sets up each program through initProgram. initProgram names the program,
 * moves the folder to the executable's when /proc/self/exe resolves, then installs a
 * ScriptedPrompt or a FixedClock only when the test variables are non-empty.
 */
#include "platform/ProgramInfo.h"

#include <pwd.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <cstdlib>

#include "platform/Clock.h"
#include "platform/Prompt.h"

namespace daybrook {

namespace {

std::string& folderSeam()
{
    // The working folder at the first call stays the default until setProgramFolder replaces it.
    static std::string folder = QDir::currentPath().toStdString();
    return folder;
}

std::string& nameSeam()
{
    static std::string name = "daybrook";
    return name;
}

}  // namespace

std::string programFolder()
{
    return folderSeam();
}

std::string programName()
{
    return nameSeam();
}

void setProgramFolder(const std::string& folder)
{
    // Trailing slashes go, but a lone "/" stays: "/tmp//" becomes "/tmp".
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    folderSeam() = f;
}

void setProgramName(const std::string& name)
{
    nameSeam() = name;
}

std::optional<std::string> systemUserName()
{
    // The effective user's password entry comes first; USER serves only when that gives no name.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
        return std::string(pw->pw_name);
    if (const char* u = std::getenv("USER"); u && *u) return std::string(u);
    return std::nullopt;
}

std::optional<std::string> systemComputerName()
{
    char buf[256] = {};
    // One byte of the zeroed buffer is held back, so a name cut at the buffer's length still ends
    // in a zero.
    if (gethostname(buf, sizeof buf - 1) != 0 || !*buf) return std::nullopt;
    return std::string(buf);
}

std::string homeFolder()
{
    return QDir::homePath().toStdString();
}

std::string commandLineText(int argc, const char* const* argv)
{
    std::string text;
    // Starts at 1 to skip the program's name; nothing is quoted, so "a b" as one argument or as
    // two gives the same text.
    for (int i = 1; i < argc; ++i) {
        if (i > 1) text += ' ';
        text += argv[i];
    }
    return text;
}

std::string runningExecutableFolder()
{
    // The kernel's own record of the running file: argv[0] names the link or
    // the PATH entry it was started through, which gives the wrong folder.
    // Links are resolved here, which is why a program folder holds copies or
    // hard links of the binaries.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (exe.isEmpty()) return {};
    return QFile::encodeName(QFileInfo(exe).absolutePath()).toStdString();
}

void initProgram(const std::string& name)
{
    setProgramName(name);
    if (const std::string folder = runningExecutableFolder(); !folder.empty())
        setProgramFolder(folder);

    const char* prompts = std::getenv("DAYBROOK_TEST_PROMPTS");
    const char* transcript = std::getenv("DAYBROOK_TEST_TRANSCRIPT");
    // A transcript alone still installs a ScriptedPrompt with no answers: every box takes its
    // default and is recorded.
    if ((prompts && *prompts) || (transcript && *transcript)) {
        std::vector<std::string> answers;
        if (prompts && *prompts) {
            QFile f(QString::fromLocal8Bit(prompts));
            if (f.open(QIODevice::ReadOnly)) {
                while (!f.atEnd()) {
                    QByteArray line = f.readLine();
                    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
                    answers.push_back(line.toStdString());
                }
            }
        }
        setPrompt(
            std::make_shared<ScriptedPrompt>(std::move(answers), transcript ? transcript : ""));
    }
    if (const char* now = std::getenv("DAYBROOK_TEST_NOW"); now && *now) {
        QDateTime start = parseTestNow(now);
        // A time that does not parse leaves the clock as it was.
        if (start.isValid()) setClock(std::make_shared<FixedClock>(start, true));
    }
}

}  // namespace daybrook

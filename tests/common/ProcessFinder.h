#pragma once

// Finds the running processes of a program file, as an end-to-end test
// needs when a program it asked the system to start was started by
// somebody else (the launcher, a detached start) and so has no handle.
// An ended process that nobody collected (a zombie) is not running.

#include <sys/types.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace daybrook::test {

// The ids of the running processes whose program file is `exe` (a
// canonical path), lowest first.
inline std::vector<pid_t> findProcessesByExe(const std::string& exe)
{
    std::vector<pid_t> found;
    QDirIterator it("/proc", QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        bool number = false;
        const pid_t pid = static_cast<pid_t>(it.fileName().toLongLong(&number));
        if (!number) continue;
        if (QFileInfo(it.filePath() + "/exe").symLinkTarget().toStdString() != exe) continue;
        QFile stat(it.filePath() + "/stat");
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray text = stat.readAll();
        const auto close = text.lastIndexOf(')');
        if (close < 0 || text.mid(close + 1).trimmed().startsWith('Z')) continue;
        found.push_back(pid);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The first of them, if any runs.
inline std::optional<pid_t> findProcessByExe(const std::string& exe)
{
    const auto found = findProcessesByExe(exe);
    if (found.empty()) return std::nullopt;
    return found.front();
}

}  // namespace daybrook::test

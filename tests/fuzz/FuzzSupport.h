#pragma once

#include <fcntl.h>
#include <unistd.h>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/modLog.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"

namespace daybrook::fuzz {

// What every fuzz target shares: a scratch program folder (on tmpfs where
// there is one, since the readers take files and the writers sync them), a
// prompt that takes the default button, a clock standing still, no log lines,
// and an application object for the readers that fill lists.
class Scratch {
public:
    static Scratch& get()
    {
        static Scratch scratch;
        return scratch;
    }

    ~Scratch() { QDir(QString::fromStdString(folder_)).removeRecursively(); }

    const std::string& folder() const { return folder_; }
    std::string path(const std::string& name) const { return folder_ + "/" + name; }

    // Puts the input in a file as it is, with one write and no sync.
    void put(const std::string& name, const std::uint8_t* data, std::size_t size) const
    {
        putText(name, std::string(reinterpret_cast<const char*>(data), size));
    }
    void putText(const std::string& name, const std::string& bytes) const
    {
        const std::string file = path(name);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) std::abort();
        if (!writeAllTo(fd, bytes)) std::abort();
        ::close(fd);
    }
    void remove(const std::string& name) const { ::unlink(path(name).c_str()); }

    // Boxes shown by the reader are answered and forgotten.
    void forgetPrompts() const { prompt_->clearRecords(); }

private:
    Scratch()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        // Kept to the end of the program: Qt's own statics outlive no
        // application object torn down after them.
        static QApplication* app = new QApplication(argc, argv);
        (void)app;

        std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string tmpl = base + "/daybrook-fuzz-XXXXXX";
        if (!::mkdtemp(tmpl.data())) std::abort();
        folder_ = tmpl;
        setProgramFolder(folder_);
        setProgramName("fuzz");
        glbLogLevel = -1;
        prompt_ = std::make_shared<ScriptedPrompt>();
        setPrompt(prompt_);
        setClock(std::make_shared<FixedClock>(QDateTime(QDate(2000, 1, 1), QTime(9, 5, 7))));
    }

    std::string folder_;
    std::shared_ptr<ScriptedPrompt> prompt_;
};

}  // namespace daybrook::fuzz

#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <QDateTime>
#include <QDir>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/TestEnv.h"
#include "datatools/traceword/modTraceword.h"
#include "diary_store/modPIM_Interface.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook::test {

// A program folder for Traceword: its settings name a data folder of its
// own; "C:" and "D:" are folders of the test, and so is the cache folder.
class TracewordEnv : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        setProgramName("traceword");
        resetTraceword();
        data = folder() + "/data/";
        mkdir(data);
        writeFile(path("daybrook.ini"), "[diary]\r\ndataPath=" + data + "\r\n");
        InitDiaryPaths(path("daybrook.ini"));
        drives = folder() + "/drives";
        mkdir(drives + "/c");
        mkdir(drives + "/d");
        setScanRoots(drives + "/c", drives + "/d");
        const char* cache = std::getenv("XDG_CACHE_HOME");
        if (cache) oldCache = cache;
        hadCache = cache != nullptr;
        ::setenv("XDG_CACHE_HOME", (drives + "/c/.cache").c_str(), 1);
    }
    void TearDown() override
    {
        if (hadCache)
            ::setenv("XDG_CACHE_HOME", oldCache.c_str(), 1);
        else
            ::unsetenv("XDG_CACHE_HOME");
        resetTraceword();
        TestEnv::TearDown();
    }

    static void mkdir(const std::string& folder) { QDir().mkpath(QString::fromStdString(folder)); }

    // A file of the given size, changed at the moment given.
    static void makeFile(const std::string& file, const QDateTime& changed, std::size_t size = 10)
    {
        mkdir(folderOf(file));
        writeFile(file, std::string(size, 'x'));
        setChanged(file, changed);
    }
    static void setChanged(const std::string& file, const QDateTime& changed)
    {
        struct timespec times[2];
        times[0].tv_sec = times[1].tv_sec = changed.toSecsSinceEpoch();
        times[0].tv_nsec = times[1].tv_nsec = 0;
        ::utimensat(AT_FDCWD, file.c_str(), times, 0);
    }

    // The events of a month file as "details|url|date time", in file order.
    std::vector<std::string> monthEvents(const std::string& month) const
    {
        std::vector<std::string> out;
        forEachLine(readFile(data + "D" + month + ".dat"), [&](std::string_view line) {
            if (line.empty()) return;
            EventRecord r;
            ParseRecordLine(line, r);
            out.push_back(r.details + "|" + r.url + "|" + r.DateEvent + " " + r.TimeEvent);
        });
        return out;
    }

    std::string data;
    std::string drives;
    std::string oldCache;
    bool hadCache = false;
};

}  // namespace daybrook::test

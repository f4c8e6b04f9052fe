#pragma once

#include <QDateTime>
#include <QDir>
#include <string>
#include <vector>

#include "common/TestEnv.h"
#include "datatools/rawmill/modRawmill.h"
#include "diary_store/modPIM_Interface.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook::test {

// A program folder for Rawmill: its settings name a data folder of its own,
// and its raw log is diary.raw there.
class RawmillEnv : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        setProgramName("rawmill");
        resetRawmill();
        data = folder() + "/data/";
        QDir().mkpath(QString::fromStdString(data));
        writeSettings("");
        rawLog = path("diary.raw");
    }
    void TearDown() override
    {
        resetRawmill();
        TestEnv::TearDown();
    }

    // daybrook.ini naming the data folder, with more lines after it.
    void writeSettings(const std::string& more)
    {
        writeFile(path("daybrook.ini"), "[diary]\r\ndataPath=" + data + "\r\n" + more);
    }

    // One raw line a minute from the start, as Tidewire writes them; a text
    // beginning "raw:" is written as it stands, without using a minute.
    static std::string rawLines(const std::vector<std::string>& captions,
                                QDateTime at = QDateTime(QDate(2026, 3, 2), QTime(9, 0)))
    {
        std::string bytes;
        for (const std::string& caption : captions) {
            if (caption.rfind("raw:", 0) == 0) {
                bytes += caption.substr(4) + "\r\n";
                continue;
            }
            bytes += FormatDate(at, "yyyymmdd") + "," + FormatDate(at, "hh:mm:ss") + ",jsmith," +
                     caption + "\r\n";
            at = at.addSecs(60);
        }
        return bytes;
    }

    // An event as "details|length|yyyymmdd hhmm".
    static std::string summary(const EventRecord& r)
    {
        return r.details + "|" + r.length + "|" + r.DateEvent + " " + r.TimeEvent;
    }
    static std::vector<std::string> summaries(const std::vector<EventRecord>& events)
    {
        std::vector<std::string> out;
        for (const EventRecord& r : events) out.push_back(summary(r));
        return out;
    }

    // The usage events of a month file, in file order.
    std::vector<std::string> monthEvents(const std::string& month) const
    {
        std::vector<std::string> out;
        const std::string bytes = readFile(data + "D" + month + ".dat");
        forEachLine(bytes, [&](std::string_view line) {
            if (line.empty()) return;
            EventRecord r;
            ParseRecordLine(line, r);
            out.push_back(summary(r));
        });
        return out;
    }

    std::string data;
    std::string rawLog;
};

}  // namespace daybrook::test

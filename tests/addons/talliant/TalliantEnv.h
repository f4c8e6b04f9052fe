#pragma once

#include <QDir>
#include <string>
#include <vector>

#include "addons/talliant/modTimesheet.h"
#include "common/TestEnv.h"
#include "diary_store/modPIM_Interface.h"
#include "platform/ProgramInfo.h"

namespace daybrook::test {

// A program folder for Talliant with a data folder of its own.
class TalliantEnv : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        setProgramName("talliant");
        data = folder() + "/data/";
        QDir().mkpath(QString::fromStdString(data));
        glbDataPath.clear();
    }

    // A record line as the month files hold it, every field followed by the
    // separator; the length as Rawmill writes it, without a blank.
    static std::string recordLine(const std::string& date, const std::string& time, int length,
                                  const std::string& details, const std::string& action = "Usage")
    {
        return recordLineWithLength(date, time, std::to_string(length), details, action);
    }
    static std::string recordLineWithLength(const std::string& date, const std::string& time,
                                            const std::string& length, const std::string& details,
                                            const std::string& action = "Usage")
    {
        const std::string fields[] = {"D" + date + "0001",
                                      date,
                                      "PCFile",
                                      time,
                                      length,
                                      action,
                                      "jsmith",
                                      "",
                                      "",
                                      "",
                                      "",
                                      "",
                                      "",
                                      "",
                                      details};
        std::string line;
        for (const std::string& f : fields) line += f + RecordSeparator;
        return line + "\r\n";
    }

    // A row's cells joined by '|'.
    static std::string joined(const TimesheetRow& row)
    {
        std::string out;
        for (std::size_t i = 0; i < row.cells.size(); ++i) out += (i ? "|" : "") + row.cells[i];
        return out;
    }
    // The row of a day of the month (1 to 31) among a build's rows.
    static const TimesheetRow& dayRowOf(const TimesheetBuild& build, int day)
    {
        int seen = 0;
        for (const TimesheetRow& row : build.rows)
            if (row.kind == TimesheetRowKind::Day && ++seen == day) return row;
        static const TimesheetRow none;
        return none;
    }

    std::string data;
};

}  // namespace daybrook::test

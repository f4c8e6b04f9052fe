#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QMouseEvent>
#include <QTableWidget>
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "almanor/frmClientDiaryMain.h"
#include "almanor/modAlmanor.h"
#include "almanor/views/DisplaySettings.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/ListColumns.h"
#include "almanor/views/PCUsageList.h"
#include "almanor/views/TimeSlotTable.h"
#include "common/TestEnv.h"
#include "dialcraft/modDefaultSettings.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/TextConv.h"

namespace daybrook::test {

// A program folder with the settings a new installation gets, a data folder
// beside it, the clock on Wednesday 13 March 2024 and the shared state of
// the diary back at its start.
class AlmanorEnv : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        setNow(QDateTime(QDate(2024, 3, 13), QTime(10, 20)));
        glbDiaryEvents.clear();
        glbDiaryEventCount = 0;
        glbDiaryDate = QDate();
        glbDiaryFileTime.clear();
        glbCurrentDiaryFile.clear();
        gBoolExtraDiaryDataLoaded = false;
        glbNumDaysToDisplay = 1;
        glbTimeSlots = TimeSlotTable{};
        glbShownEventCount = glbTotalEventMinutes = glbShownUsageCount = glbTotalUsageMinutes = 0;
        gintTaskMinutes = 0;
        glbCommandLine.clear();
        gBoolShiftKeyDown = false;
        gBoolMainWindowLoading = false;

        glbIniFile = path("daybrook.ini");
        CreateDefaultIni();
        glbForceIniWrite = false;
        QDir().mkpath(QString::fromStdString(path("data")));
        EXPECT_TRUE(WriteINI("diary", "dataPath", path("data") + "/", glbIniFile));
    }
    void TearDown() override
    {
        window.reset();
        QLocale::setDefault(QLocale::c());
        TestEnv::TearDown();
    }

    // Events of a day, filed through the store's writer.
    static void addEvents(const std::string& date, int meetings, int usage)
    {
        std::vector<EventRecord> records;
        for (int i = 0; i < meetings; ++i) {
            EventRecord r;
            r.DateEvent = date;
            r.TimeEvent = "1" + std::to_string(i) + "00";
            r.length = "30";
            r.Reference = "Meeting";
            r.details = "Meeting " + std::to_string(i);
            records.push_back(r);
        }
        for (int i = 0; i < usage; ++i) {
            EventRecord r;
            r.DateEvent = date;
            r.TimeEvent = "09" + std::to_string(10 + i);
            r.length = "5";
            r.Reference = "PCFile";
            r.details = "file" + std::to_string(i) + ".odt";
            records.push_back(r);
        }
        AddDiaryRecords(records);
    }

    frmClientDiaryMain& load()
    {
        window = std::make_unique<frmClientDiaryMain>();
        window->Form_Load();
        return *window;
    }

    std::string logText() const { return readFile(programLogPath()); }

    // A month file of the data folder and its change marker, by "yyyymm".
    std::string monthFile(const std::string& yyyymm) const
    {
        return path("data") + "/D" + yyyymm + ".dat";
    }
    std::string marker(const std::string& yyyymm) const
    {
        return path("D" + yyyymm + ".dat.dataChanged");
    }
    static std::string lineOf(const EventRecord& r)
    {
        return FormatRecordLine(r, std::string(1, RecordSeparator), "");
    }
    // The month file holding exactly these records, as lines of the store.
    void writeMonth(const std::string& yyyymm, const std::vector<EventRecord>& records)
    {
        std::string bytes;
        for (const EventRecord& r : records) bytes += lineOf(r) + "\r\n";
        writeFile(monthFile(yyyymm), bytes);
    }
    // The records of a file, blank lines left out.
    static std::vector<EventRecord> recordsIn(const std::string& file)
    {
        std::vector<EventRecord> records;
        forEachLine(readFile(file), [&](std::string_view line) {
            if (trim(std::string(line)).empty()) return;
            EventRecord r;
            ParseRecordLine(line, r);
            records.push_back(r);
        });
        return records;
    }
    // The event with the text stands once among the month files, in the one
    // of its own date, at that date and time and with that reminder, each
    // as "yyyymmdd hhmm".
    void expectFiledOnce(const std::string& details, const std::string& at,
                         const std::string& remind, const std::vector<std::string>& months) const
    {
        std::vector<std::pair<std::string, EventRecord>> found;
        for (const std::string& month : months)
            for (const EventRecord& r : recordsIn(monthFile(month)))
                if (r.details == details) found.emplace_back(month, r);
        ASSERT_EQ(found.size(), 1u) << details;
        const auto& [month, r] = found[0];
        EXPECT_EQ(month, at.substr(0, 6)) << details;
        EXPECT_EQ(r.DateEvent + " " + r.TimeEvent, at) << details;
        EXPECT_EQ(r.DateRemind + " " + r.TimeRemind, remind) << details;
    }
    // Every event of the month files stands in the file of its date under an
    // identifier of that date that no other line of the file has.
    void expectOwnIdentifiers(const std::vector<std::string>& months) const
    {
        for (const std::string& month : months) {
            std::vector<std::string> ids;
            for (const EventRecord& r : recordsIn(monthFile(month))) {
                EXPECT_EQ(r.DateEvent.substr(0, 6), month) << r.details;
                EXPECT_EQ(r.id.substr(0, 9), "D" + r.DateEvent) << r.details;
                EXPECT_EQ(std::count(ids.begin(), ids.end(), r.id), 0) << r.id << " " << r.details;
                ids.push_back(r.id);
            }
        }
    }
    // The grid's column of a date of the period shown; -1 when not shown.
    int column(const QDate& date) const
    {
        QTableWidget* g = window->gridDays();
        for (int c = 2; c < g->columnCount(); ++c)
            if (colData(g, c).toDate() == date) return c;
        return -1;
    }
    // One mouse event of the button at a point of the widget.
    static void sendMouse(QWidget* to, QEvent::Type type, const QPoint& at, Qt::MouseButton button)
    {
        QMouseEvent event(type, QPointF(at), QPointF(to->mapToGlobal(at)), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(to, &event);
    }

    std::unique_ptr<frmClientDiaryMain> window;
};

}  // namespace daybrook::test

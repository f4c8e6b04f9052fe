#pragma once

#include <QDir>
#include <QLocale>
#include <memory>
#include <string>

#include "almanor/frmClientDiaryMain.h"
#include "almanor/modAlmanor.h"
#include "almanor/views/DisplaySettings.h"
#include "almanor/views/ListColumns.h"
#include "almanor/views/PCUsageList.h"
#include "almanor/views/TimeSlotTable.h"
#include "common/TestEnv.h"
#include "dialcraft/modDefaultSettings.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Files.h"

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
        WriteINI("diary", "dataPath", path("data") + "/", glbIniFile);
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

    std::unique_ptr<frmClientDiaryMain> window;
};

}  // namespace daybrook::test

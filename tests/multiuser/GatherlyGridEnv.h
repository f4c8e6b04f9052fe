#pragma once

#include <QTableWidget>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "almanor/views/DisplaySettings.h"
#include "almanor/views/FlexGrid.h"
#include "common/TestEnv.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modControlHandling.h"
#include "foundation/modLog.h"
#include "multiuser/MultiUserGrid.h"
#include "platform/TextConv.h"
#include "views/ViewsEnv.h"

namespace daybrook::test {

// The colours of the display settings, each pair its own, so a test can
// tell which pair a cell took.
constexpr std::int32_t NormalFore = 0x101010, NormalBack = 0xF0F4F4;
constexpr std::int32_t MultiFore = 0x200000, MultiBack = 0xC0C0FF;
constexpr std::int32_t SpanningFore = 0x000030, SpanningBack = 0xC0C0C0;
constexpr std::int32_t PCFileFore = 0x004000, PCFileBack = 0xE0FFE0;

// A Monday, and its "yyyymmdd".
inline const QDate GridDay(2024, 3, 4);
inline const std::string Day = "20240304";

// A program folder, the grid's state back to its start, the colours above,
// no row-height fit, a grid, and a user list with check boxes.
class GatherlyGridEnv : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        multiUserGridState().reset();
        glbNormalForeColor = NormalFore;
        glbNormalBackColor = NormalBack;
        glbMultiForeColor = MultiFore;
        glbMultiBackColor = MultiBack;
        glbSpanningForeColor = SpanningFore;
        glbSpanningBackColor = SpanningBack;
        glbPCFileForeColor = PCFileFore;
        glbPCFileBackColor = PCFileBack;
        glbWordwrap = glbAutosize = false;
        glbRowHeightMin = 0;
        glbRowHeightMax = 2000;
        glbResultsFile = path("RESULTS.TXT");
        grid = std::make_unique<QTableWidget>();
        users = std::make_unique<QTreeWidget>();
    }
    void TearDown() override
    {
        grid.reset();
        users.reset();
        TestEnv::TearDown();
    }

    // One item of the user list: text and tag the name, ticked or not.
    void addUser(const std::string& name, bool ticked = true)
    {
        auto* item = new QTreeWidgetItem(users.get());
        item->setText(0, toDisplay(name));
        item->setData(0, ListItemTagRole, toDisplay(name));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    }

    // The layout of days from GridDay, 8 to 17 in half hours unless told.
    void layOut(int days = 1, int interval = 1, int fromHour = 8, int toHour = 17)
    {
        if (days == 1)
            SetupGridOneDay(grid.get(), GridDay, 1, users.get(), std::int16_t(interval),
                            std::int16_t(fromHour), std::int16_t(toHour));
        else
            SetupGridSeveralDays(grid.get(), GridDay, std::int16_t(days), users.get(),
                                 std::int16_t(interval), std::int16_t(fromHour),
                                 std::int16_t(toHour));
    }

    // The results file: a heading per user, then that user's record lines.
    struct UserRecords {
        std::string user;
        std::vector<EventRecord> records;
    };
    void writeResults(const std::vector<UserRecords>& answer)
    {
        std::string bytes;
        for (const UserRecords& u : answer) {
            bytes += ";Results for user." + u.user + " (" + std::to_string(u.records.size()) +
                     " events)\r\n";
            for (const EventRecord& r : u.records)
                bytes += FormatRecordLine(r, std::string(1, RecordSeparator), "") + "\r\n";
        }
        writeFile(glbResultsFile, bytes);
    }

    void fillOneDay(bool location, bool details, bool usage = false)
    {
        FillGridOneDay(users.get(), grid.get(), GridDay, location, details, usage);
    }

    std::string text(int r, int c) const { return cellText(grid.get(), r, c); }
    // A cell never made has no colour of its own.
    QColor fore(int r, int c) const
    {
        const QTableWidgetItem* item = grid->item(r, c);
        return item ? item->foreground().color() : QColor();
    }
    QColor back(int r, int c) const
    {
        const QTableWidgetItem* item = grid->item(r, c);
        return item ? item->background().color() : QColor();
    }
    // The number of lines of the program log holding the text.
    int logLinesWith(const std::string& part) const
    {
        int n = 0;
        const std::string log = readFile(programLogPath());
        for (std::string_view line : splitLines(log))
            if (line.find(part) != std::string_view::npos) ++n;
        return n;
    }

    std::unique_ptr<QTableWidget> grid;
    std::unique_ptr<QTreeWidget> users;
};

}  // namespace daybrook::test

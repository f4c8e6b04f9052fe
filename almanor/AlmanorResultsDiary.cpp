/*
 * Connects the shared search-results window to Almanor's diary. One static adapter answers the
 * window's requests from Almanor's own state: the Shift flag, the current event index followed by
 * EditEvent, and the month calendar's value and top-level display. newDiaryResultsWindow records
 * the data type, then builds, loads and shows a window. It remembers that window through a
 * QPointer, which empties itself when the window is destroyed.
 */
#include "almanor/AlmanorResultsDiary.h"

#include <QPointer>
#include <QTreeWidget>

#include "almanor/frmClientDiaryMain.h"
#include "almanor/modAlmanor.h"
#include "almanor/views/ListColumns.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/modDiary.h"

namespace daybrook {

namespace {

class AlmanorDiary : public ResultsDiary {
public:
    bool shiftKeyDown() override { return gBoolShiftKeyDown; }
    void openEvent(std::int32_t index) override
    {
        gintcur = index;
        EditEvent();
    }
    void showPeriodOf(const QDate& date) override
    {
        frmClientDiaryMain* main = theDiaryMainWindow();
        if (!main) return;
        // The display is driven by the value read back from the calendar, not by the date passed
        // in.
        main->MonthView1()->setValue(date);
        main->DiaryTopLevelDisplay(main->MonthView1()->Value());
    }
};

// Empty until the first window is made, and empty again once that window is destroyed, so
// lastDiaryResultsWindow can return null.
QPointer<frmSearchResults> lastMade;

}  // namespace

ResultsDiary& almanorResultsDiary()
{
    static AlmanorDiary diary;
    return diary;
}

frmSearchResults* newDiaryResultsWindow(const std::string& dataType)
{
    glbResultsDataType = dataType;
    auto* results = new frmSearchResults(almanorResultsDiary());
    results->Form_Load();
    results->lvResults->clear();
    SetupListColumns(glbListViewHeadings, results->lvResults);
    results->show();
    lastMade = results;
    return results;
}

frmSearchResults* lastDiaryResultsWindow()
{
    return lastMade;
}

}  // namespace daybrook

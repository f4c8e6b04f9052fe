// The diary program's side of the search results window: its start, the
// width of its last column and the way from a row to the event in the main
// window.
#include <QCoreApplication>
#include <QHeaderView>
#include <QMenuBar>
#include <QTreeWidget>

#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "foundation/modLog.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "server_exchange/frmSearchResults.h"

namespace daybrook {

std::string glbResultsDataType;

namespace {

std::string rowTag(const QTreeWidgetItem* row)
{
    return row ? fromTyped(row->data(0, ListItemTagRole).toString()) : std::string();
}

// The selected row, or nothing.
QTreeWidgetItem* selectedRow(QTreeWidget* list)
{
    QTreeWidgetItem* row = list->currentItem();
    return row && row->isSelected() ? row : nullptr;
}

}  // namespace

void frmSearchResults::diaryLoad()
{
    for (QAction* menu : menuBar()->actions())
        if (menu != mnuResults->menuAction()) menu->setVisible(false);
    QCoreApplication::processEvents();
    // Rows stay in the order the search added them until a column is clicked.
    if (glbResultsDataType == "Diary") lvResults->setSortingEnabled(false);
    setPanelText(3, glbResultsDataType);
}

void frmSearchResults::widenLastColumn()
{
    const int columns = lvResults->columnCount();
    QWidget* area = centralWidget();
    if (columns < 1 || !area) return;
    QHeaderView* header = lvResults->header();
    const int last = columns - 1;
    const int width =
        pixelsToTwips(area->width()) -
        (pixelsToTwips(lvResults->x()) + pixelsToTwips(header->sectionPosition(last)) + 351);
    if (width < 0) return;
    // The header would otherwise stretch the column to the list's edge.
    header->setStretchLastSection(false);
    header->resizeSection(last, twipsToPixels(width));
}

void frmSearchResults::diaryDblClick()
{
    const std::string tag = rowTag(selectedRow(lvResults));
    if (tag.empty()) return;
    const std::int32_t index = FindRecordIndexByID(tag);
    if (index >= 0) {
        diary_->openEvent(index);
        return;
    }
    ViewRecordInSearchResults(lvResults);
}

void frmSearchResults::ViewRecordInSearchResults(QTreeWidget*)
{
    const std::string tag = rowTag(selectedRow(lvResults));
    if (tag.empty() || !diary_) return;
    // Characters 2 to 7 of an event's identifier are its year and month.
    const QDate month = tag.size() >= 7 ? QDate(std::atoi(tag.substr(1, 4).c_str()),
                                                std::atoi(tag.substr(5, 2).c_str()), 1)
                                        : QDate();
    if (!month.isValid()) {
        WriteLog("ViewRecordInSearchResults - the row's identifier '" + tag +
                     "' names no month - nothing loaded",
                 0);
        return;
    }
    if (thePrompt().messageBox("Do you want to load the datafile for " +
                                   FormatDate(month, "MMMM yyyy") + " to view this record?",
                               PromptButtons::YesNo, PromptIcon::None,
                               "Loading Different Datafile") != PromptAnswer::Yes)
        return;
    LoadDiaryData(month);
    const std::int32_t index = FindRecordIndexByID(tag);
    if (index < 0) {
        thePrompt().messageBox(
            "Well, I've loaded the new diary datafile, but the event you selected still cant be "
            "found!  (BETA - bug - contact programmer if you get this message)",
            PromptButtons::OK, PromptIcon::None, "");
        return;
    }
    const QDate day = ParseDateText(glbDiaryEvents[static_cast<std::size_t>(index)].DateEvent);
    if (day.isValid()) diary_->showPeriodOf(day);
    diary_->openEvent(index);
}

}  // namespace daybrook

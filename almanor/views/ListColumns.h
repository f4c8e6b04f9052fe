#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "diary_store/modPIM_Interface.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace daybrook {

// A heading record holds, in each field of an EventRecord, the column heading
// of that field, or "<hide>" (exactly) when the field gets no column.
extern EventRecord glbListViewHeadings;  // the event list and the search results
extern EventRecord glbTaskHeadings;      // the task list
inline const std::string HideHeading = "<hide>";

// Rows of the search results, next to glbTotalEventMinutes.
extern std::int64_t glbResultCount;

// The fields in column order, with the settings key of each heading and the
// column's width in twips (0: the list's own default).
struct ListColumn {
    std::string EventRecord::*field;
    const char* headingKey;
    int width;
};
extern const std::array<ListColumn, 15> ListColumns;

// Rebuilds the columns of a list view from a heading record: first the empty
// zero-width reminder column, then one per shown field. Leaves the list view
// hidden; the caller shows it when it has filled it.
void SetupListColumns(const EventRecord& headings, QTreeWidget* listView);

// Adds one row for the record to a results list by glbListViewHeadings, its
// identifier in the row's Tag, and counts it with its minutes.
void AddRecordToResultsList(const EventRecord& record, QTreeWidget* results);
// The same row, counted alike, not yet in a list: a caller adding many adds
// them in batches (addTopLevelItems), so the list hears of each batch once.
QTreeWidgetItem* newResultsRow(const EventRecord& record);

}  // namespace daybrook

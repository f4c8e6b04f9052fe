/*
 * Defines the heading records, the result counter and the ListColumns table that pairs each
 * EventRecord field with its settings key and twip width. SetupListColumns builds a list's columns
 * from a heading record: the reminder column 0, then each field whose heading is not "<hide>", in
 * table order. newResultsRow fills the same column order. It skips fields by glbListViewHeadings,
 * so its rows line up only with a list set up from that record. Each new row is added to
 * glbTotalEventMinutes and glbResultCount.
 */
#include "almanor/views/ListColumns.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>

#include "almanor/views/DiaryMainWindow.h"
#include "almanor/views/PCUsageList.h"
#include "foundation/modControlHandling.h"
#include "foundation/modString.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook {

EventRecord glbListViewHeadings;
EventRecord glbTaskHeadings;
std::int64_t glbResultCount = 0;

// Only the first four fields carry a width; a width of 0 takes the header's default section size.
const std::array<ListColumn, 15> ListColumns = {{
    {&EventRecord::DateEvent, "Date", 1240},
    {&EventRecord::TimeEvent, "Time", 640},
    {&EventRecord::Reference, "Reference", 1040},
    {&EventRecord::length, "length", 540},
    {&EventRecord::Action, "ActionID", 0},
    {&EventRecord::ContactID, "ContactID", 0},
    {&EventRecord::url, "UrlID", 0},
    {&EventRecord::JobToDoID, "JobToDoID", 0},
    {&EventRecord::DateRemind, "RemindDate", 0},
    {&EventRecord::TimeRemind, "RemindTime", 0},
    {&EventRecord::Priority, "Priority", 0},
    {&EventRecord::status, "status", 0},
    {&EventRecord::ActionToPerform, "ActionToPerform", 0},
    {&EventRecord::id, "ID", 0},
    {&EventRecord::details, "details", 0},
}};

void SetupListColumns(const EventRecord& headings, QTreeWidget* listView)
{
    if (!listView) return;
    listView->hide();
    QHeaderView* header = listView->header();
    header->setMinimumSectionSize(0);

    // Starts at 1 for the reminder column. With all 15 fields hidden, the list has that column
    // alone.
    int shown = 1;
    for (const ListColumn& col : ListColumns)
        if (headings.*col.field != HideHeading) ++shown;
    // Dropping every column first gives the new ones the list's own width.
    listView->setColumnCount(0);
    listView->setColumnCount(shown);

    QTreeWidgetItem* titles = listView->headerItem();
    titles->setText(0, QString());
    titles->setIcon(0, imageListIcon("reminder"));
    // The reminder column's image key is kept on the heading alongside its icon.
    titles->setData(0, ImageKeyRole, QStringLiteral("reminder"));
    titles->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    // The reminder column is narrowed to 0 pixels.
    header->resizeSection(0, 0);
    // The header widens its last section to fill the list; with every field
    // hidden that would be the reminder column, which keeps its width of 0.
    header->setStretchLastSection(shown > 1);

    int column = 1;
    for (const ListColumn& col : ListColumns) {
        const std::string& heading = headings.*col.field;
        if (heading == HideHeading) continue;
        titles->setText(column, toDisplay(heading));
        // The header item is reused between setups, so any icon or image key left by an earlier
        // layout is cleared.
        titles->setIcon(column, QIcon());
        titles->setData(column, ImageKeyRole, QVariant());
        titles->setTextAlignment(column, Qt::AlignLeft | Qt::AlignVCenter);
        // At least as wide as its heading at the desktop's font.
        header->resizeSection(column, std::max(col.width > 0 ? twipsToPixels(col.width)
                                                             : header->defaultSectionSize(),
                                               header->sectionSizeHint(column)));
        ++column;
    }
}

void AddRecordToResultsList(const EventRecord& record, QTreeWidget* results)
{
    if (!results) return;
    results->addTopLevelItem(newResultsRow(record));
}

QTreeWidgetItem* newResultsRow(const EventRecord& record)
{
    auto* row = new QTreeWidgetItem;
    // Column 0 holds no text; the record's id rides on it under the tag role.
    row->setData(0, ListItemTagRole, toDisplay(record.id));
    int column = 1;
    for (const ListColumn& col : ListColumns) {
        if (glbListViewHeadings.*col.field == HideHeading) continue;
        std::string text = record.*col.field;
        // The length text is padded on the right to 3 characters.
        if (col.field == &EventRecord::length) PadRight(text, 3);
        row->setText(column++, toDisplay(text));
    }
    addToTotal(glbTotalEventMinutes, lengthMinutes(record.length));
    addToTotal(glbResultCount, 1);
    return row;
}

}  // namespace daybrook

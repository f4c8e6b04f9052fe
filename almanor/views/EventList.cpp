#include "almanor/views/EventList.h"

#include <QListWidget>
#include <QTreeWidget>

#include "almanor/views/DiaryMainWindow.h"
#include "almanor/views/DisplaySettings.h"
#include "almanor/views/ListColumns.h"
#include "almanor/views/PCUsageList.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "platform/Clock.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

void setIconKey(QTreeWidgetItem* row, int column, const char* key)
{
    row->setIcon(column, imageListIcon(key));
    row->setData(column, ImageKeyRole, QString::fromLatin1(key));
}

QTreeWidgetItem* listRow(const EventRecord& record, const EventRecord& headings, int lastSubItem,
                         const QDateTime& now)
{
    auto* row = new QTreeWidgetItem;
    row->setData(0, ListItemTagRole, toDisplay(record.id));

    int column = 1;
    for (const ListColumn& col : ListColumns) {
        if (headings.*col.field == HideHeading) continue;
        const std::string& text = record.*col.field;
        // Shown, not stored: the record keeps its empty Reference, so that
        // a later save does not write what was only displayed.
        if (col.field == &EventRecord::Reference && text.empty())
            row->setText(column, QStringLiteral("general"));
        else
            row->setText(column, toDisplay(text));
        ++column;
    }

    const std::int16_t state = reminderStateAt(record, now);
    if (state != 0)
        setIconKey(row, 0, "reminder");
    else
        row->setText(0, QStringLiteral(" "));

    // With every field hidden there is no sub-item to mark.
    if (lastSubItem < 1) return row;
    if (!IsPCFile(record))
        setIconKey(row, lastSubItem, "general");
    else if (record.Reference == "Edit" || record.Action == "Edit")
        setIconKey(row, lastSubItem, "save");
    else
        setIconKey(row, lastSubItem, "open");
    const QColor colours[4] = {Qt::black, QColor(255, 0, 0), QColor(0, 0, 255), Qt::black};
    row->setForeground(lastSubItem, colours[state]);
    return row;
}

}  // namespace

void DisplayEventsInList(DiaryMainWindow& window, QTreeWidget* listView, const QDate& startDate,
                         std::int16_t numDays, const EventRecord& headings)
{
    glbShownEventCount = 0;
    glbTotalEventMinutes = 0;
    glbShownUsageCount = 0;
    glbTotalUsageMinutes = 0;
    const std::string start = FormatDate(startDate, "yyyymmdd");
    const std::string end = FormatDate(startDate.addDays(numDays - 1), "yyyymmdd");
    if (!listView) return;

    listView->hide();
    listView->clear();
    const int lastSubItem = listView->columnCount() - 1;

    QListWidget* usageList = window.lstFiles();
    const bool oneDay = glbNumDaysToDisplay == 1;
    if (usageList) setListTag(usageList, oneDay ? "TimeDetails" : "DateTimeDetails");

    // Rows are made apart from the list and added in one go; every reminder
    // is judged against the same moment.
    QList<QTreeWidgetItem*> rows;
    const QDateTime now = clockNow();
    for (const EventRecord& record : glbDiaryEvents) {
        if (oneDay && record.DateEvent != start) continue;
        if (record.DateEvent < start || record.DateEvent > end) continue;
        if (!glbFileAccessInAppointments && IsPCFile(record)) {
            ++glbShownUsageCount;
            addToTotal(glbTotalUsageMinutes, lengthMinutes(record.length));
            if (!usageList) continue;
            if (oneDay)
                addFileListLine(usageList, record.TimeEvent + " " + record.details);
            else
                addFileListLine(usageList,
                                record.DateEvent + " " + record.TimeEvent + " " + record.details);
            continue;
        }
        ++glbShownEventCount;
        addToTotal(glbTotalEventMinutes, lengthMinutes(record.length));
        rows.append(listRow(record, headings, lastSubItem, now));
    }
    listView->addTopLevelItems(rows);
    listView->show();
}

std::int16_t GetReminderState(const EventRecord& record)
{
    return reminderStateAt(record, clockNow());
}

std::int16_t reminderStateAt(const EventRecord& record, const QDateTime& now)
{
    if (Val(trim(record.DateRemind)) == 0 || Val(trim(record.TimeRemind)) == 0) return 0;
    const std::string today = FormatDate(now.date(), "yyyymmdd");
    const std::string time =
        FormatTimeHHMM(std::int16_t(now.time().hour()), std::int16_t(now.time().minute()));
    if (record.DateRemind == today) return time <= record.TimeRemind ? 1 : 3;
    return record.DateRemind > today ? 2 : 3;
}

}  // namespace daybrook

#include "almanor/views/EventList.h"

#include <QListWidget>
#include <QTreeWidget>
#include <string>
#include <unordered_map>
#include <vector>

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

// What every row of one fill shares: the columns shown, and the reminder
// moment as texts. The moment is worked out once: each reading of a local
// time asks the system for the time zone again.
struct ListFill {
    std::vector<const std::string EventRecord::*> shown;
    std::string today;
    std::string time;
    QIcon reminderIcon, generalIcon, saveIcon, openIcon;
    // Short texts repeat from row to row (dates, times, lengths): each is
    // made once and shared by the rows that show it.
    std::unordered_map<std::string, QString> shortTexts;
};

ListFill listFill(const EventRecord& headings, const QDateTime& now)
{
    ListFill fill;
    for (const ListColumn& col : ListColumns)
        if (headings.*col.field != HideHeading) fill.shown.push_back(col.field);
    fill.today = FormatDate(now.date(), "yyyymmdd");
    const QTime at = now.time();
    fill.time = FormatTimeHHMM(std::int16_t(at.hour()), std::int16_t(at.minute()));
    fill.reminderIcon = imageListIcon("reminder");
    fill.generalIcon = imageListIcon("general");
    fill.saveIcon = imageListIcon("save");
    fill.openIcon = imageListIcon("open");
    return fill;
}

std::int16_t reminderState(const EventRecord& record, const std::string& today,
                           const std::string& time)
{
    if (Val(trim(record.DateRemind)) == 0 || Val(trim(record.TimeRemind)) == 0) return 0;
    if (record.DateRemind == today) return time <= record.TimeRemind ? 1 : 3;
    return record.DateRemind > today ? 2 : 3;
}

// Most fields are plain ASCII, which needs no check for UTF-8.
QString displayText(const std::string& bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return toDisplay(bytes);
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

QString cellText(ListFill& fill, const std::string& bytes)
{
    constexpr std::size_t ShortText = 15;
    if (bytes.size() > ShortText) return displayText(bytes);
    auto [it, added] = fill.shortTexts.try_emplace(bytes);
    if (added) it->second = displayText(bytes);
    return it->second;
}

void setIconKey(QTreeWidgetItem* row, int column, const QIcon& icon, const QString& key)
{
    row->setIcon(column, icon);
    row->setData(column, ImageKeyRole, key);
}

QTreeWidgetItem* listRow(const EventRecord& record, ListFill& fill, int lastSubItem)
{
    static const QString reminderKey = QStringLiteral("reminder");
    static const QString generalKey = QStringLiteral("general");
    static const QString saveKey = QStringLiteral("save");
    static const QString openKey = QStringLiteral("open");
    static const QBrush colours[4] = {QBrush(Qt::black), QBrush(QColor(255, 0, 0)),
                                      QBrush(QColor(0, 0, 255)), QBrush(Qt::black)};

    auto* row = new QTreeWidgetItem;
    // The last column first: the row then makes room for all its columns
    // once, rather than growing by one column at a time.
    if (lastSubItem > 0) row->setText(lastSubItem, QString());
    row->setData(0, ListItemTagRole, displayText(record.id));

    int column = 1;
    for (const auto field : fill.shown) {
        const std::string& text = record.*field;
        // Shown, not stored: the record keeps its empty Reference, so that
        // a later save does not write what was only displayed.
        if (field == &EventRecord::Reference && text.empty())
            row->setText(column, generalKey);
        else
            row->setText(column, cellText(fill, text));
        ++column;
    }

    const std::int16_t state = reminderState(record, fill.today, fill.time);
    if (state != 0)
        setIconKey(row, 0, fill.reminderIcon, reminderKey);
    else
        row->setText(0, QStringLiteral(" "));

    // With every field hidden there is no sub-item to mark.
    if (lastSubItem < 1) return row;
    if (!IsPCFile(record))
        setIconKey(row, lastSubItem, fill.generalIcon, generalKey);
    else if (record.Reference == "Edit" || record.Action == "Edit")
        setIconKey(row, lastSubItem, fill.saveIcon, saveKey);
    else
        setIconKey(row, lastSubItem, fill.openIcon, openKey);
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

    // The list is filled while hidden and without drawing; the last month's
    // rows go in one step.
    listView->hide();
    listView->setUpdatesEnabled(false);
    listView->clear();
    const int lastSubItem = listView->columnCount() - 1;

    QListWidget* usageList = window.lstFiles();
    const bool oneDay = glbNumDaysToDisplay == 1;
    if (usageList) setListTag(usageList, oneDay ? "TimeDetails" : "DateTimeDetails");

    // Rows are made apart from the list and added in one go; every reminder
    // is judged against the same moment. Usage lines are gathered and go
    // into their list in one go too, sorted once.
    QList<QTreeWidgetItem*> rows;
    rows.reserve(qsizetype(glbDiaryEvents.size()));
    std::vector<std::string> usageLines;
    ListFill fill = listFill(headings, clockNow());
    for (const EventRecord& record : glbDiaryEvents) {
        if (oneDay && record.DateEvent != start) continue;
        if (record.DateEvent < start || record.DateEvent > end) continue;
        if (!glbFileAccessInAppointments && IsPCFile(record)) {
            ++glbShownUsageCount;
            addToTotal(glbTotalUsageMinutes, lengthMinutes(record.length));
            if (!usageList) continue;
            if (oneDay)
                usageLines.push_back(record.TimeEvent + " " + record.details);
            else
                usageLines.push_back(record.DateEvent + " " + record.TimeEvent + " " +
                                     record.details);
            continue;
        }
        ++glbShownEventCount;
        addToTotal(glbTotalEventMinutes, lengthMinutes(record.length));
        rows.append(listRow(record, fill, lastSubItem));
    }
    if (usageList) addFileListLines(usageList, usageLines);
    listView->addTopLevelItems(rows);
    listView->setUpdatesEnabled(true);
    listView->show();
}

std::int16_t GetReminderState(const EventRecord& record)
{
    return reminderStateAt(record, clockNow());
}

std::int16_t reminderStateAt(const EventRecord& record, const QDateTime& now)
{
    if (Val(trim(record.DateRemind)) == 0 || Val(trim(record.TimeRemind)) == 0) return 0;
    const QTime at = now.time();
    return reminderState(record, FormatDate(now.date(), "yyyymmdd"),
                         FormatTimeHHMM(std::int16_t(at.hour()), std::int16_t(at.minute())));
}

}  // namespace daybrook

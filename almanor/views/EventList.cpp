#include "almanor/views/EventList.h"

#include <QBrush>
#include <QIcon>
#include <QListWidget>
#include <QTreeWidget>
#include <algorithm>
#include <memory>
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
// The icons a fill shows, shared by its rows.
struct ListIcons {
    QIcon reminder;
    QIcon kinds[3];  // general, file saved, file opened
};

struct ListFill {
    std::vector<const std::string EventRecord::*> shown;
    std::string today;
    std::string time;
    std::shared_ptr<const ListIcons> icons;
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
    fill.icons = std::make_shared<const ListIcons>(
        ListIcons{imageListIcon("reminder"),
                  {imageListIcon("general"), imageListIcon("save"), imageListIcon("open")}});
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

// A row of the event list. What a fill gives each of its columns (texts, the
// tag, icons and their keys, the colour) is kept here in one piece and
// handed out by data(): set column by column, a row of ten columns costs as
// many variants and role lists, made on every fill and freed on the next.
// What is set on the row later (setText and the like) is kept by the item
// as usual and comes first.
class EventRow : public QTreeWidgetItem {
public:
    EventRow(std::shared_ptr<const ListIcons> icons, int lastSubItem)
        : icons_(std::move(icons)), texts_(std::size_t(std::max(lastSubItem, 0) + 1))
    {
    }

    QVariant data(int column, int role) const override
    {
        QVariant set = QTreeWidgetItem::data(column, role);
        if (set.isValid() || column < 0 || column >= int(texts_.size())) return set;
        const bool last = column + 1 == int(texts_.size()) && column > 0;
        switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                return texts_[std::size_t(column)];
            case ListItemTagRole:
                return column == 0 ? QVariant(tag_) : QVariant();
            case Qt::DecorationRole:
                if (column == 0) return state_ != 0 ? QVariant(icons_->reminder) : QVariant();
                return last ? QVariant(icons_->kinds[kind_]) : QVariant();
            case ImageKeyRole:
                if (column == 0) return state_ != 0 ? QVariant(ReminderKey) : QVariant();
                return last ? QVariant(KindKeys[kind_]) : QVariant();
            case Qt::ForegroundRole:
                return last ? QVariant(StateColours[state_]) : QVariant();
            default:
                return QVariant();
        }
    }

    std::vector<QString>& texts() { return texts_; }
    QString tag_;
    std::int16_t state_ = 0;  // of the reminder: 0 none, 1 today, 2 later, 3 past
    int kind_ = 0;            // 0 general, 1 file saved, 2 file opened

    static inline const QString ReminderKey = QStringLiteral("reminder");
    static inline const QString KindKeys[3] = {QStringLiteral("general"), QStringLiteral("save"),
                                               QStringLiteral("open")};
    static inline const QBrush StateColours[4] = {QBrush(Qt::black), QBrush(QColor(255, 0, 0)),
                                                  QBrush(QColor(0, 0, 255)), QBrush(Qt::black)};

private:
    std::shared_ptr<const ListIcons> icons_;
    std::vector<QString> texts_;
};

QTreeWidgetItem* listRow(const EventRecord& record, ListFill& fill, int lastSubItem)
{
    auto* row = new EventRow(fill.icons, lastSubItem);
    std::vector<QString>& texts = row->texts();
    row->tag_ = displayText(record.id);

    int column = 1;
    for (const auto field : fill.shown) {
        const std::string& text = record.*field;
        // Shown, not stored: the record keeps its empty Reference, so that
        // a later save does not write what was only displayed.
        if (field == &EventRecord::Reference && text.empty())
            texts[std::size_t(column)] = EventRow::KindKeys[0];
        else
            texts[std::size_t(column)] = cellText(fill, text);
        ++column;
    }

    row->state_ = reminderState(record, fill.today, fill.time);
    if (row->state_ == 0) texts[0] = QStringLiteral(" ");

    // With every field hidden there is no sub-item to mark.
    if (lastSubItem < 1) return row;
    if (!IsPCFile(record))
        row->kind_ = 0;
    else if (record.Reference == "Edit" || record.Action == "Edit")
        row->kind_ = 1;
    else
        row->kind_ = 2;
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
    // Every row is one line in the list's font, its icons of one size: the
    // view need not ask each row shown for its height.
    listView->setUniformRowHeights(true);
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
        // The PC-usage list takes what it takes beside the grid: switching
        // views leaves it as it is.
        if (takeForUsageList(record, glbFileAccessInAppointments,
                             usageList ? &usageLines : nullptr))
            continue;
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

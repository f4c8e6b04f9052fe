/*
 * Keeps the running totals for the period on show and decides which diary events go to the
 * PC-usage list. It stores each list line with its exact bytes, reads lines back in the layout
 * named by the list's Tag, and maps them to event indexes. It can also fold the list into one
 * total per text and write the status texts. takeForUsageList adds to the usage counters that
 * ShowPeriodStatus later turns into captions.
 */
#include "almanor/views/PCUsageList.h"

#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "almanor/views/DayFilter.h"
#include "almanor/views/DiaryMainWindow.h"
#include "almanor/views/DisplaySettings.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/StatusPanelBar.h"
#include "almanor/views/modTasks.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "platform/Wait.h"

namespace daybrook {

// Read by ShowPeriodStatus; takeForUsageList adds only to the two usage totals.
std::int64_t glbShownEventCount = 0;
std::int64_t glbTotalEventMinutes = 0;
std::int64_t glbShownUsageCount = 0;
std::int64_t glbTotalUsageMinutes = 0;
std::int64_t gintTaskMinutes = 0;

namespace {

const char* const TagProperty = "Tag";
// Item data role holding a line's raw bytes, which fileListLine prefers over the shown text.
constexpr int LineBytesRole = 0x0100;  // Qt::UserRole

// Characters from a 1-based position, as many as there are.
std::string mid(const std::string& s, std::size_t start, std::size_t count = std::string::npos)
{
    // A start of 0 wraps start - 1 to the largest size_t, so it gives an empty string like any
    // start past the end; mid("hhmm text", 1, 4) is "hhmm" and mid("hhmm text", 6) is "text".
    return start - 1 < s.size() ? s.substr(start - 1, count) : std::string();
}

}  // namespace

std::int64_t lengthMinutes(const std::string& length)
{
    // Val takes the text's leading number, and roundHalfEven turns a fraction into whole minutes.
    return roundHalfEven(Val(length));
}

void addToTotal(std::int64_t& total, std::int64_t amount)
{
    std::int64_t sum;
    // On overflow the sum is dropped and total keeps its old value.
    if (!__builtin_add_overflow(total, amount, &sum)) total = sum;
}

bool isFileEvent(const EventRecord& record)
{
    return isUsageReference(record.Reference) || record.Action == "Usage";
}

bool takeForUsageList(const EventRecord& e, bool fileAccessAmongAppointments,
                      std::vector<std::string>* lines)
{
    // False means the caller shows the record as an appointment.
    if (fileAccessAmongAppointments || !isFileEvent(e)) return false;
    // These records are dropped silently: returning true keeps them out of the appointments
    // without counting them or giving them a line.
    if ((e.Action == "Usage" && glbDisplayFileEvents == 2) ||
        (e.Action == "PCFile" && glbDisplayFileEvents == 1))
        return true;
    // The url replaces the details only for a non-"Usage" record with a url, in mode 2.
    const bool fileName = e.Action != "Usage" && !e.url.empty() && glbDisplayFileEvents == 2;
    const std::string& text = fileName ? e.url : e.details;
    // Counted before the lines check, so a call with no lines vector still adds to the totals.
    ++glbShownUsageCount;
    addToTotal(glbTotalUsageMinutes, lengthMinutes(e.length));
    if (!lines) return true;
    // The layout must match the list's Tag, "TimeDetails" or "DateTimeDetails", or
    // DecodeFileListLine cannot read the line back.
    if (glbNumDaysToDisplay == 1)
        lines->push_back(e.TimeEvent + " " + text);
    else
        lines->push_back(e.DateEvent + " " + e.TimeEvent + " " + text);
    return true;
}

std::string listTag(const QListWidget* list)
{
    return list->property(TagProperty).toString().toStdString();
}

void setListTag(QListWidget* list, const std::string& tag)
{
    list->setProperty(TagProperty, QString::fromStdString(tag));
}

void addFileListLine(QListWidget* list, const std::string& line)
{
    // The shown text goes through toDisplay, while the original bytes ride along under
    // LineBytesRole.
    auto* item = new QListWidgetItem(toDisplay(line));
    item->setData(LineBytesRole, QByteArray(line.data(), qsizetype(line.size())));
    list->addItem(item);
}

void addFileListLines(QListWidget* list, const std::vector<std::string>& lines)
{
    if (lines.empty()) return;
    std::vector<std::pair<QString, const std::string*>> shown;
    shown.reserve(lines.size());
    // The pointers stay valid because lines is not changed while this function runs.
    for (const std::string& line : lines) shown.emplace_back(toDisplay(line), &line);
    const bool sorted = list->isSortingEnabled();
    if (sorted) {
        // The order the list sorts by: the shown texts, compared as the
        // list compares them, merged with the lines it already holds.
        std::stable_sort(shown.begin(), shown.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // Sorting is off during the inserts, so each addItem does not re-sort, and updates are off
        // to avoid a repaint per item.
        list->setSortingEnabled(false);
    }
    const bool updates = list->updatesEnabled();
    list->setUpdatesEnabled(false);
    for (auto& [text, line] : shown) {
        auto* item = new QListWidgetItem(std::move(text));
        item->setData(LineBytesRole, QByteArray(line->data(), qsizetype(line->size())));
        list->addItem(item);
    }
    list->setUpdatesEnabled(updates);
    if (sorted) {
        list->setSortingEnabled(true);
        // Lines already in the list before these: one sort puts them all in
        // place.
        if (list->count() > static_cast<int>(shown.size())) list->sortItems();
    }
}

std::string fileListLine(const QListWidget* list, int index)
{
    const QListWidgetItem* item = list->item(index);
    if (!item) return {};
    const QVariant bytes = item->data(LineBytesRole);
    // Items added without bytes fall back to their shown text, converted by fromTyped.
    if (bytes.isValid()) {
        const QByteArray b = bytes.toByteArray();
        return std::string(b.constData(), std::size_t(b.size()));
    }
    return fromTyped(item->text());
}

std::int32_t DecodeFileListLine(MonthView* calendar, QListWidget* list, int index)
{
    // A null list or an out-of-range index gives -1 before any parsing.
    if (!list || index < 0 || index >= list->count()) return -1;
    const std::string line = fileListLine(list, index);
    const std::string tag = listTag(list);
    QDate date;
    std::string time;
    std::string text;
    if (tag == "DateTimeDetails") {
        // "yyyymmdd hhmm text": the date in characters 1–8, the time in 10–13, the text from 15
        // on.
        date = ParseDateText(mid(line, 1, 8));
        time = mid(line, 10, 4);
        text = mid(line, 15);
    } else if (tag == "TimeDetails") {
        // With no calendar the date stays a null QDate.
        if (calendar) date = calendar->Value();
        time = mid(line, 1, 4);
        text = mid(line, 6);
    } else {
        // An unknown or empty Tag cannot be parsed.
        return -1;
    }
    return FindEvent(date, time, text);
}

void SummarisePCUsage(QListWidget* list, DiaryMainWindow& window)
{
    std::vector<std::pair<std::string, std::int64_t>> table;
    std::int64_t total = 0;
    const std::string tag = listTag(list);
    // Where the text starts under each layout; any other tag uses 6, but such lines then fail to
    // decode and are skipped.
    const std::size_t start = tag == "DateTimeDetails" ? 15 : 6;
    for (int i = 0; i < list->count(); ++i) {
        const std::string line = fileListLine(list, i);
        // The file-usage collector ends its file events with "(<size> bytes)":
        // those are files, not usage, and stay out of the summary.
        if (line.find("ytes)") != std::string::npos || line.empty()) continue;
        const std::int32_t index = DecodeFileListLine(window.MonthView1(), list, i);
        if (index < 0) {
            // One message per line that cannot be matched to an event; the line is left out of the
            // totals.
            thePrompt().messageBox("Cant summarise usage", PromptButtons::OK, PromptIcon::None, "");
            continue;
        }
        const std::string text = mid(line, start);
        const std::int64_t minutes = lengthMinutes(glbDiaryEvents[std::size_t(index)].length);
        total += minutes;
        // A text joins the first entry that starts with it: with "abc" held, "ab" adds to it,
        // while "abcd" opens a new entry.
        auto entry = std::find_if(table.begin(), table.end(),
                                  [&](const auto& e) { return e.first.starts_with(text); });
        if (entry != table.end())
            entry->second += minutes;
        else
            table.emplace_back(text, minutes);
    }

    // The Tag stays as it was, though the new lines no longer follow its layout.
    list->clear();
    for (const auto& [text, minutes] : table)
        addFileListLine(list, trim(text) + "   - " + std::to_string(minutes) + " minutes ");
    if (QLabel* label = window.Label1())
        setCaption(label, " PC Summary - " + trim(durationText(total)) + " using PC ");
}

void ShowPeriodStatus(DiaryMainWindow& window, StatusPanelBar* status, const QDate& date)
{
    // Window events run, but no click or key: the redisplay around it is not
    // done yet.
    processEventsWithoutInput();
    const std::string events = durationText(glbTotalEventMinutes);
    const std::string usage = durationText(glbTotalUsageMinutes);

    std::string period;
    // Only 1, 7 or more than 10 days give a period text; any other count leaves both status panels
    // as they were.
    if (glbNumDaysToDisplay == 1)
        period = "Viewing " + FormatDate(date, "d-MMM-yy") + " ";
    else if (glbNumDaysToDisplay == 7)
        period = "Viewing Week beginning " + FormatDate(date, "d-MMM-yy");
    else if (glbNumDaysToDisplay > 10)
        period = "Viewing " + FormatDate(date, "MMMM-yyyy");
    if (status && !period.empty()) {
        status->setPanelText(1, period);
        status->setPanelText(2, events + " spent on " + Str(glbShownEventCount) + " events  ");
    }

    if (QLabel* label = window.Label1())
        setCaption(label, " PC Usage - " + trim(usage) + " on " +
                              std::to_string(glbShownUsageCount) + " logged events");
    if (QLabel* label = window.Label2()) {
        const QTreeWidget* tasksList = window.lstTasks();
        // Rows are the list's top-level items; with no list, 0 rows and the last stored task
        // total.
        const std::int64_t rows = tasksList ? tasksList->topLevelItemCount() : 0;
        // The total is that of the tasks listed now: a task added, changed or
        // deleted since the list was loaded counts as the list shows it.
        if (tasksList) gintTaskMinutes = TaskListMinutes(tasksList);
        const std::string tasks = durationText(gintTaskMinutes);
        setCaption(label, " Tasks - " + Str(rows) + "  [approx: " + trim(tasks) + " ]");
    }
}

}  // namespace daybrook

#include "diary_store/MonthMerge.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "diary_store/DiaryStoreState.h"
#include "diary_store/StoreText.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modLog.h"

namespace daybrook {

namespace {

// How many copies of a line a save keeps, from the copies this program knew
// (known), the file holds now (now) and the array holds (ours): a side that
// left the line alone takes the other's count; when both added or both
// removed copies they are taken to be the same change.
int mergedCount(int known, int now, int ours)
{
    if (ours == known) return now;
    if (now == known) return ours;
    if (now > known && ours > known) return std::max(now, ours);
    if (now < known && ours < known) return std::min(now, ours);
    return std::max(0, now + ours - known);
}

std::string_view idOfLine(std::string_view line)
{
    return line.substr(0, line.find(RecordSeparator));
}

// A line of more fields than a record has that is not a run of whole
// records shows as the one event its first fields make. While that event
// stays as it was loaded, the save wants the line as the file held it, so
// the fields past the record's are not lost; an edit or a delete of the
// event acts on the whole line.
void keepLongLinesAsKnown(std::vector<WantedLine>& wanted, const std::string& known)
{
    std::unordered_map<std::string, std::vector<std::string_view>> linesShownAs;
    const std::string separator(1, RecordSeparator);
    forEachLine(known, [&](std::string_view line) {
        if (line.size() <= RecordFieldCount || separatorCount(line) <= RecordFieldCount ||
            isJoinedRecordsLine(line))
            return;
        EventRecord shown;
        ParseRecordLine(line, shown);
        if (isBlankRecord(shown)) return;
        linesShownAs[FormatRecordLine(shown, separator, "")].push_back(line);
    });
    if (linesShownAs.empty()) return;
    for (WantedLine& w : wanted) {
        auto it = linesShownAs.find(w.line);
        if (it == linesShownAs.end() || it->second.empty()) continue;
        w.line = std::string(it->second.back());
        it->second.pop_back();
    }
}

}  // namespace

std::vector<std::string> mergeWithFile(std::vector<WantedLine>& wanted, const std::string* known,
                                       const std::string& current, const std::string& file,
                                       bool newIds)
{
    struct Counts {
        int known = 0, now = 0, ours = 0, keep = 0;
    };
    if (known) keepLongLinesAsKnown(wanted, *known);
    std::unordered_map<std::string_view, Counts> counts;
    counts.reserve(wanted.size() * 2 + 16);
    // Lines of joined records count as the records they hold, as a load
    // reads them.
    auto eachLine = [](std::string_view bytes, auto&& f) {
        forEachRecordLine(bytes, [&f](std::string_view line) {
            if (!isBlankText(line)) f(line);
        });
    };
    if (known) eachLine(*known, [&](std::string_view line) { ++counts[line].known; });
    eachLine(current, [&](std::string_view line) { ++counts[line].now; });
    for (const WantedLine& w : wanted) ++counts[w.line].ours;
    // A line that is not a whole record was never loaded as an event (a
    // record a crash cut short): it stays as the file holds it.
    for (auto& [line, c] : counts)
        c.keep = holdsWholeRecord(line) ? mergedCount(c.known, c.now, c.ours) : c.now;

    std::vector<std::string> out;
    out.reserve(wanted.size() + 16);
    std::vector<std::pair<std::size_t, std::size_t>> newOfOurs;  // wanted index, out index
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        Counts& c = counts[wanted[k].line];
        if (c.keep <= 0) continue;
        --c.keep;
        if (c.ours > c.known && c.now <= c.known) newOfOurs.emplace_back(k, out.size());
        out.push_back(wanted[k].line);
    }
    std::unordered_set<std::string> othersIds;
    eachLine(current, [&](std::string_view line) {
        Counts& c = counts[line];
        if (c.keep <= 0) return;
        --c.keep;
        out.emplace_back(line);
        othersIds.emplace(idOfLine(line));
    });
    if (!newIds || othersIds.empty() || newOfOurs.empty()) return out;

    std::unordered_set<std::string> knownIds;
    if (known) eachLine(*known, [&](std::string_view line) { knownIds.emplace(idOfLine(line)); });
    std::string content;  // every identifier in use, for the next free one
    for (std::size_t k = 0; k < newOfOurs.size(); ++k) {
        auto [w, o] = newOfOurs[k];
        const std::string id(idOfLine(wanted[w].line));
        if (id.empty() || !othersIds.count(id)) continue;
        EventRecord& record = glbDiaryEvents[wanted[w].record];
        QDate date;
        if (!parseRecordDate(record.DateEvent, date)) continue;
        if (content.empty()) {
            content = current;
            for (const std::string& line : out) content += "\n" + line;
        }
        const std::string fresh = uniqueIDInText(content, file, date);
        if (fresh.empty()) continue;
        // An identifier this program knew names an event that both it and
        // another program changed: the file's version keeps it, ours is
        // filed beside it as an event of its own, so neither is lost and no
        // identifier stands twice.
        WriteLog("SaveDiaryArray - ID " + id +
                     (knownIds.count(id) ? " was changed by another program meanwhile - "
                                         : " was taken by another program meanwhile - ") +
                     record.details + " saved as " + fresh,
                 0);
        record.id = fresh;
        wanted[w].line = fresh + wanted[w].line.substr(id.size());
        out[o] = wanted[w].line;
        content += "\n" + out[o];
    }
    return out;
}

std::string joinLines(const std::vector<std::string>& lines, const std::string& lead)
{
    std::size_t size = lead.size();
    for (const std::string& line : lines) size += line.size() + 2;
    std::string bytes;
    bytes.reserve(size);
    bytes += lead;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += CRLF;
    }
    return bytes;
}

std::string knownText(const std::vector<WantedLine>& wanted)
{
    std::string text;
    for (const WantedLine& w : wanted) text += w.line + "\n";
    return text;
}

const std::string* knownLinesOf(const std::string& file)
{
    auto it = diaryStore().knownLines.find(file);
    return it == diaryStore().knownLines.end() ? nullptr : &it->second;
}

}  // namespace daybrook

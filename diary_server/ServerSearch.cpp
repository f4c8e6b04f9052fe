// Searches over the stored diaries: the request's text looked for in the
// bytes of each stored month, without splitting them into lines or fields.
#include <cctype>
#include <cstring>

#include "diary_server/DiaryServer.h"
#include "diary_server/ServerFiles.h"
#include "diary_server/ServerText.h"
#include "platform/Files.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace server {

RecordSearch::RecordSearch(const SearchRequest& request)
    : dateStart_(request.dateStart), dateEnd_(request.dateEnd), needle_(toLower(request.detail))
{
    for (int b = 0; b < 256; ++b) fold_[b] = static_cast<std::uint8_t>(std::tolower(b));
    // A skip table over folded bytes: a window whose last byte cannot end
    // the text moves on by as much as the text allows.
    const std::size_t m = needle_.size();
    shift_.fill(static_cast<std::uint32_t>(m == 0 ? 1 : m));
    for (int b = 0; b < 256; ++b)
        for (std::size_t i = 0; i + 1 < m; ++i)
            if (fold_[b] == static_cast<std::uint8_t>(needle_[i]))
                shift_[b] = static_cast<std::uint32_t>(m - 1 - i);
}

std::size_t RecordSearch::findText(std::string_view text, std::size_t from) const
{
    const std::size_t m = needle_.size();
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const auto* n = reinterpret_cast<const unsigned char*>(needle_.data());
    std::size_t pos = from;
    while (pos + m <= text.size()) {
        const unsigned char last = t[pos + m - 1];
        if (fold_[last] == n[m - 1]) {
            std::size_t j = m - 1;
            while (j > 0 && fold_[t[pos + j - 1]] == n[j - 1]) --j;
            if (j == 0) return pos;
        }
        pos += shift_[last];
    }
    return std::string_view::npos;
}

bool RecordSearch::holdsText(std::string_view text) const
{
    return findText(text, 0) != std::string_view::npos;
}

bool RecordSearch::lineMatches(std::string_view line) const
{
    if (line.empty() || line.back() != FieldSep) return false;
    // The date is the second field: two separators from the start.
    const char* data = line.data();
    const auto* first = static_cast<const char*>(std::memchr(data, FieldSep, line.size()));
    const std::size_t dateAt = static_cast<std::size_t>(first - data) + 1;
    const auto* second =
        static_cast<const char*>(std::memchr(data + dateAt, FieldSep, line.size() - dateAt));
    if (second == nullptr) return false;
    const std::string_view date(data + dateAt, static_cast<std::size_t>(second - data) - dateAt);
    if (date < dateStart_) return false;
    if (!dateEnd_.empty() && date > dateEnd_) return false;

    // Only now the fields: exactly 15, each followed by the separator.
    std::size_t starts[RecordFieldCount + 1];
    std::size_t count = 0;
    std::size_t pos = 0;
    starts[0] = 0;
    while (pos < line.size()) {
        const auto* sep =
            static_cast<const char*>(std::memchr(data + pos, FieldSep, line.size() - pos));
        if (sep == nullptr || count == RecordFieldCount) return false;
        pos = static_cast<std::size_t>(sep - data) + 1;
        starts[++count] = pos;
    }
    if (count != RecordFieldCount) return false;
    if (needle_.empty()) return true;
    auto field = [&](std::size_t f) {
        return line.substr(starts[f], starts[f + 1] - 1 - starts[f]);
    };
    return holdsText(field(FieldDetails)) || holdsText(field(FieldReference)) ||
           holdsText(field(FieldAction)) || holdsText(field(FieldActionToPerform));
}

std::size_t RecordSearch::appendMatches(std::string_view bytes, std::string& out) const
{
    std::size_t found = 0;
    auto take = [&](std::size_t start, std::size_t end) {
        std::size_t stop = end;
        if (stop > start && bytes[stop - 1] == '\r') --stop;
        const std::string_view line = bytes.substr(start, stop - start);
        if (!lineMatches(line)) return;
        out.append(line);
        out += CRLF;
        ++found;
    };
    auto endOf = [&](std::size_t from) {
        const std::size_t end = bytes.find('\n', from);
        return end == std::string_view::npos ? bytes.size() : end;
    };
    std::size_t pos = 0;
    if (needle_.empty()) {
        while (pos < bytes.size()) {
            const std::size_t end = endOf(pos);
            take(pos, end);
            pos = end + 1;
        }
        return found;
    }
    // Only lines that hold the text somewhere are looked at.
    while (pos < bytes.size()) {
        const std::size_t hit = findText(bytes, pos);
        if (hit == std::string_view::npos) break;
        const std::size_t lineEnd = bytes.rfind('\n', hit);
        const std::size_t start =
            lineEnd == std::string_view::npos || lineEnd < pos ? pos : lineEnd + 1;
        const std::size_t end = endOf(hit);
        take(start, end);
        pos = end + 1;
    }
    return found;
}

}  // namespace server

using namespace server;

DiaryServer::Outcome DiaryServer::answerSearch(const std::string& user, const std::string& bytes)
{
    std::string results;
    const auto request = parseSearchRequest(splitLines(bytes));
    if (!request) {
        // An empty answer at once rather than a client left waiting.
        log(user + ": search request without [search], answered empty");
    } else if (request->users.size() > MaxNamedUsers) {
        log(user + ": search request naming " + std::to_string(request->users.size()) +
            " users refused (at most " + std::to_string(MaxNamedUsers) + "), answered empty");
    } else {
        const RecordSearch search(*request);
        std::vector<std::string> unknown;
        std::string found;
        for (const std::string& name : request->users) {
            const std::string who = resolveUser(name);
            if (who.empty()) {
                unknown.push_back(name);
                continue;
            }
            const std::string folder = joinPath(joinPath(storeFolder(), "diaries"), who);
            found.clear();
            std::size_t count = 0;
            for (const std::string& file : listFolder(folder)) {
                const CappedRead stored = readFileCapped(joinPath(folder, file), MonthFileCap);
                if (!stored.ok()) {
                    log(user + ": search skipped the stored " + who + "/" + file +
                        ": it cannot be read");
                    continue;
                }
                count += search.appendMatches(stored.bytes, found);
            }
            results += resultsHeader(who, count);
            results += CRLF;
            results += found;
        }
        if (!unknown.empty()) log(unknownUsersNote(user + ": search", unknown));
    }
    // The asker stops waiting after its time-out and asks again itself: an
    // answer that cannot be written is not kept for a later poll, and it
    // need not outlast a crash.
    const std::string folder = userFolder(user);
    if (writeInFolder(joinPath(folder, "RESULTS.TXT"), results, Durability::Disposable) &&
        writeInFolder(joinPath(folder, "RESULTS.TXT.OK"), "done\r\n", Durability::Disposable))
        log(user + ": search answered");
    return Outcome::Done;
}

}  // namespace daybrook

// Searches over the stored diaries: the request's text looked for in the
// bytes of each stored month, without splitting them into lines or fields.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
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
}

namespace {

// Sixteen bytes at a time; the compiler makes plain vector instructions of it.
using Bytes16 = unsigned char __attribute__((vector_size(16)));

Bytes16 load16(const unsigned char* p)
{
    Bytes16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

Bytes16 splat16(unsigned char c)
{
    Bytes16 v;
    for (int i = 0; i < 16; ++i) v[i] = c;
    return v;
}

}  // namespace

std::size_t RecordSearch::findText(std::string_view text, std::size_t from) const
{
    const std::size_t m = needle_.size();
    if (m == 0) return from <= text.size() ? from : std::string_view::npos;
    if (text.size() < m) return std::string_view::npos;
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const auto* n = reinterpret_cast<const unsigned char*>(needle_.data());
    auto matchesAt = [&](std::size_t pos) {
        for (std::size_t j = 0; j < m; ++j)
            if (fold_[t[pos + j]] != n[j]) return false;
        return true;
    };
    // Candidates first: positions whose first and last bytes could be the
    // needle's, with the case bit set on both sides (a superset of the
    // bytes that fold to them); each candidate is then compared exactly.
    const Bytes16 caseBit = splat16(0x20);
    const Bytes16 first = splat16(n[0] | 0x20);
    const Bytes16 last = splat16(n[m - 1] | 0x20);
    std::size_t pos = from;
    for (; pos + m - 1 + 16 <= text.size(); pos += 16) {
        const auto hits =
            ((load16(t + pos) | caseBit) == first) & ((load16(t + pos + m - 1) | caseBit) == last);
        std::uint64_t halves[2];
        std::memcpy(halves, &hits, sizeof halves);
        if ((halves[0] | halves[1]) == 0) continue;
        for (std::size_t k = 0; k < 16; ++k)
            if (hits[k] != 0 && matchesAt(pos + k)) return pos + k;
    }
    for (; pos + m <= text.size(); ++pos)
        if (matchesAt(pos)) return pos;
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

    // Only now the shape: exactly 15 fields, each followed by the separator.
    if (static_cast<std::size_t>(std::count(line.begin(), line.end(), FieldSep)) !=
        RecordFieldCount)
        return false;
    if (needle_.empty()) return true;
    // And the fields themselves only on a line that holds the text.
    std::size_t starts[RecordFieldCount + 1];
    starts[0] = 0;
    std::size_t pos = 0;
    for (std::size_t f = 1; f <= RecordFieldCount; ++f) {
        pos = line.find(FieldSep, pos) + 1;
        starts[f] = pos;
    }
    auto field = [&](std::size_t f) {
        return line.substr(starts[f], starts[f + 1] - 1 - starts[f]);
    };
    return holdsText(field(FieldDetails)) || holdsText(field(FieldReference)) ||
           holdsText(field(FieldAction)) || holdsText(field(FieldActionToPerform));
}

// Lines are cut as every reader of a month cuts them (forEachLine): at CR LF,
// LF or a lone CR. The server keeps a matcher of its own for speed: it looks
// in four fields of a line only, and never copies a month whole.
std::size_t RecordSearch::appendMatches(std::string_view bytes, std::string& out) const
{
    std::size_t found = 0;
    auto take = [&](std::size_t start, std::size_t end) {
        const std::string_view line = bytes.substr(start, end - start);
        if (!lineMatches(line)) return;
        out.append(line);
        out += CRLF;
        ++found;
    };
    std::size_t pos = 0;
    if (needle_.empty()) {
        while (pos < bytes.size()) {
            const std::size_t end = lineBreakFrom(bytes, pos);
            take(pos, end);
            pos = afterLineBreak(bytes, end);
        }
        return found;
    }
    // Only lines that hold the text somewhere are looked at.
    while (pos < bytes.size()) {
        const std::size_t hit = findText(bytes, pos);
        if (hit == std::string_view::npos) break;
        const std::size_t end = lineBreakFrom(bytes, hit);
        take(lineStartBefore(bytes, pos, hit), end);
        pos = afterLineBreak(bytes, end);
    }
    return found;
}

namespace {

// Searches one stored month in pieces of whole lines read into one buffer
// that serves every file of a search, so the bytes pass through the cache
// once instead of being copied whole first. False when it cannot be read.
bool searchStoredMonth(const std::string& path, const RecordSearch& search, std::string& buffer,
                       std::string& out, std::size_t& count)
{
    constexpr std::size_t Piece = 256 << 10;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uint64_t>(st.st_size) > MonthFileCap) {
        ::close(fd);
        return false;
    }
    if (buffer.size() < Piece) buffer.resize(Piece);
    std::size_t kept = 0;  // an incomplete line at the start of the buffer
    std::uint64_t total = 0;
    for (;;) {
        if (kept == buffer.size()) buffer.resize(buffer.size() * 2);  // a very long line
        const ssize_t n = ::read(fd, buffer.data() + kept, buffer.size() - kept);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || (total += static_cast<std::uint64_t>(n)) > MonthFileCap) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        const std::size_t have = kept + static_cast<std::size_t>(n);
        const void* last = ::memrchr(buffer.data(), '\n', have);
        if (last == nullptr) {
            kept = have;
            continue;
        }
        const std::size_t whole =
            static_cast<std::size_t>(static_cast<const char*>(last) - buffer.data()) + 1;
        count += search.appendMatches(std::string_view(buffer.data(), whole), out);
        std::memmove(buffer.data(), buffer.data() + whole, have - whole);
        kept = have - whole;
    }
    ::close(fd);
    count += search.appendMatches(std::string_view(buffer.data(), kept), out);
    return true;
}

}  // namespace

}  // namespace server

using namespace server;

namespace {

// Search buffers keep what an ordinary answer needs; a huge one is given back.
void release(std::string& buffer)
{
    constexpr std::size_t Kept = 32 << 20;
    buffer.clear();
    if (buffer.capacity() > Kept) std::string().swap(buffer);
}

}  // namespace

DiaryServer::Outcome DiaryServer::answerSearch(const std::string& user, const std::string& bytes)
{
    std::string& results = state_.answer;
    results.clear();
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
        std::string& found = state_.foundLines;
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
                if (!searchStoredMonth(joinPath(folder, file), search, state_.readBuffer, found,
                                       count))
                    log(user + ": search skipped the stored " + who + "/" + file +
                        ": it cannot be read");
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
    release(results);
    release(state_.foundLines);
    return Outcome::Done;
}

}  // namespace daybrook

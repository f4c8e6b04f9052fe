#include "diary_store/StoreText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "diary_store/modPIM_Interface.h"

namespace daybrook {

// Reads a whole file, telling a file that cannot be opened from one that
// fails while it is read; on a read error `bytes` keeps what was read and
// `error` the system's error number.
ReadResult readWholeFile(const std::string& path, std::string& bytes, int& error)
{
    bytes.clear();
    error = 0;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return ReadResult::CantOpen;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            ::close(fd);
            return ReadResult::ReadError;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

std::string yyyymmdd(const QDate& date)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", date.year(), date.month(), date.day());
    return buf;
}

std::string monthFileName(const QDate& date)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "D%04d%02d.dat", date.year(), date.month());
    return buf;
}

std::string monthDigitsOf(const std::string& path)
{
    return path.size() >= 6 ? path.substr(path.size() - 6, 2) : std::string();
}

bool isBlankText(std::string_view text)
{
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// A record files by its date only when that is a real yyyymmdd date: any
// other text would build the name of a month file that does not exist.
bool parseRecordDate(const std::string& text, QDate& date)
{
    if (text.size() != 8 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    date = QDate(std::stoi(text.substr(0, 4)), std::stoi(text.substr(4, 2)),
                 std::stoi(text.substr(6, 2)));
    return date.isValid() && date.year() > 0;
}

// A search text as the record writer stores it, between two separators.
std::string storedField(const std::string& text)
{
    std::string field(1, RecordSeparator);
    appendRecordField(field, text, std::string(1, RecordSeparator));
    return field;
}

// The duplicate test of the appender: the three texts each stand as a whole
// field somewhere after the identifier, independently of each other.
bool lineHoldsEvent(std::string_view line, const std::string& dateField,
                    const std::string& timeField, const std::string& detailsField)
{
    return line.find(dateField, 4) != std::string_view::npos &&
           line.find(timeField, 8) != std::string_view::npos &&
           line.find(detailsField, 11) != std::string_view::npos;
}

// The same over a whole file's bytes. The details are looked for across the
// whole text first: they are the rarest of the three, and no match can span
// two lines, since none of the texts holds a line break.
bool textHoldsEvent(std::string_view bytes, const std::string& dateField,
                    const std::string& timeField, const std::string& detailsField)
{
    std::size_t from = 0;
    while (from < bytes.size()) {
        const void* hit = ::memmem(bytes.data() + from, bytes.size() - from, detailsField.data(),
                                   detailsField.size());
        if (!hit) return false;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes.data());
        const std::size_t lineEnd = bytes.find('\n', at);
        const std::size_t end = lineEnd == std::string_view::npos ? bytes.size() : lineEnd;
        const std::size_t lf = at == 0 ? std::string_view::npos : bytes.rfind('\n', at - 1);
        const std::size_t start = lf == std::string_view::npos ? 0 : lf + 1;
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (lineHoldsEvent(line, dateField, timeField, detailsField)) return true;
        from = end + 1;
    }
    return false;
}

}  // namespace daybrook

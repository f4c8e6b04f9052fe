#include "diary_store/StoreText.h"

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "diary_store/modPIM_Interface.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/Prompt.h"

namespace daybrook {

MonthRead readMonthFile(const std::string& path)
{
    MonthRead read;
    errno = 0;
    CappedRead capped = readFileCapped(path, MonthFileCap);
    const int error = errno ? errno : EIO;
    switch (capped.status) {
        case ReadStatus::Ok:
            read.result = ReadResult::Ok;
            read.bytes = std::move(capped.bytes);
            break;
        case ReadStatus::Missing:
            read.error = ENOENT;
            break;
        case ReadStatus::Failed:
            read.error = error;
            break;
        case ReadStatus::TooBig:
            read.result = ReadResult::Refused;
            read.tooBig = true;
            read.error = EFBIG;
            break;
        case ReadStatus::NotRegular: {
            // A folder at the name is a damaged data folder rather than
            // something planted, and is reported as the read error it was.
            struct stat st {};
            const bool folder = ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            read.result = folder ? ReadResult::ReadError : ReadResult::Refused;
            read.error = folder ? EISDIR : ELOOP;
            break;
        }
    }
    return read;
}

void reportRefusedMonth(const std::string& caller, const std::string& path, const MonthRead& read)
{
    const std::string why =
        read.tooBig ? "it is larger than 64 MB" : "it is a link or not a plain file";
    const std::string text =
        "The diary file " + path + " was not read - " + why + ". It has been left as it is.";
    WriteLog(caller + " - " + text, 0);
    thePrompt().messageBox(text, PromptButtons::OK, PromptIcon::Critical, "Diary file not read");
}

std::string yyyymmdd(const QDate& date)
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month, day);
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
bool parseRecordDate(std::string_view text, QDate& date)
{
    if (text.size() != 8 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    auto number = [&text](std::size_t from, std::size_t digits) {
        int n = 0;
        for (std::size_t i = from; i < from + digits; ++i) n = n * 10 + (text[i] - '0');
        return n;
    };
    const int year = number(0, 4);
    date = QDate(year, number(4, 2), number(6, 2));
    return date.isValid() && year > 0;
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

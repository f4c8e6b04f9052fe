#include "diary_store/modPIM_Interface.h"

#include <cctype>
#include <cstdio>

#include "diary_store/EventIdentifiers.h"
#include "diary_store/StoreText.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

std::string twoDigits(int n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

}  // namespace

IdScan scanIds(std::string_view content, const std::string& file, const QDate& date)
{
    // The letter comes from the first line when it starts with one. An empty
    // first line, or one starting with a blank or another character, would
    // give a letter no identifier carries, and the count would start again
    // at 0001: the file name's letter is taken instead.
    const std::string name = fileNameOf(file);
    char letter = name.empty() ? 'D' : name[0];
    std::string_view first = content.substr(0, content.find('\n'));
    if (!first.empty() && std::isalpha(static_cast<unsigned char>(first[0]))) letter = first[0];

    const std::string dateText = yyyymmdd(date);
    IdScan scan;
    scan.prefix = letter + dateText;
    scan.fallbackPrefix = (endsWithNoCase(file, "DAT") ? "D" : "C") + dateText;
    forEachLine(content, [&scan](std::string_view line) { scan.see(line); });
    return scan;
}

std::string nextIdOf(const IdScan& scan, const QDate& date)
{
    if (!scan.highest.empty()) {
        WriteLog("GetUniqueID : old ID = " + scan.last, 3);
        return createNextID(date, scan.highest);
    }
    // Nothing of the first line's letter: the identifier gets the file's own
    // letter, and must then follow the identifiers of that letter already
    // standing in the file.
    if (!scan.fallbackHighest.empty()) return createNextID(date, scan.fallbackHighest);
    return scan.fallbackPrefix + "0001";
}

std::string uniqueIDInText(std::string_view content, const std::string& file, const QDate& date)
{
    return nextIdOf(scanIds(content, file, date), date);
}

std::string GetUniqueID(const std::string& file, const QDate& date,
                        [[maybe_unused]] const std::string& separator)
{
    std::string bytes;
    int error = 0;
    switch (readWholeFile(file, bytes, error)) {
        case ReadResult::CantOpen:
            thePrompt().messageBox("Cant open filename '" + file + "'", PromptButtons::OK,
                                   PromptIcon::None, "");
            return {};
        case ReadResult::ReadError:
            // Carrying on with the matches found so far could hand out an
            // identifier already in use further down the file.
            WriteLog("Diary File is blank (no big deal')  " + file + "'", 0);
            return {};
        case ReadResult::Ok:
            break;
    }
    return uniqueIDInText(bytes, file, date);
}

std::string createNextID(const QDate& date, const std::string& previous)
{
    if (previous.empty()) {
        WriteLog("createNextID was passed null ID", 1);
        return {};
    }
    const std::string year = std::to_string(date.year());
    if (year.size() < 4)
        thePrompt().messageBox(
            "ERROR - txtYear in getUniqueID is less than 4 digits - what the hell is going on "
            "here ?",
            PromptButtons::OK, PromptIcon::None, "");
    const std::string dateText = year + twoDigits(date.month()) + twoDigits(date.day());

    std::int64_t sequence = 1;
    if (previous.compare(1, 8, dateText) == 0) {
        const std::string tail =
            previous.size() >= 4 ? previous.substr(previous.size() - 4) : previous;
        // The tail is read as a number the way Val reads it ("1D20" is 1e20),
        // so a damaged identifier can hold any value: one past the last
        // sequence is as far as it counts, without overflowing.
        const std::int64_t last = roundHalfEven(Val(tail));
        sequence = last >= 9999 ? 10000 : last + 1;
    }
    // Four digits are all an identifier has: the scan and the keys rely on
    // 13 characters, so a date with 9999 events gets no further one.
    if (sequence > 9999) {
        WriteLog("createNextID - no identifier left for " + dateText + " after " + previous, 0);
        return {};
    }
    if (sequence < 1) sequence = 1;
    char seq[8];
    std::snprintf(seq, sizeof seq, "%04d", static_cast<int>(sequence));
    const std::string result = previous.substr(0, 1) + dateText + seq;
    WriteLog("createNextID = " + result, 3);
    return result;
}

std::int32_t GetKeyFromID(const std::string& id)
{
    const std::string tail = id.size() > 8 ? id.substr(id.size() - 8) : id;
    const double value = Val(trim(tail));
    if (!(value > -2147483648.0 && value < 2147483647.0)) return 0;
    return static_cast<std::int32_t>(roundHalfEven(value));
}

std::string BuildIDFromKey(const QDate& date, std::int32_t key)
{
    char year[16];
    std::snprintf(year, sizeof year, "%04d", date.year());
    if (key < 0 || key > 99999999) return std::string("D") + year;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08d", static_cast<int>(key));
    return std::string("D") + year + digits;
}

}  // namespace daybrook

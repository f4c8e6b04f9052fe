#pragma once

#include <QDate>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "diary_store/modPIM_Interface.h"

namespace daybrook {

// Helpers shared by the internal files of the diary store.

inline const std::string CRLF = "\r\n";

enum class ReadResult { Ok, CantOpen, ReadError };
ReadResult readWholeFile(const std::string& path, std::string& bytes, int& error);

std::string yyyymmdd(const QDate& date);
// "D" + year + month + ".dat": the name of a date's month file.
std::string monthFileName(const QDate& date);
// The two month digits before ".dat" of a month file's path.
std::string monthDigitsOf(const std::string& path);

bool isBlankText(std::string_view text);
// A record files by its date only when that is a real yyyymmdd date: any
// other text would build the name of a month file that does not exist.
bool parseRecordDate(const std::string& text, QDate& date);

// A search text as the record writer stores it, between two separators.
std::string storedField(const std::string& text);
// The duplicate test of the appender: the three texts each stand as a whole
// field somewhere after the identifier, independently of each other.
bool lineHoldsEvent(std::string_view line, const std::string& dateField,
                    const std::string& timeField, const std::string& detailsField);
// The same over a whole file's bytes.
bool textHoldsEvent(std::string_view bytes, const std::string& dateField,
                    const std::string& timeField, const std::string& detailsField);

}  // namespace daybrook

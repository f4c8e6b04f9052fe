#pragma once

#include <QDate>
#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace daybrook {

// The small helpers that belong with the configuration module: folder picker,
// file name, date text, time texts and the field splitter. None keeps state.

// The folder picker, through the prompt seam. rootSpecialFolder is the
// special-folder number the suite's callers use (0 desktop, 5 documents,
// 17 the drives, 36 the system folder); one that means nothing here starts
// the picker at the desktop. Owner and flags have no counterpart in the
// picker. An empty text when the user cancels.
std::string BrowseForFolder(QWidget* owner, const std::string& title, int flags,
                            int rootSpecialFolder);
// The text after the last separator; empty when there is none or the path
// ends with one.
std::string ExtractFileName(const std::string& path);
// yyyymmdd: year characters 1-4, month 5-6, day the last two, each read as a
// number (0 when not numeric). A month or day out of range rolls over into the
// next or previous one; a year the calendar cannot hold gives an invalid date.
QDate ParseDateText(const std::string& text);
// Hour and minute as two digits each: 9 and 5 give "0905".
std::string FormatTimeHHMM(std::int16_t hour, std::int16_t minute);
// "60 min  ", "1 hr 1 min  ": two blanks always end the text.
std::string FormatDuration(std::int16_t minutes);
// Minutes since midnight of "hh:mm:ss", one more from 30 seconds on. A text
// ending in AM or PM is read as a 12-hour clock.
std::int16_t ConvertTimeToMinutes(const std::string& text);
// Splits text at every delimiter into the caller's list (its size is its
// capacity): entry 0 is the text before the first delimiter. count 0 takes
// every field, otherwise fields 0 to count. More fields than the list holds
// are logged at level 3 and dropped.
void splitTextIntoFields(std::vector<std::string>& fields, const std::string& text,
                         std::int16_t count, char delimiter);

}  // namespace daybrook

#pragma once

#include <functional>
#include <string>

namespace daybrook {

struct EventRecord;

// Reads the server's search answer (the file "RESULTS.TXT"): row gets every
// event line with the user named by the ";" header line before it, until it
// returns false; then the reading stops and the result is false.
bool ReadSearchResults(
    const std::string& file,
    const std::function<bool(const std::string& user, const EventRecord& record)>& row);

// Searches the diaries of other users through the server: opens a new
// results window beside the toolbar, asks the server (ClientDiaryRequest)
// and lists every event of its answer "RESULTS.TXT" with its user, date,
// time, reference, length and details, and the minutes they take. users is
// handed on as given ("name," or "name, " each); dates are "yyyymmdd". With
// no users it says so and opens nothing.
void SearchNetworkEvents(const std::string& searchText, const std::string& users,
                         const std::string& dateStart, const std::string& dateEnd);

}  // namespace daybrook

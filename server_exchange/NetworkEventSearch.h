#pragma once

#include <cstdint>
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

// Whether a window being filled with search hits repaints after its row
// count reached rows: after rows 10, 50, 100, 200 and every 300th, so that a
// long list fills quickly and still shows that it grows.
bool repaintAfter(std::int64_t rows);

// Searches the diaries of other users through the server: opens a new
// results window beside the toolbar, asks the server (ClientDiaryRequest)
// and lists every event of its answer "RESULTS.TXT" with its user, date,
// time, reference, length and details, and the minutes they take. users is
// handed on as given ("name," or "name, " each); dates are "yyyymmdd". With
// no users it says so and opens nothing.
void SearchNetworkEvents(const std::string& searchText, const std::string& users,
                         const std::string& dateStart, const std::string& dateEnd);

}  // namespace daybrook

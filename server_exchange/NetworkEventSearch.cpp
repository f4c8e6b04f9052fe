/*
 * Runs a search of other users' diaries through the server and lists the hits in a new results
 * window. SearchNetworkEvents opens and labels the window, then asks the server with
 * ClientDiaryRequest. ReadSearchResults then walks the answer file and passes each event, with its
 * user, to a callback that adds a row and keeps running totals. The window is held by a QPointer
 * that is checked after every event pump, because the user may close it at any time; the search
 * then ends without touching it. repaintAfter sets how often those pumps happen.
 */
#include "server_exchange/NetworkEventSearch.h"

#include <QCoreApplication>
#include <QPointer>
#include <optional>

#include "diary_store/modPIM_Interface.h"
#include "foundation/modLog.h"
#include "foundation/modString.h"
#include "platform/BusyCursor.h"
#include "platform/Files.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "platform/Wait.h"
#include "server_exchange/frmSearchResults.h"
#include "server_exchange/modNetworkClient.h"

namespace daybrook {

bool repaintAfter(std::int64_t rows)
{
    // For example 10, 50, 100, 200, 300, 600 and 900 give true, while 20 and 250 give false; 300
    // is caught only by the modulo.
    return rows == 10 || rows == 50 || rows == 100 || rows == 200 || rows % 300 == 0;
}

bool ReadSearchResults(const std::string& file,
                       const std::function<bool(const std::string&, const EventRecord&)>& row)
{
    // The server writes the answer: read whole through the capped reader.
    const CappedRead answer = readFileCapped(file, MonthFileCap);
    if (!answer.ok()) {
        if (answer.status != ReadStatus::Missing)
            WriteLog("ReadSearchResults cannot read " + file, 0);
        // A missing or unreadable answer counts as fully read with no rows, so the caller shows
        // "no records found" rather than stopping.
        return true;
    }
    std::string user;
    for (std::string_view view : splitLines(answer.bytes)) {
        const std::string line(view);
        // A ";" header sets the user for every event line up to the next header; event lines
        // before the first header get an empty user.
        if (!line.empty() && line[0] == ';') {
            user = GetUserFromResultsHeader(line);
            continue;
        }
        if (trim(line).empty()) continue;
        EventRecord r;
        ParseRecordLine(line, r);
        // A false from the callback stops at once and becomes the result, so the caller can tell a
        // closed window from a finished read.
        if (!row(user, r)) return false;
    }
    return true;
}

void SearchNetworkEvents(const std::string& searchText, const std::string& users,
                         const std::string& dateStart, const std::string& dateEnd)
{
    if (users.empty()) {
        thePrompt().messageBox("You didnt select any users to do a network search",
                               PromptButtons::OK, PromptIcon::None, "");
        return;
    }

    // The user may close the window while the search waits: from then on
    // there is nothing left to fill.
    const QPointer<frmSearchResults> results = new frmSearchResults();
    results->Form_Load();
    QCoreApplication::processEvents();
    // Loading the form and pumping events can let the user close the window before it is filled.
    if (!results) return;

    results->clearColumns();
    const std::pair<const char*, int> columns[] = {
        {"User", 1300},  {"Date", 1300},    {"Time", 670}, {"Reference", 1870},
        {"Length", 870}, {"Details", 3870}, {"", 0},
    };
    for (const auto& [title, width] : columns) results->addColumn(title, width);
    results->setPanelText(1, "Searching for events containing " + searchText);
    results->setPanelText(2, "please wait...");
    results->setWindowTitle(toDisplay("Searching for " + searchText));

    const BusyCursor hourglass;
    results->show();
    QCoreApplication::processEvents();

    const std::string answer = ClientDiaryRequest(searchText, users, dateStart, dateEnd);
    // The server request blocks while events still run, so the window may be gone by the time it
    // returns.
    if (!results) return;
    // An empty answer means the server gave none: a timeout, an unusable file or an empty one.
    if (answer.empty()) {
        WriteLog("Nothing returned from server", 0);
        results->setPanelText(1, "Server did not respond");
        results->setPanelText(2, "");
        results->setWindowTitle(results->windowTitle() + " - SERVER TIMED OUT (No response)");
        return;
    }

    int rows = 0;
    std::int16_t minutes = 0;
    const bool readToTheEnd = ReadSearchResults(
        JoinPath(glbClientsNetworkDatapath, "RESULTS.TXT"),
        [&](const std::string& user, const EventRecord& r) {
            results->addRow(user, {r.DateEvent, r.TimeEvent, r.Reference, r.length, r.details});
            // The total is held in 16 bits: an addition that would leave them
            // leaves the total as it was.
            if (const auto total = toInt16(static_cast<double>(minutes) + Val(r.length)))
                minutes = *total;
            ++rows;
            if (repaintAfter(rows)) {
                QCoreApplication::processEvents();
                // Returning false makes readToTheEnd false, and the function then leaves without
                // touching the closed window.
                if (!results) return false;
            }
            return true;
        });
    if (!readToTheEnd) return;

    const QString caption = results->windowTitle();
    if (rows > 0)
        results->setWindowTitle(caption +
                                toDisplay(" - found " + std::to_string(rows) + " records "));
    else
        results->setWindowTitle(caption + " - no records found");
    results->setPanelText(
        1, "Spent " + Str(static_cast<std::int64_t>(minutes)) + " minutes on " + searchText + " ");
    // rows counts only event lines; ";" headers and blank lines were skipped and never added.
    results->setPanelText(2, "Found " + Str(rows) + " events");
}

}  // namespace daybrook

#pragma once

#include <map>
#include <set>
#include <string>

namespace daybrook {

// The diary store's hidden state that must stay in step with its named
// variables (glbDiaryEvents and the loaded files), in one place so that a
// test can start from nothing.
struct DiaryStoreState {
    // The lines of each month file as this program last knew them: as
    // loaded, or as its last save wrote its own records. A save compares the
    // array with them to find this program's own additions and deletions,
    // and applies only those to the file as it is by then, so what other
    // programs wrote since survives.
    std::map<std::string, std::string> knownLines;
    // The same for the files of lines that are not months (tasks.dat), which
    // a load of a month leaves alone.
    std::map<std::string, std::string> knownOtherLines;
    // The data files whose change stands but whose change marker could not
    // be written nor recorded as owed in their data folder: the next change
    // that stands writes them with its own.
    std::set<std::string> owedMarkers;
    // The records of owed markers, and the markers, whose failure to be
    // read or written has been logged: said once until they work.
    std::set<std::string> reportedOwed;

    void reset();
};

DiaryStoreState& diaryStore();

}  // namespace daybrook

#include "diary_store/modPIM_Interface.h"

// The module-level variables of the diary store. The code stands in the files
// named after what each holds: record lines, identifiers, the data folder,
// loading, appending, saving and change requests.

namespace daybrook {

std::string glbDiaryDatapath;
std::string glbCurrentDiaryFile;
std::string glbTaskFile;

std::vector<EventRecord> glbDiaryEvents;
std::int32_t glbDiaryEventCount = 0;
std::string glbMainDiaryFile;
std::string glbExtraDiaryFile;
bool gBoolExtraDiaryDataLoaded = false;
QDate glbDiaryDate;
std::string glbDiaryFileTime;
std::string glbExtraDiaryFileTime;
std::int16_t glbNumDaysToDisplay = 1;

}  // namespace daybrook

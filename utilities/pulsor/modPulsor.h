#pragma once

#include <string>

namespace daybrook {

// Pulsor's side of its start-up and of a ping, without the window.

// The current local time as "yyyy-mm-dd DDD hh:mm:ss" (English day
// abbreviation, 24-hour) and two blanks; a line's own text follows directly.
std::string GetTimeStampText();

// [Network] datapath of glbIniFile, read twice in a row (the second reading
// counts), as a path of this system: a drive letter names its mapped folder.
// Empty when the settings name no network folder.
std::string ReadPulsorNetworkDatapath();

// Whether glbClientsNetworkDatapath is there: sets gBoolNetworkPathFound; a
// folder that is not there clears gBoolServerAlive too and is logged.
void CheckNetworkDataPath();

// The verdict line of the last presence check: " Server OK" or
// " Server not responding".
std::string ServerVerdictText();

}  // namespace daybrook

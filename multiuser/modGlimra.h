#pragma once

#include <QDate>
#include <cstddef>
#include <string>
#include <utility>

namespace daybrook {

// Glimra's side of its start-up and refresh without the window.

// The window's caption as designed; the captions that report the state of
// the data begin with it.
inline constexpr const char* GlimraCaption = "Daybrook Glimra";

// One Glimra per program folder (glimra.lock there, held to the program's
// end). False when another one runs: that is written to the program's log
// and shown in a box first.
bool ClaimGlimraInstance();
// Lets go of the claim (tests, which start Glimra again in one process).
void ReleaseGlimraInstance();

// [network] dataPath of glbIniFile becomes glbClientsNetworkDatapath, ending
// with '/'. A first read that gives nothing is logged and read once more;
// whatever that gives is used.
void ReadGlimraNetworkDatapath();
// A line of debug.log naming the network folder:
// what + " glbClientsNetworkDatapath = '" + folder + "'".
void LogGlimraStep(const std::string& what);

// The days the search asks for around a day: 30 before it to 120 after it,
// as "yyyymmdd".
std::pair<std::string, std::string> GlimraDateWindow(const QDate& day);
// The answer's length as "###,###": "12,345", and nothing for 0.
std::string FoundLengthText(std::size_t length);
// "Daybrook Glimra - last updated : " and the last-modified time of the
// local RESULTS.TXT (or of the results file given) in the locale's short
// date and time; "Daybrook Glimra" alone when there is no such file.
std::string LastUpdatedCaption();
std::string LastUpdatedCaption(const std::string& results);

}  // namespace daybrook

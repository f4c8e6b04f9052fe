#pragma once

#include <QRect>
#include <optional>
#include <string>

namespace daybrook {

// The program folder is the folder of the running executable, the program
// name its file name (lower case, no extension). Both are seams: a test sets
// its own temporary folder so that tests never share a log.
std::string programFolder();  // without a trailing '/'
std::string programName();
void setProgramFolder(const std::string& folder);
void setProgramName(const std::string& name);

// What the system says the login name and the host name are; nothing when it
// cannot tell.
std::optional<std::string> systemUserName();
std::optional<std::string> systemComputerName();

// The user's home folder, which stands where a path names "C:\".
std::string homeFolder();

// Twips are the unit of stored sizes and places: 15 to a pixel at 96 dpi.
constexpr int TwipsPerPixel = 15;
constexpr int twipsToPixels(int twips)
{
    return twips / TwipsPerPixel;
}
constexpr int pixelsToTwips(int pixels)
{
    return pixels * TwipsPerPixel;
}
// A control's place and size given in twips, as a rectangle in pixels.
inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                 twipsToPixels(height));
}

// Called first by every program's main: sets the program name, the program
// folder from the executable, and the test seams named by the environment
// (DAYBROOK_TEST_PROMPTS, DAYBROOK_TEST_TRANSCRIPT, DAYBROOK_TEST_NOW).
void initProgram(const std::string& name);
// The folder of the running executable, links resolved; empty when unknown.
std::string runningExecutableFolder();

// The command line after the program's name: the arguments joined by one
// blank, so that a text passed as one argument stays as it was.
std::string commandLineText(int argc, const char* const* argv);

}  // namespace daybrook

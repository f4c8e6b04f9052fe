#pragma once

#include <string>
#include <vector>

namespace daybrook {

// The default settings file: the commented template and the default value of
// every key the suite reads, written into glbIniFile.

// While true, WriteIniIfMissing overwrites values already present; while
// false it only fills keys that read as empty. False when the program starts;
// CreateDefaultIni turns it on and leaves it on.
extern bool glbForceIniWrite;

// Writes the value when the switch is on; then, either way, writes it again
// when the key reads back empty.
void WriteIniIfMissing(const std::string& section, const std::string& key,
                       const std::string& value);
// Appends the template to the file (whatever it holds already), writes the
// local-mode, security and data-folder keys, then the diary, toolbar and
// colour defaults, all with the switch on. A template line that cannot be
// appended shows its error box once and stops it: false, and no key written.
bool CreateDefaultIni();
// The diary views' and Almanor's keys (52 writes).
void WriteDefaultDiarySettings();
// The toolbar's keys (37 writes); [display] left is half the screen's width.
void WriteDefaultToolbarSettings();
// The fourteen [colour] keys of the diary views.
void WriteDefaultColourKeys();

// The screen's width in twips, of which [display] left takes half: the
// primary screen's (1024 pixels for a program without one), or the width a
// test put in its place (0 goes back to the screen).
int screenWidthTwips();
void setScreenWidthTwips(int twips);

// The lines CreateDefaultIni appends, the second naming the program and the
// moment.
std::vector<std::string> defaultIniTemplate();

// The new file the defaults are written into beside the settings file
// ("." + its name + ".defaults"), which takes the settings file's place by
// one rename once it is complete.
std::string defaultsFileFor(const std::string& settings);
// Removes what a run ended while it wrote the defaults left beside the
// settings file: the settings writer's temporary files of the new file and
// the new file's lock file. Only while that lock can be taken: a Dialcraft
// writing its defaults at this moment keeps its own.
void removeDefaultsLeftovers(const std::string& settings);

}  // namespace daybrook

#pragma once

#include <string>

class QWidget;

namespace daybrook {

// Dialcraft's first run: with no settings file (or when the user asks for
// the defaults again), the settings come either from this installation or
// from the sample the diary server keeps in the user's network folder.

// The welcome box, then the first-run dialog, modal; returns when the
// dialog has closed. Its close box chooses nothing and writes nothing.
void RunFirstTimeSetup(QWidget* parent = nullptr);

// Lets the user choose the network data folder: Yes runs Mountel from the
// program folder and waits for it (window events go on meanwhile), which
// hands its path back through mountel.ini; No opens the folder picker.
// currentPath goes to Mountel as [path] default. True when a folder was
// chosen: it is then in glbSelectedFolder, ending with '/', and in [Network]
// dataPath and userPath of the settings file. False on Cancel (the folder
// chosen before stays in glbSelectedFolder) or when nothing was chosen, and
// then the settings file is not written; false too, after a box saying so,
// when the choice could not be written.
bool ChooseNetworkPath(const std::string& currentPath);

// The first-run dialog's two choices, without the dialog.

// The template and every default of this installation, for a diary kept on
// this PC only: local mode on, no network folder. False, with the failure
// shown, when the template could not be written (then nothing more is) or
// the keys of local mode could not be.
bool takeLocalDefaults();

// The network folder chosen (ChooseNetworkPath), then the settings file
// replaced by the sample kept there and the two shared pick lists copied
// from there, a few keys filled where the sample leaves them empty and
// this installation's defaults forced over the rest. The copies read
// another user's folder: a link or a file over the request cap is set
// aside, not copied. With no folder chosen, ever, nothing is copied.
void takeServerDefaults();

}  // namespace daybrook

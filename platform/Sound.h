#pragma once

#include <functional>

namespace daybrook {

// The system's beep. A seam like the prompt: the window layer installs the
// real sound (installGuiSeams), tests count beeps instead of hearing them.
void beep();
void setBeeper(std::function<void()> beeper);
// Beeps since the program started or since the last reset.
int beepCount();
void resetBeepCount();

}  // namespace daybrook

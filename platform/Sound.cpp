/*
 * Keeps a program-wide beep count and an optional beeper in one function-local static; beep always
 * counts, and it sounds only when a beeper has been installed.
 */
#include "platform/Sound.h"

namespace daybrook {

namespace {

struct SoundState {
    std::function<void()> beeper;
    int count = 0;
};

SoundState& sound()
{
    static SoundState state;
    return state;
}

}  // namespace

void beep()
{
    auto& s = sound();
    ++s.count;
    if (s.beeper) s.beeper();
}

void setBeeper(std::function<void()> beeper)
{
    sound().beeper = std::move(beeper);
}

int beepCount()
{
    return sound().count;
}

void resetBeepCount()
{
    sound().count = 0;
}

}  // namespace daybrook

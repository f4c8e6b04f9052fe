#pragma once

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Prompt.h"

class QRect;
class QWidget;

namespace daybrook::test {

// Records a program end instead of ending the test program.
class RecordingEnder : public ProgramEnder {
public:
    void endProgram(int exitCode) override { codes.push_back(exitCode); }
    std::vector<int> codes;
};

// Every test gets its own program folder (so logs never mix), a scripted
// prompt, a clock standing still at 2000-01-01 09:05:07, a program end that
// is only recorded, and the log level back at 0. Derive a fixture from it, or use it as it is.
class TestEnv : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The temporary program folder, without a trailing '/'.
    std::string folder() const;
    std::string path(const std::string& name) const;

    void setNow(const QDateTime& moment) { clock->set(moment); }

    std::unique_ptr<QTemporaryDir> tmp;
    std::shared_ptr<ScriptedPrompt> prompt;
    std::shared_ptr<FixedClock> clock;
    std::shared_ptr<RecordingEnder> ender;
};

// How long after the end of its window a time-out may still end in a test:
// on a machine busy with other tests the work around a wait runs late.
constexpr int LateMs = 3000;

// Keeps window events running until done() holds or ms milliseconds have
// passed; false on the time-out.
bool waitFor(const std::function<bool()>& done, int ms);

// Waits until a diary-server just started has looked at a user's folder
// once, as the user list it leaves there shows: from then on it answers what
// the user's programs ask. A program asks for the server once, as it starts,
// and takes one that does not answer within seconds for none, so a test
// starts it after this, however late a busy machine gets the server going.
// The folder holds no user list before the server starts. False when none
// comes within 30 s.
bool serverLookedAt(const std::string& userFolder);

// Whether a window's outer edges stand in the middle of an area, to the
// pixel that halving rounds away.
bool centredIn(const QRect& outer, const QRect& area);
// Keeps window events running until a shown window's frame (its title bar
// and borders with it) stands in the middle of its screen's available area;
// false when it does not within two seconds.
bool frameCentred(const QWidget& window);

// The shared libraries a program needs, from its dynamic section as
// "readelf -d" shows it ("libQt6Core.so.6", ...); empty when it cannot be read.
std::vector<std::string> neededLibraries(const std::string& program);

// A program of the build placed in a test's program folder: a hard link
// where the build folder shares the file system, a copy where not (the
// program folder is the executable's own, links resolved).
void linkProgram(const std::string& from, const std::string& to);

// Small file helpers for tests.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

}  // namespace daybrook::test

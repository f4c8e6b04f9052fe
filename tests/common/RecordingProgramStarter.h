/*
 * Both start and runAndWait push one Start onto the public starts list and return the public
 * succeed, so a test reads the calls in order and sets the outcome before they happen.
 */
#pragma once

#include <string>
#include <vector>

#include "foundation/ProgramStarter.h"

namespace daybrook::test {

// Records every start instead of starting anything; each succeeds unless
// told otherwise.
class RecordingProgramStarter : public ProgramStarter {
public:
    struct Start {
        std::string program;
        std::vector<std::string> arguments;
        // True only for entries recorded by runAndWait.
        bool waited = false;
    };
    bool start(const std::string& program, const std::vector<std::string>& arguments) override
    {
        starts.push_back({program, arguments, false});
        return succeed;
    }
    bool runAndWait(const std::string& program, const std::vector<std::string>& arguments) override
    {
        starts.push_back({program, arguments, true});
        return succeed;
    }

    std::vector<Start> starts;
    bool succeed = true;
};

}  // namespace daybrook::test

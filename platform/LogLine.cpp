/*
 * Keeps one program-wide log writer in a function-local static; writeLogLine hands each line to
 * it, or prints the line with a newline to standard error when none is set.
 */
#include "platform/LogLine.h"

#include <cstdio>
#include <utility>

namespace daybrook {

namespace {

std::function<void(const std::string&)>& currentWriter()
{
    static std::function<void(const std::string&)> writer;
    return writer;
}

}  // namespace

std::function<void(const std::string& text)> setLogLineWriter(
    std::function<void(const std::string& text)> writer)
{
    return std::exchange(currentWriter(), std::move(writer));
}

void writeLogLine(const std::string& text)
{
    // An empty std::function tests false, so passing an empty writer to setLogLineWriter sends
    // lines back to standard error.
    if (const auto& writer = currentWriter()) {
        writer(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace daybrook

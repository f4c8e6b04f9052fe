#pragma once

#include <cstdint>
#include <string>

namespace daybrook {

// Lines above this level are not written. 0 when a program starts.
extern std::int16_t glbLogLevel;

void WriteLog(const std::string& text, std::int16_t level);
void WriteLogToFile(const std::string& path, const std::string& text, std::int16_t format,
                    std::int16_t level, const std::string& extra = {});
std::string GetVersionText();

// The program log: <program folder>/<program name>.log
std::string programLogPath();

}  // namespace daybrook

#pragma once

#include <string>

namespace daybrook {

// Full path of the settings file in the program folder, set once at start-up.
extern std::string glbIniFile;

std::string ReadINI(const std::string& file, const std::string& section, const std::string& key);
void WriteINI(const std::string& section, const std::string& key, const std::string& value,
              const std::string& file);
// Writes a small test file into the folder; appends the separator to the
// caller's text when it is missing.
bool CheckDatapathWritable(std::string& folder);

}  // namespace daybrook

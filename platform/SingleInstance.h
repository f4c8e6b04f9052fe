#pragma once

#include <QLockFile>
#include <memory>
#include <string>

namespace daybrook {

// One running copy of a program per program folder: a lock file
// "<program name>.lock" there, held for the program's life. A lock left by
// a copy that died is recognised by its process number and taken over.
class SingleInstance {
public:
    SingleInstance(const std::string& folder, const std::string& programName);
    // False when another copy of the program already runs from this folder.
    bool isFirst() const { return first_; }

private:
    std::unique_ptr<QLockFile> lock_;
    bool first_ = false;
};

}  // namespace daybrook

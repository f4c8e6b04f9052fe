#include "platform/SingleInstance.h"

#include <QFile>

#include "platform/Files.h"

namespace daybrook {

SingleInstance::SingleInstance(const std::string& folder, const std::string& programName)
    : lock_(std::make_unique<QLockFile>(
          QFile::decodeName(joinPath(folder, programName + ".lock").c_str())))
{
    first_ = lock_->tryLock(0);
}

}  // namespace daybrook

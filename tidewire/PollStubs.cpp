// The disk-space check comes with its warning window: until then it does
// nothing.
#include "tidewire/modDaybrookToolbar.h"

namespace daybrook {

void CheckDiskSpace(frmNetToolbarMain*) {}

}  // namespace daybrook

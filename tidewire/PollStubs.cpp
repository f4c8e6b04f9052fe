// The minute checks whose windows come later: until then they do nothing.
#include "tidewire/modDaybrookToolbar.h"

namespace daybrook {

void CheckReminders(frmNetToolbarMain*) {}

void CheckDiskSpace(frmNetToolbarMain*) {}

}  // namespace daybrook

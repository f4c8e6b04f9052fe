#pragma once

#include <QDateTime>

namespace daybrook {

// Loads the month file that showing the date needs: its month when another
// is loaded, the loaded month again when its file changed on disk, and in
// the week view the month with its neighbour when the week around the date
// reaches into it. True when it loaded. The calendar's date click and the
// reschedule dialog both go through here, so that they load alike.
bool LoadMonthForDate(const QDateTime& moment);

}  // namespace daybrook

#pragma once

#include <QDate>

namespace daybrook {

// The first day of the period on display that holds the date, by
// glbNumDaysToDisplay: the date itself (1), the Monday on or before it (7),
// the first of its month (above 10); an invalid date for any other count.
QDate GetBeginningDate(const QDate& date);

}  // namespace daybrook

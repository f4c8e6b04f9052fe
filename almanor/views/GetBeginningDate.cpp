/*
 * Gives the first day of the period on display that holds the date, according to the global day
 * count.
 */
#include "almanor/views/GetBeginningDate.h"

#include "diary_store/modPIM_Interface.h"

namespace daybrook {

QDate GetBeginningDate(const QDate& date)
{
    if (!date.isValid()) return {};
    if (glbNumDaysToDisplay == 1) return date;
    // dayOfWeek runs from 1 for Monday to 7, so a Wednesday (3) steps back 2 days.
    if (glbNumDaysToDisplay == 7) return date.addDays(1 - date.dayOfWeek());
    if (glbNumDaysToDisplay > 10) return QDate(date.year(), date.month(), 1);
    return {};
}

}  // namespace daybrook

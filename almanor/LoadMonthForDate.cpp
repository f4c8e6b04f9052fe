/*
 * Loads diary data for a date, in up to two steps. The first step loads when the date lies in a
 * different month from glbDiaryDate, or when it lies in the same month and the loaded file's stamp
 * has changed. The second step runs only in the seven-day view: it loads again, and logs, when the
 * week around the date crosses a month edge.
 */
#include "almanor/LoadMonthForDate.h"

#include <QLocale>
#include <string>

#include "diary_store/modPIM_Interface.h"
#include "foundation/modLog.h"

namespace daybrook {

bool LoadMonthForDate(const QDateTime& moment)
{
    const QDate d = moment.date();
    bool loaded = false;
    // An invalid glbDiaryDate, with nothing loaded yet, counts as another month.
    const bool sameMonth = glbDiaryDate.isValid() && glbDiaryDate.year() == d.year() &&
                           glbDiaryDate.month() == d.month();
    if (sameMonth) {
        // A stamp that cannot be read reloads nothing.
        const std::string stamp = fileStamp(glbCurrentDiaryFile);
        if (!stamp.empty() && stamp != glbDiaryFileTime) {
            WriteLog("Auto reloading datafile ... disk version changed", 3);
            LoadDiaryData(d);
            loaded = true;
        }
    } else {
        LoadDiaryData(d);
        loaded = true;
    }

    if (glbNumDaysToDisplay != 7) return loaded;
    std::string text;
    // For example, 3 March minus 7 days falls in February and logs FIRST; 28 March plus 7 falls in
    // April and logs LAST; 15 March logs nothing.
    if (d.addDays(-7).month() != d.month())
        text = "User clicked FIRST calendar date in  week mode";
    else if (d.addDays(7).month() != d.month())
        text = "User clicked LAST calendar date in  week mode";
    if (text.empty()) return loaded;
    const QLocale locale;
    std::string when = locale.toString(d, QLocale::ShortFormat).toStdString();
    // The time is added only when it is not midnight.
    if (moment.time() != QTime(0, 0))
        when += " " + locale.toString(moment.time(), QLocale::LongFormat).toStdString();
    WriteLog(text + when + " - now loading data", 0);
    // This runs even when the first step already loaded, and the function then always returns
    // true.
    LoadDiaryData(d);
    return true;
}

}  // namespace daybrook

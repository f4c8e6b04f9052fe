/*
 * Turns currency amounts into text and gives cDiaryRecord its field check, its reminder state and
 * its record line. init and IsThisEventIsReminder read the clock through clockNow, so an event
 * given no date or time takes today's. FormatAsText builds its line field by field through
 * appendRecordField, each field ended by the separator.
 */
#include "diary_store/cDiaryRecord.h"

#include "diary_store/modPIM_Interface.h"
#include "platform/Clock.h"
#include "platform/TextConv.h"

namespace daybrook {

std::string currencyText(Currency amount)
{
    const bool negative = amount.units < 0;
    // Through unsigned so that the most negative amount has a magnitude too.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(amount.units)
                                             : static_cast<std::uint64_t>(amount.units);
    // Whole units, then up to four fraction digits with trailing zeros dropped: 125000 units gives
    // "12", fraction 5000 padded to "5000" and trimmed to "5", so "12.5"; -1 unit gives "-0.0001".
    std::string text = std::to_string(magnitude / 10000);
    std::uint64_t fraction = magnitude % 10000;
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        digits.insert(0, 4 - digits.size(), '0');
        while (digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    return negative ? "-" + text : text;
}

std::string cDiaryRecord::Validation() const
{
    std::string text;
    if (details_.empty()) text += "- no details have been entered\r\n";
    if (DateEvent_.empty()) text += "- no date has been entered\r\n";
    if (TimeEvent_.empty()) text += "- no time has been entered\r\n";
    return text;
}

std::int16_t cDiaryRecord::IsThisEventIsReminder() const
{
    // A date or time that Val reads as zero gives no reminder.
    if (Val(trim(DateEvent_)) == 0 || Val(trim(TimeEvent_)) == 0) return 0;
    const QDateTime now = clockNow();
    const std::string today = FormatDate(now.date(), "yyyymmdd");
    const std::string time = FormatDate(now, "hhmm");
    // Dates and times are compared as text, which orders like numbers only at equal width: at
    // 09:15 today an event at "1430" gives 1, one at "0800" gives 3.
    if (DateEvent_ == today) return time <= TimeEvent_ ? 1 : 3;
    return DateEvent_ > today ? 2 : 3;
}

void cDiaryRecord::init(const std::string& details, const std::string& dte, const std::string& tme,
                        const std::string& ref, Currency Amount, const std::string& product)
{
    details_ = details;
    const QDateTime now = clockNow();
    DateEvent_ = dte.empty() ? FormatDate(now.date(), "yyyymmdd") : dte;
    TimeEvent_ = tme.empty() ? FormatDate(now, "hhmm") : tme;
    Reference_ = ref;
    // Money paid out is negative and goes to the debit side; zero and money
    // received go to the credit side.
    if (Amount.units < 0)
        AmountDebit_ = Amount;
    else
        AmountCredit_ = Amount;
    product_ = product;
    length_ = std::string("1");
}

std::string cDiaryRecord::FormatAsText(const std::string& fieldSep, bool oldDiaryFormat) const
{
    // The date alone does not keep an event from being blank.
    if (trim(id_).empty() && trim(Reference_).empty() && trim(TimeEvent_).empty() &&
        trim(details_).empty())
        return {};
    std::string line;
    for (const std::string* f :
         {&id_, &DateEvent_, &Reference_, &TimeEvent_, &length_, &Action_, &ContactID_, &url_,
          &JobToDoID_, &DateRemind_, &TimeRemind_, &Priority_, &status_})
        appendRecordField(line, *f, fieldSep);
    // The old format has the 15 fields of a record line; the new one adds the two amounts, for 17.
    if (!oldDiaryFormat) {
        appendRecordField(line, currencyText(AmountDebit_), fieldSep);
        appendRecordField(line, currencyText(AmountCredit_), fieldSep);
    }
    appendRecordField(line, ActionToPerform_, fieldSep);
    appendRecordField(line, details_, fieldSep);
    return line;
}

}  // namespace daybrook

#pragma once

#include <cstdint>
#include <string>

namespace daybrook {

// A currency amount kept exactly, in ten-thousandths (four decimal places).
struct Currency {
    std::int64_t units = 0;

    static Currency fromUnits(std::int64_t u) { return Currency{u}; }
    bool operator==(const Currency&) const = default;
};

// The amount as the language wrote it into text: no blank for the sign,
// trailing decimal zeros dropped ("0", "12.5", "-0.0001").
std::string currencyText(Currency amount);

// One diary event as an object: the record line's fields plus creation data,
// an owner, two amounts and status flags. Each property has a setter (the
// one-argument overload) and a getter of the same name; neither checks or
// converts anything.
class cDiaryRecord {
public:
    std::string Validation() const;
    bool IsFileUsage() const { return false; }
    bool IsPCUsage() const { return false; }
    // 0 no reminder, 1 due later today, 2 on a later day, 3 passed.
    std::int16_t IsThisEventIsReminder() const;
    void init(const std::string& details, const std::string& dte, const std::string& tme,
              const std::string& ref, Currency Amount, const std::string& product);

    void TimeRemind(const std::string& v) { TimeRemind_ = v; }
    const std::string& TimeRemind() const { return TimeRemind_; }
    void DateRemind(const std::string& v) { DateRemind_ = v; }
    const std::string& DateRemind() const { return DateRemind_; }
    void status(const std::string& v) { status_ = v; }
    const std::string& status() const { return status_; }
    void Priority(const std::string& v) { Priority_ = v; }
    const std::string& Priority() const { return Priority_; }
    void JobToDoID(const std::string& v) { JobToDoID_ = v; }
    const std::string& JobToDoID() const { return JobToDoID_; }
    void url(const std::string& v) { url_ = v; }
    const std::string& url() const { return url_; }
    void ContactID(const std::string& v) { ContactID_ = v; }
    const std::string& ContactID() const { return ContactID_; }
    void ActionToPerform(const std::string& v) { ActionToPerform_ = v; }
    const std::string& ActionToPerform() const { return ActionToPerform_; }
    void Action(const std::string& v) { Action_ = v; }
    const std::string& Action() const { return Action_; }
    void Reference(const std::string& v) { Reference_ = v; }
    const std::string& Reference() const { return Reference_; }
    void length(const std::string& v) { length_ = v; }
    const std::string& length() const { return length_; }
    void group(const std::string& v) { group_ = v; }
    const std::string& group() const { return group_; }

    bool IsConfirmedSave() const { return IsConfirmedSave_; }
    bool IsSavedOnServer() const { return IsSavedOnServer_; }
    bool IsSavedOnClient() const { return IsSavedOnClient_; }
    bool IsPrivate() const { return IsPrivate_; }

    void details(const std::string& v) { details_ = v; }
    const std::string& details() const { return details_; }

    void AmountCredit(Currency v) { AmountCredit_ = v; }
    Currency AmountCredit() const { return AmountCredit_; }
    void AmountDebit(Currency v) { AmountDebit_ = v; }
    Currency AmountDebit() const { return AmountDebit_; }

    void UserOwnedBy(const std::string& v) { UserOwnedBy_ = v; }
    const std::string& UserOwnedBy() const { return UserOwnedBy_; }
    void UserCreatedBy(const std::string& v) { UserCreatedBy_ = v; }
    const std::string& UserCreatedBy() const { return UserCreatedBy_; }
    void TimeCreated(const std::string& v) { TimeCreated_ = v; }
    const std::string& TimeCreated() const { return TimeCreated_; }
    void dateCreated(const std::string& v) { dateCreated_ = v; }
    const std::string& dateCreated() const { return dateCreated_; }
    void TimeEvent(const std::string& v) { TimeEvent_ = v; }
    const std::string& TimeEvent() const { return TimeEvent_; }
    void DateEvent(const std::string& v) { DateEvent_ = v; }
    const std::string& DateEvent() const { return DateEvent_; }
    void id(const std::string& v) { id_ = v; }
    const std::string& id() const { return id_; }

    void Edit() {}
    bool ImportFieldsFromText(const std::string& txt) { return false; }
    // The record line (oldDiaryFormat True) or the 17-field form with the two
    // amounts before ActionToPerform; empty for a blank event.
    std::string FormatAsText(const std::string& fieldSep, bool oldDiaryFormat) const;

private:
    std::string id_;
    std::string DateEvent_;
    std::string TimeEvent_;
    std::string dateCreated_;
    std::string TimeCreated_;
    std::string UserCreatedBy_;
    std::string UserOwnedBy_;
    Currency AmountDebit_;
    Currency AmountCredit_;
    std::string details_;
    bool IsPrivate_ = false;
    bool IsSavedOnClient_ = false;
    bool IsSavedOnServer_ = false;
    bool IsConfirmedSave_ = false;
    std::string group_;
    std::string length_;
    std::string Reference_;
    std::string Action_;
    std::string ActionToPerform_;
    std::string ContactID_;
    std::string url_;
    std::string JobToDoID_;
    std::string Priority_;
    std::string product_;
    std::string status_;
    std::string DateRemind_;
    std::string TimeRemind_;
};

}  // namespace daybrook

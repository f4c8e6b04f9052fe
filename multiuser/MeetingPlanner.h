#pragma once

#include <QDate>
#include <QTime>
#include <vector>

#include "multiuser/TickedUsers.h"

namespace daybrook {

// What Gatherly's booking window shares with its browse window: the
// browse window takes the booking date and the ticked attendees when it
// opens, and "Return to Gatherly" hands a date and a slot time back.
// Nothing else crosses.
class MeetingPlanner {
public:
    virtual ~MeetingPlanner() = default;
    // The booking window's date picker.
    virtual QDate bookingDate() const = 0;
    // The ticked entries of its user list, in list order, with their tags.
    virtual std::vector<MultiUser> tickedAttendees() const = 0;
    virtual void setBookingDate(const QDate& date) = 0;
    // Its first time picker.
    virtual void setFirstTime(const QTime& time) = 0;
};

}  // namespace daybrook

/*
 * Keeps one replaceable busy indicator; each BusyCursor takes the indicator current when it is
 * made, and begins and ends on that one.
 */
#include "platform/BusyCursor.h"

namespace daybrook {

namespace {

std::shared_ptr<BusyIndicator>& currentIndicator()
{
    static std::shared_ptr<BusyIndicator> indicator;
    return indicator;
}

}  // namespace

void setBusyIndicator(std::shared_ptr<BusyIndicator> indicator)
{
    currentIndicator() = std::move(indicator);
}

BusyCursor::BusyCursor() : indicator_(currentIndicator())
{
    if (indicator_) indicator_->begin();
}

BusyCursor::~BusyCursor()
{
    if (indicator_) indicator_->end();
}

}  // namespace daybrook

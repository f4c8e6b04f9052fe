/*
 * Picks the opener in order: the one from setDesktopOpen, then the one the window layer installed,
 * then a fallback that always fails; each setter given nullptr clears only its own slot.
 */
#include "platform/DesktopOpen.h"

namespace daybrook {

namespace {

// Without a desktop there is nothing to hand a document to.
class NoDesktopOpen : public DesktopOpen {
public:
    bool open(const std::string&) override { return false; }
};

std::shared_ptr<DesktopOpen>& currentOpener()
{
    static std::shared_ptr<DesktopOpen> opener;
    return opener;
}

std::shared_ptr<DesktopOpen>& realOpener()
{
    static std::shared_ptr<DesktopOpen> opener;
    return opener;
}

}  // namespace

DesktopOpen& theDesktopOpen()
{
    static NoDesktopOpen none;
    // A test opener hides the real one without discarding it.
    if (auto& o = currentOpener()) return *o;
    if (auto& r = realOpener()) return *r;
    return none;
}

void setDesktopOpen(std::shared_ptr<DesktopOpen> opener)
{
    currentOpener() = std::move(opener);
}

void setRealDesktopOpen(std::shared_ptr<DesktopOpen> opener)
{
    realOpener() = std::move(opener);
}

}  // namespace daybrook

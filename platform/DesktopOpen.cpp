#include "platform/DesktopOpen.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

std::shared_ptr<DesktopOpen>& currentOpener()
{
    static std::shared_ptr<DesktopOpen> opener;
    return opener;
}

}  // namespace

bool SystemDesktopOpen::open(const std::string& target)
{
    const QString text = toDisplay(target);
    const QUrl url = text.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(text)
                                                       : QUrl(text, QUrl::StrictMode);
    if (!url.isValid()) return false;
    // The opener is started at once as a child of this process and takes our
    // working folder with it; that folder is to be the user's home.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(toDisplay(homeFolder()));
    const bool ok = QDesktopServices::openUrl(url);
    QDir::setCurrent(previous);
    return ok;
}

bool RecordingDesktopOpen::open(const std::string& target)
{
    opened_.push_back(target);
    return succeed_;
}

DesktopOpen& theDesktopOpen()
{
    static SystemDesktopOpen real;
    auto& o = currentOpener();
    return o ? *o : real;
}

void setDesktopOpen(std::shared_ptr<DesktopOpen> opener)
{
    currentOpener() = std::move(opener);
}

}  // namespace daybrook

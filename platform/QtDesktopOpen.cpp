#include "platform/QtDesktopOpen.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook {

bool QtDesktopOpen::open(const std::string& target)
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

}  // namespace daybrook

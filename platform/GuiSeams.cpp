#include "platform/GuiSeams.h"

#include <QApplication>
#include <QCursor>
#include <QPalette>
#include <QWindow>
#include <algorithm>

#include "platform/BusyCursor.h"
#include "platform/Prompt.h"
#include "platform/QtDesktopOpen.h"
#include "platform/QtPrompt.h"
#include "platform/Sound.h"
#include "platform/Wait.h"

namespace daybrook {

namespace {

// The desktop's hourglass over every window of the program.
class WaitCursor : public BusyIndicator {
public:
    void begin() override { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    void end() override { QGuiApplication::restoreOverrideCursor(); }
};

}  // namespace

void installGuiSeams()
{
    setRealPromptFactory([] { return std::make_shared<QtPrompt>(); });
    setRealDesktopOpen(std::make_shared<QtDesktopOpen>());
    setBusyIndicator(std::make_shared<WaitCursor>());
    setBeeper([] {
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
    });
    installWindowWaits();
}

void installWindowWaits()
{
    setWindowsShownCheck([] {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        return std::any_of(windows.begin(), windows.end(),
                           [](const QWindow* w) { return w->isVisible(); });
    });
}

QColor greyTextColour()
{
    const QPalette palette = QGuiApplication::palette();
    const QColor disabled = palette.color(QPalette::Disabled, QPalette::Text);
    // Greyed text stands on the grid's own light cell colours, not only on
    // the palette's base: a very light disabled colour (#BEBEBE in the
    // default palette) would vanish there, so it goes halfway to the text
    // colour.
    if (disabled.lightness() <= 160) return disabled;
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    return QColor((disabled.red() + text.red()) / 2, (disabled.green() + text.green()) / 2,
                  (disabled.blue() + text.blue()) / 2);
}

QColor colourFromBgr(std::uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

}  // namespace daybrook

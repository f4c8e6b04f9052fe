// modConfig's window side: the folder picker and the places of windows.
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/modConfig.h"
#include "foundation/modString.h"
#include "foundation/modSysInfo.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

// The special-folder numbers callers pass that have a meaning here.
constexpr int SpecialDesktop = 0x00;
constexpr int SpecialDocuments = 0x05;
constexpr int SpecialDrives = 0x11;
constexpr int SpecialWindows = 0x24;

std::string specialFolder(int number)
{
    switch (number) {
        case SpecialDocuments:
            return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                .toStdString();
        case SpecialDrives:
            return "/";
        case SpecialWindows:
            if (std::string windows = GetWindowsFolder(); !windows.empty()) return windows;
            break;
        case SpecialDesktop:
        default:
            break;
    }
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString();
}

}  // namespace

std::string BrowseForFolder(QWidget* owner, const std::string& title, int flags,
                            int rootSpecialFolder)
{
    auto chosen = thePrompt().browseForFolder(title, specialFolder(rootSpecialFolder));
    if (!chosen) return {};
    return TrimAtNull(*chosen);
}

namespace {

// A stored value is its leading number rounded to a whole twip. It is held
// wider than 16 bits: a screen over 2184 pixels wide or high has places past
// 32767 twips, which must come back as saved.
int readTwips(const std::string& file, const std::string& section, const char* key)
{
    const double v = Val(ReadINI(file, section, key));
    if (!std::isfinite(v) || std::fabs(v) >= 2147483647.0) return 0;
    return static_cast<int>(roundHalfEven(v));
}

int share(int screen, double fraction)
{
    return static_cast<int>(roundHalfEven(screen * fraction));
}

QRect screenPixels(const QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

}  // namespace

WindowPlace placeFromSettings(const WindowPlace& stored, int presentWidth, int presentHeight,
                              int screenWidth, int screenHeight, bool big)
{
    WindowPlace p = stored;
    if (p.height == 0) p.height = big ? share(screenHeight, 0.75) : presentHeight;
    if (p.width == 0) p.width = big ? share(screenWidth, 0.75) : presentWidth;
    if (p.left < 0) p.left = 0;
    if (p.top < 0) p.top = 0;
    if (p.left > screenWidth) p.left = share(screenWidth, 0.25);
    if (p.top > screenHeight) p.top = share(screenHeight, 0.25);
    if (p.height > screenHeight || p.height < 100) p.height = share(screenHeight, 0.75);
    if (p.width > screenWidth || p.width < 100) p.width = share(screenWidth, 0.75);
    return p;
}

std::string placementSection(const QWidget* window)
{
    QString name = window->objectName();
    if (name.isEmpty()) {
        name = QString::fromLatin1(window->metaObject()->className());
        name = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
    }
    return name.toStdString();
}

void LoadFormPosition(QWidget* window, const std::string& file, bool big)
{
    if (!window) return;
    const std::string section = placementSection(window);
    WindowPlace stored;
    stored.height = readTwips(file, section, "Height");
    stored.width = readTwips(file, section, "Width");
    stored.left = readTwips(file, section, "Left");
    stored.top = readTwips(file, section, "Top");

    // The stored size is the outer one, which the frame a window manager
    // gives the window some time after it shows takes its part of.
    setOuterGeometry(window, [window, stored, big](const QRect& present) {
        const QRect screen = screenPixels(window);
        const WindowPlace p = placeFromSettings(
            stored, pixelsToTwips(present.width()), pixelsToTwips(present.height()),
            pixelsToTwips(screen.width()), pixelsToTwips(screen.height()), big);
        return QRect(screen.left() + twipsToPixels(p.left), screen.top() + twipsToPixels(p.top),
                     twipsToPixels(p.width), twipsToPixels(p.height));
    });
}

void SaveFormPosition(QWidget* window, const std::string& file)
{
    if (!window) return;
    const std::string section = placementSection(window);
    const Qt::WindowStates state = window->windowState();
    const bool minimized = state & Qt::WindowMinimized;
    const bool maximized = state & (Qt::WindowMaximized | Qt::WindowFullScreen);
    // The place is kept as the window goes, unasked: a write that fails is
    // only logged.
    const auto keep = [&](const char* key, const std::string& value) {
        (void)WriteINI(section, key, value, file);
    };
    if (!minimized && !maximized) {
        const QRect screen = screenPixels(window);
        const QRect outer = window->frameGeometry();
        keep("Height", std::to_string(pixelsToTwips(outer.height())));
        keep("Width", std::to_string(pixelsToTwips(outer.width())));
        keep("Left", std::to_string(pixelsToTwips(outer.left() - screen.left())));
        keep("Top", std::to_string(pixelsToTwips(outer.top() - screen.top())));
    }
    keep("WindowState", minimized ? "1" : maximized ? "2" : "0");
}

void SetAlwaysOnTop(QWidget* window, bool onTop)
{
    if (!window) return;
    // Changing the flags hides the window; it comes back where it was,
    // without taking the focus from the window that has it.
    const QRect place = window->geometry();
    const bool quiet = window->testAttribute(Qt::WA_ShowWithoutActivating);
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->setGeometry(place);
    window->show();
    window->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
}

WindowPlace placeBesideToolbar(const WindowPlace& toolbar, int popupWidth, int popupHeight,
                               int screenWidth, int screenHeight)
{
    const bool upper = toolbar.top <= screenHeight / 2;
    const bool leftHalf = toolbar.left <= screenWidth / 2;
    WindowPlace p{0, 0, popupWidth, popupHeight};
    p.top = upper ? toolbar.top + toolbar.height : toolbar.top - popupHeight;
    if (leftHalf || toolbar.width > popupWidth)
        p.left = toolbar.left;
    else
        p.left = toolbar.left - (popupWidth - toolbar.width);
    if (p.top + popupHeight > screenHeight) {
        p.top = toolbar.top;
        p.left = leftHalf ? toolbar.left + toolbar.width : toolbar.left - popupWidth;
    }
    if (p.top < 0) p.top = 0;
    if (p.left < 0) p.left = 0;
    return p;
}

void PlaceFormBesideToolbar(QWidget* toolbar, QWidget* popup)
{
    if (!toolbar || !popup) return;
    const QRect screen = screenPixels(toolbar);
    const QRect bar = toolbar->frameGeometry();
    const QRect form = popup->frameGeometry();
    const WindowPlace place = placeBesideToolbar(
        {pixelsToTwips(bar.left() - screen.left()), pixelsToTwips(bar.top() - screen.top()),
         pixelsToTwips(bar.width()), pixelsToTwips(bar.height())},
        pixelsToTwips(form.width()), pixelsToTwips(form.height()), pixelsToTwips(screen.width()),
        pixelsToTwips(screen.height()));
    popup->move(screen.left() + twipsToPixels(place.left), screen.top() + twipsToPixels(place.top));
}

namespace {

// The frame around a window's inside as Qt knows it at the moment.
QMargins frameOf(const QWidget* window)
{
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

constexpr char FrameWatchName[] = "daybrookFrameWatch";

// Looks at a window's frame after each show, on the events a window
// manager's framing brings (the window moved into its frame) and, should
// none come, at growing intervals, until the frame is there or ten seconds
// have passed since the show.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget* window, std::function<void()> place)
        : QObject(window), window_(window), place_(std::move(place))
    {
        setObjectName(QLatin1String(FrameWatchName));
        poll_.setSingleShot(true);
        connect(&poll_, &QTimer::timeout, this, [this] { look(); });
        last_ = frameOf(window_);
        place_();
        window_->installEventFilter(this);
        if (window_->isVisible()) startLooking();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_) return false;
        switch (event->type()) {
            case QEvent::Show:
                // The platform's window is shown after this event: look
                // once the show is over.
                startLooking();
                break;
            case QEvent::Hide:
                poll_.stop();
                break;
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowActivate:
                if (shown_.isValid()) QTimer::singleShot(0, this, [this] { look(); });
                break;
            default:
                break;
        }
        return false;
    }

private:
    void startLooking()
    {
        shown_.start();
        wait_ = 0;
        poll_.start(0);
    }

    void look()
    {
        if (!window_ || !window_->isVisible()) return;
        const QMargins frame = frameOf(window_);
        if (frame != last_) {
            last_ = frame;
            place_();
        }
        if (!frame.isNull()) {
            window_->removeEventFilter(this);
            deleteLater();
            return;
        }
        if (shown_.elapsed() > 10000) return;
        wait_ = std::min(std::max(wait_ * 2, 10), 250);
        poll_.start(wait_);
    }

    QPointer<QWidget> window_;
    std::function<void()> place_;
    QMargins last_;
    QTimer poll_;
    QElapsedTimer shown_;
    int wait_ = 0;
};

}  // namespace

void whenFrameKnown(QWidget* window, std::function<void()> place)
{
    if (!window || !place) return;
    delete window->findChild<QObject*>(QLatin1String(FrameWatchName), Qt::FindDirectChildrenOnly);
    new FrameWatch(window, std::move(place));
}

void setOuterGeometry(QWidget* window, std::function<QRect(const QRect& present)> outer)
{
    if (!window || !outer) return;
    whenFrameKnown(window, [window, outer = std::move(outer)] {
        const QRect present = window->frameGeometry();
        const QRect wanted = outer(present);
        // Qt sizes the inside of the frame; a move places the frame's corner.
        const QSize frame = present.size() - window->size();
        window->move(wanted.topLeft());
        window->resize(std::max(wanted.width() - frame.width(), 1),
                       std::max(wanted.height() - frame.height(), 1));
    });
}

void setOuterGeometry(QWidget* window, const QRect& outer)
{
    setOuterGeometry(window, [outer](const QRect&) { return outer; });
}

void centreOnScreen(QWidget* window)
{
    if (!window) return;
    whenFrameKnown(window, [window] {
        const QScreen* screen = window->screen();
        if (!screen) screen = QGuiApplication::primaryScreen();
        if (!screen) return;
        const QRect area = screen->availableGeometry();
        const QSize outer = window->frameGeometry().size();
        // A move places the frame's corner.
        window->move(area.left() + (area.width() - outer.width()) / 2,
                     area.top() + (area.height() - outer.height()) / 2);
    });
}

}  // namespace daybrook

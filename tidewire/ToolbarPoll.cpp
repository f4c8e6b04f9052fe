// The toolbar window's timers: the once-a-second poll and the scrolling
// message line.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

#include "foundation/modConfig.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"
#include "server_exchange/modNetworkClient.h"
#include "server_exchange/modTidewire.h"
#include "tidewire/ToolbarColours.h"
#include "tidewire/frmClientDebug.h"
#include "tidewire/frmNetToolbarMain.h"
#include "tidewire/modDaybrookToolbar.h"

namespace daybrook {

std::int32_t gintScrollSeconds = 0;
std::int16_t gintScrollInterval = 0;

namespace {

constexpr int ScrollStepTwips = 50;
// How far past the start of a second the tick wakes: a timer is never
// early, but the wall clock it is aimed at may be slewed a little.
constexpr int TickPastSecondMs = 5;

bool isType(const QComboBox* box, const char* type)
{
    return toUpper(fromTyped(box->currentText())) == type;
}

}  // namespace

std::string frmNetToolbarMain::DisplayTime()
{
    return clockText(clockNow());
}

std::string frmNetToolbarMain::clockText(const QDateTime& moment)
{
    if (glbTimeFormat.empty()) glbTimeFormat = DefaultTimeFormat;
    return trim(FormatDate(moment, glbTimeFormat));
}

void frmNetToolbarMain::ScrollMessage(const std::string& text, std::uint32_t colour)
{
    gBoolClockPaused = false;
    if (gintScrollInterval == 0) gintScrollInterval = 40;
    timerScroll->setInterval(gintScrollInterval);
    gBoolScrolling = true;
    std::string caption = text;
    if (caption.size() < 40)
        caption.resize(41, ' ');
    else
        caption += "   ";
    setWindowTitle(toDisplay(caption));
    lblScroll->move(0, lblScroll->y());
    lblScroll->setText(toDisplay(text + "      "));
    // The whole text must fit the label, or its tail would be cut off
    // before it reaches the message line.
    lblScroll->resize(std::max(lblScroll->width(), lblScroll->sizeHint().width()),
                      lblScroll->height());
    setTextColour(lblScroll, colour);
    timerScroll->start();
}

void frmNetToolbarMain::StopScrollingMessage()
{
    gBoolClockPaused = false;
    gBoolScrolling = false;
    timerScroll->stop();
    setTextColour(lblScroll, ToolbarGreen);
    lblScroll->move(twipsToPixels(25), lblScroll->y());
    DisplayCaption();
}

void frmNetToolbarMain::timerScroll_Timer()
{
    if (isMinimized()) {
        const QString caption = windowTitle();
        if (!caption.isEmpty()) setWindowTitle(caption.mid(1) + caption.left(1));
    } else {
        DisplayCaption();
    }
    const int left = lblScroll->x() - twipsToPixels(ScrollStepTwips);
    lblScroll->move(left < -lblScroll->width() ? width() : left, lblScroll->y());
    gintScrollInterval = 40;
}

void frmNetToolbarMain::showClockOrCaption(const QDateTime& moment)
{
    // The tick's moment: the clock is read once a second, not once per place
    // that shows it.
    QString clock;
    const auto clockShown = [&] {
        if (clock.isEmpty()) clock = toDisplay(clockText(moment));
        return clock;
    };
    if (!gBoolScrolling) {
        if (isMinimized()) {
            if (mnuTaskBarMsg[0]->isChecked()) setWindowTitle(clockShown());
        } else {
            DisplayCaption();
        }
    }
    if (!gBoolClockPaused && !gBoolScrolling && mnuTaskBarMsg[0]->isChecked())
        lblScroll->setText(clockShown());
}

void frmNetToolbarMain::startTick()
{
    timerSecond->start(1000 - clockNow().time().msec() + TickPastSecondMs);
}

void frmNetToolbarMain::timerSecond_Timer()
{
    // A tick that comes while an earlier one still waits (for the server)
    // is skipped: the steps never run nested, and a second 0 lost that way
    // is not made up.
    BusyGuard guard(tickBusy_);
    if (guard.busy()) return;

    const QDateTime moment = clockNow();
    const std::string now = FormatDate(moment, "hh:mm:ss");
    if (now == glbLastTickTime) return;
    glbLastTickTime = now;

    if (gBoolDebugMode) AddClientDebugLine(now + " Freefile=" + std::to_string(lowestFreeFile()));
    showClockOrCaption(moment);
    if (gBoolScrolling) {
        if (++gintScrollSeconds > gintScrollMessageSeconds) StopScrollingMessage();
    } else {
        gintScrollSeconds = 0;
    }
    UpdateServerWithChangedFiles(glbDiaryDatapath);
    if (gBoolChatMode) CheckIncomingFiles();
    if (moment.time().second() == 0) secondZero(moment);
}

void frmNetToolbarMain::secondZero(const QDateTime& moment)
{
    if (isType(cmbType, "USERS")) LoadUserList(lstDisplay);
    CheckIncomingFiles();
    QCoreApplication::processEvents();
    LogForegroundWindow();
    QCoreApplication::processEvents();
    const int minute = moment.time().minute();
    const auto due = [minute](std::int32_t interval) {
        return interval > 0 && minute % interval == 0;
    };
    if (due(gLngReminderInterval)) CheckReminders(this);
    if (due(gLngDiskSpaceInterval)) CheckDiskSpace(this);
    if (due(gLngFileCheckInterval)) RunRawLogProcessor(this);
    if (isType(cmbType, "EVENTS")) ShowEventsForDate(lstDisplay, cmbCat, dtDate->date());
}

}  // namespace daybrook

/*
 * Builds a small debug window that lists the diary and network data paths and three interval
 * settings. Free functions create the window on first use and share it through one guarded
 * pointer. clientDebugWindow builds and fills it while hidden; AddClientDebugLine appends trace
 * lines to it, ShowClientDebugWindow shows and raises it, and unloadClientDebugWindow deletes it,
 * which resets the pointer. A refresh clears the list, so any trace lines added before it are
 * lost.
 */
#include "tidewire/frmClientDebug.h"

#include <fcntl.h>

#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include "diary_store/modPIM_Interface.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"
#include "server_exchange/modNetworkClient.h"
#include "tidewire/modDaybrookToolbar.h"

namespace daybrook {

namespace {

// Held by a guarded pointer, never by a static owner: a widget must not
// outlive the application object at the program's end.
QPointer<frmClientDebug>& debugWindow()
{
    static QPointer<frmClientDebug> window;
    return window;
}

}  // namespace

frmClientDebug::frmClientDebug(QWidget* parent) : QWidget(parent)
{
    setObjectName("frmClientDebug");
    setWindowTitle("Client Debug Mode");
    resize(twipsToPixels(4680), twipsToPixels(3195));
    cmdRefresh = new QPushButton("refresh", this);
    cmdRefresh->setObjectName("cmdRefresh");
    cmdRefresh->setGeometry(twipsRect(120, 120, 2415, 375));
    Command1 = new QPushButton("Turn off Debug Mode", this);
    Command1->setObjectName("Command1");
    Command1->setGeometry(twipsRect(2880, 120, 2295, 375));
    lstGlobals = new QListWidget(this);
    lstGlobals->setObjectName("lstGlobals");
    lstGlobals->setGeometry(twipsRect(120, 600, 4455, 2205));
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void frmClientDebug::Form_Load()
{
    cmdRefresh_Click();
}

void frmClientDebug::cmdRefresh_Click()
{
    // Clearing first drops any lines AddClientDebugLine added, so after a refresh only these five
    // remain.
    lstGlobals->clear();
    const std::string lines[] = {
        "Diary.Datapath = " + glbDiaryDatapath,
        "Network Datapath = " + glbClientsNetworkDatapath,
        "gLngFileCheckInterval = " + std::to_string(gLngFileCheckInterval),
        "gLngDiskSpaceInterval = " + std::to_string(gLngDiskSpaceInterval),
        "gLngReminderInterval  = " + std::to_string(gLngReminderInterval),
    };
    for (const std::string& line : lines) lstGlobals->addItem(toDisplay(line));
}

void frmClientDebug::Command1_Click()
{
    // This only clears the flag: the window stays open and its list keeps its lines.
    gBoolDebugMode = false;
}

void frmClientDebug::Form_Resize()
{
    const QRect inner = contentsRect();
    // The list keeps its top-left place and stretches to the inner corner; a window smaller than
    // that place leaves the list's size as it was.
    const int w = inner.width() - lstGlobals->x();
    const int h = inner.height() - lstGlobals->y();
    if (w <= 0 || h <= 0) return;
    lstGlobals->resize(w, h);
}

void frmClientDebug::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

frmClientDebug* loadedClientDebugWindow()
{
    return debugWindow().data();
}

frmClientDebug* clientDebugWindow()
{
    if (!debugWindow()) {
        debugWindow() = new frmClientDebug;
        debugWindow()->Form_Load();
    }
    return debugWindow().data();
}

void unloadClientDebugWindow()
{
    // Deleting through the guarded pointer sets it back to null, so loadedClientDebugWindow then
    // returns nullptr and the next clientDebugWindow call builds and refreshes a new window; with
    // none loaded this deletes a null pointer, which does nothing.
    delete debugWindow().data();
}

void AddClientDebugLine(const std::string& line)
{
    clientDebugWindow()->lstGlobals->addItem(toDisplay(line));
}

void ShowClientDebugWindow()
{
    frmClientDebug* window = clientDebugWindow();
    window->show();
    window->raise();
}

int lowestFreeFile()
{
    // Walks descriptors up from 0: F_GETFD fails with -1 for a descriptor that is not open, so the
    // first failure is the lowest free one, e.g. 3 when only 0 to 2 are open.
    int fd = 0;
    while (fcntl(fd, F_GETFD) != -1) ++fd;
    return fd;
}

}  // namespace daybrook

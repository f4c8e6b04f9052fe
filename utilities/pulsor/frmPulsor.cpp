/*
 * Builds Pulsor's window and runs its start-up and its ping. The constructor places each control
 * in twips and wires both buttons. StartPulsor calls Form_Load, which sets the global settings
 * file and network folder, and the window is shown only when a folder is set. Each ping calls
 * CheckNetworkDataPath, then CheckServerAlive, then ServerVerdictText, and lists its steps in
 * lstStatus. The status list grows with the window, and closing the window ends the program.
 */
#include "utilities/pulsor/frmPulsor.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>

#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "server_exchange/modNetworkClient.h"
#include "utilities/pulsor/modPulsor.h"

namespace daybrook {

namespace {

// lstStatus's top-left corner in twips; resizeEvent uses the same values, so the list keeps that
// corner while it stretches.
constexpr int StatusLeft = 0;
constexpr int StatusTop = 1680;

// Makes a child of parent with an object name and a place in pixels; the parent owns it.
template <typename T>
T* control(QWidget* parent, const char* name, const QRect& place)
{
    auto* c = new T(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setGeometry(place);
    return c;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, const QRect& place)
{
    auto* b = control<QPushButton>(parent, name, place);
    b->setText(QString::fromLatin1(caption));
    return b;
}

}  // namespace

frmPulsor::frmPulsor(QWidget* parent) : QWidget(parent)
{
    setObjectName("frmPulsor");
    setWindowTitle("Ping Daybrook Server");
    resize(twipsToPixels(5070), twipsToPixels(3525));
    centreOnScreen(this);

    Image1 = control<QLabel>(this, "Image1", twipsRect(120, 240, 480, 480));
    const QIcon icon = style()->standardIcon(QStyle::SP_DriveNetIcon);
    setWindowIcon(icon);
    // One network-drive icon serves as the window's icon and as Image1's picture, scaled to the
    // label's size.
    Image1->setPixmap(icon.pixmap(Image1->size()));

    Label1 = control<QLabel>(this, "Label1", twipsRect(720, 120, 4335, 855));
    QFont title(QStringLiteral("Tahoma"));
    title.setStyleHint(QFont::SansSerif);
    title.setPointSizeF(14.25);
    title.setItalic(true);
    Label1->setFont(title);
    Label1->setWordWrap(true);
    Label1->setText("Pulsor - checks the status of the Daybrook Server");

    cmdPing = button(this, "cmdPing", "Ping Server", twipsRect(600, 1080, 1815, 495));
    Command2 = button(this, "Command2", "Quit", twipsRect(3120, 1080, 1695, 495));
    lstStatus =
        control<QListWidget>(this, "lstStatus", twipsRect(StatusLeft, StatusTop, 5055, 1815));

    connect(cmdPing, &QPushButton::clicked, this, &frmPulsor::cmdPing_Click);
    connect(Command2, &QPushButton::clicked, this, &frmPulsor::Command2_Click);
}

void frmPulsor::addStatus(const std::string& line)
{
    lstStatus->addItem(toDisplay(line));
    // Scrolls so the newest line is in view.
    lstStatus->scrollToBottom();
}

bool frmPulsor::Form_Load()
{
    setWindowTitle(toDisplay("Ping Daybrook Server " + GetVersionText()));
    glbIniFile = resolveFileNoCase(joinPath(programFolder(), "Daybrook.ini"));
    const std::string folder = ReadPulsorNetworkDatapath();
    if (folder.empty()) {
        addStatus(GetTimeStampText() + " Invalid Daybrook.ini file");
        // With no network folder, the configuration program is started instead, and false tells
        // the caller not to show this window.
        StartProgram(joinPath(programFolder(), "Dialcraft.exe"), 0);
        return false;
    }
    glbClientsNetworkDatapath = folder;
    addStatus("Click 'Ping Server' to check the status");
    return true;
}

void frmPulsor::cmdPing_Click()
{
    // The check keeps window events running while it waits; the disabled
    // button keeps a second one from starting meanwhile.
    cmdPing->setEnabled(false);
    // The folder check runs before the presence check, and the verdict is read only after both
    // have run.
    CheckNetworkDataPath();
    addStatus(GetTimeStampText() + " STARTED PING ------------");
    addStatus(glbClientsNetworkDatapath);
    CheckServerAlive();
    addStatus(ServerVerdictText());
    cmdPing->setEnabled(true);
    addStatus(GetTimeStampText() + " finished ------------");
    addStatus("");
}

void frmPulsor::Command2_Click()
{
    endProgram(0);
}

void frmPulsor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!lstStatus) return;
    const int left = twipsToPixels(StatusLeft);
    const int top = twipsToPixels(StatusTop);
    // The list takes whatever lies to the right of and below its fixed corner. For example, a
    // window 400 pixels high with the corner 112 pixels down gives a list 288 pixels high.
    const int width = event->size().width() - left;
    const int height = event->size().height() - top;
    // A window too small for the list leaves it as it was.
    if (width > 0 && height > 0) lstStatus->setGeometry(left, top, width, height);
}

void frmPulsor::closeEvent(QCloseEvent* event)
{
    // The window is the program, also while a check waits.
    event->ignore();
    endProgram(0);
}

bool StartPulsor()
{
    auto* window = new frmPulsor;
    if (!window->Form_Load()) {
        // The window is deleted without being shown, endProgram ends Pulsor, and false tells main
        // not to start the event loop.
        delete window;
        endProgram(0);
        return false;
    }
    window->show();
    return true;
}

}  // namespace daybrook

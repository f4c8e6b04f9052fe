// A developer's look at the scrap-paper window: writes PNGs of it on first
// use (the welcome page), with a fourth tab added and picked, and with the
// tab that keeps this window's text of a page the other program saved too.
// Not installed.
//   scrappaper_shots <output folder>
// Works headless (QT_QPA_PLATFORM=offscreen).
#include <QApplication>
#include <QDir>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <cstdio>
#include <memory>
#include <string>

#include "almanor/scrappaper/frmClipboard.h"
#include "almanor/scrappaper/modClipBoard.h"
#include "foundation/modConfig.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"

using namespace daybrook;

namespace {

bool shoot(QWidget& window, const QString& file)
{
    QApplication::processEvents();
    return window.grab().save(file);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: scrappaper_shots <output folder>\n");
        return 2;
    }
    QApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid()) return 2;
    const std::string root = folder.path().toStdString();
    setProgramFolder(root);
    setProgramName("almanor");
    setClock(std::make_shared<FixedClock>(QDateTime(QDate(2024, 3, 13), QTime(10, 20))));
    auto prompt = std::make_shared<ScriptedPrompt>();
    setPrompt(prompt);
    glbIniFile = joinPath(root, "daybrook.ini");

    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    bool ok = true;
    {
        frmClipboard first;
        first.show();
        ok = shoot(first, out + "/scrappaper-first.png") && ok;
        first.close();
    }
    frmClipboard window;
    window.show();
    prompt->addAnswer("Meeting notes");
    window.popupTabsAdd_Click();
    window.tabClip->setCurrentIndex(3);
    window.txtClip->setPlainText(
        "Agenda for Friday:\n- budget review\n- spring release plan\n"
        "- room booking for the workshop");
    ok = shoot(window, out + "/scrappaper-four-tabs.png") && ok;

    // The first page typed here while the toolbar's window saved it too:
    // leaving it keeps this text on a tab of its own.
    window.tabClip->setCurrentIndex(0);
    window.txtClip->setPlainText("Call the printer about the March invoices");
    writeFileAtomic(glbClipboardTabFiles[0], "Toolbar: order more paper");
    window.tabClip->setCurrentIndex(1);
    window.tabClip->setCurrentIndex(window.tabClip->count() - 1);
    ok = shoot(window, out + "/scrappaper-copy-tab.png") && ok;
    window.close();
    return ok ? 0 : 1;
}

// A developer's look at the add-ons' windows: Jotwell's main window with its
// default quick events and one picked, its quick-event dialog on a quick
// event, and the list editor on the list of actions, written as PNGs into
// the output folder (jotwell-main.png, jotwell-quick-event.png,
// jotwell-edit-list.png). Not installed.
//   QT_QPA_PLATFORM=offscreen addons_shots <output folder>
#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <memory>

#include "CaptionFit.h"
#include "addons/jotwell/frmDiaryQuickEventEdit.h"
#include "addons/jotwell/frmEditList.h"
#include "addons/jotwell/frmJotwell.h"
#include "addons/jotwell/modDiaryJotwell.h"
#include "foundation/modConfig.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"

using namespace daybrook;
namespace jot = daybrook::modDiaryJotwell;

namespace {

bool shoot(QWidget& window, const QString& folder, const char* name)
{
    window.show();
    return shots::save(&window, folder, name);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = shots::outputFolder(argc, argv, "addons_shots");
    if (out.isEmpty()) return 2;
    QTemporaryDir folder;
    if (!folder.isValid()) return 2;
    setProgramFolder(folder.path().toStdString());
    setProgramName("addons_shots");
    setClock(std::make_shared<FixedClock>(QDateTime(QDate(2024, 3, 12), QTime(10, 20))));
    setPrompt(std::make_shared<ScriptedPrompt>());
    glbIniFile = joinPath(folder.path().toStdString(), "daybrook.ini");
    if (!writeFileAtomic(glbIniFile, "[Jotwell]\r\nOkToRunBatchMode=YES\r\n")) return 2;
    jot::glbQuickAddFile = joinPath(folder.path().toStdString(), "quickadd.dat");

    bool ok = true;

    jot::frmJotwell main;
    main.move(0, 0);
    main.lstEvents->setCurrentRow(1);
    main.lstEvents_Click();
    main.txtDetails->setPlainText("Send email to the printer supplier about the March invoice");
    ok = shoot(main, out, "jotwell-main.png") && ok;

    jot::glbQuickEventIndex = 3;
    jot::frmDiaryQuickEventEdit dialog(jot::frmDiaryQuickEventEdit::OpenedBy::Add, {});
    ok = shoot(dialog, out, "jotwell-quick-event.png") && ok;

    jot::frmEditList editor;
    editor.setWindowTitle("Editing List of Actions");
    jot::LoadListFile(editor.lstPhrases, joinPath(programFolder(), "actions.txt"));
    editor.lstPhrases->setCurrentRow(2);
    ok = shoot(editor, out, "jotwell-edit-list.png") && ok;
    return ok ? 0 : 1;
}

// A developer's look at the add-ons' windows: Jotwell's main window with its
// default quick events and one picked, its quick-event dialog on a quick
// event, and the list editor on the list of actions, written as PNGs into
// the output folder (jotwell-main.png, jotwell-quick-event.png,
// jotwell-edit-list.png); Talliant's window as it opens and with a month of
// usage events built (talliant-opened.png, talliant-timesheet.png). Not
// installed.
//   QT_QPA_PLATFORM=offscreen addons_shots <output folder>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <memory>

#include "CaptionFit.h"
#include "addons/jotwell/frmDiaryQuickEventEdit.h"
#include "addons/jotwell/frmEditList.h"
#include "addons/jotwell/frmJotwell.h"
#include "addons/jotwell/modDiaryJotwell.h"
#include "addons/talliant/frmTimesheet.h"
#include "addons/talliant/modTimesheet.h"
#include "diary_store/modPIM_Interface.h"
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

// A month of working days as Rawmill leaves them: the morning's programs,
// the lunch break on the screen saver, the afternoon's programs.
std::string usageMonth()
{
    const char* const programs[] = {"Budget 2024.ods - Sheets", "Inbox - Mail",
                                    "Minutes.odt - Writer"};
    std::string bytes;
    int number = 0;
    const auto add = [&](const QDate& day, const QTime& at, int length, const std::string& what) {
        EventRecord r;
        r.DateEvent = day.toString("yyyyMMdd").toStdString();
        r.id = "D" + r.DateEvent + QString::number(++number).rightJustified(4, '0').toStdString();
        r.TimeEvent = at.toString("HHmm").toStdString();
        r.Reference = "PCFile";
        r.Action = "Usage";
        r.length = std::to_string(length);
        r.details = what;
        bytes += FormatRecordLine(r, std::string(1, RecordSeparator), "") + "\r\n";
    };
    for (QDate day(2024, 3, 1); day.month() == 3; day = day.addDays(1)) {
        if (day.dayOfWeek() > 5) continue;
        const int late = day.day() % 4 * 5;
        add(day, QTime(8, 40 + late), 95, programs[day.day() % 3]);
        add(day, QTime(10, 30), 90, programs[(day.day() + 1) % 3]);
        add(day, QTime(12, 45), 40 + late, "Screen Saver");
        add(day, QTime(14, 0), 180 - late, programs[(day.day() + 2) % 3]);
    }
    return bytes;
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

    const std::string data = joinPath(folder.path().toStdString(), "data");
    if (!QDir().mkpath(QString::fromStdString(data)) ||
        !writeFileAtomic(joinPath(data, "D202403.dat"), usageMonth()))
        return 2;
    glbDataPath = data;
    // Its list's headings show whole as it opens and once a month is built.
    frmTimesheet timesheet;
    timesheet.move(0, 0);
    timesheet.show();
    ok = shots::headingsWhole(&timesheet, out + "/talliant-opened.png") && ok;
    ok = shoot(timesheet, out, "talliant-opened.png") && ok;
    timesheet.cmdManual_Click();
    timesheet.lvStat->scrollToItem(timesheet.lvStat->topLevelItem(12));
    ok = shots::headingsWhole(&timesheet, out + "/talliant-timesheet.png") && ok;
    ok = shoot(timesheet, out, "talliant-timesheet.png") && ok;
    return ok ? 0 : 1;
}

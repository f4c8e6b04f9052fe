#include <QAction>
#include <QTreeWidget>
#include <string>

#include "almanor/frmClientDiaryMain.h"
#include "almanor/frmEventMultiple.h"
#include "almanor/frmPrint.h"
#include "almanor/scrappaper/frmClipboard.h"
#include "almanor/views/DisplaySettings.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/PCUsageList.h"
#include "almanor/views/modDiary.h"
#include "almanor/views/modDiaryLauncher.h"
#include "almanor/views/modTasks.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"

namespace daybrook {

namespace {

// The help pages stand in help/ beside the programs.
const char* const UsingHelpPage = "/help/help-diary-using.html";
const char* const CataloguePage = "/help/catalogue.html";

void launch(const char* program)
{
    std::string name = program;
    LaunchDiaryTool(name);
}

void box(const char* text)
{
    thePrompt().messageBox(text, PromptButtons::OK, PromptIcon::None, "");
}

// The pop-up's Edit and Reschedule act on the event the click made current.
// The key stored for a grid row is that of the last event placed in it, which
// in the week and month views may lie on another day than the clicked one.
void actOnClickedEvent(frmClientDiaryMain& window, void (*operation)())
{
    if (gintcur < 0) {
        box("Selected an Event to edit");
        return;
    }
    operation();
    window.DiaryTopLevelDisplay(window.MonthView1()->Value());
}

}  // namespace

void frmClientDiaryMain::connectCommands()
{
    const std::pair<const char*, void (frmClientDiaryMain::*)()> handlers[] = {
        {"mnuFilePrint", &frmClientDiaryMain::mnuFilePrint_Click},
        {"mnuFileExit", &frmClientDiaryMain::mnuFileExit_Click},
        {"mnuAppRecurring", &frmClientDiaryMain::mnuAppRecurring_Click},
        {"mnuAppPlanMeeting", &frmClientDiaryMain::mnuAppPlanMeeting_Click},
        {"mnuPopupFileGather", &frmClientDiaryMain::mnuPopupFileGather_Click},
        {"mnuOptScrapPaper", &frmClientDiaryMain::mnuOptScrapPaper_Click},
        {"mnuToolsQuickAdd", &frmClientDiaryMain::mnuToolsQuickAdd_Click},
        {"mnuToolsTimesheet", &frmClientDiaryMain::mnuToolsTimesheet_Click},
        {"mnuToolsBackup", &frmClientDiaryMain::mnuToolsBackup_Click},
        {"mnuHelpContents", &frmClientDiaryMain::mnuHelpContents_Click},
        {"mnuHelpShowcase", &frmClientDiaryMain::mnuHelpShowcase_Click},
        {"mnuHelpAbout", &frmClientDiaryMain::mnuHelpAbout_Click},
        {"mnuPopupGridEdit", &frmClientDiaryMain::mnuPopupGridEdit_Click},
        {"mnuPopupGridDelete", &frmClientDiaryMain::mnuPopupGridDelete_Click},
        {"mnuPopupGridReschedule", &frmClientDiaryMain::mnuPopupGridReschedule_Click},
    };
    for (const auto& [name, handler] : handlers)
        if (QAction* item = menuItem(name))
            connect(item, &QAction::triggered, this, [this, handler]() { (this->*handler)(); });
    for (std::int16_t i = 0; i < 3; ++i) {
        connect(menuItem("mnuTaskMenu", i), &QAction::triggered, this,
                [this, i]() { mnuTaskMenu_Click(i); });
        connect(menuItem("mnuPopupFileSummary", i), &QAction::triggered, this,
                [this, i]() { mnuPopupFileSummary_Click(i); });
    }
}

void frmClientDiaryMain::mnuFilePrint_Click()
{
    ShowPrintDialog(*this);
}

void frmClientDiaryMain::mnuFileExit_Click()
{
    WriteLog("Shutting Down Diary via Menu ", 3);
    ShutdownDiary();
}

void frmClientDiaryMain::mnuAppRecurring_Click()
{
    if (!ShowEventMultiple(this)) return;
    // No loaded month: the date click reads the month files the dialog wrote.
    glbDiaryDate = QDate();
    MonthView1_DateClick(QDateTime(MonthView1_->Value(), QTime(0, 0)));
    DiaryTopLevelDisplay(MonthView1_->Value());
}

void frmClientDiaryMain::mnuAppPlanMeeting_Click()
{
    launch("Gatherly.exe");
}

void frmClientDiaryMain::mnuTaskMenu_Click(std::int16_t index)
{
    const QList<QTreeWidgetItem*> selected = lstTasks_->selectedItems();
    switch (index) {
        case 0:
            AddTask(lstTasks_, *this);
            break;
        case 1:
            if (selected.isEmpty())
                box("Select a task from the list to edit");
            else
                EditSelectedTask(lstTasks_, *this);
            break;
        case 2:
            if (selected.isEmpty()) {
                box("Select a task from the list to delete");
            } else {
                // Back in its place when the file keeps it, so the list shows
                // what the file holds.
                const int at = lstTasks_->indexOfTopLevelItem(selected.front());
                QTreeWidgetItem* taken = lstTasks_->takeTopLevelItem(at);
                if (SaveTasks(lstTasks_))
                    delete taken;
                else if (taken)
                    lstTasks_->insertTopLevelItem(at, taken);
            }
            break;
        default:
            break;
    }
    ShowPeriodStatus(*this, status_, MonthView1_->Value());
}

void frmClientDiaryMain::mnuPopupFileSummary_Click(std::int16_t index)
{
    if (index < 0 || index > 2) return;
    for (int i = 0; i < 3; ++i) mnuPopupFileSummary(i)->setChecked(false);
    mnuPopupFileSummary(index)->setChecked(true);
    glbDisplayFileEvents = index;
    // A choice not written is shown; it holds for this run all the same.
    (void)writeSettingsReported({{"FileAccess", "DisplayFileEvents", std::to_string(index)}},
                                glbIniFile);
    DiaryTopLevelDisplay(MonthView1_->Value());
}

void frmClientDiaryMain::mnuPopupFileGather_Click()
{
    const std::string text =
        "This will launch the scanning utility which gets the times and dates\r\n"
        "of all files modified on your hard drive and adds them as diary entries. \r\n\r\n"
        "Do you want to continue ?";
    if (thePrompt().messageBox(text, PromptButtons::YesNo, PromptIcon::None,
                               "Scan Hard drive for Files Used") == PromptAnswer::Yes)
        launch("Traceword");
}

void frmClientDiaryMain::mnuOptScrapPaper_Click()
{
    showScrapPaper();
}

void frmClientDiaryMain::mnuToolsQuickAdd_Click()
{
    launch("Jotwell.exe");
}

void frmClientDiaryMain::mnuToolsTimesheet_Click()
{
    launch("talliant.exe");
}

void frmClientDiaryMain::mnuToolsBackup_Click()
{
    launch("quorsel.exe");
}

void frmClientDiaryMain::mnuHelpContents_Click()
{
    StartProgram(programFolder() + UsingHelpPage, 0);
}

void frmClientDiaryMain::mnuHelpShowcase_Click()
{
    StartProgram(programFolder() + CataloguePage, 0);
}

void frmClientDiaryMain::mnuHelpAbout_Click()
{
    // Not looked for first: a missing program is the launcher's to report.
    StartProgram(programFolder() + "/Verscope.exe", 0);
}

void frmClientDiaryMain::mnuPopupGridEdit_Click()
{
    actOnClickedEvent(*this, EditEvent);
}

void frmClientDiaryMain::mnuPopupGridReschedule_Click()
{
    actOnClickedEvent(*this, RescheduleEvent);
}

void frmClientDiaryMain::mnuPopupGridDelete_Click()
{
    if (gintcur < 0) {
        box("Selected an Event to delete");
        return;
    }
    // A delete the user declined, or one that did not stand (its save has
    // said why), leaves the event in the display as in its file.
    (void)DeleteEvent(false);
    DiaryTopLevelDisplay(MonthView1_->Value());
}

}  // namespace daybrook

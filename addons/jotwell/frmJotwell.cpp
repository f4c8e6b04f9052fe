/*
 * Jotwell's main window records a diary event from four fields and keeps a list of quick events.
 * These are templates it shares with the quick-event dialog through glbQuickEvents,
 * glbQuickEventCount and glbQuickEventIndex. Form_Load reads the window position, the diary paths,
 * the quick events from glbQuickAddFile and two Options switches from the INI file. Clicking a
 * listed quick event copies it into the fields. Add, Modify and Delete change the shared list,
 * which is saved either by the dialog or here, and the list box is then refilled. Record stamps an
 * EventRecord with the current time and passes it to AddDiaryRecordOutcome; closing the window
 * saves its position and ends the program.
 */
#include "addons/jotwell/frmJotwell.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "addons/jotwell/JotwellControls.h"
#include "addons/jotwell/frmDiaryQuickEventEdit.h"
#include "diary_store/StoreText.h"
#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "platform/Clock.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook::modDiaryJotwell {

namespace {

// The client area at design, in twips; at this width or less the fields no
// longer follow the window's width.
constexpr int DesignWidth = 6765;
// The menu bar is not part of this height; the constructor adds the bar's height on top.
constexpr int DesignHeight = 3090;
constexpr int WidthFollowsFrom = 6510;

// A bold caption bar, light text on grey, that heads one half of the window.
QLabel* heading(QWidget* parent, const char* caption, const QRect& place)
{
    auto* label = new QLabel(caption, parent);
    label->setGeometry(place);
    label->setAutoFillBackground(true);
    label->setStyleSheet("QLabel { background-color: #808080; color: #f0f0f0; }");
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QLabel* label(QWidget* parent, const char* caption, const QRect& place)
{
    auto* l = new QLabel(caption, parent);
    l->setGeometry(place);
    return l;
}

// A button with a picture above its caption, which wraps to the button's
// width.
QPushButton* pictureButton(QWidget* parent, const char* caption, QStyle::StandardPixmap picture,
                           const QRect& place)
{
    // The button has no text of its own: the caption shows through the child label, and the
    // accessible name and tooltip carry it as well.
    auto* button = new QPushButton(parent);
    button->setGeometry(place);
    button->setAccessibleName(caption);
    button->setToolTip(caption);
    auto* column = new QVBoxLayout(button);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(0);
    auto* icon = new QLabel(button);
    // The picture is the current style's standard icon at 24 by 24 pixels.
    icon->setPixmap(button->style()->standardIcon(picture).pixmap(24, 24));
    icon->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(caption, button);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    for (QLabel* part : {icon, text}) {
        // Both parts let mouse events through, so presses land on the button itself.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(part);
    }
    return button;
}

template <class F>
QAction* item(QMenu* menu, const char* name, const char* caption, F handler,
              const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    // With the menu as context object, the connection is dropped when the menu is destroyed.
    QObject::connect(action, &QAction::triggered, menu, handler);
    return action;
}

// A switch: its tick is its handler's to set, so the one a menu click makes
// by itself is taken back before the handler runs.
template <class F>
QAction* switchItem(QMenu* menu, const char* name, const char* caption, F handler)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setCheckable(true);
    QObject::connect(action, &QAction::triggered, menu, [action, handler](bool checked) {
        // For example, a click on an unticked item makes checked true; the tick is set back to
        // false here, and the handler, through toggleSwitch, ticks it again and writes the
        // setting.
        action->setChecked(!checked);
        handler();
    });
    return action;
}

}  // namespace

std::string aboutTitle()
{
    // Reads as "Jotwell  v<major>.<minor> (build <build> )", built from the three DAYBROOK_VERSION
    // macros.
    return "Jotwell  v" + std::to_string(DAYBROOK_VERSION_MAJOR) + "." +
           std::to_string(DAYBROOK_VERSION_MINOR) + " (build " +
           std::to_string(DAYBROOK_VERSION_BUILD) + " )";
}

std::string aboutText()
{
    const char* const lines[] = {
        "This program is provided free with",
        "Corvane Softwares Diary.",
        "",
        "It allows you to set up commonly used events and record",
        "them as they happen, quickly and easily. It can be used for",
        "things like : recording phone calls, letters posted, jotting",
        "down random notes and ideas, sales made, etc..",
        "",
        "This EXE file should be saved in the same directory where the",
        "diary program is installed.",
        "",
        "Written by Corvane Softwares.",
        "Copyright Corvane Softwares, all rights reserved.",
    };
    std::string text;
    // Every line, blank ones included, ends with CRLF, so the text ends with one too.
    for (const char* line : lines) text += std::string(line) + CRLF;
    return text;
}

frmJotwell::frmJotwell(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("frmJotwell");
    setWindowTitle("Jotwell for Corvane Softwares Diary");
    useSmallFont(this);
    buildControls();
    buildMenus();
    // The menu bar's height is added so that the central area gets the full design height.
    resize(twipsToPixels(DesignWidth),
           twipsToPixels(DesignHeight) + menuBar()->sizeHint().height());
    // Runs after both builders, because it fills lstEvents and ticks the Options switches.
    Form_Load();
}

void frmJotwell::buildControls()
{
    // Controls stand at fixed twip positions inside this central widget; Form_Resize stretches
    // some of them afterwards.
    auto* area = new QWidget(this);
    setCentralWidget(area);

    // The left part holds the heading and the quick-event list; from 3330 twips rightward come the
    // record button and the event fields.
    Label1 = heading(area, "Frequently Used Events to Add", twipsRect(0, 0, 3255, 285));
    lstEvents = new QListWidget(area);
    lstEvents->setGeometry(twipsRect(0, 270, 3255, 2790));
    lstEvents->setToolTip("Type of event to record - double click to edit");
    Label2 = heading(area, "Event Details to Add to Diary", twipsRect(3330, 0, 3345, 285));
    lbl[2] = label(area, "Reference", twipsRect(4500, 450, 915, 195));
    cmbReference = pickBox(area, twipsRect(5400, 360, 1275, 315));
    lbl[3] = label(area, "Action", twipsRect(4500, 810, 735, 195));
    cmbAction = pickBox(area, twipsRect(5400, 720, 1275, 315));
    lbl[7] = label(area, "Length", twipsRect(4500, 1170, 915, 195));
    txtLength = new QLineEdit("15", area);
    txtLength->setGeometry(twipsRect(5400, 1170, 645, 285));
    // A stored length has at most three digits; a reader turns more into 30.
    txtLength->setMaxLength(3);
    lbl[0] = label(area, "minutes", twipsRect(6120, 1170, 915, 195));
    // It reaches past the window's edge at design: the word takes a
    // narrower font where it would not end inside.
    lbl[0]->setFont(
        narrowedToFit(lbl[0]->font(), {lbl[0]->text()}, twipsToPixels(DesignWidth) - lbl[0]->x()));
    lbl[4] = label(area, "Details of Event", twipsRect(3330, 1440, 1455, 195));
    txtDetails = new QPlainTextEdit(area);
    txtDetails->setGeometry(twipsRect(3330, 1710, 3345, 1365));
    txtDetails->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDetails->setStyleSheet("QPlainTextEdit { background-color: #ffffe1; }");
    cmdRecordEvent = pictureButton(area, "Record this Event to the Diary",
                                   QStyle::SP_DialogSaveButton, twipsRect(3330, 360, 1095, 1005));
    // Below the design area: seen once the window is made taller.
    cmdAddList =
        pictureButton(area, "Add Event", QStyle::SP_FileIcon, twipsRect(6030, 4230, 1095, 825));
    cmdEditList = pictureButton(area, "Edit Event", QStyle::SP_FileDialogDetailedView,
                                twipsRect(7200, 4230, 1095, 825));
    cmdDeleteFromList =
        pictureButton(area, "Delete Event", QStyle::SP_TrashIcon, twipsRect(8370, 4230, 1095, 825));
    lblDataPath = label(area, "", twipsRect(1260, 5040, 4155, 285));

    const std::pair<QWidget*, const char*> names[] = {
        {Label1, "Label1"},
        {lstEvents, "lstEvents"},
        {Label2, "Label2"},
        {lbl[0], "lbl_0"},
        {lbl[2], "lbl_2"},
        {lbl[3], "lbl_3"},
        {lbl[4], "lbl_4"},
        {lbl[7], "lbl_7"},
        {cmbReference, "cmbReference"},
        {cmbAction, "cmbAction"},
        {txtLength, "txtLength"},
        {txtDetails, "txtDetails"},
        {cmdRecordEvent, "cmdRecordEvent"},
        {cmdAddList, "cmdAddList"},
        {cmdEditList, "cmdEditList"},
        {cmdDeleteFromList, "cmdDeleteFromList"},
        {lblDataPath, "lblDataPath"},
    };
    for (const auto& [widget, name] : names) widget->setObjectName(name);

    connect(cmdRecordEvent, &QPushButton::clicked, this, [this] { cmdRecordEvent_Click(); });
    connect(cmdAddList, &QPushButton::clicked, this, [this] { mnuEditAdd_Click(); });
    connect(cmdEditList, &QPushButton::clicked, this, [this] { mnuEditModify_Click(); });
    connect(cmdDeleteFromList, &QPushButton::clicked, this, [this] { mnuEditDelete_Click(); });
    // A single click loads the clicked quick event into the fields; a double click opens it for
    // editing.
    connect(lstEvents, &QListWidget::itemClicked, this, [this] { lstEvents_Click(); });
    connect(lstEvents, &QListWidget::itemDoubleClicked, this, [this] { lstEvents_DblClick(); });

    // The record button is the window's default: Enter in any field presses
    // it.
    auto* enter = new EnterPressesButton(cmdRecordEvent, this);
    for (QWidget* field : {static_cast<QWidget*>(cmbReference), static_cast<QWidget*>(cmbAction),
                           static_cast<QWidget*>(txtLength), static_cast<QWidget*>(txtDetails)})
        enter->watch(field);
}

void frmJotwell::buildMenus()
{
    QMenu* file = menuBar()->addMenu("&File");
    mnuFileExit = item(file, "mnuFileExit", "E&xit", [this] { mnuFileExit_Click(); });
    QMenu* edit = menuBar()->addMenu("&Edit");
    // Ctrl+N, F2 and Ctrl+D run the same handlers as the three list buttons.
    mnuEditAdd = item(
        edit, "mnuEditAdd", "&Add Quick Event", [this] { mnuEditAdd_Click(); },
        QKeySequence("Ctrl+N"));
    mnuEditModify = item(
        edit, "mnuEditModify", "&Modify selected event details", [this] { mnuEditModify_Click(); },
        QKeySequence("F2"));
    mnuEditDelete = item(
        edit, "mnuEditDelete", "&Delete Selected Quick Event", [this] { mnuEditDelete_Click(); },
        QKeySequence("Ctrl+D"));
    QMenu* options = menuBar()->addMenu("&Options");
    // Both switches are built with switchItem, so their ticks change only through toggleSwitch;
    // Form_Load sets their first state from the INI file.
    mnuOptionsExitAfterAdd =
        switchItem(options, "mnuOptionsExitAfterAdd", "Exit Program When event is added",
                   [this] { mnuOptionsExitAfterAdd_Click(); });
    mnuOptionsAllowBatch = switchItem(options, "mnuOptionsAllowBatch",
                                      "Allow Automatic Event recording from Command Line",
                                      [this] { mnuOptionsAllowBatch_Click(); });
    mnuOptionsDumm1 = options->addSeparator();
    mnuOptionsDumm1->setObjectName("mnuOptionsDumm1");
    mnuOptionsReference = item(
        options, "mnuOptionsReference", "Edit List of References to pick from",
        [this] { mnuOptionsReference_Click(); }, QKeySequence("Ctrl+R"));
    mnuOptionsActions = item(
        options, "mnuOptionsActions", "Edit List of Actions to Pick from",
        [this] { mnuOptionsActions_Click(); }, QKeySequence("Ctrl+A"));
    QMenu* help = menuBar()->addMenu("&Help");
    mnuHelpAbout = item(help, "mnuHelpAbout", "&About", [this] { mnuHelpAbout_Click(); });
}

QuickEventWindow frmJotwell::fields() const
{
    return {cmbReference, cmbAction, txtLength, txtDetails};
}

void frmJotwell::Form_Load()
{
    LoadFormPosition(this, glbIniFile, false);
    InitDiaryPaths("");
    // Quick events are loaded from file before the list box and the pick lists are filled from
    // them.
    LoadQuickEvents(glbQuickAddFile);
    FillEventList(lstEvents);
    FillPickLists(fields());
    // Only the exact text YES ticks batch mode and only "1" ticks exit-after-add; any other value
    // leaves the switch unticked.
    mnuOptionsAllowBatch->setChecked(ReadINI(glbIniFile, "Jotwell", "OkToRunBatchMode") == "YES");
    mnuOptionsExitAfterAdd->setChecked(ReadINI(glbIniFile, "Jotwell", "ExitAfterAdd") == "1");
}

void frmJotwell::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void frmJotwell::Form_Resize()
{
    const QWidget* area = centralWidget();
    // A resize that comes before the central widget exists does nothing.
    if (!area) return;
    const int width = area->width();
    const int height = area->height();
    // A window too small for a control leaves it as small as it goes.
    for (QWidget* w : {static_cast<QWidget*>(txtDetails), static_cast<QWidget*>(lstEvents)})
        w->resize(w->width(), std::max(0, height - w->y()));
    // Widths follow only past 6510 twips; at the design width of 6765, cmbReference at 5400 is
    // stretched to about 1365 twips, up to the right edge.
    if (pixelsToTwips(width) <= WidthFollowsFrom) return;
    for (QWidget* w : {static_cast<QWidget*>(txtDetails), static_cast<QWidget*>(cmbAction),
                       static_cast<QWidget*>(cmbReference), static_cast<QWidget*>(Label2)})
        w->resize(std::max(0, width - w->x()), w->height());
}

void frmJotwell::closeEvent(QCloseEvent* event)
{
    SaveFormPosition(this, glbIniFile);
    event->accept();
    endProgram(0);
}

void frmJotwell::cmdRecordEvent_Click()
{
    // Date and time come from one clock reading, as yyyyMMdd and HHmm; 9:05 am, for example, gives
    // 0905.
    const QDateTime now = clockNow();
    EventRecord record;
    record.Action = fromTyped(cmbAction->currentText());
    record.Reference = fromTyped(cmbReference->currentText());
    record.DateEvent = now.date().toString("yyyyMMdd").toStdString();
    record.TimeEvent = now.time().toString("HHmm").toStdString();
    record.details = fromTyped(txtDetails->toPlainText());
    record.length = fromTyped(txtLength->text());
    // A failed add has shown its box; the text and the window stay for the
    // user to try again. An event the month holds already counts as added.
    if (modDiaryJotwell::AddDiaryRecordOutcome(record) == modDiaryJotwell::AddOutcome::Failed)
        return;
    // Only the details are cleared; reference, action and length stay for the next event.
    txtDetails->clear();
    // Ends at once: the window's place is not saved.
    if (mnuOptionsExitAfterAdd->isChecked()) endProgram(0);
}

std::string frmJotwell::selectedDetails() const
{
    const QListWidgetItem* item = lstEvents->currentItem();
    // Empty text when no item is selected, including a current item that has been deselected.
    return item && item->isSelected() ? ListedDetails(item->text()) : std::string();
}

void frmJotwell::lstEvents_Click()
{
    SelectQuickEvent(selectedDetails(), fields());
}

void frmJotwell::lstEvents_DblClick()
{
    // A double-click edits the quick event, as F2 does.
    mnuEditModify_Click();
}

void frmJotwell::mnuFileExit_Click()
{
    endProgram(0);
}

void frmJotwell::reloadQuickEvents()
{
    LoadQuickEvents(glbQuickAddFile);
    // Read back from file, so the list box shows what was saved.
    FillEventList(lstEvents);
}

void frmJotwell::mnuEditAdd_Click()
{
    // The vector is cut or padded to glbQuickEventCount first, with a negative count giving an
    // empty list, so the new event lands right after the counted ones.
    glbQuickEvents.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, glbQuickEventCount)));
    EventRecord added;
    // The new event copies reference, action and length from the last one; with no events it
    // starts blank apart from its details.
    if (!glbQuickEvents.empty()) {
        const EventRecord& before = glbQuickEvents.back();
        added.Reference = before.Reference;
        added.Action = before.Action;
        added.length = before.length;
    }
    added.details = "new event";
    glbQuickEvents.push_back(added);
    glbQuickEventCount = static_cast<std::int64_t>(glbQuickEvents.size());
    // The dialog opened next edits this index, which is the event just appended.
    glbQuickEventIndex = glbQuickEventCount - 1;

    frmDiaryQuickEventEdit dialog(frmDiaryQuickEventEdit::OpenedBy::Add, {}, this);
    dialog.exec();
    // Only Cancel's mark removes the appended entry here; otherwise the list is read back from
    // file.
    if (gBoolQuickEditCancelled) {
        glbQuickEvents.pop_back();
        glbQuickEventCount = static_cast<std::int64_t>(glbQuickEvents.size());
        return;
    }
    reloadQuickEvents();
}

void frmJotwell::mnuEditModify_Click()
{
    // The dialog looks the event up by the selected item's text; with nothing selected it gets
    // empty text.
    frmDiaryQuickEventEdit dialog(frmDiaryQuickEventEdit::OpenedBy::Modify, selectedDetails(),
                                  this);
    dialog.exec();
    // The list is reloaded whether the dialog was left with OK or Cancel.
    reloadQuickEvents();
}

void frmJotwell::mnuEditDelete_Click()
{
    // The event is found by its details text, and the index stays in glbQuickEventIndex.
    glbQuickEventIndex = FindQuickEvent(selectedDetails());
    if (glbQuickEventIndex < 0) {
        thePrompt().messageBox("Cant find the quick event you are looking for", PromptButtons::OK,
                               PromptIcon::None, "");
        return;
    }
    // Erased and saved at once, with no question asked.
    glbQuickEvents.erase(glbQuickEvents.begin() + glbQuickEventIndex);
    glbQuickEventCount = static_cast<std::int64_t>(glbQuickEvents.size());
    SaveQuickEvents();
    // The list box is refilled without reading back the file that was just written.
    FillEventList(lstEvents);
}

namespace {

// A switch of the Options menu: ticked or not, written at once. A write that
// fails is shown; the switch holds for this run all the same.
void toggleSwitch(QAction* item, const char* key, const char* on, const char* off)
{
    // For example, a ticked ExitAfterAdd becomes unticked and writes "0"; batch mode writes "YES"
    // or "NO".
    item->setChecked(!item->isChecked());
    (void)writeSettingsReported({{"Jotwell", key, item->isChecked() ? on : off}}, glbIniFile);
}

}  // namespace

void frmJotwell::mnuOptionsExitAfterAdd_Click()
{
    toggleSwitch(mnuOptionsExitAfterAdd, "ExitAfterAdd", "1", "0");
}

void frmJotwell::mnuOptionsAllowBatch_Click()
{
    toggleSwitch(mnuOptionsAllowBatch, "OkToRunBatchMode", "YES", "NO");
}

void frmJotwell::mnuOptionsReference_Click()
{
    // The same editor and refill that a double-click on the quick-event dialog's Reference label
    // opens.
    EditPickList(this, fields(), "references.txt");
}

void frmJotwell::mnuOptionsActions_Click()
{
    EditPickList(this, fields(), "actions.txt");
}

void frmJotwell::mnuHelpAbout_Click()
{
    thePrompt().messageBox(aboutText(), PromptButtons::OK, PromptIcon::Information, aboutTitle());
}

}  // namespace daybrook::modDiaryJotwell

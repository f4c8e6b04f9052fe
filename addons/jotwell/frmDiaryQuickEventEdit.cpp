/*
 * A modal dialog that edits the quick event at glbQuickEventIndex in the shared glbQuickEvents
 * list and writes the whole list back with SaveQuickEvents on OK. The constructor lays out the
 * controls in twips and then runs Form_Load. Form_Load fills the pick lists and loads the fields,
 * either by matching the main window's selected text (Modify) or directly from the indexed event
 * (Add). Cancel and Esc set gBoolQuickEditCancelled so the opener can undo an entry it appended. A
 * double-click on the Reference or Action label opens the list editor on references.txt or
 * actions.txt, and the pick lists are refilled afterwards.
 */
#include "addons/jotwell/frmDiaryQuickEventEdit.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "addons/jotwell/JotwellControls.h"
#include "addons/jotwell/frmEditList.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook::modDiaryJotwell {

// Cleared by each Form_Load and set only by cmdCancel_Click; the window's close button rejects the
// dialog without setting it.
bool gBoolQuickEditCancelled = false;

namespace {

// The labels' captions need more room at the desktop's font than the
// dialog's first layout gave them: everything right of them stands this much
// further right.
constexpr int Shift = 150;

// A label right-aligned against the field it names.
QLabel* rightLabel(QWidget* parent, const char* caption, int top)
{
    auto* label = new QLabel(caption, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Each label ends 75 twips short of the field column at 1440 + Shift; with Shift at 150 a
    // label spans 0 to 1515 twips and its field starts at 1590.
    label->setGeometry(twipsRect(0, top, 1440 + Shift - 75, 195));
    return label;
}

}  // namespace

void EditPickList(QWidget* parent, const QuickEventWindow& window, const std::string& name)
{
    const bool actions = name == "actions.txt";
    EditListFile(parent, resolveFileNoCase(joinPath(programFolder(), name)),
                 actions ? "Editing List of Actions" : "Editing List of References");
    FillPickLists(window);
}

frmDiaryQuickEventEdit::frmDiaryQuickEventEdit(OpenedBy openedBy,
                                               const std::string& selectedDetails, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      openedBy_(openedBy),
      selectedDetails_(selectedDetails)
{
    setObjectName("frmDiaryQuickEventEdit");
    setWindowTitle("Diary Quick Event Edit");
    useSmallFont(this);
    setModal(true);
    // 5085 by 2040 twips once Shift is added, and the size is fixed.
    setFixedSize(twipsToPixels(4935 + Shift), twipsToPixels(2040));

    lbl[7] = rightLabel(this, "Default Length", 90);
    // 15 stays only if Form_Load puts no length in.
    txtLength = new QLineEdit("15", this);
    txtLength->setGeometry(twipsRect(1440 + Shift, 90, 735, 285));
    // A stored length has at most three digits; a reader turns more into 30.
    txtLength->setMaxLength(3);
    lbl[0] = new QLabel("minutes", this);
    lbl[0]->setGeometry(twipsRect(2250 + Shift, 90, 720, 195));
    lbl[5] = rightLabel(this, "Default Reference", 450);
    lbl[5]->setToolTip("Double Click to edit the list of References");
    cmbReference = pickBox(this, twipsRect(1440 + Shift, 450, 2265, 315));
    lbl[4] = rightLabel(this, "Default Action", 810);
    lbl[4]->setToolTip("Double Click to edit the list of Actions");
    cmbAction = pickBox(this, twipsRect(1440 + Shift, 810, 2265, 315));
    lbl[2] = rightLabel(this, "Default Text", 1170);
    txtDetails = new QPlainTextEdit(this);
    txtDetails->setGeometry(twipsRect(1440 + Shift, 1170, 3345, 735));
    txtDetails->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDetails->setStyleSheet("QPlainTextEdit { background-color: #ffffe1; }");
    cmdOK = new QPushButton("OK", this);
    cmdOK->setGeometry(twipsRect(3870 + Shift, 180, 915, 375));
    // OK is the default and Cancel is kept from becoming default when it has focus, so Enter in
    // the single-line fields clicks OK.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setGeometry(twipsRect(3870 + Shift, 630, 915, 375));
    cmdCancel->setAutoDefault(false);

    // Indexed like lbl, so the empty names fall on the slots left null, which the loop skips.
    const char* const names[] = {"lbl_0", "", "lbl_2", "", "lbl_4", "lbl_5", "", "lbl_7"};
    for (std::size_t i = 0; i < lbl.size(); ++i) {
        if (!lbl[i]) continue;
        lbl[i]->setObjectName(names[i]);
        // Every label is filtered so that a double-click reaches lbl_DblClick with its index,
        // although only 4 and 5 act on it.
        lbl[i]->installEventFilter(this);
    }
    txtLength->setObjectName("txtLength");
    cmbReference->setObjectName("cmbReference");
    cmbAction->setObjectName("cmbAction");
    txtDetails->setObjectName("txtDetails");
    cmdOK->setObjectName("cmdOK");
    cmdCancel->setObjectName("cmdCancel");
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    auto* enter = new EnterPressesButton(cmdOK, this);
    // Only the details box is watched: in a plain-text box Enter would otherwise add a line
    // instead of pressing OK.
    enter->watch(txtDetails);

    // Form_Load runs last, once every control it fills exists.
    Form_Load();
}

QuickEventWindow frmDiaryQuickEventEdit::fields() const
{
    return {cmbReference, cmbAction, txtLength, txtDetails};
}

void frmDiaryQuickEventEdit::Form_Load()
{
    // Cleared first so that a mark left by an earlier dialog does not read as a cancel of this
    // one.
    gBoolQuickEditCancelled = false;
    FillPickLists(fields());
    if (openedBy_ == OpenedBy::Modify) {
        // Modify goes by the main window's selected text, not by glbQuickEventIndex.
        SelectQuickEvent(selectedDetails_, fields());
    } else if (glbQuickEventIndex >= 0 &&
               glbQuickEventIndex < static_cast<std::int64_t>(glbQuickEvents.size())) {
        // Add shows the appended event as it stands: details "new event", with the reference,
        // action and length copied from the event before it.
        const EventRecord& event = glbQuickEvents[static_cast<std::size_t>(glbQuickEventIndex)];
        cmbReference->setCurrentText(toDisplay(event.Reference));
        cmbAction->setCurrentText(toDisplay(event.Action));
        txtLength->setText(toDisplay(event.length));
        txtDetails->setPlainText(toDisplay(event.details));
    }
    // Without a quick event being edited, OK would have nowhere to write.
    cmdOK->setEnabled(glbQuickEventIndex >= 0 &&
                      glbQuickEventIndex < static_cast<std::int64_t>(glbQuickEvents.size()));
}

void frmDiaryQuickEventEdit::cmdOK_Click()
{
    // EnterPressesButton also checks that OK is enabled; this guard keeps the index below within
    // the range checked at load.
    if (!cmdOK->isEnabled()) return;
    // The edit is made in the shared vector in place, and then every quick event is saved to file.
    EventRecord& event = glbQuickEvents[static_cast<std::size_t>(glbQuickEventIndex)];
    event.details = fromTyped(txtDetails->toPlainText());
    event.Reference = fromTyped(cmbReference->currentText());
    event.Action = fromTyped(cmbAction->currentText());
    event.length = fromTyped(txtLength->text());
    SaveQuickEvents();
    accept();
}

void frmDiaryQuickEventEdit::cmdCancel_Click()
{
    gBoolQuickEditCancelled = true;
    reject();
}

void frmDiaryQuickEventEdit::lbl_DblClick(int index)
{
    // Index 4 is the Action label and 5 the Reference label; any other label does nothing.
    if (index == 4)
        EditPickList(this, fields(), "actions.txt");
    else if (index == 5)
        EditPickList(this, fields(), "references.txt");
}

void frmDiaryQuickEventEdit::keyPressEvent(QKeyEvent* event)
{
    // Esc is Cancel's key: it leaves the cancel mark, as the button does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmDiaryQuickEventEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        // A double-click on a filtered label is eaten after lbl_DblClick runs; on any other object
        // it passes on.
        for (std::size_t i = 0; i < lbl.size(); ++i)
            if (lbl[i] && watched == lbl[i]) {
                lbl_DblClick(static_cast<int>(i));
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace daybrook::modDiaryJotwell

/*
 * A modal dialog that edits a list of text items in lstPhrases. Add, Edit and Delete reach the
 * same handlers from the toolbar buttons, the right-click menu and a double-click on an item. Each
 * handler asks for text through an input box placed at the dialog's own position. Find searches
 * from the row after the selection and wraps around. The file is written only on Ok, to the path
 * kept in the hidden lblFname; EditListFile sets that path, fills the list and runs the dialog.
 */
#include "addons/jotwell/frmEditList.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>

#include "addons/jotwell/JotwellControls.h"
#include "addons/jotwell/modDiaryJotwell.h"
#include "platform/PointerMenu.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook::modDiaryJotwell {

frmEditList::frmEditList(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmEditList");
    setWindowTitle("Edit List");
    useSmallFont(this);
    setModal(true);
    // This is only the starting size: the window stays resizable, and resizeEvent stretches the
    // list.
    resize(twipsToPixels(2550), twipsToPixels(3195));

    const char* const captions[] = {"Add", "Edit", "Delete"};
    for (int i = 0; i < 3; ++i) {
        cmdToolbar[i] = new QPushButton(captions[i], this);
        cmdToolbar[i]->setObjectName(QStringLiteral("cmdToolbar_%1").arg(i));
        // Buttons step by 630 twips but are 645 wide, so each overlaps the next by 15 twips, and
        // Ok at 1890 overlaps Delete (1260 to 1905) the same way.
        cmdToolbar[i]->setGeometry(twipsRect(630 * i, 0, 645, 375));
        connect(cmdToolbar[i], &QPushButton::clicked, this, [this, i] { cmdToolbar_Click(i); });
    }
    // Add is the only button allowed to be default, so Enter in the dialog adds an item rather
    // than saving.
    cmdToolbar[0]->setDefault(true);
    cmdOK = new QPushButton("Ok", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setGeometry(twipsRect(1890, 0, 645, 375));
    cmdOK->setAutoDefault(false);
    for (QPushButton* b : cmdToolbar)
        if (b != cmdToolbar[0]) b->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    lstPhrases = new QListWidget(this);
    lstPhrases->setObjectName("lstPhrases");
    lstPhrases->setGeometry(twipsRect(0, 360, 2535, 2790));
    lstPhrases->setToolTip("Right Mouse Click for Menu");
    // Mouse presses inside the list arrive at its viewport, not at the list widget, so that is
    // where the filter goes.
    lstPhrases->viewport()->installEventFilter(this);
    connect(lstPhrases, &QListWidget::itemDoubleClicked, this, [this] { lstPhrases_DblClick(); });

    lblFname = new QLabel("<path and filename of list>", this);
    lblFname->setObjectName("lblFname");
    lblFname->setTextFormat(Qt::PlainText);
    // The label only carries the file path for cmdOK_Click; plain-text format keeps the path from
    // being read as markup.
    lblFname->hide();

    mnuPhrase = new QMenu("Phrases", this);
    mnuPhrase->setObjectName("mnuPhrase");
    mnuPhraseAdd = mnuPhrase->addAction("Add Item To List", this, [this] { mnuPhraseAdd_Click(); });
    mnuPhraseEdit =
        mnuPhrase->addAction("Edit Item in List", this, [this] { mnuPhraseEdit_Click(); });
    mnuPhraseRemove =
        mnuPhrase->addAction("Remove Item from List", this, [this] { mnuPhraseRemove_Click(); });
    mnuPhraseDummy1 = mnuPhrase->addSeparator();
    mnuPhraseFind =
        mnuPhrase->addAction("Find Item in List", this, [this] { mnuPhraseFind_Click(); });
    mnuPhraseAdd->setObjectName("mnuPhraseAdd");
    mnuPhraseEdit->setObjectName("mnuPhraseEdit");
    mnuPhraseRemove->setObjectName("mnuPhraseRemove");
    mnuPhraseDummy1->setObjectName("mnuPhraseDummy1");
    mnuPhraseFind->setObjectName("mnuPhraseFind");

    Form_Load();
}

void frmEditList::Form_Load()
{
    // Only lets pending events run; the list itself is filled later by the opener.
    QApplication::processEvents();
}

void frmEditList::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A window narrower than the list's left edge leaves the list as it is.
    const QRect r = lstPhrases->geometry();
    lstPhrases->resize(std::max(0, width() - r.left()), std::max(0, height() - r.top()));
}

bool frmEditList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lstPhrases->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            // The press leaves the selection as it was: the menu's commands
            // work on the selected item.
            lstPhrases_MouseDown(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int frmEditList::selectedRow() const
{
    const QListWidgetItem* item = lstPhrases->currentItem();
    // A current item that has been deselected counts as no selection and gives -1.
    return item && item->isSelected() ? lstPhrases->row(item) : -1;
}

std::optional<std::string> frmEditList::ask(const std::string& prompt, const std::string& title,
                                            const std::string& proposed)
{
    const QPoint at = pos();
    return thePrompt().inputBox(prompt, title, proposed, PromptPosition{at.x(), at.y()});
}

void frmEditList::cmdOK_Click()
{
    // The path comes back from the label's text, converted the same way as typed text.
    SaveListFile(lstPhrases, fromTyped(lblFname->text()));
    accept();
}

void frmEditList::cmdToolbar_Click(int index)
{
    switch (index) {
        case 0:
            // 0, 1 and 2 are Add, Edit and Delete, in the order of the captions; any other value
            // does nothing.
            mnuPhraseAdd_Click();
            break;
        case 1:
            mnuPhraseEdit_Click();
            break;
        case 2:
            mnuPhraseRemove_Click();
            break;
        default:
            break;
    }
}

void frmEditList::lstPhrases_DblClick()
{
    mnuPhraseEdit_Click();
}

void frmEditList::lstPhrases_MouseDown(const QPoint& globalPos)
{
    popUpAtPointer(mnuPhrase, globalPos);
}

void frmEditList::mnuPhraseAdd_Click()
{
    const auto answer = ask("Enter Item to add to List.", "Adding Item to List", "");
    // Cancel (no value) and an empty answer add nothing; a new item goes at the end, with no check
    // for duplicates.
    if (answer && !answer->empty()) lstPhrases->addItem(toDisplay(*answer));
}

void frmEditList::mnuPhraseEdit_Click()
{
    const int row = selectedRow();
    if (row < 0) return;
    QListWidgetItem* item = lstPhrases->item(row);
    // The current text is offered for editing; clearing it leaves the item unchanged rather than
    // empty.
    const auto answer =
        ask("Edit Phrase ", "Editing Existing Phrase in List", fromTyped(item->text()));
    if (answer && !answer->empty()) item->setText(toDisplay(*answer));
}

void frmEditList::mnuPhraseRemove_Click()
{
    const int row = selectedRow();
    // takeItem removes the row and hands the item over to the caller, and delete frees it.
    if (row >= 0) delete lstPhrases->takeItem(row);
}

void frmEditList::mnuPhraseFind_Click()
{
    const auto answer = ask("Enter Phrase to search for", "Looking for Phrase", "");
    // Nothing to look for: every item holds the empty text, so the search
    // would only move the selection on.
    if (!answer || answer->empty()) return;
    // The search starts one past the selection, or at row 0 when nothing is selected (-1 + 1), so
    // repeated Finds step through every match.
    const int found = findPhraseFrom(lstPhrases, selectedRow() + 1, toDisplay(*answer));
    // setCurrentRow also selects the found row, so the next Find starts after it.
    if (found >= 0) lstPhrases->setCurrentRow(found);
}

int findPhraseFrom(const QListWidget* list, int start, const QString& wanted)
{
    // An empty list skips the loop and returns -1, so the modulo never divides by zero.
    const int count = list->count();
    for (int n = 0; n < count; ++n) {
        // With 5 rows and start 3 the order is 3, 4, 0, 1, 2; start 5, one past the last row,
        // wraps to 0.
        const int row = (start + n) % count;
        if (list->item(row)->text().contains(wanted, Qt::CaseSensitive)) return row;
    }
    return -1;
}

void EditListFile(QWidget* parent, const std::string& fileName, const std::string& caption)
{
    // The editor lives on the stack and exec blocks until it closes, so an Ok save is already on
    // disk when this returns.
    frmEditList editor(parent);
    editor.lblFname->setText(toDisplay(fileName));
    editor.setWindowTitle(toDisplay(caption));
    LoadListFile(editor.lstPhrases, fileName);
    editor.exec();
}

}  // namespace daybrook::modDiaryJotwell

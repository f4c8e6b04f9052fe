// The list editor, driven in-process, and its opening from the windows.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include "JotwellEnv.h"
#include "addons/jotwell/frmDiaryQuickEventEdit.h"
#include "addons/jotwell/frmEditList.h"
#include "addons/jotwell/frmJotwell.h"
#include "common/ModalDriver.h"
#include "platform/TextConv.h"

namespace daybrook::test {
namespace {

using jot::frmEditList;

// The texts of every row, in list order, converted back through fromTyped.
std::vector<std::string> items(const QListWidget& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.count(); ++i) out.push_back(fromTyped(list.item(i)->text()));
    return out;
}

class JotwellListEditorTest : public JotwellEnv {
protected:
    // WriteDefaultQuickFiles writes the default lists, including actions.txt with its 12 phrases.
    // The editor is loaded from that file as the program loads it, and it is moved to a known
    // place so that the box positions can be checked.
    void SetUp() override
    {
        JotwellEnv::SetUp();
        jot::WriteDefaultQuickFiles();
        editor = std::make_unique<frmEditList>();
        editor->lblFname->setText(QString::fromStdString(path("actions.txt")));
        jot::LoadListFile(editor->lstPhrases, path("actions.txt"));
        editor->move(40, 30);
    }
    void TearDown() override
    {
        // The editor is destroyed before the environment it uses is torn down.
        editor.reset();
        JotwellEnv::TearDown();
    }
    QListWidget& list() { return *editor->lstPhrases; }
    std::string selected()
    {
        const QListWidgetItem* item = list().currentItem();
        return item && item->isSelected() ? fromTyped(item->text()) : std::string("<none>");
    }
    std::unique_ptr<frmEditList> editor;
};

// Toolbar buttons 0, 1 and 2 add, edit and remove, and the Phrases menu items do the same. Queued
// answers are used in order, one for each box.
TEST_F(JotwellListEditorTest, AddEditAndRemoveWorkOnTheSelectedItemOnly)
{
    // Nothing selected: Edit asks nothing, Remove takes nothing.
    editor->cmdToolbar[1]->click();
    editor->cmdToolbar[2]->click();
    EXPECT_TRUE(prompt->records().empty());
    EXPECT_EQ(list().count(), 12);

    prompt->addAnswer("Call back");
    prompt->addAnswer("");
    editor->cmdToolbar[0]->click();
    editor->mnuPhraseAdd->trigger();  // an empty answer adds nothing
    EXPECT_EQ(items(list()).back(), "Call back");
    EXPECT_EQ(list().count(), 13);

    list().setCurrentRow(2);  // "Email"
    prompt->addAnswer("");
    prompt->addAnswer("<cancel>");
    prompt->addAnswer("E-mail");
    editor->cmdToolbar[1]->click();
    editor->mnuPhraseEdit->trigger();
    EXPECT_EQ(items(list())[2], "Email");
    editor->lstPhrases_DblClick();
    EXPECT_EQ(items(list())[2], "E-mail");

    const auto& r = prompt->records();
    // Two add boxes and three edit boxes, one of which comes from the double click.
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].title, "Adding Item to List");
    EXPECT_EQ(r[0].text, "Enter Item to add to List.");
    EXPECT_EQ(r[2].title, "Editing Existing Phrase in List");
    EXPECT_EQ(r[2].text, "Edit Phrase ");
    // Every box stands at the editor's own left and top.
    for (const PromptRecord& box : r)
        EXPECT_EQ(box.position, (PromptPosition{editor->x(), editor->y()}));

    // Removing row 2 moves "Work" up into its place.
    editor->mnuPhraseRemove->trigger();
    EXPECT_EQ(list().count(), 12);
    EXPECT_EQ(items(list())[2], "Work");
}

// Find searches from the item after the selected one, wraps past the end to the top, and matches
// part of a phrase.
TEST_F(JotwellListEditorTest, FindWrapsToTheTopAndIgnoresAnEmptyAnswer)
{
    list().setCurrentRow(2);  // "Email": only "Phone", above it, holds "hon"
    prompt->addAnswer("hon");
    editor->mnuPhraseFind->trigger();
    EXPECT_EQ(selected(), "Phone");
    EXPECT_EQ(prompt->records()[0].title, "Looking for Phrase");
    EXPECT_EQ(prompt->records()[0].text, "Enter Phrase to search for");

    // From the item after the selected one; case counts; nothing found or
    // nothing asked leaves the selection.
    struct Case {
        int from;
        std::string answer, expected;
    };
    // From the last row, 11, the search wraps to the top to find "Phone"; "PHONE" finds nothing,
    // since case counts, so row 3 stays selected.
    for (const Case& c : std::vector<Case>{{0, "Ma", "Maint."},
                                           {1, "e", "Development"},
                                           {11, "Ph", "Phone"},
                                           {3, "PHONE", "Work"},
                                           {3, "", "Work"},
                                           {3, "<cancel>", "Work"}}) {
        list().setCurrentRow(c.from);
        prompt->addAnswer(c.answer);
        editor->mnuPhraseFind_Click();
        EXPECT_EQ(selected(), c.expected) << c.from << " " << c.answer;
    }
}

TEST_F(JotwellListEditorTest, RightPressShowsThePhrasesMenuAndKeepsTheSelection)
{
    editor->show();
    list().setCurrentRow(4);
    // The press lands on item 0 while row 4 is current, to show that a right press does not move
    // the selection.
    const QPoint inside = list().visualItemRect(list().item(0)).center();
    QMouseEvent press(QEvent::MouseButtonPress, inside, list().viewport()->mapToGlobal(inside),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(list().viewport(), &press);
    EXPECT_TRUE(editor->mnuPhrase->isVisible());
    EXPECT_EQ(editor->mnuPhrase->title(), "Phrases");
    EXPECT_EQ(list().currentRow(), 4);
    editor->mnuPhrase->hide();
    editor->hide();
}

TEST_F(JotwellListEditorTest, OkSavesEveryItemAndAnEmptyListAsAnEmptyFile)
{
    list().setCurrentRow(0);
    // Removing row 0 until the list is empty.
    while (list().count() > 0) {
        list().setCurrentRow(0);
        editor->cmdToolbar[2]->click();
    }
    // OK writes every row, so the empty list becomes an empty file.
    editor->cmdOK_Click();
    EXPECT_EQ(readFile(path("actions.txt")), "");
}

TEST_F(JotwellListEditorTest, TheDialogsLabelsOpenTheEditorAndRefillThePickLists)
{
    jot::LoadQuickEvents(path("quickadd.dat"));
    jot::glbQuickEventIndex = 0;
    // The dialog's pick lists come from the default files written in SetUp.
    jot::frmDiaryQuickEventEdit dialog(jot::frmDiaryQuickEventEdit::OpenedBy::Add, {});
    EXPECT_EQ(dialog.cmbReference->currentText(), "General");
    whenModalOpens<frmEditList>([](frmEditList& e) {
        EXPECT_EQ(e.windowTitle(), "Editing List of References");
        EXPECT_EQ(e.lstPhrases->count(), 9);
        e.lstPhrases->setCurrentRow(0);
        e.cmdToolbar[2]->click();
        e.cmdOK->click();
    });
    // Label 5 opens the references list. Its first entry is removed and saved with OK, so the
    // combo box is refilled with 8 entries and nothing picked.
    dialog.lbl_DblClick(5);
    EXPECT_EQ(dialog.cmbReference->count(), 8);
    EXPECT_EQ(dialog.cmbReference->currentText(), "");  // picked again after a refill
    whenModalOpens<frmEditList>([](frmEditList& e) {
        EXPECT_EQ(e.windowTitle(), "Editing List of Actions");
        e.lstPhrases->clear();
        e.close();  // not saved
    });
    // Label 4 opens the actions list, which is cleared and closed without OK, so the file and the
    // 12 actions stay.
    dialog.lbl_DblClick(4);
    EXPECT_EQ(dialog.cmbAction->count(), 12);
    // Labels 0, 2 and 7 open no editor.
    for (int index : {0, 2, 7}) dialog.lbl_DblClick(index);  // nothing opens
}

}  // namespace
}  // namespace daybrook::test

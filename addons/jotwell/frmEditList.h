#pragma once

#include <QDialog>
#include <array>
#include <optional>
#include <string>

class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QAction;

namespace daybrook::modDiaryJotwell {

// The list editor: one list file (references.txt or actions.txt), one item a
// line. Its opener names the file in lblFname, sets the caption, fills
// lstPhrases and shows it modally; "Ok" saves, any other way out discards.
class frmEditList : public QDialog {
    Q_OBJECT
public:
    explicit frmEditList(QWidget* parent = nullptr);

    void Form_Load();
    void cmdOK_Click();
    void cmdToolbar_Click(int index);
    void lstPhrases_DblClick();
    void lstPhrases_MouseDown(const QPoint& globalPos);
    void mnuPhraseAdd_Click();
    void mnuPhraseEdit_Click();
    void mnuPhraseRemove_Click();
    void mnuPhraseFind_Click();

    std::array<QPushButton*, 3> cmdToolbar{};
    QPushButton* cmdOK = nullptr;
    QListWidget* lstPhrases = nullptr;
    QLabel* lblFname = nullptr;

    QMenu* mnuPhrase = nullptr;
    QAction* mnuPhraseAdd = nullptr;
    QAction* mnuPhraseEdit = nullptr;
    QAction* mnuPhraseRemove = nullptr;
    QAction* mnuPhraseDummy1 = nullptr;
    QAction* mnuPhraseFind = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The input boxes stand at the editor's own left and top.
    std::optional<std::string> ask(const std::string& prompt, const std::string& title,
                                   const std::string& proposed);
    int selectedRow() const;
};

// The first row at or after start, wrapping to the top and going on up to
// start - 1, whose text holds the wanted text (case counts); -1 when none.
int findPhraseFrom(const QListWidget* list, int start, const QString& wanted);

// Opens the list editor on a list file of the program folder with the
// caption, filled from the file; returns when it has closed. The opener then
// refills its pick lists.
void EditListFile(QWidget* parent, const std::string& fileName, const std::string& caption);

}  // namespace daybrook::modDiaryJotwell

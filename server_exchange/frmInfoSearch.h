#pragma once

#include <QDialog>
#include <array>
#include <string>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace daybrook {

// The toolbar's search dialog: a text, a date range or any date, and the
// users whose diaries the server is to search, or the local files only.
// "Go" runs the search and closes the dialog. One at a time; it does not
// block the toolbar.
class frmInfoSearch : public QDialog {
    Q_OBJECT
public:
    explicit frmInfoSearch(QWidget* parent = nullptr);

    // Shows the dialog, loading it when it is not open.
    static frmInfoSearch* ShowSearch();
    // The dialog when it is open, otherwise nullptr.
    static frmInfoSearch* OpenSearch();

    QLineEdit* txtDetails;
    QPushButton* cmdSearch;
    QPushButton* cmdCancel;
    QPushButton* cmdDetails;
    QCheckBox* chkLocalFilesOnly;
    QCheckBox* chkAnyDate;
    std::array<QLabel*, 5> Label1{};  // only "to" (3) and "from" (4)
    std::array<QDateEdit*, 2> DTPicker1{};
    QTreeWidget* lvUsers;  // a check box per row, the user's name in the tag
    QLabel* lblUsers;      // hidden: each ticked user followed by ","

    void Form_Load();
    void Form_Resize();
    void chkAnyDate_Click();
    void cmdDetails_Click();
    void cmdCancel_Click();
    void cmdSearch_Click();
    void lvUsers_Click();
    void lvUsers_ItemCheck();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // While its search waits the dialog stays; it closes when the search ends.
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildUserList();
    bool searching_ = false;
};

}  // namespace daybrook

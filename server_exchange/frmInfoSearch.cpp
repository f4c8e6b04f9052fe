/*
 * The search dialog is a single non-modal window held in a static QPointer. ShowSearch builds it
 * and runs Form_Load once, then shows and raises it, while OpenSearch only reports it. Form_Load
 * collapses the dialog to the search line, fills the users with signals blocked, sets the pickers
 * from 62 days back to 31 days ahead, and ties local-only and the user list to gBoolServerAlive.
 * Clicking or changing user rows rebuilds the hidden lblUsers, which cmdSearch_Click passes to the
 * network search. While a search runs, searching_ blocks a second Go and keeps the dialog open; on
 * close the dialog deletes itself, which nulls the QPointer.
 */
#include "server_exchange/frmInfoSearch.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "foundation/modControlHandling.h"
#include "platform/Clock.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"
#include "server_exchange/NetworkEventSearch.h"
#include "server_exchange/ToolbarServices.h"
#include "server_exchange/modNetworkClient.h"

namespace daybrook {

namespace {

// The pointer turns null when the dialog deletes itself on close, so the next ShowSearch builds
// and loads a new dialog.
QPointer<frmInfoSearch>& searchDialog()
{
    static QPointer<frmInfoSearch> dialog;
    return dialog;
}

// The dialog's sizes are outer sizes: the frame's part comes off them. Before
// the window system has framed the window, a usual frame is assumed.
void resizeOuter(QWidget* window, int widthTwips, int heightTwips)
{
    // The frame is the outer size minus the client size. With the assumed 8x24 frame, an outer
    // width of W pixels gives a client width of W-8.
    QSize frame = window->frameGeometry().size() - window->size();
    if (frame.width() <= 0 && frame.height() <= 0) frame = QSize(8, 24);
    window->resize(twipsToPixels(widthTwips) - frame.width(),
                   twipsToPixels(heightTwips) - frame.height());
}

template <class Control>
Control* place(Control* control, const char* name, QRect where)
{
    control->setObjectName(name);
    control->setGeometry(where);
    return control;
}

}  // namespace

frmInfoSearch::frmInfoSearch(QWidget* parent) : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle("Tidewire Search");

    txtDetails = place(new QLineEdit(this), "txtDetails", twipsRect(120, 120, 2295, 285));
    cmdSearch = place(new QPushButton("Go", this), "cmdSearch", twipsRect(2520, 120, 375, 375));
    // Enter in the text box presses Go. The other buttons are not auto-default, so focusing one
    // does not take Enter away from Go.
    cmdSearch->setDefault(true);
    cmdCancel = place(new QPushButton("Close", this), "cmdCancel", twipsRect(3000, 120, 615, 375));
    cmdCancel->setAutoDefault(false);
    cmdDetails =
        place(new QPushButton("Details ", this), "cmdDetails", twipsRect(3720, 120, 855, 375));
    cmdDetails->setAutoDefault(false);
    chkLocalFilesOnly = place(new QCheckBox("Look in Local Files only", this), "chkLocalFilesOnly",
                              twipsRect(180, 420, 2175, 255));
    chkAnyDate =
        place(new QCheckBox("Any Date", this), "chkAnyDate", twipsRect(4080, 720, 1215, 255));
    chkAnyDate->setChecked(true);
    Label1[4] = place(new QLabel("from", this), "Label1_4", twipsRect(5040, 120, 495, 255));
    Label1[3] = place(new QLabel("to", this), "Label1_3", twipsRect(5280, 600, 495, 255));
    // Any Date starts ticked, so the range labels start hidden; chkAnyDate_Click shows them.
    Label1[4]->hide();
    Label1[3]->hide();
    DTPicker1[0] = place(new QDateEdit(this), "DTPicker1_0", twipsRect(5520, 120, 1215, 300));
    DTPicker1[1] = place(new QDateEdit(this), "DTPicker1_1", twipsRect(5520, 600, 1215, 300));
    for (QDateEdit* picker : DTPicker1) picker->setDisplayFormat("dd-MMM-yy");
    lvUsers = place(new QTreeWidget(this), "lvUsers", twipsRect(3960, 1080, 2775, 1815));
    lvUsers->setRootIsDecorated(false);
    lvUsers->setColumnCount(2);
    lvUsers->setHeaderLabels({"", "Status"});
    lvUsers->setProperty(ListViewCheckBoxesProperty, true);
    // The empty geometry and hide() keep this label out of sight; it only carries the ticked-user
    // text.
    lblUsers = place(new QLabel(this), "lblUsers", QRect());
    lblUsers->setTextFormat(Qt::PlainText);
    lblUsers->hide();

    // The small font the layout was made for; a caption that still does not
    // fit widens its control rather than being cut.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    for (QWidget* control : std::initializer_list<QWidget*>{
             cmdSearch, cmdCancel, cmdDetails, chkLocalFilesOnly, chkAnyDate, Label1[3], Label1[4]})
        widenToText(control);

    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdDetails, &QPushButton::clicked, this, [this] { cmdDetails_Click(); });
    connect(chkAnyDate, &QCheckBox::clicked, this, [this] { chkAnyDate_Click(); });
    connect(lvUsers, &QTreeWidget::itemClicked, this, [this] { lvUsers_Click(); });
    // itemChanged fires on any change to a row, check state included, which is why Form_Load
    // blocks signals while filling.
    connect(lvUsers, &QTreeWidget::itemChanged, this, [this] { lvUsers_ItemCheck(); });
}

frmInfoSearch* frmInfoSearch::OpenSearch()
{
    return searchDialog().data();
}

frmInfoSearch* frmInfoSearch::ShowSearch()
{
    if (!searchDialog()) {
        searchDialog() = new frmInfoSearch();
        searchDialog()->Form_Load();
    }
    frmInfoSearch* dialog = searchDialog();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

void frmInfoSearch::Form_Load()
{
    // The initial caption "Details " is not "Details >>", so this first call takes the collapsing
    // branch and sets the compact size.
    cmdDetails_Click();
    theToolbar().PlaceFormBesideToolbar(this);
    lblUsers->clear();
    {
        // Ticking the rows while filling is not the user's tick.
        const QSignalBlocker quiet(lvUsers);
        // Without the blocker, each row LoadUserList ticks would run lvUsers_ItemCheck.
        LoadUserList(lvUsers);
    }
    const QDate today = clockNow().date();
    DTPicker1[0]->setDate(today.addDays(-62));
    DTPicker1[1]->setDate(today.addDays(31));
    chkLocalFilesOnly->setEnabled(true);
    // Without a server only the local search can run, so local-only is ticked and locked, and the
    // user list is disabled below.
    if (gBoolServerAlive) {
        chkLocalFilesOnly->setChecked(false);
    } else {
        chkLocalFilesOnly->setChecked(true);
        chkLocalFilesOnly->setEnabled(false);
    }
    lvUsers->headerItem()->setText(0, "Users");
    lvUsers->header()->resizeSection(0, twipsToPixels(pixelsToTwips(lvUsers->width()) - 300));
    txtDetails->clear();
    lvUsers->setEnabled(gBoolServerAlive);
    unsetCursor();
    txtDetails->setCursorPosition(0);
    txtDetails->deselect();
    // This runs after the blocked fill, so lblUsers starts out matching the rows LoadUserList
    // ticked.
    buildUserList();
}

void frmInfoSearch::cmdDetails_Click()
{
    // "Details >>" expands the dialog to full size beside the toolbar; any other caption collapses
    // it and sets "Details >>".
    if (cmdDetails->text() == "Details >>") {
        cmdDetails->setText("Details <<");
        widenToText(cmdDetails);
        resizeOuter(this, 7035, 3420);
        theToolbar().PlaceFormBesideToolbar(this);
    } else {
        cmdDetails->setText("Details >>");
        widenToText(cmdDetails);
        resizeOuter(this, 4785, 1035);
        // The compact search line keeps its last button in view, however
        // wide the desktop's font made it.
        const int right = cmdDetails->geometry().right() + 1 + twipsToPixels(60);
        // 60 twips of margin are kept past the Details button's right edge.
        if (right > width()) resize(right, height());
    }
}

void frmInfoSearch::chkAnyDate_Click()
{
    const bool anyDate = chkAnyDate->isChecked();
    for (QDateEdit* picker : DTPicker1) picker->setEnabled(!anyDate);
    Label1[3]->setVisible(!anyDate);
    Label1[4]->setVisible(!anyDate);
}

void frmInfoSearch::buildUserList()
{
    std::string users;
    for (int i = 0; i < lvUsers->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lvUsers->topLevelItem(i);
        // The user's name comes from the tag role, not the shown text; ticked users A and B give
        // "A,B,".
        if (row->checkState(0) == Qt::Checked)
            users += fromTyped(row->data(0, ListItemTagRole).toString()) + ",";
    }
    lblUsers->setText(toDisplay(users));
}

void frmInfoSearch::lvUsers_Click()
{
    buildUserList();
}

void frmInfoSearch::lvUsers_ItemCheck()
{
    buildUserList();
    // Any change to a user row turns local-only off, so the search goes to the server for the
    // ticked users.
    chkLocalFilesOnly->setChecked(false);
}

void frmInfoSearch::cmdSearch_Click()
{
    // Searching may let window events run, so a second Go press while searching_ is set is
    // ignored.
    if (searching_) return;
    const std::string text = fromTyped(txtDetails->text());
    // Typing TRACEVIEW turns debug mode on and shows the debug window, and the search still runs
    // with that text.
    if (toUpper(text) == "TRACEVIEW") {
        gBoolDebugMode = true;
        theToolbar().ShowClientDebug();
    }
    // With Any Date ticked, the range spans every date from 2000 through 2099.
    std::string dateStart = "20000101";
    std::string dateEnd = "20991231";
    if (!chkAnyDate->isChecked()) {
        dateStart = FormatDate(DTPicker1[0]->date(), "yyyymmdd");
        dateEnd = FormatDate(DTPicker1[1]->date(), "yyyymmdd");
    }

    const QPointer<frmInfoSearch> self(this);
    searching_ = true;
    if (chkLocalFilesOnly->isChecked())
        theToolbar().SearchLocalEvents("", text, dateStart, dateEnd);
    else
        SearchNetworkEvents(text, fromTyped(lblUsers->text()), dateStart, dateEnd);
    // The dialog may have been deleted while the search ran; if so, no member is touched.
    if (!self) return;
    // The flag is cleared first because closeEvent refuses to close while it is set.
    searching_ = false;
    close();
}

void frmInfoSearch::cmdCancel_Click()
{
    close();
}

void frmInfoSearch::reject()
{
    cmdCancel_Click();
}

void frmInfoSearch::closeEvent(QCloseEvent* event)
{
    // Ignoring the close keeps the window open, so Close, Escape and the title-bar button all wait
    // until the search ends.
    if (searching_) {
        event->ignore();
        return;
    }
    // Not QDialog's own: that would go through reject() and the Close button.
    event->accept();
}

void frmInfoSearch::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmInfoSearch::Form_Resize()
{
    // The list stretches to the bottom edge; when the window is too short for that, its height is
    // left alone.
    const int height = pixelsToTwips(this->height()) - pixelsToTwips(lvUsers->y());
    if (height >= 0) lvUsers->resize(lvUsers->width(), twipsToPixels(height));
}

}  // namespace daybrook

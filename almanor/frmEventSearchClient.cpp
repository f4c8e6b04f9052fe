/*
 * Runs a non-modal search window over the diary's month files, kept as one instance that is made
 * on first use. The user chooses where to look (the current month, every file, or a range of
 * dates), the text, case sensitivity and an event type. Search turns these into a DiaryFileSearch
 * whose callbacks report progress and hand back each record found; SearchListOfDiaryFiles drives
 * them, and the rows go into a new results window in batches. Window events are pumped during the
 * search, so busy_, stop_ and closeWhenDone_ turn a close request into a stop, and the window
 * closes once the search has returned. Closing deletes the window, and the next call to
 * theEventSearchClient builds and loads a fresh one.
 */
#include "almanor/frmEventSearchClient.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTreeWidget>

#include "almanor/AlmanorResultsDiary.h"
#include "almanor/DiaryFileSearch.h"
#include "almanor/views/ListColumns.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/PCUsageList.h"
#include "diary_store/StoreText.h"
#include "foundation/modControlHandling.h"
#include "foundation/modLog.h"
#include "platform/BusyCursor.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "platform/Wait.h"
#include "server_exchange/frmSearchResults.h"

namespace daybrook {

namespace {

// A QPointer, so it goes null on its own once the window deletes itself on close.
QPointer<frmEventSearchClient> theWindow;

}  // namespace

frmEventSearchClient::frmEventSearchClient(QWidget* parent) : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle("Almanor Power Search");
    setModal(false);
    setFixedSize(twipsToPixels(7590), twipsToPixels(2535));
    buildControls();
}

void frmEventSearchClient::buildControls()
{
    // A fixed English locale keeps the month abbreviations of the dd-MMM-yyyy pickers the same on
    // every system.
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    frameWhere = new QGroupBox("Where to Look", this);
    frameWhere->setGeometry(twipsRect(90, 60, 3540, 1860));
    const char* options[3] = {"Current month", "Any Date (searches all datafiles)",
                              "Between the following dates"};
    // The three radio buttons share one group box, so Qt lets only one of them be checked at a
    // time.
    for (int i = 0; i < 3; ++i) {
        optDate[std::size_t(i)] = new QRadioButton(options[i], frameWhere);
        optDate[std::size_t(i)]->setGeometry(twipsRect(150, 270 + i * 300, 3300, 300));
    }
    const char* bounds[2] = {"from", "to"};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(bounds[i], frameWhere);
        label->setGeometry(twipsRect(300, 1170 + i * 330, 450, 300));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QDateEdit* picker = new QDateEdit(frameWhere);
        picker->setLocale(english);
        picker->setDisplayFormat("dd-MMM-yyyy");
        picker->setCalendarPopup(true);
        picker->setGeometry(twipsRect(840, 1155 + i * 330, 1800, 315));
        dtpickSearch[std::size_t(i)] = picker;
    }

    Frame2 = new QGroupBox("What to Look for", this);
    Frame2->setGeometry(twipsRect(3720, 60, 3780, 1860));
    txtSearch = new QLineEdit(Frame2);
    txtSearch->setGeometry(twipsRect(150, 300, 3480, 330));
    txtSearch->setStyleSheet("QLineEdit { background-color: #FFFFC0; }");
    chkCase = new QCheckBox("Case Sensitive", Frame2);
    chkCase->setGeometry(twipsRect(150, 690, 2400, 300));
    lblEventType = new QLabel("What Types of events to search:", Frame2);
    lblEventType->setGeometry(twipsRect(150, 1050, 3480, 240));
    cmbEventType = new QComboBox(Frame2);
    // The order of these items must match SearchEventType, since Search casts the current index to
    // that type.
    cmbEventType->addItems(
        {"All Event Types", "Normal Events only", "PC Usage logged", "File usage recorded"});
    cmbEventType->setGeometry(twipsRect(150, 1320, 3480, 360));

    cmdUpcoming = new QPushButton("Upcoming Appointments", this);
    cmdUpcoming->setGeometry(twipsRect(90, 2010, 2250, 390));
    widenToText(cmdUpcoming);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setGeometry(twipsRect(2430, 2070, 1200, 270));
    ProgressBar1->hide();
    cmdSearch = new QPushButton("Search", this);
    cmdSearch->setGeometry(twipsRect(4500, 2010, 1440, 390));
    cmdSearch->setDefault(true);
    cmbCancel = new QPushButton("Cancel", this);
    cmbCancel->setGeometry(twipsRect(6060, 2010, 1440, 390));
    // The hidden month view holds the month that "Current month" searches; Form_Load sets it to
    // today.
    MonthView1 = new MonthView(this);
    MonthView1->hide();

    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(cmdUpcoming, &QPushButton::clicked, this, [this] { cmdUpcoming_Click(); });
    connect(cmbCancel, &QPushButton::clicked, this, [this] { cmbCancel_Click(); });
    setTabOrder(txtSearch, chkCase);
}

void frmEventSearchClient::Form_Load()
{
    // The window opens at the top right corner of the primary screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().width() - width(), 0);
    const QDate today = clockNow().date();
    MonthView1->setValue(today);
    optDate[0]->setChecked(true);
    cmbEventType->setCurrentIndex(0);
    // The date range starts a week either side of today.
    dtpickSearch[0]->setDate(today.addDays(-7));
    dtpickSearch[1]->setDate(today.addDays(7));
    txtSearch->clear();
    txtSearch->setCursorPosition(0);
    txtSearch->setFocus();
}

bool frmEventSearchClient::chooseFiles(std::vector<std::string>& files, std::string& sd,
                                       std::string& ed)
{
    std::vector<std::string> list;
    if (optDate[1]->isChecked()) {
        // "Any Date" uses bounds wide enough to cover every file in the list.
        sd = "19000101";
        ed = "29991231";
        CreateDiaryDataFileList(QDate(), QDate(), list, true);
    } else if (optDate[2]->isChecked()) {
        const QDate from = dtpickSearch[0]->date(), to = dtpickSearch[1]->date();
        sd = yyyymmdd(from);
        ed = yyyymmdd(to);
        // A range that matches no file is refused with a message, and Search then lists nothing.
        if (CreateDiaryDataFileList(from, to, list, false) == 0) {
            thePrompt().messageBox("There is no data for the date range you have chosen",
                                   PromptButtons::OK, PromptIcon::None, "");
            return false;
        }
    } else {
        // The current month's file only when it exists: a search creates none.
        const QDate first = MonthView1->Value().addDays(1 - MonthView1->Value().day());
        sd = yyyymmdd(first);
        ed = yyyymmdd(first.addDays(30));
        if (const auto file = findFileNoCase(glbDiaryDatapath, monthFileName(first)))
            list = {std::string(), *file};
    }
    // Empty names are dropped, so the list passed on holds only files that can be read.
    for (std::string& file : list)
        if (!file.empty()) files.push_back(std::move(file));
    return true;
}

void frmEventSearchClient::cmdSearch_Click()
{
    // The search pumps window events, so a second Search or Upcoming click during it must not
    // start another search inside this one.
    if (busy_) return;
    busy_ = true;
    stop_ = false;
    BusyCursor hourglass;
    glbResultsDataType = "Diary";
    glbResultCount = 0;
    glbTotalEventMinutes = 0;
    ProgressBar1->setValue(0);
    ProgressBar1->show();

    const std::string text = fromTyped(txtSearch->text());
    const std::string description =
        text.empty() ? "Listing all events  " : "Searching for '" + text + "' ";
    // Each search opens its own results window, which is then filled.
    results_ = newDiaryResultsWindow("Diary");
    results_->lvResults->show();
    results_->setPanelText(1, description);

    // The rows found go into the list a batch at a time, just before window
    // events run (at most every EventPump::EveryMs): a repaint of the list
    // for each month read, and the list told of each row, cost the search
    // many times its own time. Each batch makes the list lay out all its
    // rows again, so a long search adds them at doubling intervals.
    QList<QTreeWidgetItem*> found;
    const auto addFound = [this, &found] {
        if (found.isEmpty()) return;
        // When results_ is null, the results window was closed during the search; no list owns the
        // rows then, so they are deleted.
        if (results_) {
            QTreeWidget* list = results_->lvResults;
            // Updates stay off while a batch is added, so the list lays itself out and repaints
            // once per batch.
            list->setUpdatesEnabled(false);
            list->addTopLevelItems(found);
            list->setUpdatesEnabled(true);
        } else {
            qDeleteAll(found);
        }
        found.clear();
    };
    DiaryFileSearch search;
    if (chooseFiles(search.files, search.sd, search.ed)) {
        search.text = text;
        search.caseSensitive = chkCase->isChecked();
        search.eventType = static_cast<SearchEventType>(cmbEventType->currentIndex());
        EventPump pump;
        QElapsedTimer sinceAdded;
        sinceAdded.start();
        qint64 addEvery = EventPump::EveryMs;
        // Called as the search goes on. It moves the bar and, when the pump is due, adds a batch
        // and runs window events. Its result is false once a close has been asked for or the
        // results window is gone, which stops the search.
        search.progress = [&](int percent) {
            ProgressBar1->setValue(percent);
            if (pump.due()) {
                if (sinceAdded.elapsed() >= addEvery) {
                    addFound();
                    sinceAdded.restart();
                    // With EveryMs as e, batches are added e after the start, then 2e after that,
                    // then 4e, and so on.
                    addEvery *= 2;
                }
                pump.maybeRun();
            }
            return !stop_ && results_;
        };
        search.found = [&found](const EventRecord& record) { found.append(newResultsRow(record)); };
        SearchListOfDiaryFiles(search);
    }
    // The last rows found after the final batch are added here, as are none when chooseFiles
    // refused the range.
    addFound();
    if (results_) {
        results_->setPanelText(1, searchFoundText(glbResultCount, text, search.sd, search.ed));
        // A totals panel is shown only when searchTotalsText gives one.
        if (const auto totals =
                searchTotalsText(glbResultCount, glbTotalEventMinutes, search.sd, search.ed))
            results_->setPanelText(2, *totals);
        results_->widenLastColumn();
    }
    ProgressBar1->hide();
    busy_ = false;
    // Set by closeEvent when a close came during the search; with busy_ cleared, this close now
    // goes through.
    if (closeWhenDone_) close();
}

void frmEventSearchClient::cmdUpcoming_Click()
{
    if (busy_) return;
    // Lists the next 31 days of normal events with no search text, through the same path as
    // Search.
    optDate[2]->setChecked(true);
    const QDate today = clockNow().date();
    dtpickSearch[0]->setDate(today);
    dtpickSearch[1]->setDate(today.addDays(31));
    txtSearch->clear();
    cmbEventType->setCurrentIndex(1);
    cmdSearch_Click();
}

void frmEventSearchClient::cmbCancel_Click()
{
    close();
}

void frmEventSearchClient::reject()
{
    // Escape goes through close, so closeEvent's busy check applies to it too.
    cmbCancel_Click();
}

void frmEventSearchClient::closeEvent(QCloseEvent* event)
{
    // The search runs inside this window's own click handler, and deleting the window now would
    // delete it under that running search.
    if (busy_) {
        // The search is inside this window's handler: it stops before its
        // next file and closes the window then.
        stop_ = true;
        closeWhenDone_ = true;
        event->ignore();
        return;
    }
    // Closing unloads the window: the next touch loads a fresh one.
    if (theWindow == this) theWindow.clear();
    event->accept();
}

frmEventSearchClient& theEventSearchClient()
{
    if (!theWindow) {
        // A window without a parent, loaded once each time it is created.
        theWindow = new frmEventSearchClient();
        theWindow->Form_Load();
    }
    return *theWindow;
}

void showEventSearchClient()
{
    frmEventSearchClient& window = theEventSearchClient();
    // raise and activateWindow bring an already open window to the front as well.
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace daybrook

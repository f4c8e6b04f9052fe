// Traceword's window driven in-process: the drive dialog, the reuse prompt,
// Cancel in each state, and closing the window mid-scan.

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "TracewordEnv.h"
#include "common/ModalDriver.h"
#include "datatools/traceword/frmChooseDrives.h"
#include "datatools/traceword/frmTraceword.h"
#include "foundation/modLog.h"
#include "platform/ProgramInfo.h"

namespace daybrook::test {
namespace {

class TracewordWindowTest : public TracewordEnv {
protected:
    void SetUp() override
    {
        TracewordEnv::SetUp();
        setNow(QDateTime::currentDateTime());
        const QDateTime now = clockNow();
        // As on this system, the home folder lies on the root file system.
        c = drives + "/d/home";
        setScanRoots(c, drives + "/d");
        makeFile(c + "/docs/letter.doc", now.addSecs(-3600), 2048);
        makeFile(c + "/docs/old.doc", now.addDays(-30));
        makeFile(c + "/docs/2026/plan.txt", now.addSecs(-60));
        makeFile(c + "/own.txt", now);  // the root's own: never listed
        makeFile(drives + "/d/srv/notes.txt", now);
    }

    std::string c;

    // Answers the drive dialog: the boxes as given, then OK.
    static void answerDrives(bool c, bool d)
    {
        whenModalOpens<frmChooseDrives>([c, d](frmChooseDrives& w) {
            w.chkDisks[0]->setChecked(c);
            w.chkDisks[1]->setChecked(d);
            w.cmdOK->click();
        });
    }

    const PromptRecord* summary() const
    {
        for (const PromptRecord& r : prompt->records())
            if (r.title.rfind("Done - added events for last ", 0) == 0) return &r;
        return nullptr;
    }

    // Clicks a button of the window once the scan shows its first folder.
    static void midScan(frmTraceword& w, const std::function<void()>& act)
    {
        auto* timer = new QTimer(&w);
        timer->setInterval(1);
        QObject::connect(timer, &QTimer::timeout, [&w, timer, act] {
            // Past the two recent files at the head of the list, on a busy
            // machine too.
            if (w.lblPath->isHidden() || !w.lblPath->text().contains("gone")) return;
            timer->stop();
            act();
        });
        timer->start();
    }

    // A kept file list of two recent files first, then many of folders gone
    // (each one a failed open, so the scan takes a while).
    void writeLongList(int gone)
    {
        std::string list = c + "/docs/letter.doc\r\n" + c + "/docs/2026/plan.txt\r\n";
        for (int i = 0; i < gone; ++i) list += c + "/gone" + std::to_string(i) + "/f\r\n";
        // A recent file last, which a scan stopped on the way never reaches.
        if (gone > 0) list += c + "/own.txt\r\n";
        writeFile(path("all-files.txt"), list);
    }
};

TEST_F(TracewordWindowTest, AFirstRunListsTheDriveAndARerunCountsOnlyTheEventsItWrote)
{
    {
        frmTraceword w;
        w.show();
        EXPECT_TRUE(frameCentred(w));
        EXPECT_EQ(w.Label1->text().toStdString(),
                  "About to Traceword and  create Diary Entries for all the files used in the "
                  "last ");
        EXPECT_TRUE(w.frameStatus->isHidden());
        answerDrives(true, false);
        w.Command1->click();

        EXPECT_EQ(readFile(path("all-paths.txt")), c + "/docs\r\n" + c + "/docs/2026\r\n");
        EXPECT_EQ(w.lblTotFiles->text(), "3");
        EXPECT_TRUE(w.txtDays->isHidden());
        ASSERT_TRUE(summary());
        EXPECT_EQ(summary()->title, "Done - added events for last 2 days");
        EXPECT_NE(summary()->text.find("\r\nAdded 2 Diary Records on file usage\r\nout of the "
                                       "total 3 files on the hard disk"),
                  std::string::npos);
        EXPECT_EQ(ender->codes, std::vector<int>{0});
    }
    const QDate today = clockNow().date();
    const std::string month = FormatDate(today, "yyyymm");
    const auto events = monthEvents(month);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_NE(readFile(path("filesUsed.log"))
                  .find(",jsmith,DESK1,Checking list of files in " + path("all-files.txt")),
              std::string::npos);

    prompt->clearRecords();
    frmTraceword again;
    again.show();
    prompt->addAnswer("Yes");
    again.Command1->click();
    ASSERT_GE(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[0].title, "Use Previously Scanned Filelist ?");
    EXPECT_EQ(prompt->records()[0].buttons, PromptButtons::YesNoCancel);
    EXPECT_EQ(prompt->records()[0].text,
              "This program last created a filelist \r\nof the hard drive on " +
                  FormatDate(QDateTime::currentDateTime(), "ddd d-mmm-yyyy") +
                  "\r\n\r\nDo you want to use the existing filelist ?");
    ASSERT_TRUE(summary());
    // Both events stand in the month already: none is written, none counted.
    EXPECT_NE(summary()->text.find("\r\nAdded 0 Diary Records on file usage\r\nout of the "
                                   "total 3 files"),
              std::string::npos);
    EXPECT_EQ(monthEvents(month), events);

    // One file more, and a new list: only its event is written and counted.
    makeFile(c + "/docs/new.txt", clockNow().addSecs(-120));
    prompt->clearRecords();
    frmTraceword third;
    third.show();
    prompt->addAnswer("No");
    answerDrives(true, false);
    third.Command1->click();
    ASSERT_TRUE(summary());
    EXPECT_NE(summary()->text.find("\r\nAdded 1 Diary Records on file usage\r\nout of the "
                                   "total 4 files on the hard disk"),
              std::string::npos);
    EXPECT_EQ(monthEvents(month).size(), 3u);
}

TEST_F(TracewordWindowTest, WhenNoFileQualifiesTheSummarySaysAddedZero)
{
    frmTraceword w;
    w.txtDays->setText("0");
    answerDrives(true, true);
    w.Command1->click();
    ASSERT_TRUE(summary());
    EXPECT_EQ(summary()->title, "Done - added events for last 0 days");
    EXPECT_NE(summary()->text.find("Added 0 Diary Records on file usage"), std::string::npos);
    // With both drives, D: passes over the home folder's files; C: has 3, D: 1.
    EXPECT_NE(summary()->text.find("out of the total 4 files"), std::string::npos);
}

// A kept list without a line: the scan runs on after its box, and the
// summary counts no file.
TEST_F(TracewordWindowTest, AnEmptyListIsToldAndTheSummaryCountsNoFile)
{
    writeFile(path("all-files.txt"), "");
    frmTraceword w;
    prompt->addAnswer("Yes");
    w.Command1->click();
    ASSERT_TRUE(summary());
    ASSERT_GE(prompt->records().size(), 3u);
    EXPECT_EQ(prompt->records()[1].text, "Error - max files less than 1 - using 1");
    EXPECT_NE(summary()->text.find("\r\nAdded 0 Diary Records on file usage\r\nout of the "
                                   "total 0 files on the hard disk"),
              std::string::npos);
}

// The prompt, the day box, "Days" and the buttons read as one sentence in
// one row, "...used in the last [2] Days": the prompt's words end just
// before the box, no line of the prompt lies below it, and "Days" and the
// buttons follow on the box's row. Looked at in the window's picture.
TEST_F(TracewordWindowTest, TheDayBoxStandsWhereThePromptEnds)
{
    frmTraceword w;
    w.show();
    EXPECT_EQ(w.size(), QSize(twipsToPixels(6945), twipsToPixels(2520)));
    const QImage shot = w.grab().toImage();
    const auto inked = [&shot](int x, int y) { return qGray(shot.pixel(x, y)) < 0x80; };
    const QRect box = w.txtDays->geometry();
    const QRect prompt = w.Label1->geometry();
    const int middle = box.center().y();

    int lastInk = -1;
    for (int y = middle - 2; y <= middle + 2; ++y)
        for (int x = prompt.left(); x < box.left(); ++x)
            if (inked(x, y)) lastInk = std::max(lastInk, x);
    EXPECT_GE(lastInk, box.left() - 15);
    int inkBelow = 0;
    for (int y = box.bottom() + 1; y <= prompt.bottom(); ++y)
        for (int x = prompt.left(); x <= prompt.right(); ++x) inkBelow += inked(x, y);
    EXPECT_EQ(inkBelow, 0);

    EXPECT_GT(w.Label2->x(), box.right());
    EXPECT_LT(w.Label2->geometry().right(), w.cmdAbout->x());
    for (const QPushButton* b : {w.cmdAbout, w.Command1, w.cmdStop})
        EXPECT_TRUE(b->geometry().top() <= middle && middle <= b->geometry().bottom())
            << b->text().toStdString();
}

TEST_F(TracewordWindowTest, CancelBeforeStartEndsTheProgramTouchingNothing)
{
    frmTraceword w;
    w.cmdStop->click();
    EXPECT_EQ(ender->codes, std::vector<int>{0});
    EXPECT_FALSE(fileExists(path("all-paths.txt")));
    EXPECT_FALSE(fileExists(path("all-files.txt")));
    EXPECT_TRUE(monthEvents(FormatDate(clockNow().date(), "yyyymm")).empty());
}

TEST_F(TracewordWindowTest, CancelMidScanShowsTheSummarySoFar)
{
    writeLongList(400000);
    frmTraceword w;
    w.show();
    prompt->addAnswer("Yes");
    midScan(w, [&w] { w.cmdStop->click(); });
    w.Command1->click();

    ASSERT_TRUE(summary());
    EXPECT_NE(summary()->text.find("Added 2 Diary Records on file usage\r\nout of the total "
                                   "400,003 files"),
              std::string::npos);
    EXPECT_EQ(monthEvents(FormatDate(clockNow().date(), "yyyymm")).size(), 2u);
    EXPECT_EQ(ender->codes, std::vector<int>{0});
}

TEST_F(TracewordWindowTest, ClosingTheWindowMidScanKeepsTheEventsFoundWithoutASummary)
{
    writeLongList(400000);
    frmTraceword w;
    w.show();
    prompt->addAnswer("Yes");
    midScan(w, [&w] { w.close(); });
    w.Command1->click();

    EXPECT_FALSE(summary());
    EXPECT_EQ(monthEvents(FormatDate(clockNow().date(), "yyyymm")).size(), 2u);
    EXPECT_EQ(ender->codes, std::vector<int>{0});
}

TEST_F(TracewordWindowTest, ACancelledBuildRunAgainRepeatsNoFolder)
{
    frmTraceword w;
    whenModalOpens<frmChooseDrives>([&w](frmChooseDrives& d) {
        d.chkDisks[1]->setChecked(true);
        // Pressed while the lists are being built.
        QTimer::singleShot(0, &w, [&w] { w.cmdStop->click(); });
        d.cmdOK->click();
    });
    w.Command1->click();
    EXPECT_EQ(w.Label1->text(), "User cancelled");
    EXPECT_TRUE(w.Command1->isEnabled());
    EXPECT_FALSE(summary());
    const std::string folders = readFile(path("all-paths.txt"));
    EXPECT_EQ(folders, c + "/docs\r\n" + c + "/docs/2026\r\n" + drives + "/d/srv\r\n");

    // Asked again, the dialog keeps the choice; a new build starts afresh.
    bool keptTicks = false;
    whenModalOpens<frmChooseDrives>([&keptTicks](frmChooseDrives& d) {
        keptTicks = d.chkDisks[0]->isChecked() && d.chkDisks[1]->isChecked();
        d.cmdOK->click();
    });
    prompt->addAnswer("No");
    w.Command1->click();
    EXPECT_TRUE(keptTicks);
    EXPECT_EQ(readFile(path("all-paths.txt")), folders);
    EXPECT_TRUE(summary());
}

TEST_F(TracewordWindowTest, NoDriveChosenIsUserCancelledAndTheFrameClosedDialogWalksCOnly)
{
    frmTraceword w;
    answerDrives(false, false);
    w.Command1->click();
    EXPECT_EQ(w.Label1->text(), "User cancelled");
    EXPECT_FALSE(fileExists(path("all-paths.txt")));
    EXPECT_TRUE(ender->codes.empty());

    bool bothCleared = false;
    whenModalOpens<frmChooseDrives>([&bothCleared](frmChooseDrives& d) {
        bothCleared = !d.chkDisks[0]->isChecked() && !d.chkDisks[1]->isChecked();
        d.close();
    });
    w.Command1->click();
    EXPECT_TRUE(bothCleared);
    EXPECT_FALSE(w.chooseDrives());
    EXPECT_EQ(readFile(path("all-paths.txt")), c + "/docs\r\n" + c + "/docs/2026\r\n");
    EXPECT_TRUE(summary());
}

TEST_F(TracewordWindowTest, CancelInTheReusePromptLeavesStartReady)
{
    writeLongList(0);
    frmTraceword w;
    prompt->addAnswer("Cancel");
    w.Command1->click();
    EXPECT_TRUE(w.Command1->isEnabled());
    EXPECT_FALSE(gBoolStopScan);
    EXPECT_FALSE(summary());
    // The first Cancel sets the flag, the second ends the program.
    w.cmdStop->click();
    EXPECT_TRUE(ender->codes.empty());
    w.cmdStop->click();
    EXPECT_EQ(ender->codes, std::vector<int>{0});
}

TEST_F(TracewordWindowTest, TheAboutBoxAndTheLoadLine)
{
    frmTraceword w;
    w.cmdAbout->click();
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title, "File Usage Collector " + GetVersionText());
    EXPECT_NE(prompt->records()[0].text.find("It reads a list of all files used on the hard\r\n"
                                             "drives and creates diary entries in the path\r\n" +
                                             data + "\r\n"),
              std::string::npos);
    EXPECT_NE(
        readFile(path("traceword.log"))
            .find("Starting Traceword :glbIniFile  " + path("daybrook.ini") + " datapath=" + data),
        std::string::npos);
}

}  // namespace
}  // namespace daybrook::test

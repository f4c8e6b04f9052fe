// A working day as Tidewire logs it, turned into usage events by the real
// rawmill, then that month's timesheet built in the window.

#include <QProcess>
#include <QToolButton>
#include <QTreeWidget>

#include "TalliantEnv.h"
#include "addons/talliant/frmTimesheet.h"
#include "common/HelperProcess.h"
#include "platform/Files.h"
#include "platform/TextConv.h"

namespace daybrook::test {
namespace {

class TalliantFromRawmillTest : public TalliantEnv {
protected:
    void TearDown() override
    {
        if (rawmill.state() != QProcess::NotRunning) {
            rawmill.kill();
            rawmill.waitForFinished(5000);
        }
        TalliantEnv::TearDown();
    }
    QProcess rawmill;
};

TEST_F(TalliantFromRawmillTest, TheDaysStartStopMinutesAndBreakAreTheLogs)
{
    // Rawmill's program folder is this one: its settings name the data folder.
    linkProgram(DAYBROOK_BIN_DIR "/rawmill", path("rawmill"));
    writeFile(path("daybrook.ini"), "[diary]\r\ndataPath=" + data + "\r\n");

    // Monday 2 March 2026: editing 09:00 to 11:59, the screen saver to
    // 12:44, a spreadsheet to 17:29; one line a minute.
    std::string raw;
    QDateTime at(QDate(2026, 3, 2), QTime(9, 0));
    const std::pair<const char*, int> runs[] = {
        {"Editor - plan.txt", 180}, {"Screen Saver", 45}, {"Sheets - costs.ods", 285}};
    for (const auto& [caption, minutes] : runs)
        for (int i = 0; i < minutes; ++i, at = at.addSecs(60))
            raw += FormatDate(at, "yyyymmdd") + "," + FormatDate(at, "hh:mm:ss") + ",jsmith," +
                   caption + "\r\n";
    writeFile(path("diary.raw"), raw);

    rawmill.setProcessChannelMode(QProcess::ForwardedChannels);
    rawmill.start(QString::fromStdString(path("rawmill")),
                  {"5", QString::fromStdString(path("diary.raw"))});
    finishProcess(rawmill, 60000);
    ASSERT_FALSE(fileExists(path("diary.raw")));

    setNow(QDateTime(QDate(2026, 3, 20), QTime(10, 0)));
    glbDataPath = data;
    frmTimesheet form;
    form.cmdManual->click();
    ASSERT_TRUE(prompt->records().empty());

    // A run's event is stamped by the line that ends it: the first of the
    // next run, or the log's last line. 510 minutes, 45 of them a break.
    // 1 March is a Sunday: its weekly row comes before Monday.
    const QTreeWidgetItem* monday = form.lvStat->topLevelItem(2);
    EXPECT_EQ(monday->text(0), "20260302");
    EXPECT_EQ(monday->text(1), "Mon");
    EXPECT_EQ(monday->text(2), "7 hr 45 min  ");
    EXPECT_EQ(monday->text(3), "3");
    EXPECT_EQ(monday->text(4), "510");
    EXPECT_EQ(monday->text(6), "1200");
    EXPECT_EQ(monday->text(7), "1729");
    EXPECT_EQ(monday->text(8), "45 min  ");
    EXPECT_NE(readFile(path("rep-2026Mar.csv")).find("20260302, Mon, 7 hr 45 min  , 3, 510, "),
              std::string::npos);
}

}  // namespace
}  // namespace daybrook::test

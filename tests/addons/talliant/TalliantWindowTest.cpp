// The timesheet window driven by its controls, headless.

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

#include "TalliantEnv.h"
#include "addons/talliant/frmTimesheet.h"
#include "foundation/modConfig.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook::test {
namespace {

// Fixture for driving the timesheet window: SetUp points glbDataPath at the data folder and files
// May 2001 with three events on Monday 7 May, and the helpers pick a month through the combo boxes
// and read list cells back through fromTyped.
class TalliantWindowTest : public TalliantEnv {
protected:
    void SetUp() override
    {
        TalliantEnv::SetUp();
        // The base SetUp clears glbDataPath, so it has to be set after that call; a form built
        // later shows this value in its data folder box, as the load test does with "D:\\diary\\".
        glbDataPath = data;
        // The worked Monday of May 2001.
        writeFile(data + "D200105.dat", recordLine("20010507", "0905", 30, "Editor") +
                                            recordLine("20010507", "1210", 45, "Screen Saver") +
                                            recordLine("20010507", "1730", 5, "Mail"));
    }

    // Picking by text also renames the report to that month, which the pick test relies on; a text
    // not in a list gives findText -1, and the combo box is left with no current item.
    static void pick(frmTimesheet& form, const QString& year, const QString& month)
    {
        form.cmbYear->setCurrentIndex(form.cmbYear->findText(year));
        form.cmbMonth->setCurrentIndex(form.cmbMonth->findText(month));
    }
    // Rows count weekly total rows too, so in May 2001 row 7 is 7 May, after 1 to 6 May and the
    // first weekly total at row 6.
    static std::string cell(const frmTimesheet& form, int row, int column)
    {
        return fromTyped(form.lvStat->topLevelItem(row)->text(column));
    }
};

TEST_F(TalliantWindowTest, LoadShowsItsControlsAndNamesTheReportForThisMonth)
{
    glbDataPath = "D:\\diary\\";
    frmTimesheet form;
    EXPECT_EQ(form.windowTitle(), "Timesheet Generator Program");
    EXPECT_EQ(form.cmdManual->text(), "&TimeSheet");
    EXPECT_EQ(form.txtBreak->text(), "Screen Saver");
    EXPECT_EQ(form.txtSearch->text(), "");
    EXPECT_EQ(form.txtDatapath->text(), "D:\\diary\\");
    const QStringList headings = {"Date",       "Day",        "Actual Hours Worked",
                                  "Num Events", "Total Time", "Time in hour format",
                                  "Start ",     "Stop ",      "Time off (breaks)"};
    for (int i = 0; i < headings.size(); ++i)
        EXPECT_EQ(form.lvStat->headerItem()->text(i), headings[i]);
    EXPECT_EQ(form.lvStat->columnCount(), 9);

    // "Now" is 1 January 2000: the years run to next year.
    ASSERT_EQ(form.cmbYear->count(), 3);
    EXPECT_EQ(form.cmbYear->itemText(0), "1999");
    EXPECT_EQ(form.cmbYear->currentText(), "2000");
    EXPECT_EQ(form.cmbMonth->count(), 12);
    EXPECT_EQ(form.cmbMonth->itemText(11), "Dec");
    EXPECT_EQ(form.cmbMonth->currentText(), "Jan");
    // The report name is built from the program folder, the year and the short month: 2000 and Jan
    // give rep-2000Jan.csv.
    EXPECT_EQ(fromTyped(form.txtOpFname->text()), path("rep-2000Jan.csv"));

    EXPECT_EQ(form.focusWidget(), form.cmbMonth);
    // The named controls as Tab reaches them, from the list of months on.
    const std::vector<const QWidget*> order = {
        form.cmbMonth,   form.cmdEnd,      form.cmdAbout, form.cmdManual, form.txtSearch,
        form.txtOpFname, form.txtDatapath, form.cmbYear,  form.lvStat,    form.txtBreak};
    // Only the listed controls are kept, so the other widgets in the focus chain drop out and only
    // the order among the named ones is compared.
    std::vector<const QWidget*> chain;
    const QWidget* w = form.cmbMonth;
    // The walk starts at cmbMonth and stops when the circular focus chain comes back round to it,
    // so each widget is visited once.
    do {
        if (std::find(order.begin(), order.end(), w) != order.end()) chain.push_back(w);
        w = w->nextInFocusChain();
    } while (w != form.cmbMonth);
    EXPECT_EQ(chain, order);
}

// Each column stands at its designed width, the last one too when the
// window is wider than the columns. A heading wider than its column at the
// list's font ("Num Events", "Time in hour format") takes a narrower one and
// shows whole; it gets the list's font back once its column holds it.
TEST_F(TalliantWindowTest, TheColumnsStandAtTheirDesignedWidthsWithTheirHeadingsWhole)
{
    frmTimesheet form;
    form.show();
    // The designed widths add up to 12260 twips, at 1440 twips an inch about 817 pixels at 96 dpi,
    // so 1400 pixels leaves the last column room to spare.
    form.resize(1400, 600);
    QTreeWidget* list = form.lvStat;
    const QHeaderView* header = list->header();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // A heading with its own font in Qt::FontRole has been narrowed; any other heading is drawn in
    // the header's font.
    const auto drawnIn = [&](int i) {
        const QVariant own = list->headerItem()->data(i, Qt::FontRole);
        return own.isValid() ? own.value<QFont>() : header->font();
    };
    // Trimmed, because "Start " and "Stop " carry a trailing blank; the header margin is counted
    // once on each side of the text.
    const auto needs = [&](int i, const QFont& font) {
        return QFontMetrics(font).horizontalAdvance(list->headerItem()->text(i).trimmed()) +
               2 * margin;
    };
    const int twips[] = {1440, 740, 2440, 840, 1440, 1440, 740, 740, 2440};
    for (int i = 0; i < 9; ++i) {
        const std::string heading = list->headerItem()->text(i).toStdString();
        EXPECT_EQ(list->columnWidth(i), twipsToPixels(twips[i])) << heading;
        EXPECT_LE(needs(i, drawnIn(i)), list->columnWidth(i)) << heading;
        const bool narrowed = list->headerItem()->data(i, Qt::FontRole).isValid();
        // A heading gets its own font exactly when the header's font would not fit it in its
        // column.
        EXPECT_EQ(narrowed, needs(i, header->font()) > list->columnWidth(i)) << heading;
    }
    // The case this is about: "Num Events" is wider than its column.
    ASSERT_GT(needs(3, header->font()), list->columnWidth(3));

    // Widened to exactly what the heading needs at the header's font, the column holds it, and the
    // heading's own font is dropped.
    list->setColumnWidth(3, needs(3, header->font()));
    EXPECT_FALSE(list->headerItem()->data(3, Qt::FontRole).isValid());
}

TEST_F(TalliantWindowTest, TheReportHoldsEveryRowAndReplacesAnOlderOne)
{
    frmTimesheet form;
    pick(form, "2001", "May");
    const std::string report = path("rep-2001May.csv");
    EXPECT_EQ(fromTyped(form.txtOpFname->text()), report);
    writeFile(report, "an older report\r\n");

    form.cmdManual->click();

    EXPECT_TRUE(prompt->records().empty());
    const std::string bytes = readFile(report);
    std::vector<std::string> lines;
    // The loop collects only lines that end in CRLF; the size check after it shows that the file
    // ends in CRLF with no text after it.
    for (std::size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(bytes.substr(at, end - at));
    // May 2001 has Sundays on the 6th, 13th, 20th and 27th: 31 day rows, 4 weekly rows and 1
    // monthly row make 36.
    ASSERT_EQ(lines.size(), 31u + 4u + 1u);  // four Sundays in May 2001
    EXPECT_EQ(bytes.size(), [&] {
        std::size_t n = 0;
        for (const std::string& l : lines) n += l.size() + 2;
        return n;
    }());
    for (const std::string& line : lines) EXPECT_EQ(line.substr(line.size() - 2), ", ") << line;
    // A day without events shows start 2359 and stop 0000.
    EXPECT_EQ(lines[0], "20010501, Tue, 0 min  , 0, 0, 0 min  , 2359, 0000, 0 min  , ");
    EXPECT_EQ(lines[6], "Weekly Total, , 0 min   (0 min   wkday), 0 min   7 day week average, ");
    // The events last 30 + 45 + 5 = 80 minutes, shown as 1 hr 20 min; less the 45 minutes of
    // Screen Saver, the time worked is 35 min.
    EXPECT_EQ(lines[7], "20010507, Mon, 35 min  , 3, 80, 1 hr 20 min  , 0905, 1730, 45 min  , ");
    EXPECT_EQ(lines[35], ", Monthly Total, 35 min   (1 min   wkday), 1 min   7 day week average, ");

    // The net times of the totals stand out: the weeks red, the month blue.
    const QTreeWidgetItem* week = form.lvStat->topLevelItem(6);
    // List rows line up with report lines, so row 35 is the monthly total.
    const QTreeWidgetItem* month = form.lvStat->topLevelItem(35);
    EXPECT_EQ(week->foreground(2).color(), QColor(255, 0, 0));
    EXPECT_EQ(month->foreground(2).color(), QColor(0, 0, 255));
    EXPECT_TRUE(week->font(2).bold() && month->font(2).bold());
    EXPECT_FALSE(week->font(3).bold());
}

// The report name last set before a build wins: a pick replaces a typed name, and a name typed
// after the pick is where the build writes.
TEST_F(TalliantWindowTest, APickReplacesATypedNameAndANameTypedAfterItIsUsed)
{
    frmTimesheet form;
    form.txtOpFname->setText(QString::fromStdString(path("typed.csv")));
    pick(form, "2001", "May");
    EXPECT_EQ(fromTyped(form.txtOpFname->text()), path("rep-2001May.csv"));

    form.txtOpFname->setText(QString::fromStdString(path("mine.csv")));
    form.cmdManual->click();
    EXPECT_TRUE(fileExists(path("mine.csv")));
    EXPECT_FALSE(fileExists(path("rep-2001May.csv")));
}

TEST_F(TalliantWindowTest, AFailedBuildKeepsTheListAndLeavesTheReportAlone)
{
    frmTimesheet form;
    pick(form, "2001", "May");
    form.cmdManual->click();
    ASSERT_EQ(form.lvStat->topLevelItemCount(), 36);

    // June has no month file. Its report, made earlier, stays as it was.
    pick(form, "2001", "Jun");
    const std::string june = path("rep-2001Jun.csv");
    writeFile(june, "June as it was\r\n");
    form.cmdManual->click();
    ASSERT_EQ(prompt->records().size(), 1u);
    // A build with no month file leaves the list as it was and says which file it tried.
    EXPECT_EQ(prompt->records()[0].text, "Error creating timesheet for " + data + "D200106.DAT");
    EXPECT_NE(readFile(path("talliant.log"))
                  .find(",BuildTimesheet - The diary file " + data +
                        "D200106.DAT could not be read - No such file or directory\r\n"),
              std::string::npos);
    EXPECT_EQ(readFile(june), "June as it was\r\n");
    EXPECT_EQ(form.lvStat->topLevelItemCount(), 36);
    EXPECT_EQ(cell(form, 7, 0), "20010507");

    // An empty data folder looks in the root folder.
    prompt->clearRecords();
    form.txtDatapath->clear();
    form.cmdManual->click();
    ASSERT_EQ(prompt->records().size(), 1u);
    // With the data folder box empty, the month file is looked for as "/" followed by its name.
    EXPECT_EQ(prompt->records()[0].text, "Error creating timesheet for /D200106.DAT");
}

// A length counts as the diary reads it: one negative or longer than three
// characters is its default of 30 minutes. Beside it on the day, 30 more.
TEST_F(TalliantWindowTest, AnOddLengthCountsAsTheDiaryReadsIt)
{
    // By the rule above: " 120" and "1000" are four characters long and count as 30, "999" and
    // "7e1" are three and count as 999 and 70, "-0" counts as 0 and "abc" reads as 0.
    const std::pair<const char*, int> lengths[] = {
        {"1e308", 30}, {"-1e308", 30}, {"1e20", 30}, {"999999999999999", 30},
        {"-5", 30},    {" -5", 30},    {"1000", 30}, {" 120", 30},
        {"999", 999},  {"-0", 0},      {"7e1", 70},  {"abc", 0},
    };
    frmTimesheet form;
    pick(form, "2001", "May");
    for (const auto& [length, minutes] : lengths) {
        SCOPED_TRACE(length);
        // The month file is written again on each pass and the same form builds again, so each
        // length is tried alone beside Mail's 30 minutes.
        writeFile(data + "D200105.dat", recordLineWithLength("20010507", "0905", length, "Editor") +
                                            recordLine("20010507", "1000", 30, "Mail"));
        form.cmdManual->click();
        EXPECT_TRUE(prompt->records().empty());
        ASSERT_EQ(form.lvStat->topLevelItemCount(), 36);
        EXPECT_EQ(cell(form, 7, 0), "20010507");
        EXPECT_EQ(cell(form, 7, 4), std::to_string(minutes + 30));
        // No event here is a break, so the month's net time begins with the same total, followed
        // by " (".
        EXPECT_EQ(cell(form, 35, 2).rfind(durationText(minutes + 30) + " (", 0), 0u);
        prompt->clearRecords();
    }
}

TEST_F(TalliantWindowTest, ABuildUsesTheTextsAsEditedAndFindsASmallLetterMonthFile)
{
    const std::string other = folder() + "/other/";
    QDir().mkpath(QString::fromStdString(other));
    writeFile(other + "d200105.dat", recordLine("20010508", "0800", 70, "Editor") +
                                         recordLine("20010508", "0900", 20, "Tea room") +
                                         recordLine("20010508", "1000", 30, "Mail"));
    frmTimesheet form;
    pick(form, "2001", "May");
    // The folder is typed without its trailing slash, and its month file has a small first letter.
    form.txtDatapath->setText(QString::fromStdString(other.substr(0, other.size() - 1)));
    form.txtBreak->setText("Tea room");
    // The search text picks events whose details hold "o".
    form.txtSearch->setText("o");  // Editor and Tea room, not Mail
    form.cmdManual->click();

    EXPECT_TRUE(prompt->records().empty());
    EXPECT_EQ(cell(form, 8, 0), "20010508");
    // Editor's 70 minutes and the tea room's 20 make 90, less the 20-minute break: 70, or 1 hr 10
    // min, from 2 events.
    EXPECT_EQ(cell(form, 8, 2), "1 hr 10 min  ");
    EXPECT_EQ(cell(form, 8, 3), "2");
    EXPECT_EQ(cell(form, 8, 8), "20 min  ");
    // The build reads only the typed folder, so the Monday filed in the data folder counts no
    // events.
    EXPECT_EQ(cell(form, 7, 3), "0");  // the worked Monday is in the other folder
}

TEST_F(TalliantWindowTest, AReportThatCannotBeWrittenIsToldAndTheProgramGoesOn)
{
    frmTimesheet form;
    pick(form, "2001", "May");
    // The folder named here does not exist, so the report cannot be created.
    const std::string file = folder() + "/no such folder/rep.csv";
    form.txtOpFname->setText(QString::fromStdString(file));
    form.cmdManual->click();

    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text,
              "The timesheet could not be written to '" + file + "'\r\nNo such file or directory");
    // Nothing was handed to ender: the failed write is reported and the program keeps running.
    EXPECT_TRUE(ender->codes.empty());
    EXPECT_EQ(form.lvStat->topLevelItemCount(), 36);
}

TEST_F(TalliantWindowTest, AboutExitAndResize)
{
    frmTimesheet form;
    form.cmdAbout->click();
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title, timesheetAboutTitle());
    EXPECT_EQ(timesheetAboutTitle().rfind("Timesheet Generatorv", 0), 0u);
    EXPECT_NE(prompt->records()[0].text.find("'Diary Datapath'."), std::string::npos);

    form.show();
    form.resize(900, 500);
    // The layout follows the resize only after events are handled, hence the wait; 499 and 899 are
    // the last pixel row and column of a 900 by 500 window.
    ASSERT_TRUE(waitFor([&] { return form.lvStat->geometry().bottom() == 499; }, 5000));
    EXPECT_EQ(form.lvStat->geometry().right(), 899);
    EXPECT_EQ(form.txtOpFname->geometry().right(), 899);
    // Too small for the list: it keeps its size.
    const QSize list = form.lvStat->size();
    form.resize(40, 30);
    ASSERT_TRUE(waitFor([&] { return form.height() == 30; }, 5000));
    EXPECT_EQ(form.lvStat->size(), list);

    form.cmdEnd->click();
    // End goes through ender with exit code 0.
    EXPECT_EQ(ender->codes, std::vector<int>{0});
}

}  // namespace
}  // namespace daybrook::test

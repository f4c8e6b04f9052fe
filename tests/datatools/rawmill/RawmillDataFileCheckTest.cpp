// The utility window and the data-file check, driven in-process against a
// temporary data folder.
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <filesystem>

#include "RawmillEnv.h"
#include "common/FaultTable.h"
#include "datatools/rawmill/DataFileCheck.h"
#include "datatools/rawmill/RecordListModel.h"
#include "datatools/rawmill/frmAboutUtil.h"
#include "datatools/rawmill/frmCheckDataFiles.h"
#include "foundation/modLog.h"
#include "platform/Append.h"
#include "platform/GuiSeams.h"

namespace daybrook::test {
namespace {

// Single-character field separator handed to FormatRecordLine. The truncated record in the
// damaged-lines test is joined with it too.
const std::string Sep(1, RecordSeparator);

// A record line: id, date, reference, time, length, action, then the
// reminder date and the details.
std::string recordLine(const std::string& id, const std::string& reference,
                       const std::string& length, const std::string& action,
                       const std::string& details, const std::string& remind = "")
{
    // Every test record shares the date 20260302 and time 0900, so only id, reference, length,
    // action, reminder and details differ between lines.
    EventRecord r;
    r.id = id;
    r.DateEvent = "20260302";
    r.Reference = reference;
    r.TimeEvent = "0900";
    r.length = length;
    r.Action = action;
    r.DateRemind = remind;
    r.details = details;
    return FormatRecordLine(r, Sep, "");
}

// Fixture that points the diary data path at the temporary data folder, so every frmCheckDataFiles
// built in a test lists and reads only the files that test wrote.
class RawmillDataFileCheckTest : public RawmillEnv {
protected:
    void SetUp() override
    {
        RawmillEnv::SetUp();
        // data is only filled in by RawmillEnv::SetUp, so this assignment has to follow that call.
        glbDiaryDatapath = data;
    }

    std::string month(const std::string& name) const { return data + name; }

    // The month file of the lines, each ending CR LF, after the empty line a
    // new month file starts with.
    std::string writeMonth(const std::string& name, const std::vector<std::string>& lines)
    {
        // Returning the bytes lets a test put the file back exactly, as the failed-deletion test
        // does. A delete rewrites the file without this leading CR LF, which the deletion tests
        // expect.
        std::string bytes = "\r\n";
        for (const std::string& line : lines) bytes += line + "\r\n";
        writeFile(month(name), bytes);
        return bytes;
    }

    // Five records "one" to "five", each a normal event.
    std::vector<std::string> fiveRecords() const
    {
        std::vector<std::string> lines;
        const char* const names[] = {"one", "two", "three", "four", "five"};
        for (int i = 0; i < 5; ++i)
            lines.push_back(
                recordLine("D2026030200" + std::to_string(10 + i), "Call", "10", "", names[i]));
        return lines;
    }

    // The check window with the file of that name chosen.
    std::unique_ptr<frmCheckDataFiles> showFile(const std::string& name)
    {
        // Making the row whose text ends in "/name" current starts the display, as a user's pick
        // does. With no match nothing is shown, and with several matches the last stays current.
        auto w = std::make_unique<frmCheckDataFiles>();
        for (int i = 0; i < w->lstDataFiles->count(); ++i)
            if (w->lstDataFiles->item(i)->text().endsWith(QString::fromStdString("/" + name)))
                w->lstDataFiles->setCurrentRow(i);
        return w;
    }

    static std::vector<std::string> listed(const frmCheckDataFiles& w)
    {
        return w.records->lines();
    }
    static void tick(frmCheckDataFiles& w, int row)
    {
        // Ticks through setData with CheckStateRole, the call a view makes for a check box click,
        // so a later delete treats the row as ticked.
        w.records->setData(w.records->index(row), Qt::Checked, Qt::CheckStateRole);
    }
    static std::vector<std::string> rowTexts(const QTreeWidgetItem* item)
    {
        std::vector<std::string> texts;
        for (int c = 0; c < item->columnCount(); ++c) texts.push_back(fromTyped(item->text(c)));
        return texts;
    }
    // The program log that the check window writes failures to, read whole so a test can search
    // it.
    std::string log() const { return readFile(path("rawmill.log")); }
};

TEST_F(RawmillDataFileCheckTest, TheListHoldsEveryMonthFileAndTheHeadingTheirCount)
{
    {
        // With no data files the list is empty and the heading counts 0.
        frmCheckDataFiles none;
        EXPECT_EQ(none.lstDataFiles->count(), 0);
        EXPECT_EQ(none.lblFilenameHeading->text(), " 0 datafiles found");
    }
    // Only the three month-style names are expected, in either case. D000101.DAT, the _NET file
    // and notes.txt are left out, and the expected order puts the lowercase name last.
    for (const char* name : {"D202603.dat", "D202601.DAT", "d202602.dat", "D000101.DAT",
                             "D202603_NET.dat", "notes.txt"})
        writeFile(month(name), "\r\n");

    frmCheckDataFiles w;
    std::vector<std::string> paths;
    for (int i = 0; i < w.lstDataFiles->count(); ++i)
        paths.push_back(fromTyped(w.lstDataFiles->item(i)->text()));
    EXPECT_EQ(paths, (std::vector<std::string>{month("D202601.DAT"), month("D202603.dat"),
                                               month("d202602.dat")}));
    EXPECT_EQ(w.lblFilenameHeading->text(), " 3 datafiles found");
    EXPECT_EQ(w.windowTitle(), "Check Datafiles");
}

TEST_F(RawmillDataFileCheckTest, MinutesAreWrittenAsHoursAndMinutesEachAfterItsSignBlank)
{
    // 125 minutes is 2 hours and 5 minutes. Minutes are not padded to two digits, and each number
    // follows its own leading blank.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, " 0hr  0 min"}, {59, " 0hr  59 min"}, {60, " 1hr  0 min"}, {125, " 2hr  5 min"}};
    for (const auto& [minutes, text] : cases)
        EXPECT_EQ(frmCheckDataFiles::FormatMinutesAsString(minutes), text) << minutes;
}

// One normal event, one with a reminder, one usage event and a file-usage
// event as Traceword writes it (Reference "Edit", Action "PCFile").
TEST_F(RawmillDataFileCheckTest, RecordsAreColouredAndSummedByKind)
{
    writeMonth("D202603.dat", {recordLine("D202603020001", "Call", "50", "", "normal"),
                               recordLine("D202603020002", "Call", "20", "", "remind", "20260310"),
                               recordLine("D202603020003", "PCFile", "100", "Usage", "usage"),
                               recordLine("D202603020004", "Edit", "30", "PCFile", "report.doc")});
    auto w = showFile("D202603.dat");

    EXPECT_EQ(fromTyped(w->lblRecords->text()), "Displaying contents of " + month("D202603.dat"));
    ASSERT_EQ(w->records->rowCount(), 4);
    // The four lengths sum to 200 minutes, 3hr 20 min. The Traceword edit is not a file edit, so
    // it joins the 50-minute call as normal: 2 of 4 records is 50 %, and 80 of 200 minutes is 40
    // %. The 100-minute usage is half the time.
    const std::vector<std::vector<std::string>> expected = {
        {"Total Records", "4", "100 %", " 3hr  20 min", "100 %"},
        {"Normal events", "2", "50 %", " 1hr  20 min", "40 %"},
        {"Events with reminders", "1", "25 %", " 0hr  20 min", "10 %"},
        {"PC Usage", "1", "25 %", " 1hr  40 min", "50 %"},
        {"File Edits", "0", "0 %", " 0hr  0 min", "0 %"}};
    // Colours by summary row; the File Edits colour equals recordKindColour(FileEdit), checked in
    // the next test.
    const std::uint32_t colours[] = {0x000000, 0x000000, 0x0000FF, 0x008000, 0xFF0000};
    ASSERT_EQ(w->lstRecordSummary->topLevelItemCount(), 5);
    for (int row = 0; row < 5; ++row) {
        const QTreeWidgetItem* item = w->lstRecordSummary->topLevelItem(row);
        EXPECT_EQ(rowTexts(item), expected[row]);
        EXPECT_EQ(item->foreground(3).color(), colourFromBgr(colours[row])) << row;
        EXPECT_EQ(item->font(2).bold(), row == 0) << row;
    }
    // Each record's colour follows its kind, and the Traceword edit takes the normal colour.
    const std::uint32_t recordColours[] = {0x000000, 0x0000FF, 0x008000, 0x000000};
    for (int row = 0; row < 4; ++row) {
        const QModelIndex index = w->records->index(row);
        EXPECT_EQ(index.data(Qt::ForegroundRole).value<QBrush>().color(),
                  colourFromBgr(recordColours[row]))
            << row;
        EXPECT_EQ(index.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
        EXPECT_TRUE(index.flags() & Qt::ItemIsUserCheckable);
    }
    EXPECT_TRUE(w->cmdDeleteCheckedRecords->isEnabled());
    EXPECT_TRUE(w->lstDataFiles->isEnabled());
}

TEST_F(RawmillDataFileCheckTest, KindsGoByReferenceActionAndReminderExactly)
{
    struct Case {
        std::string reference, action, remind;
        RecordKind kind;
    };
    // Matching is exact and case-sensitive. Lowercase pcfile falls to normal, and Action usage
    // under PCFile has no kind at all. A PCFile Edit stays a file edit even with a reminder date.
    const Case cases[] = {
        {"PCFile", "View", "", RecordKind::PCUsage},
        {"PCFile", "Edit", "20260301", RecordKind::FileEdit},
        {"PCFile", "usage", "", RecordKind::None},
        {"pcfile", "Usage", "", RecordKind::Normal},
        {"Edit", "PCFile", "20260301", RecordKind::WithReminder},
    };
    for (const Case& c : cases) {
        EventRecord r;
        r.Reference = c.reference;
        r.Action = c.action;
        r.DateRemind = c.remind;
        EXPECT_EQ(recordKindOf(r), c.kind) << c.reference << "/" << c.action;
    }
    EXPECT_EQ(recordKindColour(RecordKind::FileEdit), 0x00FF0000u);

    // A record of no kind counts in the total alone; a length of four
    // characters is read as 30, an empty one adds nothing.
    writeMonth("D202603.dat", {recordLine("D202603020001", "PCFile", "40", "Print", "x"),
                               recordLine("D202603020002", "PCFile", "1200", "Usage", "long"),
                               recordLine("D202603020003", "Call", "", "", "none")});
    // Total minutes: 40 from the Print record, which has no kind but still counts, plus 30 for the
    // four-character 1200, plus 0 for the empty length.
    const DataFileRecords read = readDataFileRecords(month("D202603.dat"));
    EXPECT_EQ(read.total.records, 3);
    EXPECT_EQ(read.total.minutes, 70);
    const auto rows = summaryRows(read);
    // PC usage is 1 of 3 records, shown as 33 %, and 30 of 70 minutes, 42.9, shown as 43 %.
    EXPECT_EQ(rows[3].cells, (std::array<std::string, 4>{"1", "33 %", " 0hr  30 min", "43 %"}));
    // The Call with the empty length is the one normal event: a third of the records and none of
    // the time.
    EXPECT_EQ(rows[1].cells, (std::array<std::string, 4>{"1", "33 %", " 0hr  0 min", "0 %"}));
}

TEST_F(RawmillDataFileCheckTest, TheStatisticsNameTheFileItsTimeAndItsSize)
{
    writeFile(month("D202603.dat"), std::string(1234, 'x'));
    writeFile(month("D202604.dat"), "");
    frmCheckDataFiles w;
    // Three lines: path, modified time and size. 1234 bytes are shown with a thousands separator.
    w.ShowStatsForDataFile(month("D202603.dat"), w.lstStats);
    ASSERT_EQ(w.lstStats->count(), 3);
    EXPECT_EQ(fromTyped(w.lstStats->item(0)->text()), "Displaying    :" + month("D202603.dat"));
    EXPECT_TRUE(w.lstStats->item(1)->text().startsWith("Last Modified :"));
    EXPECT_GT(w.lstStats->item(1)->text().size(), 20);
    EXPECT_EQ(w.lstStats->item(2)->text(), "Filesize      :1,234");
    // A zero-length file leaves the size text empty instead of showing 0.
    w.ShowStatsForDataFile(month("D202604.dat"), w.lstStats);
    EXPECT_EQ(w.lstStats->item(2)->text(), "Filesize      :");
}

TEST_F(RawmillDataFileCheckTest, DeletingDropsTheTickedRecordsFromFileAndList)
{
    const std::vector<std::string> five = fiveRecords();
    writeMonth("D202603.dat", five);
    auto w = showFile("D202603.dat");
    // Rows 1 and 2 are "two" and "three".
    tick(*w, 1);
    tick(*w, 2);
    w->cmdDeleteCheckedRecords->click();

    const std::vector<std::string> left = {five[0], five[3], five[4]};
    EXPECT_EQ(listed(*w), left);
    // The other lines keep their order, each ending CR LF, and the empty first line written by
    // writeMonth is gone.
    EXPECT_EQ(readFile(month("D202603.dat")),
              five[0] + "\r\n" + five[3] + "\r\n" + five[4] + "\r\n");
    // A successful delete shows no message box.
    EXPECT_TRUE(prompt->records().empty());
    // No change marker is left for the toolbar.
    EXPECT_FALSE(fileExists(path("D202603.dat.dataChanged")));

    // Ticking every remaining row and deleting leaves a zero-byte file and an empty list.
    for (int row = 0; row < 3; ++row) tick(*w, row);
    w->cmdDeleteCheckedRecords->click();
    EXPECT_TRUE(listed(*w).empty());
    EXPECT_EQ(readFile(month("D202603.dat")), "");
}

// Seven records, three of them ticked, and one another program added
// meanwhile: after the delete the statistics and the summary tell of the
// five records the file now holds.
TEST_F(RawmillDataFileCheckTest, AfterADeleteStatisticsAndSummaryTellOfTheFileAsItNowIs)
{
    std::vector<std::string> lines = fiveRecords();
    lines.push_back(recordLine("D202603020020", "PCFile", "40", "Usage", "usage"));
    lines.push_back(recordLine("D202603020021", "Call", "20", "", "remind", "20260310"));
    writeMonth("D202603.dat", lines);
    auto w = showFile("D202603.dat");
    // The size shown before the delete, so the test can see it is read again afterwards.
    const std::string before = fromTyped(w->lstStats->item(2)->text());
    ASSERT_EQ(rowTexts(w->lstRecordSummary->topLevelItem(0))[1], "7");
    ASSERT_TRUE(
        appendToFile(month("D202603.dat"),
                     recordLine("D202603020099", "PCFile", "5", "Usage", "Editor") + "\r\n"));

    // Rows 1, 2 and 5 are "two", "three" and the 40-minute usage. The appended record is in the
    // file but not in the list.
    for (int row : {1, 2, 5}) tick(*w, row);
    w->cmdDeleteCheckedRecords->click();

    const std::string bytes = readFile(month("D202603.dat"));
    std::vector<std::string> stats;
    for (int i = 0; i < w->lstStats->count(); ++i)
        stats.push_back(fromTyped(w->lstStats->item(i)->text()));
    EXPECT_EQ(stats[2],
              "Filesize      :" + Format(static_cast<double>(bytes.size()), "###,###,###"));
    EXPECT_NE(stats[2], before);
    const std::array<std::string, 3> now = dataFileStats(month("D202603.dat"));
    EXPECT_EQ(stats, std::vector<std::string>(now.begin(), now.end()));

    // Left are one, four and five (30 min), the 20-minute reminder and the appended 5-minute
    // usage: 5 records and 55 minutes. So 30/55 shows as 55 %, 20/55 as 36 % and 5/55 as 9 %.
    const std::vector<std::vector<std::string>> expected = {
        {"Total Records", "5", "100 %", " 0hr  55 min", "100 %"},
        {"Normal events", "3", "60 %", " 0hr  30 min", "55 %"},
        {"Events with reminders", "1", "20 %", " 0hr  20 min", "36 %"},
        {"PC Usage", "1", "20 %", " 0hr  5 min", "9 %"},
        {"File Edits", "0", "0 %", " 0hr  0 min", "0 %"}};
    ASSERT_EQ(w->lstRecordSummary->topLevelItemCount(), 5);
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(rowTexts(w->lstRecordSummary->topLevelItem(row)), expected[row]);
    EXPECT_TRUE(w->lstRecordSummary->topLevelItem(0)->font(1).bold());
}

// Lines ended by a lone CR, one of them two records run together: every
// record is listed on its own, and a delete takes the ticked one alone.
TEST_F(RawmillDataFileCheckTest, EveryRecordIsListedWhateverEndsItsLine)
{
    const std::vector<std::string> five = fiveRecords();
    // One ends in a lone CR, two and three have nothing between them, four ends CR LF and five a
    // lone CR.
    writeFile(month("D202603.dat"),
              five[0] + "\r" + five[1] + five[2] + "\r" + five[3] + "\r\n" + five[4] + "\r");
    auto w = showFile("D202603.dat");
    EXPECT_EQ(listed(*w), five);
    tick(*w, 2);
    w->cmdDeleteCheckedRecords->click();
    // After "three" goes, every remaining record gets its own line ending CR LF.
    EXPECT_EQ(readFile(month("D202603.dat")),
              five[0] + "\r\n" + five[1] + "\r\n" + five[3] + "\r\n" + five[4] + "\r\n");
}

TEST_F(RawmillDataFileCheckTest, LinesAddedSinceTheDisplayStayAndATwinLineGoesOnce)
{
    std::vector<std::string> lines = fiveRecords();
    // Row 5 repeats row 1's text exactly.
    lines.push_back(lines[1]);  // the same line twice
    writeMonth("D202603.dat", lines);
    auto w = showFile("D202603.dat");
    const std::string added = recordLine("D202603020099", "PCFile", "5", "Usage", "Editor");
    ASSERT_TRUE(appendToFile(month("D202603.dat"), added + "\r\n"));

    tick(*w, 1);
    tick(*w, 3);
    w->cmdDeleteCheckedRecords->click();

    // Ticking row 1 removes one copy of the twin: the copy from row 5 stays, moved up with the
    // rest. The line appended after the display keeps its place at the end.
    const std::string kept = lines[0] + "\r\n" + lines[2] + "\r\n" + lines[4] + "\r\n" + lines[1] +
                             "\r\n" + added + "\r\n";
    EXPECT_EQ(readFile(month("D202603.dat")), kept);
    // The list drops the ticked rows but does not take in the appended line.
    EXPECT_EQ(listed(*w), (std::vector<std::string>{lines[0], lines[2], lines[4], lines[1]}));
}

// A record cut short, a line of stray bytes and a line of blanks are lines
// of the file like any other: a ticked one goes, an unticked one stays in
// its place, and of two identical lines the ticked one goes.
TEST_F(RawmillDataFileCheckTest, DamagedLinesGoWhenTickedAndStayInPlaceWhenNot)
{
    const std::vector<std::string> five = fiveRecords();
    const std::string cut = "D202612050001" + Sep + "20261205" + Sep + "Short" + Sep + "0930";
    // Sixteen bytes; the explicit length keeps the embedded zero byte in the string.
    const std::string stray("\xff\xfe\x00\x01\x80\xc3(binary\x1f\x7f\x9c", 16);
    const std::string blanks = "   ";
    const std::vector<std::string> lines = {five[0], cut, five[1], stray,
                                            blanks,  cut, five[2], stray};
    writeMonth("D202612.dat", lines);
    auto w = showFile("D202612.dat");
    ASSERT_EQ(listed(*w), lines);
    const std::string added = recordLine("D202612050099", "PCFile", "5", "Usage", "Editor");
    ASSERT_TRUE(appendToFile(month("D202612.dat"), added + "\r\n"));

    // Rows 2, 3 and 5 are five[1], the first stray line and the second cut record. The first cut
    // record and the second stray line stay, so each identical pair loses only its ticked member.
    for (int row : {2, 3, 5}) tick(*w, row);
    w->cmdDeleteCheckedRecords->click();
    const std::vector<std::string> left = {five[0], cut, blanks, five[2], stray};
    EXPECT_EQ(listed(*w), left);
    std::string bytes;
    for (const std::string& line : left) bytes += line + "\r\n";
    EXPECT_EQ(readFile(month("D202612.dat")), bytes + added + "\r\n");

    for (int row = 0; row < static_cast<int>(left.size()); ++row) tick(*w, row);
    w->cmdDeleteCheckedRecords->click();
    EXPECT_TRUE(listed(*w).empty());
    // Once every listed line is deleted, only the line appended after the display remains.
    EXPECT_EQ(readFile(month("D202612.dat")), added + "\r\n");
}

TEST_F(RawmillDataFileCheckTest, AFailedDeletionLeavesFileAndListAsTheyWere)
{
    const std::string bytes = writeMonth("D202603.dat", fiveRecords());
    auto w = showFile("D202603.dat");
    const std::vector<std::string> shown = listed(*w);
    tick(*w, 0);
    // faultsOf is given a lambda that puts the file back and one that deletes the first shown row
    // directly. The faults it returns are armed one at a time below.
    const std::vector<Fault> faults =
        faultsOf([&] { writeFile(month("D202603.dat"), bytes); },
                 [&] {
                     std::string reason;
                     deleteRecordLines(month("D202603.dat"), shown, {true}, reason);
                 });
    ASSERT_FALSE(faults.empty());
    // Puts the file back after the collecting pass, before any click.
    writeFile(month("D202603.dat"), bytes);
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name());
        prompt->clearRecords();
        {
            ArmedFault armed(fault);
            // The fault is armed only for the click; the scope ends it before the checks.
            w->cmdDeleteCheckedRecords->click();
        }
        // For every fault the bytes, list and tick stay as they were, one message naming the file
        // is shown, and no temporary file is left.
        EXPECT_EQ(readFile(month("D202603.dat")), bytes);
        EXPECT_EQ(listed(*w), shown);
        EXPECT_TRUE(w->records->ticked()[0]);
        ASSERT_EQ(prompt->records().size(), 1u);
        EXPECT_NE(prompt->records()[0].text.find(month("D202603.dat")), std::string::npos);
        EXPECT_EQ(leftoverTemps(data), std::vector<std::string>{});
    }
    EXPECT_NE(log().find("the checked records were not deleted from " + month("D202603.dat")),
              std::string::npos);
}

TEST_F(RawmillDataFileCheckTest, NothingIsDeletedBeforeAFileIsShownOrAfterAFailedDisplay)
{
    const std::string bytes = writeMonth("D202603.dat", fiveRecords());
    writeMonth("D202604.dat", fiveRecords());
    frmCheckDataFiles w;
    // No file has been shown yet, so delete is disabled.
    EXPECT_FALSE(w.cmdDeleteCheckedRecords->isEnabled());

    // A file gone since the list was filled: the box, empty statistics, and
    // the window still answers.
    std::filesystem::remove(month("D202604.dat"));
    // Row 1 is D202604.dat, removed after the window listed it.
    w.lstDataFiles->setCurrentRow(1);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "Cant find " + month("D202604.dat"));
    EXPECT_EQ(prompt->records()[0].buttons, PromptButtons::OK);
    EXPECT_EQ(w.lstStats->item(1)->text(), "Last Modified :");
    EXPECT_EQ(w.lstRecordSummary->topLevelItemCount(), 0);
    EXPECT_FALSE(w.cmdDeleteCheckedRecords->isEnabled());
    EXPECT_TRUE(w.lstDataFiles->isEnabled());

    w.lstDataFiles->setCurrentRow(0);
    EXPECT_EQ(w.records->rowCount(), 5);
    EXPECT_TRUE(w.cmdDeleteCheckedRecords->isEnabled());

    // A link in the month file's place is not read: an empty list, a log
    // line, and again nothing to delete.
    std::filesystem::remove(month("D202603.dat"));
    writeFile(path("elsewhere.dat"), bytes);
    std::filesystem::create_symlink(path("elsewhere.dat"), month("D202603.dat"));
    // Moving to row 1 and back makes row 0 current anew, so the file, now a link, is read again.
    w.lstDataFiles->setCurrentRow(1);
    w.lstDataFiles->setCurrentRow(0);
    EXPECT_EQ(w.records->rowCount(), 0);
    EXPECT_FALSE(w.cmdDeleteCheckedRecords->isEnabled());
    EXPECT_NE(log().find(month("D202603.dat") + " was not read - it is a link"), std::string::npos);
    // Calling the handler directly, past the disabled button, still leaves the link's target
    // untouched.
    w.cmdDeleteCheckedRecords_Click();
    EXPECT_EQ(readFile(path("elsewhere.dat")), bytes);
}

// The list makes its first row current when it takes the focus as the
// window opens: nothing is shown, and nothing can be deleted, until the user
// picks a file, which the arrow keys do too.
TEST_F(RawmillDataFileCheckTest, AFileIsShownOnlyOnceTheUserPicksIt)
{
    writeMonth("D202603.dat", fiveRecords());
    writeMonth("D202604.dat", {fiveRecords()[0]});
    frmCheckDataFiles w;
    w.show();
    // Focus-in with ActiveWindowFocusReason, as when the window opens, makes row 0 current without
    // showing it.
    QFocusEvent focus(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(w.lstDataFiles, &focus);
    ASSERT_EQ(w.lstDataFiles->currentRow(), 0);
    EXPECT_EQ(fromTyped(w.lblRecords->text()), "");
    EXPECT_EQ(w.lstStats->count(), 0);
    EXPECT_EQ(w.records->rowCount(), 0);
    EXPECT_FALSE(w.cmdDeleteCheckedRecords->isEnabled());

    const auto press = [&w](int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w.lstDataFiles, &down);
    };
    // Each arrow key changes the current row, and the newly current file is shown.
    press(Qt::Key_Down);
    EXPECT_EQ(fromTyped(w.lblRecords->text()), "Displaying contents of " + month("D202604.dat"));
    EXPECT_EQ(w.records->rowCount(), 1);
    EXPECT_TRUE(w.cmdDeleteCheckedRecords->isEnabled());
    press(Qt::Key_Up);
    EXPECT_EQ(fromTyped(w.lblRecords->text()), "Displaying contents of " + month("D202603.dat"));
    EXPECT_EQ(w.records->rowCount(), 5);
}

TEST_F(RawmillDataFileCheckTest, TheListsReachTheWindowsEdgesWhenItIsResized)
{
    frmCheckDataFiles w;
    w.show();
    w.resize(800, 600);
    // At 800 by 600 the three lists reach the right edge, x 799, and the record list also reaches
    // the bottom edge, y 599.
    for (QWidget* list :
         {static_cast<QWidget*>(w.lstStats), static_cast<QWidget*>(w.lstRecordSummary),
          static_cast<QWidget*>(w.lstRecords)})
        EXPECT_EQ(list->geometry().right(), 799) << list->objectName().toStdString();
    EXPECT_EQ(w.lstRecords->geometry().bottom(), 599);
    const QRect before = w.lstRecords->geometry();
    // Shrinking to 50 by 50 leaves the record list's geometry as it was at 800 by 600.
    w.resize(50, 50);
    EXPECT_EQ(w.lstRecords->geometry(), before);
}

TEST_F(RawmillDataFileCheckTest, TheUtilityWindowShowsVersionAndDataPathAndLeadsToTheCheck)
{
    frmAboutUtil* about = new frmAboutUtil;
    // With WA_DeleteOnClose the window may be deleted once it closes, so a QPointer watches it
    // instead of a raw pointer.
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->show();
    EXPECT_EQ(about->windowTitle(), "Rawmill");
    EXPECT_EQ(about->lbl->text().toStdString(),
              "rawmill  version " + std::to_string(DAYBROOK_VERSION_MAJOR) + "." +
                  std::to_string(DAYBROOK_VERSION_MINOR) + "  Build (" +
                  std::to_string(DAYBROOK_VERSION_BUILD) + ")");
    EXPECT_EQ(fromTyped(about->lblDataPath->text()), "Datapath = " + data);
    EXPECT_EQ(about->cmdExit->text(), "E&xit");

    QPointer<frmAboutUtil> watch(about);
    about->cmdCheckDataFiles->click();
    // The click either deletes or hides the about window.
    EXPECT_TRUE(watch.isNull() || !watch->isVisible());
    frmCheckDataFiles* check = nullptr;
    // The check window is found among the visible top-level widgets, since the click creates it
    // without handing it back.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<frmCheckDataFiles*>(w); c && c->isVisible()) check = c;
    ASSERT_NE(check, nullptr);
    check->close();

    frmAboutUtil again;
    // Exit ends the program with code 0, which the test's ender records.
    again.cmdExit->click();
    EXPECT_EQ(ender->codes, std::vector<int>{0});
}

}  // namespace
}  // namespace daybrook::test

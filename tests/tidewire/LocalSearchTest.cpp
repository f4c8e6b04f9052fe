#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QPointer>
#include <QTreeWidget>
#include <filesystem>

#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"
#include "platform/Wait.h"
#include "server_exchange/NetworkEventSearch.h"
#include "server_exchange/frmSearchResults.h"
#include "tidewire/TidewireServices.h"
#include "tidewire/ToolbarEnv.h"

namespace daybrook::test {
namespace {

std::string eventLine(const std::string& date, const std::string& time,
                      const std::string& reference, const std::string& details)
{
    EventRecord r;
    r.id = "D" + date + time;
    r.DateEvent = date;
    r.Reference = reference;
    r.TimeEvent = time;
    r.length = "30";
    r.details = details;
    return FormatRecordLine(r, std::string(1, RecordSeparator), "") + "\r\n";
}

std::vector<frmSearchResults*> resultsWindows()
{
    std::vector<frmSearchResults*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* r = qobject_cast<frmSearchResults*>(w)) found.push_back(r);
    return found;
}

// A data folder of three months, the memory dump, a _NET copy, a folder and
// two months that cannot be read (a link and one over the size cap).
class LocalSearchTest : public ToolbarEnv {
protected:
    void SetUp() override
    {
        ToolbarEnv::SetUp();
        writeIni();
        glbDiaryDatapath = data;
        writeFile(data + "D202401.DAT", eventLine("20240105", "0900", "Meeting", "Budget") +
                                            eventLine("20240106", "1000", "Note", "call the bank") +
                                            eventLine("20240107", "1100", "PCFile", "meeting.doc"));
        writeFile(data + "d202403.dat",
                  eventLine("20240301", "0800", "Call", "THE MEETING ABOUT ROOMS") + "\r\n");
        writeFile(data + "D199912.DAT", eventLine("19991231", "2300", "Note", "meeting of 1999"));
        writeFile(data + "D000101.DAT", eventLine("20240105", "0900", "Meeting", "Budget"));
        writeFile(data + "D202401_NET.DAT", eventLine("20240105", "0900", "Meeting", "Budget"));
        QDir().mkpath(QString::fromStdString(data + "D202402.dat"));
        std::filesystem::create_symlink(data + "D202401.DAT", data + "D202404.dat");
        writeFile(data + "D202405.dat", eventLine("20240501", "0900", "Meeting", "big"));
        std::filesystem::resize_file(data + "D202405.dat", MonthFileCap + 1);
    }
    void TearDown() override
    {
        for (frmSearchResults* w : resultsWindows()) delete w;
        ToolbarEnv::TearDown();
    }
    static QStringList row(const frmSearchResults* w, int i)
    {
        QStringList cells;
        const QTreeWidgetItem* item = w->lvResults->topLevelItem(i);
        for (int c = 0; c < 4; ++c) cells << item->text(c);
        return cells;
    }
};

TEST_F(LocalSearchTest, GrepKeepsMatchingEventsOfTheDatesAndSkipsWhatItCannotRead)
{
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        std::vector<std::string> times;  // of the lines found, in file order
    };
    const Case cases[] = {
        // Reference and details in any case; the file-usage record and the
        // dump and _NET copies are not listed.
        {"meeting", "20000101", "21990101", {"0900", "0800"}},
        {"meeting", "", "", {"2300", "0900", "0800"}},
        // Both bounds count.
        {"meeting", "20240105", "20240301", {"0900", "0800"}},
        {"meeting", "20240106", "20240229", {}},
        {"BANK", "20000101", "21990101", {"1000"}},
        // The text may hit any field, the date too.
        {"2024030", "20000101", "21990101", {"0800"}},
        // An empty text takes every event of the dates.
        {"", "20240301", "20240301", {"0800"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + std::string(" ") + c.from + "-" + c.to);
        std::string text = c.text;
        std::vector<std::string> lines;
        const std::int64_t n = grepDiaryFilesForString(text, lines, c.from, c.to);
        EXPECT_EQ(text, toUpper(c.text));
        ASSERT_EQ(n, static_cast<std::int64_t>(c.times.size()));
        EXPECT_EQ(lines[0], "");
        for (std::size_t i = 0; i < c.times.size(); ++i) {
            EventRecord r;
            ParseRecordLine(lines[i + 1], r);
            EXPECT_EQ(r.TimeEvent, c.times[i]);
        }
    }
    const std::string log = readFile(path("testprog.log"));
    EXPECT_NE(log.find("DEBUG - entering  grepDiaryFilesForString with txt=MEETING"),
              std::string::npos);
    EXPECT_NE(log.find("Error in grepDiaryFilesForString - not a plain file curFile=" + data +
                       "D202404.dat diary.dataPath=" + data),
              std::string::npos);
    EXPECT_NE(log.find("too big curFile=" + data + "D202405.dat"), std::string::npos);
}

TEST_F(LocalSearchTest, GrowsItsListPastFiftyLines)
{
    std::string month;
    for (int i = 0; i < 120; ++i)
        month += eventLine("20240201", QString::number(1000 + i).toStdString(), "Note", "lunch");
    std::filesystem::remove(data + "D202402.dat");
    writeFile(data + "D202402.DAT", month);
    std::string text = "lunch";
    std::vector<std::string> lines;
    ASSERT_EQ(grepDiaryFilesForString(text, lines, "", ""), 120);
    ASSERT_GE(lines.size(), 121u);
    EXPECT_NE(lines[120].find("1119"), std::string::npos);
}

TEST_F(LocalSearchTest, ResultsWindowShowsTheHitsWithTheTextAsTypedAndUpperCased)
{
    std::string text = "Meeting";
    SearchLocalEvents(text, "20000101", "21990101");
    EXPECT_EQ(text, "MEETING");
    ASSERT_EQ(resultsWindows().size(), 1u);
    const frmSearchResults* w = resultsWindows()[0];
    EXPECT_EQ(w->windowTitle(), "Searching for Meeting");
    QStringList titles;
    for (int c = 0; c < w->lvResults->columnCount(); ++c)
        titles << w->lvResults->headerItem()->text(c);
    EXPECT_EQ(titles, QStringList({"Date", "Time", "Reference", "Details", ""}));
    EXPECT_EQ(w->panelText(1), "Searching LOCAL events containing MEETING");
    EXPECT_EQ(w->panelText(2), "Found  2 events");
    ASSERT_EQ(w->lvResults->topLevelItemCount(), 2);
    EXPECT_EQ(row(w, 0), QStringList({"20240105", "0900", "Meeting", "Budget"}));
    EXPECT_EQ(row(w, 1), QStringList({"20240301", "0800", "Call", "THE MEETING ABOUT ROOMS"}));
}

// The columns keep the widths the search gave them once the window shows,
// and as it is made wider: what is left over, less 351 twips, goes to the
// empty last column (none at the window's first width).
TEST_F(LocalSearchTest, TheColumnsKeepTheirWidthsAsTheWindowShows)
{
    std::string text = "Meeting";
    SearchLocalEvents(text, "20000101", "21990101");
    ASSERT_EQ(resultsWindows().size(), 1u);
    frmSearchResults* w = resultsWindows()[0];
    const QHeaderView* header = w->lvResults->header();
    for (const int width : {0, 900}) {
        if (width) w->resize(width, w->height());
        processEventsFor(10);
        SCOPED_TRACE(w->width());
        const int twips[] = {1300, 670, 1870, 3870};
        for (int c = 0; c < 4; ++c) EXPECT_EQ(header->sectionSize(c), twipsToPixels(twips[c])) << c;
    }
    EXPECT_NEAR(w->centralWidget()->width() - header->sectionPosition(4) - header->sectionSize(4),
                351 / 15, 1);
}

TEST_F(LocalSearchTest, AFolderWithoutMonthsFindsNothing)
{
    glbDiaryDatapath = folder() + "/empty/";
    QDir().mkpath(QString::fromStdString(glbDiaryDatapath));
    std::string text = "x";
    SearchLocalEvents(text, "", "");
    ASSERT_EQ(resultsWindows().size(), 1u);
    EXPECT_EQ(resultsWindows()[0]->lvResults->topLevelItemCount(), 0);
    EXPECT_EQ(resultsWindows()[0]->panelText(2), "Found  0 events");
}

TEST_F(LocalSearchTest, TheSearchDialogsLocalSearchReachesIt)
{
    TidewireServices services(nullptr);
    services.SearchLocalEvents("ignored", "budget", "20240101", "20240131");
    ASSERT_EQ(resultsWindows().size(), 1u);
    EXPECT_EQ(resultsWindows()[0]->panelText(2), "Found  1 events");
}

}  // namespace
}  // namespace daybrook::test

/*
 * Checks clsListView bound to a QTreeWidget in several ways. Plain lists load and save through a
 * default file, and a column type picks the header set. It also writes a comma-separated report
 * under a heading line and lists files with their size and time. The fixture owns both the widget
 * and the view, and every test calls init first except the last, which checks what happens without
 * it. rowTexts and headers read back the first column and the header titles.
 */
#include <QFile>
#include <QTreeWidget>

#include "common/TestEnv.h"
#include "foundation/clsArray.h"
#include "platform/Files.h"
#include "server_exchange/clsListView.h"

namespace daybrook::test {
namespace {

class ListViewTest : public TestEnv {
protected:
    QStringList rowTexts() const
    {
        QStringList texts;
        for (int i = 0; i < list.topLevelItemCount(); ++i) texts << list.topLevelItem(i)->text(0);
        return texts;
    }
    QStringList headers() const
    {
        QStringList titles;
        for (int c = 0; c < list.columnCount(); ++c) titles << list.headerItem()->text(c);
        return titles;
    }

    QTreeWidget list;
    clsListView view;
};

TEST_F(ListViewTest, ListsGoThroughTheDefaultFileAndSkipEmptyLines)
{
    // An empty name makes the default file tmp.txt in the test folder.
    view.init(&list, "");
    EXPECT_EQ(view.defaultFile(), path("tmp.txt"));

    // Mixed CRLF and LF endings, two empty lines and no final newline still give exactly three
    // rows.
    writeFile(path("tmp.txt"), "first\r\n\r\nsecond,with,commas\n\nthird");
    ASSERT_TRUE(view.LoadList(""));
    EXPECT_EQ(rowTexts(), QStringList({"first", "second,with,commas", "third"}));
    // The database load keeps each line whole: the delimiter splits nothing.
    ASSERT_TRUE(view.LoadAsDatabase(",", path("tmp.txt")));
    EXPECT_EQ(rowTexts(), QStringList({"first", "second,with,commas", "third"}));

    // Saving writes every row ending in CRLF, the last one too.
    ASSERT_TRUE(view.SaveList(path("saved.txt")));
    EXPECT_EQ(readFile(path("saved.txt")), "first\r\nsecond,with,commas\r\nthird\r\n");
    // An empty name saves back to the default file.
    ASSERT_TRUE(view.SaveList(""));
    EXPECT_EQ(readFile(path("tmp.txt")), "first\r\nsecond,with,commas\r\nthird\r\n");

    writeFile(path("empty.txt"), "");
    ASSERT_TRUE(view.LoadList(path("empty.txt")));
    EXPECT_EQ(list.topLevelItemCount(), 0);

    // A file that cannot be read is a failure the caller sees.
    EXPECT_FALSE(view.LoadList(path("missing.txt")));
    // Saving into a folder that does not exist fails; the folder is not made.
    EXPECT_FALSE(view.SaveList(path("no-folder/x.txt")));
}

TEST_F(ListViewTest, ColumnTypes)
{
    view.init(&list, path("report.csv"));
    // Types 1 to 3 have their own header sets; 0 and 7 give no titles, yet the header stays shown.
    const std::pair<int, QStringList> cases[] = {
        {1, {"FileName"}}, {2, {"Path"}}, {3, {"FileName", "FileSize", "FileDateTime"}},
        {0, {}},           {7, {}},
    };
    for (const auto& [type, titles] : cases) {
        view.SetColumns(static_cast<std::int16_t>(type));
        EXPECT_EQ(headers(), titles) << type;
        EXPECT_FALSE(list.isHeaderHidden()) << type;
    }
}

TEST_F(ListViewTest, ReportLeavesOutMissingSubItems)
{
    view.init(&list, path("report.csv"));
    view.SetColumns(3);
    // The size text contains a comma and is written as it is, so this report line has more fields
    // than the header.
    view.AddRecord("a.exe", "1,024", "2000-01-01 09:00:00", "", "");
    // A row added straight to the widget with an empty second column and no third. The expected
    // "b.dll,," shows that each present column, empty or not, is followed by a comma, and the
    // absent one is left out.
    auto* shortRow = new QTreeWidgetItem(&list);
    shortRow->setText(0, "b.dll");
    shortRow->setText(1, "");
    ASSERT_TRUE(view.SaveAsDatabase(",", ""));
    // The first line is a heading stamped with the test clock in dd-Mon-yyyy form; every later
    // line ends with a comma.
    EXPECT_EQ(readFile(path("report.csv")),
              "Report on Corvane Softwares Daybrook program versions, created 01-Jan-2000 "
              "09:05:07\r\n"
              "FileName,FileSize,FileDateTime,\r\n"
              "a.exe,1,024,2000-01-01 09:00:00,\r\n"
              "b.dll,,\r\n");
}

TEST_F(ListViewTest, FileListShowsSizeAndTimeAndStopsAtAMissingPath)
{
    view.init(&list, "");
    writeFile(path("zero.bin"), "");
    // A 1,234,567-byte file given a known modification time, to check the thousands separators and
    // the yyyy-MM-dd HH:mm:ss form.
    writeFile(path("big.bin"), std::string(1234567, 'x'));
    QFile big(QString::fromStdString(path("big.bin")));
    ASSERT_TRUE(big.open(QIODevice::Append));
    ASSERT_TRUE(big.setFileTime(QDateTime(QDate(2001, 12, 5), QTime(14, 3, 9)),
                                QFileDevice::FileModificationTime));
    big.close();

    std::int32_t size = 0;
    clsArray files;
    files.init(size);
    files.Add(path("zero.bin"), 0);
    files.Add(path("big.bin"), 0);
    ASSERT_TRUE(view.LoadArrayAsFileList(files));
    ASSERT_EQ(list.topLevelItemCount(), 2);
    // An empty file shows an empty size column, not 0.
    EXPECT_EQ(list.topLevelItem(0)->text(1), "");
    EXPECT_EQ(list.topLevelItem(1)->text(0), QString::fromStdString(path("big.bin")));
    EXPECT_EQ(list.topLevelItem(1)->text(1), "1,234,567");
    EXPECT_EQ(list.topLevelItem(1)->text(2), "2001-12-05 14:03:09");

    files.Add(path("gone.bin"), 0);
    files.Add(path("zero.bin"), 0);
    // A missing path makes the load fail. The list ends with two rows, so zero.bin after the
    // missing path is not shown again.
    EXPECT_FALSE(view.LoadArrayAsFileList(files));
    EXPECT_EQ(list.topLevelItemCount(), 2);

    // LoadArray lists the paths without checking them, so all four appear, gone.bin included.
    view.LoadArray(files);
    EXPECT_EQ(list.topLevelItemCount(), 4);
    EXPECT_EQ(list.topLevelItem(2)->text(0), QString::fromStdString(path("gone.bin")));
}

TEST_F(ListViewTest, UnboundListCannotTakeARecord)
{
    // init was never called, so the add is reported in one OK prompt and no row is made.
    view.AddRecord("x", "", "", "", "");
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text.rfind(
                  "Error occurred adding a record to the listview - is it initialised?\r\n", 0),
              0u);
    EXPECT_EQ(prompt->records()[0].buttons, PromptButtons::OK);
    EXPECT_FALSE(view.SaveList(path("x.txt")));
    // Saving also fails and leaves no file behind.
    EXPECT_FALSE(fileExists(path("x.txt")));
}

}  // namespace
}  // namespace daybrook::test

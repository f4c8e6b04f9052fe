/*
 * Checks the printing and list helpers. The printer is a RecordingPrinter, which records font
 * sizes, lines, images and the end of a document, and can be told to refuse a given call. Refusals
 * must reach the prompt recorder once, named by the function that got them. The tests also cover
 * row text, loading a file into list controls, copying a list view, and finding the grid row under
 * a twip position. Finally, a real Qt printer writes a PDF, and pdfText reads its text back.
 */
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <functional>
#include <map>
#include <regex>

#include "common/RecordingPrinter.h"
#include "common/TestEnv.h"
#include "foundation/modControlHandling.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/Printer.h"

using namespace daybrook;
using namespace daybrook::test;

namespace {

class ControlHandlingTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        printer = std::make_shared<RecordingPrinter>();
        setPrinter(printer);
    }
    void TearDown() override
    {
        setPrinter(nullptr);
        TestEnv::TearDown();
    }

    // The records as text: "font 8", "line <text>", "end".
    std::vector<std::string> printed() const
    {
        // Images have no text form and are left out, so only fonts, lines and the end of a
        // document are compared.
        std::vector<std::string> out;
        for (const PrintRecord& r : printer->records()) {
            switch (r.kind) {
                case PrintRecord::Kind::FontSize:
                    out.push_back("font " + std::to_string(r.fontSize));
                    break;
                case PrintRecord::Kind::Line:
                    out.push_back("line " + r.text);
                    break;
                case PrintRecord::Kind::EndDoc:
                    out.push_back("end");
                    break;
                case PrintRecord::Kind::Image:  // not text
                    break;
            }
        }
        return out;
    }

    std::shared_ptr<RecordingPrinter> printer;
};

using Lines = std::vector<std::string>;

// The first piece starts with one blank and each later piece with a tab and two blanks. The width
// counts characters, not bytes: the umlauts are 2 bytes each, so 10 characters take the first 20
// bytes. Empty text still prints one line, and a width of 0 cuts one character per line.
TEST_F(ControlHandlingTest, WordWrapCutsIntoPiecesOfTheWidth)
{
    const std::string digits = "123456789012345678901";
    const std::string umlauts =
        "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6"
        "\xC3\xBC\xC3\xA4\xC3\xB6";  // 11 characters, 22 bytes
    const struct {
        std::string text;
        int width;
        Lines expected;
    } cases[] = {
        {"", 10, {" "}},
        {digits.substr(0, 9), 10, {" 123456789"}},
        {digits.substr(0, 10), 10, {" 1234567890"}},
        {digits.substr(0, 11), 10, {" 1234567890", "\t  1"}},
        {digits, 10, {" 1234567890", "\t  1234567890", "\t  1"}},
        {umlauts, 10, {" " + umlauts.substr(0, 20), "\t  " + umlauts.substr(20)}},
        {"abc", 0, {" a", "\t  b", "\t  c"}},  // a width under 1 still ends
    };
    for (const auto& c : cases) {
        RecordingPrinter sink;
        EXPECT_TRUE(PrintLineWithWordWrap(sink, c.text, c.width));
        EXPECT_EQ(sink.lines(), c.expected) << c.text.size() << " bytes, width " << c.width;
    }
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(ControlHandlingTest, AFixedLabelShowsALongTextElidedAndWholeAsItsTooltip)
{
    QLabel label;
    label.resize(200, 20);
    const QString path = "Datapath = /home/someone/projects/daybrook/build/demo/data/";
    ASSERT_GT(QFontMetrics(label.font()).horizontalAdvance(path), 200);
    setTextElided(&label, path);
    EXPECT_LE(QFontMetrics(label.font()).horizontalAdvance(label.text()), 200);
    EXPECT_TRUE(label.text().startsWith("Datapath = /")) << label.text().toStdString();
    EXPECT_TRUE(label.text().endsWith("data/")) << label.text().toStdString();
    EXPECT_EQ(label.toolTip(), path);

    // A text that fits shows as it is, with no tooltip left from before.
    setTextElided(&label, "Datapath = /data/");
    EXPECT_EQ(label.text(), "Datapath = /data/");
    EXPECT_EQ(label.toolTip(), "");
}

TEST_F(ControlHandlingTest, PrinterRefusalIsShownAndEarlierLinesStay)
{
    // The second call fails, so the first piece stays printed and the third piece is never tried.
    // The box names the function and error 482.
    printer->failAt(2);
    EXPECT_FALSE(PrintLineWithWordWrap(*printer, "123456789012345678901", 10));
    EXPECT_EQ(printer->lines(), Lines{" 1234567890"});
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, " PrintLineWithWordWrap: Err#482 = Printer error");

    // The list helpers' own calls are shown too, once per refusal.
    QTreeWidget lv;
    new QTreeWidgetItem(&lv, QStringList{"A"});
    QTableWidget grid(2, 3);
    grid.setItem(0, 2, new QTableWidgetItem("Mon 3"));
    const struct {
        int failAt;
        std::function<bool()> print;
        const char* box;
    } cases[] = {
        {2, [&] { return PrintListView(&lv, 80); }, " PrintListView: Err#482 = Printer error"},
        {4, [&] { return PrintListView(&lv, 80); }, " PrintListView: Err#482 = Printer error"},
        {3, [&] { return PrintListView(&lv, 80); },
         " PrintLineWithWordWrap: Err#482 = Printer error"},
        {2, [&] { return PrintAppointmentGrid(&grid, 80); },
         " PrintAppointmentGrid: Err#482 = Printer error"},
        {4, [&] { return PrintAppointmentGrid(&grid, 80); },
         " PrintAppointmentGrid: Err#482 = Printer error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        prompt->clearRecords();
        printer->failAt(c.failAt);
        EXPECT_FALSE(c.print());
        printer->failAt(0);
        ASSERT_EQ(prompt->records().size(), 1u);
        EXPECT_EQ(prompt->records()[0].text, c.box);
    }
}

TEST_F(ControlHandlingTest, PrintsListViewAndGrid)
{
    QTreeWidget lv;
    lv.setColumnCount(3);
    auto* item = new QTreeWidgetItem(&lv);
    item->setText(0, "A");
    item->setText(1, "B");
    item->setText(2, "C");
    EXPECT_TRUE(PrintListView(&lv, 80));
    // The first two columns run together and each later column ends with a tab.
    EXPECT_EQ(printed(), (Lines{"line ", "font 8", "line  AB\tC\t", "line "}));

    // Row 0 the day headings, columns 0 and 1 the time label.
    QTableWidget grid(4, 4);
    // Row 0 holds the day headings. Column 0 holds the hour, and column 1 the minutes, which are
    // trimmed, so "09" and " 00 " print as 09:00. The empty cell in row 2 prints nothing.
    auto set = [&](int r, int c, const char* t) { grid.setItem(r, c, new QTableWidgetItem(t)); };
    set(0, 2, "Mon 3");
    set(0, 3, "Tue 4");
    const char* hours[] = {"", "09", "10", "11"};
    for (int r = 1; r < 4; ++r) {
        set(r, 0, hours[r]);
        set(r, 1, " 00 ");
    }
    set(1, 2, "Dentist");
    set(3, 2, "Lunch");
    set(2, 2, "");

    printer = std::make_shared<RecordingPrinter>();
    setPrinter(printer);
    EXPECT_TRUE(PrintAppointmentGrid(&grid, 80));
    // For each day: a blank line, font 11, the heading, then font 8 and that day's entries.
    EXPECT_EQ(printed(),
              (Lines{"line ", "font 11", "line  Mon 3", "font 8", "line  09:00\tDentist",
                     "line  11:00\tLunch", "line ", "font 11", "line  Tue 4", "font 8"}));

    printer = std::make_shared<RecordingPrinter>();
    setPrinter(printer);
    EXPECT_TRUE(PrintTodayColumn(&grid, 2, 80));
    // Printing one column gives no heading and no font change. Each entry line ends with CR LF.
    EXPECT_EQ(printed(), (Lines{"line  09:00\tDentist\r\n", "line  11:00\tLunch\r\n"}));

    // The column asked for, not the first: Tuesday's one entry; no day
    // column prints nothing.
    set(2, 3, "Gym");
    // Column 1 is a time column, 4 is past the last column and -1 is negative; none of them prints
    // anything.
    for (const int column : {3, 1, 4, -1}) {
        SCOPED_TRACE(column);
        printer = std::make_shared<RecordingPrinter>();
        setPrinter(printer);
        EXPECT_TRUE(PrintTodayColumn(&grid, column, 80));
        EXPECT_EQ(printed(), column == 3 ? Lines{"line  10:00\tGym\r\n"} : Lines{});
    }
}

TEST_F(ControlHandlingTest, ListViewRowText)
{
    QTreeWidget one;
    auto* a = new QTreeWidgetItem(&one, QStringList{"A"});
    QTreeWidget three;
    three.setColumnCount(3);
    auto* b = new QTreeWidgetItem(&three, QStringList{"A", "B", "C"});

    // With no current item the text is empty.
    EXPECT_EQ(GetListViewRowText(&one, ",  "), "");  // nothing selected
    one.setCurrentItem(a);
    three.setCurrentItem(b);
    EXPECT_EQ(GetListViewRowText(&one, ",  "), "A");
    // As in printing, the first two columns run together and the separator follows each later
    // column.
    EXPECT_EQ(GetListViewRowText(&three, ",  "), "AB,  C,  ");
}

TEST_F(ControlHandlingTest, LoadFileToListBox)
{
    // CR LF lines with trailing commas. One comma is cut from the end of each line, and empty
    // lines are skipped.
    writeFile(path("picks.txt"), "x,\r\ny,,\r\n\r\n");
    writeFile(path("plain.txt"), "one\ntwo\n\nthree");

    QTreeWidget lv;
    // The name is asked in capitals and still found. The tree's items come back checked.
    LoadFileToListBox(&lv, path("PICKS.TXT"), 0);
    ASSERT_EQ(lv.topLevelItemCount(), 2);
    EXPECT_EQ(lv.topLevelItem(0)->text(0), "x");
    EXPECT_EQ(lv.topLevelItem(1)->text(0), "y,");
    EXPECT_EQ(lv.topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(lv.topLevelItem(1)->checkState(0), Qt::Checked);

    QListWidget list;
    list.addItem("kept");
    // With 1 the lines are added after "kept"; with 0 the combo's old item is cleared first.
    LoadFileToListBox(&list, path("plain.txt"), 1);
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.item(0)->text(), "kept");
    EXPECT_EQ(list.item(3)->text(), "three");

    QComboBox combo;
    combo.addItem("gone");
    LoadFileToListBox(&combo, path("plain.txt"), 0);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), "one");

    // No file, or no path: the control stays as it was.
    glbLogLevel = 3;
    LoadFileToListBox(&combo, path("none.txt"), 0);
    LoadFileToListBox(&combo, "", 0);
    EXPECT_EQ(combo.count(), 3);
    const std::string log = readFile(programLogPath());
    EXPECT_NE(log.find(",LoadFileToListBox : cant find " + path("none.txt") + "\r\n"),
              std::string::npos);
    EXPECT_EQ(log.find("cant find \r\n"), std::string::npos);
}

TEST_F(ControlHandlingTest, CopyListView)
{
    QTreeWidget source;
    source.setColumnCount(2);
    source.setHeaderLabels({"Date", "Day"});
    auto* a = new QTreeWidgetItem(&source, QStringList{"20000103", "Mon"});
    a->setData(0, ListItemTagRole, "tag-a");
    a->setCheckState(0, Qt::Checked);
    auto* b = new QTreeWidgetItem(&source, QStringList{"20000104"});
    b->setCheckState(0, Qt::Unchecked);

    QTreeWidget dest;
    new QTreeWidgetItem(&dest, QStringList{"old"});
    // The old row is replaced. Headers, the tag role and check states are copied, and a column the
    // source row lacks comes out empty.
    CopyListView(&source, &dest);
    ASSERT_EQ(dest.topLevelItemCount(), 2);
    EXPECT_EQ(dest.headerItem()->text(1), "Day");
    EXPECT_EQ(dest.topLevelItem(0)->text(0), "20000103");
    EXPECT_EQ(dest.topLevelItem(0)->text(1), "Mon");
    EXPECT_EQ(dest.topLevelItem(0)->data(0, ListItemTagRole).toString(), "tag-a");
    EXPECT_EQ(dest.topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(dest.topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(dest.topLevelItem(1)->text(1), "");
}

TEST_F(ControlHandlingTest, GridRowUnderPosition)
{
    QTableWidget grid(30, 3);
    grid.horizontalHeader()->hide();
    grid.verticalHeader()->setMinimumSectionSize(5);
    for (int r = 0; r < 30; ++r) grid.setRowHeight(r, 20);
    grid.resize(200, 205);
    grid.show();
    grid.setCurrentCell(7, 1);
    const int top = grid.viewport()->y();  // the grid's frame
    // Positions are given in twips, at 15 per pixel, measured from the grid's top. The viewport's
    // top is added to skip the frame.
    const int twips = 15;

    const struct {
        int y;
        int row;
    } cases[] = {
        {(top + 5) * twips, 1},  // in the heading row
        {-100, 1},
        {(top + 65) * twips, 3},
        {(top + 20 * 10 - 1) * twips, 9},
        {30000, 29},  // past the last row
    };
    for (const auto& c : cases) EXPECT_EQ(GetGridRowFromY(&grid, c.y), c.row) << c.y;

    grid.verticalScrollBar()->setValue(10);  // row 10 at the top
    // With row 10 at the top, 25 px down is one row further, so 11. The current cell and the
    // grid's visibility stay as they were.
    EXPECT_EQ(GetGridRowFromY(&grid, (top + 25) * twips), 11);
    EXPECT_EQ(grid.currentRow(), 7);
    EXPECT_TRUE(grid.isVisible());
}

// The text a PDF shows, read back through its fonts' character maps.
std::string pdfText(const std::string& pdf)
{
    // Collects the body of each stream, skipping hits inside "endstream" and the CR and LF after
    // the keyword.
    std::vector<std::string> streams;
    for (std::size_t at = 0; (at = pdf.find("stream", at)) != std::string::npos;) {
        if (at >= 3 && pdf.compare(at - 3, 3, "end") == 0) {
            at += 6;
            continue;
        }
        std::size_t start = at + 6;
        if (pdf[start] == '\r') ++start;
        if (pdf[start] == '\n') ++start;
        const std::size_t end = pdf.find("endstream", start);
        if (end == std::string::npos) break;
        std::string raw = pdf.substr(start, end - start);
        // qUncompress wants a four-byte big-endian size ahead of zlib data. A stream it cannot
        // inflate gives an empty result and is kept raw.
        QByteArray sized("\x00\x10\x00\x00", 4);  // room to inflate into
        sized += QByteArray::fromStdString(raw);
        const QByteArray inflated = qUncompress(sized);
        streams.push_back(inflated.isEmpty() ? raw : inflated.toStdString());
        at = end + 9;
    }
    std::map<unsigned, char> glyphs;
    // Ranges such as "<0003> <0005> [<0041> <0042> <0043>]" map glyph ids 3, 4 and 5 to the codes
    // listed, in order.
    const std::regex range(R"(<([0-9A-F]{4})> <([0-9A-F]{4})> \[([^\]]*)\])");
    const std::regex unit(R"(<([0-9A-F]{4})>)");
    for (const std::string& s : streams)
        for (std::sregex_iterator m(s.begin(), s.end(), range), e; m != e; ++m) {
            unsigned g = std::stoul((*m)[1], nullptr, 16);
            const std::string list = (*m)[3];
            for (std::sregex_iterator u(list.begin(), list.end(), unit); u != e; ++u)
                glyphs[g++] = char(std::stoul((*u)[1], nullptr, 16));
        }
    std::string text;
    // Each "<hex> Tj" shows glyph ids of four hex digits each. An id missing from the map reads as
    // '\0'.
    const std::regex shown(R"(<([0-9A-F]+)> Tj)");
    for (const std::string& s : streams)
        for (std::sregex_iterator m(s.begin(), s.end(), shown), e; m != e; ++m) {
            const std::string hex = (*m)[1];
            for (std::size_t i = 0; i + 4 <= hex.size(); i += 4)
                text += glyphs[std::stoul(hex.substr(i, 4), nullptr, 16)];
        }
    return text;
}

TEST_F(ControlHandlingTest, RealPrinterWritesPdfWithFontAndText)
{
    const std::string pdf = path("out.pdf");
    // The answer is the file name given to the save dialog. PdfOnly skips any printer choice.
    prompt->addAnswer(pdf);
    setPrinter(std::make_shared<QtPrinter>(QtPrinter::Output::PdfOnly));

    QTreeWidget lv;
    new QTreeWidgetItem(&lv, QStringList{"Dentist"});
    new QTreeWidgetItem(&lv, QStringList{"Lunch"});
    EXPECT_TRUE(PrintListView(&lv, 80));
    EXPECT_TRUE(thePrinter().endDoc());

    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].kind, "savefile");
    const std::string bytes = readFile(pdf);
    ASSERT_EQ(bytes.rfind("%PDF", 0), 0u);
    EXPECT_NE(bytes.find("/FontFile2"), std::string::npos) << "the font is embedded";
    std::string text = pdfText(bytes);
    // Blanks and tabs come from the printed lines, and '\0' from unmapped glyphs, so they are
    // dropped before comparing.
    std::erase_if(text, [](char c) { return c == ' ' || c == '\t' || c == '\0'; });
    EXPECT_EQ(text, "DentistLunch");
}

TEST_F(ControlHandlingTest, CancelledPdfChoiceFailsThePrintOnce)
{
    // Cancelling the one dialog fails both prints and the end of the document, without asking
    // again.
    prompt->addAnswer("<cancel>");
    setPrinter(std::make_shared<QtPrinter>(QtPrinter::Output::PdfOnly));
    QTreeWidget lv;
    new QTreeWidgetItem(&lv, QStringList{"Dentist"});
    EXPECT_FALSE(PrintListView(&lv, 80));
    EXPECT_FALSE(PrintListView(&lv, 80));
    EXPECT_FALSE(thePrinter().endDoc());
    // One file dialog for the whole document.
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].kind, "savefile");
}

}  // namespace

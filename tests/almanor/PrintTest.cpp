/*
 * Tests the print dialog of the diary main window and the printers behind it. A RecordingPrinter
 * installed for each test records font sizes, lines, images and document ends. trace turns these
 * into short strings, so a whole print job compares as one list. The tests cover the dialog's
 * options and characters-per-line box, each print routine on list and grid views, and printing the
 * form as an image with its colours put back afterwards. They also cover printer and file
 * failures, PDF output through QtPrinter, and the colours of a flex grid.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <algorithm>
#include <regex>

#include "AlmanorEnv.h"
#include "almanor/frmPrint.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/MonthView.h"
#include "common/RecordingPrinter.h"
#include "platform/Printer.h"
#include "platform/TextConv.h"

namespace daybrook::test {
namespace {

using Kind = PrintRecord::Kind;

class PrintTest : public AlmanorEnv {
protected:
    // A new RecordingPrinter for each test. Tests that print twice swap in another one, so the
    // second trace starts empty.
    void SetUp() override
    {
        AlmanorEnv::SetUp();
        printer = std::make_shared<RecordingPrinter>();
        setPrinter(printer);
    }
    // Removes the printer before the base teardown, so no later print reaches this test's
    // recorder.
    void TearDown() override
    {
        setPrinter(nullptr);
        AlmanorEnv::TearDown();
    }

    // The window on a period and view: kind 0 the timed grid, 1 the list.
    void show(frmClientDiaryMain& w, QDate date, int period, int kind)
    {
        // Period 0, 1 or 2 shows 1, 7 or 31 days. The menu checks, the visible widget and a date
        // click on the calendar are set together as a user's choice would set them, and the click
        // loads the view for that date.
        const std::int16_t days[3] = {1, 7, 31};
        glbNumDaysToDisplay = days[period];
        checkOnly(w, &DiaryMainWindow::mnuViewType, period, 3);
        checkOnly(w, &DiaryMainWindow::mnuViewTypeDaily, kind, 3);
        w.gridDays()->setVisible(kind == 0);
        w.lstDiary()->setVisible(kind == 1);
        w.MonthView1()->setValue(date);
        w.MonthView1_DateClick(QDateTime(date, QTime(0, 0)));
    }

    static void addTask(frmClientDiaryMain& w, const std::string& text)
    {
        // The item is given the task list as its parent on construction, which appends it there.
        new QTreeWidgetItem(w.lstTasks(), QStringList{QString::fromStdString(text)});
    }

    // The records as "F12", "L<text>", "E", "I" for a compact comparison.
    std::vector<std::string> trace() const
    {
        std::vector<std::string> out;
        for (const PrintRecord& r : printer->records()) switch (r.kind) {
                case Kind::FontSize:
                    out.push_back("F" + std::to_string(r.fontSize));
                    break;
                case Kind::Line:
                    out.push_back("L" + r.text);
                    break;
                case Kind::EndDoc:
                    out.push_back("E");
                    break;
                case Kind::Image:
                    out.push_back("I");
                    break;
            }
        return out;
    }

    // True when any printed line holds the text anywhere, for checks where position does not
    // matter.
    bool printed(const std::string& needle) const
    {
        for (const std::string& l : printer->lines())
            if (l.find(needle) != std::string::npos) return true;
        return false;
    }

    std::shared_ptr<RecordingPrinter> printer;
};

// The dialog opens on option 2 with 100 characters and the black-and-white box ticked. In the
// cases, option 3 keeps whatever is typed and enables the box. Option 2 sets 50 and options 0 and
// 1 set 100, and all three disable the box.
TEST_F(PrintTest, DialogStartsWithSmallListAndOptionClicksSetWidthAndColourBox)
{
    frmClientDiaryMain& w = load();
    frmPrint dialog(w);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Printing Appointments");
    EXPECT_EQ(dialog.printWhat(), 2);
    EXPECT_TRUE(dialog.chkBlackAndWhite->isChecked());
    EXPECT_TRUE(dialog.chkBlackAndWhite->isEnabled());
    EXPECT_EQ(dialog.Combo1->currentText().toStdString(), "100");
    EXPECT_EQ(dialog.Combo1->count(), 5);
    EXPECT_EQ(dialog.optPrintWhat[3]->toolTip().toStdString(),
              "prints the diary screen exactly as you see it");

    struct Case {
        int option;
        const char* before;
        const char* after;
        bool boxEnabled;
    };
    const Case cases[] = {
        {3, "77", "77", true}, {2, "77", "50", false},  {0, "77", "100", false},
        {3, "50", "50", true}, {1, "77", "100", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // The text typed before each click shows whether the option overwrites it.
        dialog.Combo1->setEditText(QString::fromLatin1(c.before));
        dialog.optPrintWhat[std::size_t(c.option)]->click();
        EXPECT_EQ(dialog.printWhat(), c.option);
        EXPECT_EQ(dialog.Combo1->currentText().toStdString(), c.after);
        EXPECT_EQ(dialog.chkBlackAndWhite->isEnabled(), c.boxEnabled);
    }
}

// A 250-character task shows how many characters the first task line gets. Typed values are held
// between 20 and 200, and text that is not a number, or nothing at all, becomes 20. A fraction
// stays as typed, and 120.4 prints 120 characters.
TEST_F(PrintTest, OkLimitsCharactersPerLineAndPrintsWithIt)
{
    frmClientDiaryMain& w = load();
    w.lstTasks()->clear();
    addTask(w, std::string(250, 'x'));
    struct Case {
        const char* typed;
        const char* shown;
        std::size_t firstLine;  // characters after the leading blank
    };
    const Case cases[] = {
        {"250", "200", 200}, {"5", "20", 20},         {"abc", "20", 20},
        {"100", "100", 100}, {"120.4", "120.4", 120}, {"", "20", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A fresh printer for each case, so the lines are those of this job alone.
        printer = std::make_shared<RecordingPrinter>();
        setPrinter(printer);
        frmPrint dialog(w);
        dialog.optPrintWhat[1]->click();
        dialog.Combo1->setEditText(QString::fromLatin1(c.typed));
        dialog.cmdOK->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Combo1->currentText().toStdString(), c.shown);
        const std::vector<std::string> lines = printer->lines();
        ASSERT_GE(lines.size(), 4u);
        // lines[3] follows the title and two empty lines: it is the first task line, a blank and
        // then as many characters as allowed.
        EXPECT_EQ(lines[3], " " + std::string(c.firstLine, 'x'));
    }
    EXPECT_EQ(LimitCharactersPerLine("19.5"), "19.5") << "rounds to 20, kept as typed";
    // 1e300 reads as a number far above the limit, so it is cut to 200.
    EXPECT_EQ(LimitCharactersPerLine("1e300"), "200");
}

// Cancel and the Escape key both reject the dialog, and neither prints anything.
TEST_F(PrintTest, CancelAndEscPrintNothing)
{
    frmClientDiaryMain& w = load();
    frmPrint dialog(w);
    dialog.cmdCancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    frmPrint again(w);
    again.show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&again, &esc);
    EXPECT_EQ(again.result(), QDialog::Rejected);
    EXPECT_FALSE(again.isVisible());
    EXPECT_TRUE(printer->records().empty());
}

// A day in list view prints a 12-point title with five leading blanks and then 8-point lines. That
// makes five head entries, one line for each list row, and two empty lines with the end of the
// document, so the trace has list rows + 8 entries.
TEST_F(PrintTest, AppointmentsOfTheListAndOfEveryGridColumn)
{
    addEvents("20250106", 2, 0);
    addEvents("20250108", 1, 0);
    frmClientDiaryMain& w = load();
    show(w, QDate(2025, 1, 6), 0, 1);
    frmPrint dialog(w);
    dialog.Combo1->setEditText("100");
    EXPECT_TRUE(dialog.PrintAppointmentsDisplayed());
    std::vector<std::string> t = trace();
    ASSERT_GE(t.size(), 6u);
    const std::vector<std::string> head = {"F12", "L     Appointments for Monday, Jan-6-2025", "F8",
                                           "L", "F8"};
    EXPECT_EQ(std::vector<std::string>(t.begin(), t.begin() + 5), head);
    EXPECT_EQ(std::vector<std::string>(t.end() - 3, t.end()),
              (std::vector<std::string>{"L", "L", "E"}));
    EXPECT_EQ(w.lstDiary()->topLevelItemCount() + 8, int(t.size()));
    EXPECT_TRUE(printed("Meeting 1"));

    // The week as a grid: every day column with its heading.
    printer = std::make_shared<RecordingPrinter>();
    // Swapped so the week's trace is counted on its own.
    setPrinter(printer);
    show(w, QDate(2025, 1, 6), 1, 0);
    EXPECT_TRUE(dialog.PrintAppointmentsDisplayed());
    t = trace();
    // One 11-point heading for each of the seven day columns.
    EXPECT_EQ(std::count(t.begin(), t.end(), "F11"), 7);
    // Day columns start at index 2, and each is printed with its row-0 heading after a blank.
    for (int c = 2; c < w.gridDays()->columnCount(); ++c)
        EXPECT_TRUE(printed(" " + cellText(w.gridDays(), 0, c))) << c;
    EXPECT_TRUE(printed("Meeting 0"));
    EXPECT_TRUE(printed("Meeting 1"));
    EXPECT_EQ(t.back(), "E");
}

// The task list is titled with today's date from the clock and ends with two empty lines and the
// end of the document. Each task is printed after a blank and followed by a tab.
TEST_F(PrintTest, TaskListTitledWithToday)
{
    setNow(QDateTime(QDate(2025, 1, 6), QTime(9, 0)));
    frmClientDiaryMain& w = load();
    w.lstTasks()->clear();
    addTask(w, "Call the bank");
    frmPrint dialog(w);
    EXPECT_TRUE(dialog.PrintTasksDisplayed());
    EXPECT_EQ(trace(),
              (std::vector<std::string>{"F12", "L    Task List for Monday, Jan-6-2025", "L", "F8",
                                        "L", "F8", "L Call the bank\t", "L", "L", "E"}));
}

// The display is moved to 12 February, yet the small list prints the tasks and then the
// appointments of today. It then leaves the calendar on today with March loaded. Meeting 2 exists
// only on 12 February, so it too shows that only today's appointments are printed, whatever period
// or view was shown.
TEST_F(PrintTest, SmallListMovesToTodayAndPrintsItsAppointments)
{
    addEvents("20240313", 2, 0);
    // The first days of today's week and month, which the grid shows first.
    std::vector<EventRecord> others(2);
    others[0].DateEvent = "20240311";
    others[0].details = "Monday call";
    others[1].DateEvent = "20240301";
    others[1].details = "First of the month";
    for (EventRecord& r : others) {
        r.TimeEvent = "1000";
        r.length = "30";
        r.Reference = "Meeting";
    }
    AddDiaryRecords(others);
    addEvents("20240212", 3, 0);
    frmClientDiaryMain& w = load();
    struct Case {
        int period;
        int kind;
        std::vector<const char*> seen;
    };
    // Today is Wednesday 13 March: every grid prints its column, under its
    // date.
    const Case cases[] = {
        {0, 0, {"10 :am\tMeeting 0", "11 :am\tMeeting 1"}},
        {0, 1, {"Meeting 0", "Meeting 1"}},
        {1, 0, {"10 :am\tMeeting 0", "11 :am\tMeeting 1"}},
        {2, 0, {"10 :am\tMeeting 0", "11 :am\tMeeting 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period * 10 + c.kind);
        show(w, QDate(2024, 2, 12), c.period, c.kind);
        // The view really shows February before printing, so the move to March is the print's
        // doing.
        ASSERT_EQ(glbDiaryDate.month(), 2);
        w.lstTasks()->clear();
        addTask(w, "Renew passport");
        printer = std::make_shared<RecordingPrinter>();
        setPrinter(printer);
        frmPrint dialog(w);
        EXPECT_TRUE(dialog.PrintSmallListofTasksAndAppointments());
        const std::vector<std::string> t = trace();
        ASSERT_GE(t.size(), 10u);
        EXPECT_EQ(std::vector<std::string>(t.begin(), t.begin() + 9),
                  (std::vector<std::string>{"F12", "L    Task List for Wednesday, Mar-13-2024", "L",
                                            "L", "F8", "L Renew passport\t", "L", "F12",
                                            "L    Appointments for Wednesday, Mar-13-2024"}));
        // Entry 9, an empty line, and entry 10, the 8-point font, follow the appointments title;
        // the appointment lines after them are checked with printed.
        EXPECT_EQ(t[9], "L");
        EXPECT_EQ(t[10], "F8");
        for (const char* seen : c.seen)
            EXPECT_TRUE(printed(seen)) << seen << ::testing::PrintToString(printer->lines());
        for (const char* unseen : {"Monday call", "First of the month", "Meeting 2"})
            EXPECT_FALSE(printed(unseen)) << unseen;
        EXPECT_EQ(t.back(), "E");
        EXPECT_EQ(w.MonthView1()->Value(), QDate(2024, 3, 13));
        EXPECT_EQ(glbDiaryDate.month(), 3);
    }
}

// Whether an image region holds only greys: black text on white, smoothed.
bool onlyGreys(const QImage& image, const QRect& area)
{
    // Both bounds are inclusive, since QRect's bottom and right are the last row and column inside
    // the area.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() != c.green() || c.green() != c.blue()) return false;
        }
    return true;
}

// The week grid is printed as a grab of the whole window. In colour the grid area holds non-grey
// pixels, and with the box ticked every pixel there is grey. Afterwards the palettes and heading
// colours are back as the globals set them, even when the printer fails.
TEST_F(PrintTest, FormAsIsInBlackAndWhiteThenColoursReturn)
{
    addEvents("20240313", 3, 0);
    frmClientDiaryMain& w = load();
    show(w, QDate(2024, 3, 11), 1, 0);
    // No selection highlight is left to colour the grid area.
    w.gridDays()->clearSelection();
    // The grid's rectangle in window coordinates, which match the image, since it has the window's
    // size.
    const QRect gridArea(w.gridDays()->mapTo(&w, QPoint(0, 0)), w.gridDays()->size());
    frmPrint dialog(w);

    dialog.chkBlackAndWhite->setChecked(false);
    EXPECT_TRUE(dialog.PrintFormAsIs());
    ASSERT_EQ(trace(), (std::vector<std::string>{"I", "E"}));
    EXPECT_FALSE(onlyGreys(printer->records()[0].image, gridArea));

    printer = std::make_shared<RecordingPrinter>();
    setPrinter(printer);
    dialog.chkBlackAndWhite->setChecked(true);
    EXPECT_TRUE(dialog.PrintFormAsIs());
    ASSERT_EQ(trace(), (std::vector<std::string>{"I", "E"}));
    const QImage image = printer->records()[0].image;
    EXPECT_EQ(image.size(), w.size());
    EXPECT_TRUE(onlyGreys(image, gridArea));

    QTableWidget* grid = w.gridDays();
    EXPECT_EQ(grid->palette().color(QPalette::Base), toQColor(glbNormalBackColor));
    EXPECT_EQ(grid->palette().color(QPalette::Text), toQColor(glbNormalForeColor));
    EXPECT_EQ(grid->item(0, 2)->background().color(), toQColor(glbHeadingBackColor));
    EXPECT_EQ(grid->viewport()->palette().color(QPalette::Base), QColor(Qt::white));

    // A refusal of the printer: one box, and the colours are back all the same.
    printer = std::make_shared<RecordingPrinter>();
    // The printer refuses at its first call. The dialog reports this once through a message box
    // and writes an error line to the log.
    printer->failAt(1);
    setPrinter(printer);
    prompt->clearRecords();
    EXPECT_FALSE(dialog.PrintFormAsIs());
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].kind, "msgbox");
    EXPECT_NE(logText().find("PrintFormAsIs : Err#482 = Printer error"), std::string::npos);
    EXPECT_EQ(grid->palette().color(QPalette::Base), toQColor(glbNormalBackColor));
    EXPECT_EQ(grid->item(0, 2)->background().color(), toQColor(glbHeadingBackColor));
}

// With a PDF-only printer each print first asks for a file name. Cancelling there prints and logs
// nothing, and a path in a missing directory fails with a box and a log line. A good path gets a
// file starting with %PDF, and printing the form as is embeds an image.
TEST_F(PrintTest, WithoutPrinterAPdfIsNamedOrNothingIsPrinted)
{
    frmClientDiaryMain& w = load();
    w.lstTasks()->clear();
    addTask(w, "Call the bank");
    setPrinter(std::make_shared<QtPrinter>(QtPrinter::Output::PdfOnly));
    frmPrint dialog(w);

    // Declined: the question alone, nothing else shown or logged.
    prompt->clearRecords();
    prompt->addAnswer("<cancel>");
    EXPECT_FALSE(dialog.PrintTasksDisplayed());
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].kind, "savefile");
    EXPECT_EQ(logText().find("PrintTasksDisplayed"), std::string::npos);

    // A file that cannot be made: one box and a log line; the next one prints.
    prompt->clearRecords();
    prompt->addAnswer(path("missing/tasks.pdf"));
    EXPECT_FALSE(dialog.PrintTasksDisplayed());
    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[1].kind, "msgbox");
    EXPECT_NE(logText().find("PrintTasksDisplayed : Err#482"), std::string::npos);

    // The failure leaves the dialog able to print: the next answer is used at once.
    prompt->addAnswer(path("tasks.pdf"));
    EXPECT_TRUE(dialog.PrintTasksDisplayed());
    EXPECT_EQ(readFile(path("tasks.pdf")).rfind("%PDF", 0), 0u);
    EXPECT_EQ(prompt->records().size(), 3u);

    prompt->addAnswer(path("form.pdf"));
    EXPECT_TRUE(dialog.PrintFormAsIs());
    EXPECT_NE(readFile(path("form.pdf")).find("/Subtype /Image"), std::string::npos);
}

// For each text block of a PDF's pages, where its glyphs start across the
// page.
std::vector<std::vector<double>> pdfGlyphPlaces(const std::string& pdf)
{
    std::vector<std::vector<double>> blocks;
    const std::regex step(R"(([-0-9.]+) ([-0-9.]+) Td)");
    // Walks each stream from just after its stream line, 7 characters on, up to endstream.
    for (std::size_t at = 0; (at = pdf.find("stream\n", at)) != std::string::npos;) {
        const std::size_t start = at + 7;
        const std::size_t end = pdf.find("endstream", start);
        if (end == std::string::npos) break;
        // Each stream is taken as zlib data, and qUncompress needs a four-byte size before it, so
        // one is prepended. A stream that does not inflate gives an empty string and no blocks.
        QByteArray sized("\x00\x10\x00\x00", 4);
        sized += QByteArray::fromStdString(pdf.substr(start, end - start));
        const std::string s = qUncompress(sized).toStdString();
        // Each BT to ET text block that shows glyphs with Tj becomes one entry.
        for (std::size_t bt = 0; (bt = s.find("BT", bt)) != std::string::npos; bt += 2) {
            const std::string block = s.substr(bt, s.find("ET", bt) - bt);
            if (block.find(" Tj") == std::string::npos) continue;
            std::vector<double> places;
            double x = 0;
            // Td offsets are relative, so each is added to a running place: offsets 10 and 5 give
            // places 10 and 15.
            for (std::sregex_iterator m(block.begin(), block.end(), step), e; m != e; ++m)
                places.push_back(x += std::stod((*m)[1]));
            blocks.push_back(places);
        }
        at = end;
    }
    return blocks;
}

// One line of eight letters measures a letter's advance. The second line is checked for where its
// b starts after the tab.
TEST_F(PrintTest, PdfTabStopsStayNearTheText)
{
    prompt->addAnswer(path("tabs.pdf"));
    QtPrinter pdf(QtPrinter::Output::PdfOnly);
    ASSERT_TRUE(pdf.printLine("aaaaaaaa"));
    ASSERT_TRUE(pdf.printLine("a\tb"));
    ASSERT_TRUE(pdf.endDoc());
    const auto blocks = pdfGlyphPlaces(readFile(path("tabs.pdf")));
    ASSERT_GE(blocks.size(), 2u);
    ASSERT_EQ(blocks[0].size(), 8u) << ::testing::PrintToString(blocks);
    // The step between the first two glyph starts of the eight-letter line is one letter's width.
    const double letter = blocks[0][1] - blocks[0][0];
    double b = 0;
    // The largest last place among the later blocks is taken as where b starts.
    for (std::size_t i = 1; i < blocks.size(); ++i) b = std::max(b, blocks[i].back());
    // A tab stop is eight blanks on: beyond one letter, short of seven.
    EXPECT_GT(b, letter);
    EXPECT_LT(b, 7 * letter) << ::testing::PrintToString(blocks);
}

// A 3 by 3 grid of 60 by 30 pixel cells sits inside a 400 by 300 widget. The cell background, the
// empty area past the cells and the fixed-cell grid lines each get their own colour. The values
// are read with red in the low byte, so 0x0000FF paints the cells red. -1 is refused and leaves
// the earlier colour.
TEST_F(PrintTest, FixedLinesAndEmptyAreaHaveTheirOwnColours)
{
    QTableWidget grid(3, 3);
    initFlexGrid(&grid);
    grid.resize(400, 300);
    for (int c = 0; c < 3; ++c) grid.setColumnWidth(c, 60);
    for (int r = 0; r < 3; ++r) grid.setRowHeight(r, 30);
    gridCell(&grid, 0, 1);
    EXPECT_TRUE(setGridColour(&grid, GridColour::BackColor, 0x0000FF));
    EXPECT_TRUE(setGridColour(&grid, GridColour::BackColorBkg, 0xFF0000));
    EXPECT_TRUE(setGridColour(&grid, GridColour::GridColorFixed, 0x00FF00));
    EXPECT_FALSE(setGridColour(&grid, GridColour::BackColorBkg, -1));
    grid.show();
    // Processes pending events so the grid is painted before it is grabbed.
    QApplication::processEvents();
    const QImage image = grid.viewport()->grab().toImage();
    EXPECT_EQ(image.pixelColor(90, 45), QColor(Qt::red)) << "a cell";
    // 300, 200 lies past the 180 by 90 pixels the cells cover.
    EXPECT_EQ(image.pixelColor(300, 200), QColor(Qt::blue)) << "beyond the cells";
    // x 70 falls in column 1 on the top edge, which belongs to the fixed row.
    EXPECT_EQ(image.pixelColor(70, 0), QColor(Qt::green)) << "a fixed cell's edge";
    EXPECT_NE(image.pixelColor(90, 31), QColor(Qt::green)) << "an ordinary cell's edge";
}

}  // namespace
}  // namespace daybrook::test

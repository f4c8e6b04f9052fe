#include <QHeaderView>
#include <QLabel>
#include <QLocale>

#include "platform/GuiSeams.h"
#include "server_exchange/ExchangeWindowsEnv.h"

namespace daybrook::test {
namespace {

class ToolbarListsTest : public ExchangeWindowsEnv {
protected:
    void SetUp() override
    {
        ExchangeWindowsEnv::SetUp();
        // Fixing the locale keeps locale-formatted text the same on every machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // The toolbar's date decides which month file the event lists read.
        toolbarWindow.dtDate->setDate(QDate(2001, 12, 3));
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::system());
        ExchangeWindowsEnv::TearDown();
    }

    // Month files sit in the data folder, named D followed by year and month, with one record line
    // each.
    void writeMonth(const std::string& name, const std::vector<EventRecord>& records)
    {
        std::string text;
        for (const auto& r : records) text += recordLine(r) + "\r\n";
        writeFile(data + name, text);
    }
    QStringList column(int c) const
    {
        QStringList cells;
        for (int i = 0; i < toolbarWindow.lstDisplay->topLevelItemCount(); ++i)
            cells << toolbarWindow.lstDisplay->topLevelItem(i)->text(c);
        return cells;
    }

    ToolbarStandIn toolbarWindow;
};

TEST_F(ToolbarListsTest, EachTypeHasItsColumnsColoursAndCategories)
{
    // A server list with alice logged on and bob without a status; the user display lists both of
    // them.
    writeFile(aliceFolder + "USERS.TXT", "alice,LOGGED ON\r\nbob\r\n");
    gBoolServerAlive = true;
    FillDisplayTypes(toolbarWindow.cmbType);
    const QColor window = QApplication::palette().color(QPalette::Base);
    struct Case {
        int type;
        QStringList titles;
        std::vector<int> twips;
        QColor text, background;
        int categories;
        QString chosen;
        int left;
        bool date;
        int rows;
    };
    // Widths and left positions are in twips and are divided by 15 to give pixels: 1470 gives 98,
    // and 2280 gives 152.
    const Case cases[] = {
        {0, {"Name", "Status"}, {1470, 2100}, Qt::black, window, 1, "[All Users]", 1200, false, 2},
        {1,
         {"Date", "Time", "Details"},
         {900, 600, 3870},
         Qt::black,
         QColor(192, 255, 255),
         3,
         "Day",
         2280,
         true,
         0},
        {2,
         {"Application", "Path"},
         {1800, 2670},
         Qt::white,
         QColor(0, 128, 128),
         9,
         "All Files",
         1200,
         false,
         0},
        {3,
         {"Date", "User", "Type", "Message"},
         {970, 970, 570, 1870},
         Qt::black,
         window,
         4,
         "Messages - Today only",
         1200,
         false,
         0},
    };
    // The toolbar opens on the Events display, category "Day".
    EXPECT_EQ(toolbarWindow.cmbType->currentText(), "Events");
    EXPECT_EQ(toolbarWindow.cmbCat->currentText(), "Day");
    for (const Case& c : cases) {
        // Switching type rebuilds the columns, the palette and the categories, and moves the
        // category box.
        toolbarWindow.cmbType->setCurrentIndex(c.type);
        QTreeWidget* list = toolbarWindow.lstDisplay;
        EXPECT_EQ(toolbarWindow.columnTitles(), c.titles) << c.type;
        for (std::size_t i = 0; i < c.twips.size(); ++i)
            EXPECT_EQ(list->header()->sectionSize(static_cast<int>(i)), c.twips[i] / 15) << c.type;
        EXPECT_EQ(list->palette().color(QPalette::Text), c.text) << c.type;
        EXPECT_EQ(list->palette().color(QPalette::Base), c.background) << c.type;
        EXPECT_EQ(toolbarWindow.cmbCat->palette().color(QPalette::Text), c.text) << c.type;
        EXPECT_EQ(toolbarWindow.cmbCat->palette().color(QPalette::Base), c.background) << c.type;
        EXPECT_EQ(toolbarWindow.cmbCat->count(), c.categories) << c.type;
        EXPECT_EQ(toolbarWindow.cmbCat->currentText(), c.chosen) << c.type;
        EXPECT_EQ(toolbarWindow.cmbCat->x(), c.left / 15) << c.type;
        // Only the Events type shows the date.
        EXPECT_EQ(toolbar->listDateShown, c.date) << c.type;
        EXPECT_EQ(list->topLevelItemCount(), c.rows) << c.type;
    }
    EXPECT_EQ(toolbarWindow.cmbCat->itemText(3), "Messages - This Year");
    // Programs asked the launcher for "All Files" once.
    EXPECT_EQ(toolbarWindow.programLists, std::vector<int>{0});

    // The server-status refresh names the type in small letters.
    toolbarWindow.cmbType->setCurrentIndex(DisplayUsers);
    toolbarWindow.lstDisplay->clear();
    // A padded, lower-case type name is still matched, and the list is refilled from the user
    // file.
    SetupListForType(" users ", toolbarWindow.cmbCat, toolbarWindow.lstDisplay);
    EXPECT_EQ(column(0), QStringList({"alice", "bob"}));
}

TEST_F(ToolbarListsTest, PeriodsReadOnlyTheMonthFileOfTheDate)
{
    writeMonth("D200111.dat", {event("20011130", "0900", "last month")});
    writeMonth("D200112.dat",
               {event("20011201", "0900", "first"), event("20011203", "1000", "day"),
                event("20011210", "1100", "tenth"), event("20011211", "1200", "eleventh")});
    // Index -1 leaves no category chosen, which lists the whole month just as index 2 does. The
    // previous month's file is never read.
    const std::pair<int, QStringList> cases[] = {
        {0, {"day"}},
        {1, {"first", "day", "tenth"}},
        {2, {"first", "day", "tenth", "eleventh"}},
        {-1, {"first", "day", "tenth", "eleventh"}},
    };
    FillDisplayTypes(toolbarWindow.cmbType);
    for (const auto& [period, details] : cases) {
        toolbarWindow.cmbCat->setCurrentIndex(period);
        // Period 0 keeps only the toolbar's day, the 3rd. Period 1 reaches from the 1st to the
        // 10th but not the 11th.
        ShowEventsForDate(toolbarWindow.lstDisplay, toolbarWindow.cmbCat, QDate(2001, 12, 3));
        EXPECT_EQ(column(2), details) << period;
    }
    // The date column shows the day, the short month name and a two-digit year.
    EXPECT_EQ(column(0).first(), "01 Dec01");
    EXPECT_EQ(column(1).first(), "0900");

    // A month without a file: the file is made, the list is empty.
    toolbarWindow.dtDate->setDate(QDate(2002, 3, 4));
    EXPECT_EQ(toolbarWindow.lstDisplay->topLevelItemCount(), 0);
    // The missing month file is created holding just a CRLF.
    EXPECT_EQ(readFile(data + "D200203.dat"), "\r\n");
}

TEST_F(ToolbarListsTest, RowColoursFollowReminderPrivacyAndMeetings)
{
    EventRecord reminder = event("20011205", "0900", "remind me");
    reminder.DateRemind = "20011204";
    // Only the exact status "Private" turns text grey; lower-case "private" leaves the row
    // uncoloured.
    EventRecord lowerPrivate = event("20011205", "1000", "not grey");
    lowerPrivate.status = "private";
    EventRecord hidden = event("20011205", "1100", "grey");
    hidden.status = "Private";
    EventRecord meeting = event("20011205", "1200", "blue");
    meeting.status = "Private";
    meeting.Action = "Meeting";
    writeMonth("D200112.dat", {reminder, lowerPrivate, hidden, meeting});

    FillDisplayTypes(toolbarWindow.cmbType);
    toolbarWindow.dtDate->setDate(QDate(2001, 12, 5));
    QTreeWidget* list = toolbarWindow.lstDisplay;
    ASSERT_EQ(list->topLevelItemCount(), 4);
    const auto colour = [&](int row, int c) { return list->topLevelItem(row)->foreground(c); };
    EXPECT_EQ(list->topLevelItem(0)->text(0), "05 Dec01");
    EXPECT_EQ(colour(0, 0).color(), QColor(255, 0, 0));
    // The reminder colours only the date column red.
    EXPECT_EQ(colour(0, 2).style(), Qt::NoBrush);
    EXPECT_EQ(colour(1, 0).style(), Qt::NoBrush);
    EXPECT_EQ(colour(1, 2).style(), Qt::NoBrush);
    EXPECT_EQ(colour(2, 2).color(), greyTextColour());
    // A private meeting shows blue instead of grey.
    EXPECT_EQ(colour(3, 2).color(), QColor(0, 0, 255));
}

TEST_F(ToolbarListsTest, FileUsageLinesAreLeftOut)
{
    const std::string sep(1, RecordSeparator);
    // A "pcfile" reference or a "PCFILE" status both mark a file-usage line, matched without
    // regard to case.
    EventRecord usage = event("20011205", "0900", "report.doc");
    usage.Reference = "pcfile";
    EventRecord laterField = event("20011205", "0905", "x");
    laterField.status = "PCFILE";
    // Before the tenth character the mark does not count.
    const std::string early = sep + "PCFile" + sep + "20011205" + sep;
    writeFile(data + "D200112.dat", recordLine(event("20011205", "0800", "kept")) + "\r\n\r\n" +
                                        recordLine(usage) + "\r\n" + recordLine(laterField) +
                                        "\r\n" + early + "\r\n");
    std::vector<std::string> lines;
    // Returns the number of lines kept: the kept record, the blank line and the early mark. The
    // usage lines are dropped.
    ASSERT_EQ(LoadMonthEventLines(QDate(2001, 12, 5), lines), 3);
    // Kept lines are stored from index 1.
    EXPECT_EQ(lines[1], recordLine(event("20011205", "0800", "kept")));
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], early);

    writeFile(data + "D200201.dat", "");
    // An empty file gives zero lines.
    EXPECT_EQ(LoadMonthEventLines(QDate(2002, 1, 1), lines), 0);
}

TEST_F(ToolbarListsTest, MessagesOpenOnToday)
{
    writeFile(data + "messages.log",
              "19991231 10:00:00;RX;bob;old news;\r\n"
              "20000101 09:00:00;TX;bob, ;hello;\r\n");
    FillDisplayTypes(toolbarWindow.cmbType);
    // The messages display opens on its today-only category, so only the line from the test
    // clock's day shows.
    toolbarWindow.cmbType->setCurrentIndex(DisplayMessages);
    EXPECT_EQ(column(3), QStringList({"hello"}));
    // Index 0 shows every logged message, oldest first.
    toolbarWindow.cmbCat->setCurrentIndex(0);
    EXPECT_EQ(column(3), QStringList({"old news", "hello"}));
}

// The log keeps a message's ";" as typed; the list and the details box show
// the whole text, the log's closing ";" left out.
TEST_F(ToolbarListsTest, AMessageWithSemicolonsShowsWhole)
{
    const std::string note = "First note: meeting moved to 10:30, room 2; bring the Q4 figures";
    // Each log line holds the date and time, the type, the user and the text, each followed by
    // ";".
    LogMessage("bob", "RX", note);
    LogMessage("bob, ", "TX", "a;b;;c;");
    EXPECT_NE(readFile(data + "messages.log").find(";RX;bob;" + note + ";\r\n"), std::string::npos);
    FillDisplayTypes(toolbarWindow.cmbType);
    toolbarWindow.cmbType->setCurrentIndex(DisplayMessages);
    // The text column keeps its semicolons. Only the log's closing ";" is dropped, so "a;b;;c;"
    // keeps its own final ";".
    EXPECT_EQ(column(3), QStringList({QString::fromStdString(note), "a;b;;c;"}));
    EXPECT_EQ(column(1), QStringList({"bob", "bob, "}));
    EXPECT_EQ(column(2), QStringList({"RX", "TX"}));

    prompt->addAnswer("No");
    // A received message asks whether to reply. "No" is scripted, so no chat opens.
    ShowMessageDetails(toolbarWindow.lstDisplay->topLevelItem(0));
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "On 09:05:07 you received a message from bob\r\n\r\n" +
                                             note + "\r\nDo you want to reply to this message?");
}

TEST_F(ToolbarListsTest, MessageDetailsByType)
{
    struct Case {
        const char* type;
        const char* heading;
    };
    const Case cases[] = {
        {"TX", "On 09:00:00 You sent a message to bob "},
        {"SV", "On 09:00:00 you received a server message from bob"},
        {"EV", "On 09:00:00 the user bob added an event to your database"},
        {"XX", "On 09:00:00"},
    };
    QTreeWidgetItem row;
    // An unknown type falls back to the time alone.
    for (const Case& c : cases) {
        row.setText(0, "09:00:00");
        row.setText(1, "bob");
        row.setText(2, c.type);
        row.setText(3, "the text");
        prompt->clearRecords();
        ShowMessageDetails(&row);
        ASSERT_EQ(prompt->records().size(), 1u) << c.type;
        EXPECT_EQ(prompt->records()[0].text, std::string(c.heading) + "\r\n\r\nthe text");
        EXPECT_EQ(prompt->records()[0].title, "Message Details");
        // Every type other than RX gets a plain OK box titled "Message Details".
        EXPECT_EQ(prompt->records()[0].buttons, PromptButtons::OK);
    }
    // A row with missing cells shows what it has.
    QTreeWidgetItem bare;
    bare.setText(0, "09:00:00");
    prompt->clearRecords();
    ShowMessageDetails(&bare);
    // Missing cells read as empty text.
    EXPECT_EQ(prompt->records()[0].text, "On 09:00:00\r\n\r\n");
}

TEST_F(ToolbarListsTest, ReplyToAReceivedMessageOpensTheChat)
{
    FillDisplayTypes(toolbarWindow.cmbType);
    auto* row = new QTreeWidgetItem(toolbarWindow.lstDisplay);
    row->setText(0, "09:00:00");
    row->setText(1, "bob");
    row->setText(2, "RX");
    row->setText(3, "lunch?");

    prompt->addAnswer("No");
    ShowMessageDetails(row);
    EXPECT_EQ(prompt->records()[0].text,
              "On 09:00:00 you received a message from bob\r\n\r\nlunch?\r\n"
              "Do you want to reply to this message?");
    EXPECT_EQ(prompt->records()[0].title, "Message Details - Reply ?");
    // RX is the only type shown that asks Yes or No.
    EXPECT_EQ(prompt->records()[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(LoadedChatWindow(), nullptr);

    prompt->addAnswer("Yes");
    // Answering Yes opens the chat window addressed to the sender and sets chat mode.
    ShowMessageDetails(row);
    ASSERT_NE(LoadedChatWindow(), nullptr);
    EXPECT_EQ(LoadedChatWindow()->lblUsers->text(), "bob");
    EXPECT_TRUE(gBoolChatMode);
}

}  // namespace
}  // namespace daybrook::test

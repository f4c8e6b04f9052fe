/*
 * Drives the toolbar's small report list: it fills the display type box, gives the list the
 * columns, colours and categories of the chosen type from a static table, and fills it with one
 * month's events or the message log. It also shows a message row's details and opens the chat
 * window. Each rebuild of a combo box runs under a QSignalBlocker. The blocker is lifted only for
 * the last index change, so each toolbar handler runs once and sees finished controls. Events are
 * filtered by comparing dates as "yyyymmdd" strings, which sort in date order because they are
 * fixed-width digits.
 */
#include "server_exchange/modTidewire.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "diary_store/modPIM_Interface.h"
#include "foundation/cFileIO.h"
#include "foundation/modConfig.h"
#include "foundation/modString.h"
#include "platform/BusyCursor.h"
#include "platform/GuiSeams.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "platform/Wait.h"
#include "server_exchange/ToolbarServices.h"
#include "server_exchange/frmChat.h"
#include "server_exchange/modNetworkClient.h"

namespace daybrook {

namespace {

// A header title and its width in twips; twipsToPixels converts the width when the list is laid
// out.
struct Column {
    const char* title;
    int twips;
};

// One display type: what the list and the category box look like.
struct TypeLayout {
    // One entry per list column, in display order; their count sets the list's column count.
    std::vector<Column> columns;
    QColor text;
    QColor background;  // invalid: the system's window background
    // Added to the category box in this order, so an index chosen in the box is an index into this
    // vector.
    std::vector<const char*> categories;
    // Horizontal position of the category box; its vertical position is kept.
    int categoryLeft;  // twips
    bool showDate;
    // Index chosen after setup; it must lie inside categories. For Messages it is 1, "Messages -
    // Today only".
    int startCategory;
};

// The four layouts are built once, on the first call. Any type other than Users, Events or
// Programs gets the Messages layout.
const TypeLayout& layoutOf(DisplayType type)
{
    static const TypeLayout users{
        {{"Name", 1470}, {"Status", 2100}}, Qt::black, QColor(), {"[All Users]"}, 1200, false, 0};
    static const TypeLayout events{{{"Date", 900}, {"Time", 600}, {"Details", 3870}},
                                   Qt::black,
                                   QColor(192, 255, 255),
                                   {"Day", "Week", "Month"},
                                   2280,
                                   true,
                                   0};
    // The Programs categories are copied from FileTypeNames, so a category index equals the
    // program list's file type number.
    static const TypeLayout programs{{{"Application", 1800}, {"Path", 2670}},
                                     Qt::white,
                                     QColor(0, 128, 128),
                                     {FileTypeNames.begin(), FileTypeNames.end()},
                                     1200,
                                     false,
                                     0};
    static const TypeLayout messages{
        {{"Date", 970}, {"User", 970}, {"Type", 570}, {"Message", 1870}},
        Qt::black,
        QColor(),
        {"[All Messages]", "Messages - Today only", "Messages - This Month",
         "Messages - This Year"},
        1200,
        false,
        1};
    switch (type) {
        case DisplayUsers:
            return users;
        case DisplayEvents:
            return events;
        case DisplayPrograms:
            return programs;
        default:
            return messages;
    }
}

// Lets pending paint and input events run, so a cleared list and the busy cursor show before a
// long load.
void letWindowEventsRun()
{
    QCoreApplication::processEvents();
}

// Text colour goes to the Text, WindowText and ButtonText roles and the background to Base and
// Button, so the tree and the combo box both take them.
void setColours(QWidget* control, const QColor& text, const QColor& background)
{
    QPalette p = control->palette();
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::Button, background);
    control->setPalette(p);
}

// A column past the row's count gives an empty string rather than an invalid read.
std::string cellText(const QTreeWidgetItem* row, int column)
{
    return column < row->columnCount() ? fromTyped(row->text(column)) : std::string();
}

// "On ..." by the type of a message row.
std::string messageDetailsHeading(const std::string& type, const std::string& date,
                                  const std::string& user)
{
    // Unknown types, including an empty one, fall through to just "On " + date.
    if (type == "TX") return "On " + date + " You sent a message to " + user + " ";
    if (type == "RX") return "On " + date + " you received a message from " + user;
    if (type == "SV") return "On " + date + " you received a server message from " + user;
    if (type == "EV")
        return "On " + date + " the user " + user + " added an event to your database";
    return "On " + date;
}

}  // namespace

// The inner scope ends the blocker before the last line. The index goes from -1 to DisplayEvents
// there, so currentIndexChanged is emitted exactly once.
void FillDisplayTypes(QComboBox* typeList)
{
    {
        const QSignalBlocker quiet(typeList);
        typeList->clear();
        typeList->addItems({"Users", "Events", "Programs", "Messages"});
        typeList->setCurrentIndex(-1);
    }
    typeList->setCurrentIndex(DisplayEvents);
}

void SetupListForType(const std::string& typeName, QComboBox* categoryList, QTreeWidget* list)
{
    // " events " becomes "EVENTS". An unknown name returns before any control is touched.
    const std::string name = toUpper(trim(typeName));
    DisplayType type;
    if (name == "USERS")
        type = DisplayUsers;
    else if (name == "EVENTS")
        type = DisplayEvents;
    else if (name == "PROGRAMS")
        type = DisplayPrograms;
    else if (name == "MESSAGES")
        type = DisplayMessages;
    else
        return;
    const TypeLayout& layout = layoutOf(type);

    // Keeps the index changes caused by clear() and setCurrentIndex(-1) from reaching the
    // toolbar's handlers while the controls are half built.
    QSignalBlocker quiet(categoryList);
    categoryList->clear();
    list->clear();

    // The Events rows stand in file order: a header click must not sort them.
    if (type == DisplayEvents) list->setSortingEnabled(false);
    list->setColumnCount(static_cast<int>(layout.columns.size()));
    QStringList titles;
    for (const Column& c : layout.columns) titles << c.title;
    list->setHeaderLabels(titles);
    for (std::size_t i = 0; i < layout.columns.size(); ++i)
        list->header()->resizeSection(static_cast<int>(i), twipsToPixels(layout.columns[i].twips));

    // Users and Messages have no background of their own and take the application palette's Base
    // colour.
    const QColor background = layout.background.isValid()
                                  ? layout.background
                                  : QApplication::palette().color(QPalette::Base);
    setColours(list, layout.text, background);
    setColours(categoryList, layout.text, background);

    for (const char* c : layout.categories) categoryList->addItem(c);
    theToolbar().showListDate(layout.showDate);
    // Only the Users rows are loaded here, before any category is chosen.
    if (type == DisplayUsers) LoadUserList(list);
    categoryList->move(twipsToPixels(layout.categoryLeft), categoryList->y());
    // Adding items to an empty combo box makes index 0 current. Resetting to -1 makes the later
    // choice of startCategory a real change, so the signal fires even when startCategory is 0.
    categoryList->setCurrentIndex(-1);

    // Choosing the category is what fills the list (the toolbar's handler).
    quiet.unblock();
    categoryList->setCurrentIndex(layout.startCategory);
}

void ShowEventsForDate(QTreeWidget* list, QComboBox* categoryList, const QDate& date)
{
    // Read before the list is cleared. With no category box the period is -1, which shows the
    // whole month.
    const int period = categoryList ? categoryList->currentIndex() : -1;
    letWindowEventsRun();
    list->clear();
    const BusyCursor hourglass;
    letWindowEventsRun();

    std::vector<std::string> lines;
    // lines[1] to lines[count] hold the file; lines[0] is a placeholder.
    const std::int32_t count = LoadMonthEventLines(date, lines);
    const std::string day = FormatDate(date, "yyyymmdd");
    // Both bounds are eight-digit strings, so the plain string comparisons below match date order.
    const std::string weekStart = FormatDate(date.addDays(-7), "yyyymmdd");
    const std::string weekEnd = FormatDate(date.addDays(7), "yyyymmdd");

    for (std::int32_t i = 1; i <= count; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        // The loader keeps blank lines; they are dropped here instead.
        if (trim(line).empty()) continue;
        EventRecord r;
        ParseRecordLine(line, r);
        // Category 0 keeps an exact day match and category 1 keeps the ±7-day window; any other
        // period keeps every record.
        if (period == 0 && r.DateEvent != day) continue;
        if (period == 1 && (r.DateEvent < weekStart || r.DateEvent > weekEnd)) continue;

        auto* row = new QTreeWidgetItem(list);
        row->setText(0, QString::fromStdString(FormatDate(ParseDateText(r.DateEvent), "dd MMMyy")));
        row->setText(1, toDisplay(r.TimeEvent));
        row->setText(2, toDisplay(r.details));
        // A set reminder turns the date red. A meeting's blue is applied after the Private grey,
        // so a private meeting shows blue.
        if (!r.DateRemind.empty()) row->setForeground(0, QColor(255, 0, 0));
        if (r.status == "Private") row->setForeground(2, greyTextColour());
        if (IsMeeting(r)) row->setForeground(2, QColor(0, 0, 255));
        // A single extra event pass at the tenth row lets the first rows paint before the rest are
        // added.
        if (i == 10) letWindowEventsRun();
    }
}

std::int32_t LoadMonthEventLines(const QDate& date, std::vector<std::string>& lines)
{
    // The mark is separator + "PCFile" + separator, upper-cased once. It is searched in the
    // upper-cased line, so case does not matter.
    static const std::string usageMark =
        toUpper(std::string(1, RecordSeparator) + "PCFile" + std::string(1, RecordSeparator));
    // Slot 0 is the unused placeholder, so real lines start at index 1.
    lines.assign(1, std::string());
    lines.reserve(51);

    cFileIO file;
    file.init(GetDiaryFileNameForDate(date));
    file.openFile("INPUT");
    while (file.moreData()) {
        std::string line = file.getLine();
        // The read past the last line clears the flag and returns no line.
        if (!file.moreData()) break;
        // The search starts at index 9, so a mark within the first nine characters does not count,
        // and lines of nine characters or fewer are always kept.
        if (line.size() > 9 && toUpper(line).find(usageMark, 9) != std::string::npos) continue;
        lines.push_back(std::move(line));
    }
    file.closeFile();
    // Subtracting the placeholder gives the count; an empty file yields 0.
    return static_cast<std::int32_t>(lines.size() - 1);
}

void ShowMessages(QTreeWidget* list, QComboBox* categoryList)
{
    // The log is read where LogMessage writes it.
    std::string folder = glbDiaryDatapath.empty() ? GetLocalDiaryFolder() : glbDiaryDatapath;
    const std::string file = JoinPath(folder, "messages.log");
    // The category index is the period; without a category box, -1 is passed.
    const int period = categoryList ? categoryList->currentIndex() : -1;
    ShowMessageLog(file, list, static_cast<std::int16_t>(period));
}

// Reads the four Messages columns, Date, User, Type and Message; a row with fewer columns gives
// empty fields.
void ShowMessageDetails(QTreeWidgetItem* row)
{
    if (!row) return;
    const std::string date = cellText(row, 0);
    const std::string user = cellText(row, 1);
    const std::string type = cellText(row, 2);
    const std::string message = cellText(row, 3);

    std::string text = messageDetailsHeading(type, date, user) + CRLF + CRLF + message;
    // Only received ("RX") messages offer a reply; every other type gets a plain OK box.
    if (type != "RX") {
        thePrompt().messageBox(text, PromptButtons::OK, PromptIcon::None, "Message Details");
        return;
    }
    text += CRLF + "Do you want to reply to this message?";
    if (thePrompt().messageBox(text, PromptButtons::YesNo, PromptIcon::None,
                               "Message Details - Reply ?") == PromptAnswer::Yes)
        StartChat(user);
}

// An empty argument falls back to the toolbar's selection. If that is also empty, only the user's
// own name is shown and chat mode stays off.
void StartChat(const std::string& users)
{
    std::string recipients = users.empty() ? theToolbar().selectedUsers() : users;
    if (recipients.empty()) {
        thePrompt().messageBox("Your username is" + CRLF + GetMyUserName(), PromptButtons::OK,
                               PromptIcon::None, "");
        return;
    }
    // Checked before gBoolChatMode is set, so a missing network path leaves chat mode as it was.
    if (!gBoolNetworkPathFound) {
        thePrompt().messageBox(
            "You cant enter enter Chatmode or send Messages" + CRLF +
                "because the network directory cannot be found" + CRLF +
                "This is probably caused by the server PC being" + CRLF +
                "turned off, or it may be that the directory isnt" + CRLF + "setup correctly",
            PromptButtons::OK, PromptIcon::Information, "The Network Path cannot be found");
        return;
    }
    gBoolChatMode = true;
    frmChat* chat = LoadChatWindow();
    // Clears only the minimized flag, keeping any other window state, so a minimized chat window
    // comes back.
    chat->setWindowState(chat->windowState() & ~Qt::WindowMinimized);
    chat->lblUsers->setText(toDisplay(recipients));
    // The title is "Chatting to" while gBoolServerAlive holds, otherwise "Send Message to".
    chat->setWindowTitle(
        toDisplay((gBoolServerAlive ? "Chatting to " : "Send Message to ") + recipients));
    chat->show();
}

}  // namespace daybrook

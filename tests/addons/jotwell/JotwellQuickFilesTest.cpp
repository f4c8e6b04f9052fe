/*
 * Tests for the Jotwell quick-event file and its two pick-list files, run against the temporary
 * folder that JotwellEnv provides. LoadQuickEvents fills the shared globals glbQuickEvents and
 * glbQuickEventCount. FillEventList, FindQuickEvent, SelectQuickEvent and SaveQuickEvents then
 * read those globals, so each test loads or sets them before it lists, finds or saves. The tests
 * cover writing the default files on first use, byte-exact round trips, exact-match lookup, and
 * lines kept whole. They also check that a failed load or save leaves memory and disk as they
 * were. Every test installs a CountingBusy so it can check that each slow step ended the busy
 * indicator it began.
 */
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <algorithm>
#include <functional>

#include "JotwellEnv.h"
#include "platform/BusyCursor.h"
#include "platform/TextConv.h"

namespace daybrook::test {
namespace {

// Counts the hourglass, so a test sees that a slow step showed it and took
// it away again.
class CountingBusy : public BusyIndicator {
public:
    void begin() override { ++begun; }
    void end() override { ++ended; }
    // A test compares these two counters: equal counts mean that every begin was matched by an
    // end, even on a failing path.
    int begun = 0, ended = 0;
};

// The four controls both Jotwell windows hold, without a window.
struct Fields {
    QComboBox cmbReference, cmbAction;
    QLineEdit txtLength;
    QPlainTextEdit txtDetails;
    Fields()
    {
        // The boxes are editable so that a text found in no list, such as "Not listed", can still
        // be shown and read back through currentText.
        cmbReference.setEditable(true);
        cmbAction.setEditable(true);
    }
    // The returned window holds pointers to these members, so it is valid only while this Fields
    // object lives.
    jot::QuickEventWindow window() { return {&cmbReference, &cmbAction, &txtLength, &txtDetails}; }
};

// Collects the row texts in order, so that a whole list can be compared with one EXPECT_EQ against
// a vector.
std::vector<std::string> itemsOf(const QListWidget& list)
{
    std::vector<std::string> items;
    for (int i = 0; i < list.count(); ++i) items.push_back(list.item(i)->text().toStdString());
    return items;
}

std::vector<std::string> itemsOf(const QComboBox& box)
{
    std::vector<std::string> items;
    for (int i = 0; i < box.count(); ++i) items.push_back(box.itemText(i).toStdString());
    return items;
}

// The single 0x1f byte that separates the fields of a quick-event line.
const std::string Sep(1, '\x1f');

class JotwellQuickFilesTest : public JotwellEnv {
protected:
    void SetUp() override
    {
        JotwellEnv::SetUp();
        // A fresh counter is created after the base SetUp, so each test starts from zero begins
        // and zero ends.
        busy = std::make_shared<CountingBusy>();
        setBusyIndicator(busy);
    }
    void TearDown() override
    {
        // The indicator is cleared before the base TearDown, so no later code reports to the
        // counter of a finished test.
        setBusyIndicator(nullptr);
        JotwellEnv::TearDown();
    }

    std::shared_ptr<CountingBusy> busy;
};

TEST_F(JotwellQuickFilesTest, FirstUseWritesTheThreeFilesWithTheirDefaults)
{
    ASSERT_TRUE(jot::LoadQuickEvents(jot::glbQuickAddFile));

    const std::string quick = readFile(path("quickadd.dat"));
    // Only the first line, up to and including its CRLF, is compared. Its fields are: 2 holds
    // "General", 4 holds "10", 5 holds "Phone", 6 to 13 are empty and 14 holds the details,
    // followed by a trailing separator.
    EXPECT_EQ(quick.substr(0, quick.find("\r\n") + 2), Sep + Sep + "General" + Sep + Sep + "10" +
                                                           Sep + "Phone" + std::string(9, '\x1f') +
                                                           "Phone call to ..." + Sep + "\r\n");
    // The same layout is built by MakeQuickEventLine: reference in field 2, length in field 4,
    // action in field 5, details in field 14, giving 15 fields in all.
    EXPECT_EQ(jot::MakeQuickEventLine("House", "Maint.", "60", "Water plants"),
              jotLine({"", "", "House", "", "60", "Maint.", "", "", "", "", "", "", "", "",
                       "Water plants"}));
    EXPECT_EQ(readFile(path("references.txt")),
              "General\r\nOffice work\r\nProgramming\r\nInternet\r\nProduct #1\r\nProduct "
              "#2\r\nProduct #3\r\nHouse\r\nCar\r\n");
    EXPECT_EQ(readFile(path("actions.txt")),
              "Phone\r\nVisit\r\nEmail\r\nWork\r\nMaint.\r\nDevelopment\r\nAdmin\r\n"
              "Documentation\r\nSale\r\nExpense\r\nIdea\r\nNote\r\n");

    EXPECT_EQ(jot::glbQuickEventCount, 6);
    QListWidget list;
    jot::FillEventList(&list);
    EXPECT_EQ(itemsOf(list),
              (std::vector<std::string>{
                  "Phone call to ...", "Send email to ...", "Checked product reviews on Internet",
                  "Worked on Product #1", "Recieved Phone call about ...", "Water plants"}));
    // The fourth default event is stored with "Development" as its reference and "Product #1" as
    // its action; the test pins these values exactly as written.
    EXPECT_EQ(jot::glbQuickEvents[3].Reference, "Development");
    EXPECT_EQ(jot::glbQuickEvents[3].Action, "Product #1");
    EXPECT_EQ(jot::glbQuickEvents[3].length, "60");

    Fields fields;
    // Text typed before the fill must not survive it; the checks below expect both boxes to show
    // nothing.
    fields.cmbReference.setEditText("typed before");
    jot::FillPickLists(fields.window());
    EXPECT_EQ(fields.cmbReference.count(), 9);
    EXPECT_EQ(fields.cmbAction.count(), 12);
    EXPECT_EQ(itemsOf(fields.cmbAction).back(), "Note");
    // A freshly filled pick list shows no choice.
    EXPECT_EQ(fields.cmbReference.currentText().toStdString(), "");
    EXPECT_EQ(fields.cmbAction.currentText().toStdString(), "");
    // The first-use load showed the busy indicator at least once, and it was taken away as often
    // as it was shown.
    EXPECT_GE(busy->begun, 1);
    EXPECT_EQ(busy->begun, busy->ended);
}

TEST_F(JotwellQuickFilesTest, OnlyTheMissingFileComesBackWithItsDefaults)
{
    const std::string quick = jot::MakeQuickEventLine("Mine", "Act", "5", "my event") + "\r\n";
    writeFile(path("quickadd.dat"), quick);
    // The actions file exists only under an upper-case name. The check below that no lower-case
    // actions.txt appears shows that the existing file was used and no default was written beside
    // it.
    writeFile(path("ACTIONS.TXT"), "Only\r\n");
    Fields fields;
    jot::FillPickLists(fields.window());

    // references.txt was missing, so it alone is written with its nine defaults, while
    // quickadd.dat keeps its one line.
    EXPECT_EQ(itemsOf(fields.cmbReference).size(), 9u);
    EXPECT_EQ(itemsOf(fields.cmbAction), std::vector<std::string>{"Only"});
    EXPECT_EQ(readFile(path("quickadd.dat")), quick);
    EXPECT_EQ(readFile(path("ACTIONS.TXT")), "Only\r\n");
    EXPECT_FALSE(fileExists(path("actions.txt")));
}

TEST_F(JotwellQuickFilesTest, LoadThenSaveLeavesTheFileByteForByte)
{
    // As Jotwell writes it: an empty line (a quick event with empty
    // details), a length that is no number, blanks in the fields.
    const std::string bytes = jot::MakeQuickEventLine("General", "Phone", "10", "Call") + "\r\n" +
                              "\r\n" + jot::MakeQuickEventLine(" A, B ", "x", "ten", "  spaced  ") +
                              "\r\n" + jot::MakeQuickEventLine("", "", "", "Call") + "\r\n";
    // The input holds four events: one normal, one empty line, one with blanks and the non-numeric
    // length "ten", and one whose first three fields are empty.
    writeFile(jot::glbQuickAddFile, bytes);
    ASSERT_TRUE(jot::LoadQuickEvents(jot::glbQuickAddFile));
    EXPECT_EQ(jot::glbQuickEventCount, 4);
    // Index 2 is the " A, B " event, whose length is kept as the text "ten" rather than being read
    // as a number.
    EXPECT_EQ(jot::glbQuickEvents[2].length, "ten");
    // The file is overwritten before saving, so the byte-for-byte match below can only come from
    // the events held in memory.
    writeFile(jot::glbQuickAddFile, "overwritten\r\n");
    ASSERT_TRUE(jot::SaveQuickEvents());
    EXPECT_EQ(readFile(jot::glbQuickAddFile), bytes);
}

TEST_F(JotwellQuickFilesTest, AnEmptyLineIsAQuickEventThatIsNotListed)
{
    writeFile(jot::glbQuickAddFile,
              jot::MakeQuickEventLine("General", "Phone", "10", "Call") + "\r\n\r\n" +
                  jot::MakeQuickEventLine("House", "Maint.", "60", "Garden") + "\r\n");
    ASSERT_TRUE(jot::LoadQuickEvents(jot::glbQuickAddFile));
    // The empty line counts as the second of three events.
    EXPECT_EQ(jot::glbQuickEventCount, 3);
    QListWidget list;
    // This leftover row must be removed: FillEventList replaces the list's rows rather than adding
    // to them.
    list.addItem("left over");
    jot::FillEventList(&list);
    EXPECT_EQ(itemsOf(list), (std::vector<std::string>{"Call", "Garden"}));

    struct Case {
        std::string text;
        std::int64_t index;
    };
    // The lookup is an exact match on the details text. An empty text finds the empty event at
    // index 1, while a case change, a trailing blank or a prefix gives -1.
    for (const Case& c : std::vector<Case>{
             {"", 1}, {"Garden", 2}, {"Call", 0}, {"call", -1}, {"Call ", -1}, {"Gard", -1}})
        EXPECT_EQ(jot::FindQuickEvent(c.text), c.index) << c.text;
}

TEST_F(JotwellQuickFilesTest, SelectingAQuickEventShowsItsFieldsOrSaysItIsNotThere)
{
    writeFile(jot::glbQuickAddFile,
              jot::MakeQuickEventLine("General", "Phone", "10", "Phone call to ...") + "\r\n" +
                  jot::MakeQuickEventLine("Not listed", "Odd", "abc", "Odd one") + "\r\n");
    ASSERT_TRUE(jot::LoadQuickEvents(jot::glbQuickAddFile));
    Fields fields;
    jot::FillPickLists(fields.window());

    // "Odd one" is event 1. Its reference is in no pick list and its length is not a number, yet
    // both are shown unchanged and no box appears.
    ASSERT_TRUE(jot::SelectQuickEvent("Odd one", fields.window()));
    EXPECT_EQ(jot::glbQuickEventIndex, 1);
    EXPECT_EQ(fields.cmbReference.currentText().toStdString(), "Not listed");
    EXPECT_EQ(fields.cmbAction.currentText().toStdString(), "Odd");
    EXPECT_EQ(fields.txtLength.text().toStdString(), "abc");
    EXPECT_EQ(fields.txtDetails.toPlainText().toStdString(), "Odd one");
    EXPECT_TRUE(boxes().empty());

    // The first letter in lower case: the search is exact.
    EXPECT_FALSE(jot::SelectQuickEvent("phone call to ...", fields.window()));
    // A failed select sets the index to -1 and shows one box, but leaves the fields from the last
    // good select in place.
    EXPECT_EQ(jot::glbQuickEventIndex, -1);
    EXPECT_EQ(boxes(), std::vector<std::string>{"Cant find the quick event you are looking for"});
    EXPECT_EQ(fields.txtDetails.toPlainText().toStdString(), "Odd one");
    EXPECT_EQ(fields.cmbReference.currentText().toStdString(), "Not listed");
}

TEST_F(JotwellQuickFilesTest, TextThatWouldBreakALineStaysOneLineOfFifteenFields)
{
    EventRecord event;
    event.Reference = "Ref";
    event.length = "10";
    event.details =
        "one\rtwo\nthree\x1f"
        "four";
    // The vector and the count are set together, as LoadQuickEvents sets them.
    jot::glbQuickEvents = {event};
    jot::glbQuickEventCount = 1;
    ASSERT_TRUE(jot::SaveQuickEvents());
    const std::string bytes = readFile(jot::glbQuickAddFile);
    // Each CR, LF and 0x1f inside the details becomes one blank, so "one\rtwo\nthree\x1ffour" is
    // saved as "one two three four" and the line still splits into 15 fields.
    EXPECT_EQ(bytes, jotLine({"", "", "Ref", "", "10", "", "", "", "", "", "", "", "", "",
                              "one two three four"}) +
                         "\r\n");
    ASSERT_TRUE(jot::LoadQuickEvents(jot::glbQuickAddFile));
    EXPECT_EQ(jot::glbQuickEventCount, 1);
    EXPECT_EQ(jot::glbQuickEvents[0].details, "one two three four");
}

TEST_F(JotwellQuickFilesTest, ListFilesKeepEachItemWholeOnItsOwnLine)
{
    writeFile(path("references.txt"), "Smith, John\r\n\r\nCar\nHouse\r\n");
    QListWidget list;
    list.addItem("kept");
    // Loading appends to the list: "kept" stays first, the empty line is skipped, and a bare LF
    // ends an item just as CRLF does.
    jot::LoadListFile(&list, path("references.txt"));
    EXPECT_EQ(itemsOf(list), (std::vector<std::string>{"kept", "Smith, John", "Car", "House"}));

    list.clear();
    for (const char* item : {"Smith, John", "two\r\nlines", "last"}) list.addItem(item);
    ASSERT_TRUE(jot::SaveListFile(&list, path("references.txt")));
    // Each item is followed by CRLF, and the CRLF inside an item becomes two blanks, so
    // "two\r\nlines" is written as "two  lines".
    EXPECT_EQ(readFile(path("references.txt")), "Smith, John\r\ntwo  lines\r\nlast\r\n");

    list.clear();
    ASSERT_TRUE(jot::SaveListFile(&list, path("references.txt")));
    // An empty list writes an empty file rather than leaving the old contents.
    EXPECT_EQ(readFile(path("references.txt")), "");
}

// A save that fails keeps the file as it was and tells which file.
TEST_F(JotwellQuickFilesTest, ASaveThatFailsLeavesTheOldFile)
{
    const std::string quick = jot::MakeQuickEventLine("General", "Phone", "10", "Call") + "\r\n";
    writeFile(jot::glbQuickAddFile, quick);
    writeFile(path("actions.txt"), "Phone\r\nEmail\r\n");
    ASSERT_TRUE(jot::LoadQuickEvents(jot::glbQuickAddFile));
    // The event in memory is changed, so a save that wrote anything would differ from the old
    // file.
    jot::glbQuickEvents[0].details = "Changed";
    QListWidget list;
    list.addItem("Only");

    struct Case {
        std::string file;
        std::function<bool()> save;
        std::string before;
    };
    const std::vector<Case> cases = {
        {jot::glbQuickAddFile, [] { return jot::SaveQuickEvents(); }, quick},
        {path("actions.txt"), [&] { return jot::SaveListFile(&list, path("actions.txt")); },
         "Phone\r\nEmail\r\n"},
    };
    for (const Case& c : cases) {
        prompt->clearRecords();
        // The next write fails. The failure is switched off before the file is read back, so the
        // read itself succeeds.
        injectWriteFailure(1);
        EXPECT_FALSE(c.save()) << c.file;
        injectWriteFailure(0);
        EXPECT_EQ(readFile(c.file), c.before);
        ASSERT_EQ(boxes().size(), 1u) << c.file;
        // The box names the file that failed, the reason, and the fact that the file was left as
        // it was.
        EXPECT_EQ(boxes()[0], "The file " + c.file + " could not be written:\r\n" +
                                  "No space left on device\r\nIt has been left as it was.");
    }
}

TEST_F(JotwellQuickFilesTest, ALoadThatFailsLeavesTheQuickEventsInMemory)
{
    writeFile(jot::glbQuickAddFile, jot::MakeQuickEventLine("General", "Phone", "10", "Call") +
                                        "\r\n" + jot::MakeQuickEventLine("", "", "", "Two") +
                                        "\r\n");
    ASSERT_TRUE(jot::LoadQuickEvents(jot::glbQuickAddFile));
    const auto before = jot::glbQuickEvents;

    // A directory named like a data file cannot be read as one, which makes the load fail.
    QDir().mkpath(QString::fromStdString(path("folder.dat")));
    EXPECT_FALSE(jot::LoadQuickEvents(path("folder.dat")));
    EXPECT_EQ(boxes(), std::vector<std::string>{"An error occurred in LoadQuickEvents " +
                                                path("folder.dat") + "\r\n21 = Is a directory"});
    // The failed load leaves both globals exactly as the previous good load set them, and the busy
    // indicator still ends.
    EXPECT_EQ(jot::glbQuickEvents, before);
    EXPECT_EQ(jot::glbQuickEventCount, 2);
    EXPECT_EQ(busy->begun, busy->ended);
}

TEST_F(JotwellQuickFilesTest, ALongQuickEventFileLoadsWhole)
{
    std::string bytes;
    for (int i = 0; i < 32700; ++i)
        bytes += jot::MakeQuickEventLine("R", "A", "1", "event " + std::to_string(i)) + "\r\n";
    writeFile(jot::glbQuickAddFile, bytes);
    ASSERT_TRUE(jot::LoadQuickEvents(jot::glbQuickAddFile));
    EXPECT_EQ(jot::glbQuickEventCount, 32700);
    // The count and the index of the last event agree across all 32700 lines, and the save
    // reproduces every byte.
    EXPECT_EQ(jot::FindQuickEvent("event 32699"), 32699);
    ASSERT_TRUE(jot::SaveQuickEvents());
    EXPECT_EQ(readFile(jot::glbQuickAddFile), bytes);
}

}  // namespace
}  // namespace daybrook::test

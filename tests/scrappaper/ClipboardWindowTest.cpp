/*
 * Drives the scrap-paper window through its tabs, pages, drops, page states and saving, and then
 * runs two windows over one program folder as two programs would. Each test opens a frmClipboard,
 * works its tab bar and text box or calls its click handlers directly, and checks the page text,
 * the tab captions, the module's tab lists and the files written. The prompt object supplies
 * answers to questions and records what was asked; ender records the codes the program ends with.
 * TwoProgramsTest swaps the module's global tab lists and the program name each time it turns to
 * the other window, so each window works on a list of its own.
 */
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTabBar>
#include <QTextEdit>
#include <QTreeWidget>
#include <QUrl>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "almanor/scrappaper/frmClipboard.h"
#include "almanor/scrappaper/modClipBoard.h"
#include "common/TestEnv.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"

namespace daybrook::test {
namespace {

// This is the page background that the first-use test expects.
const QColor PaleYellow(0xFF, 0xFF, 0xD8);

class ClipboardWindowTest : public TestEnv {
protected:
    void TearDown() override
    {
        // The window is destroyed before TestEnv's own teardown runs.
        window.reset();
        TestEnv::TearDown();
    }

    frmClipboard& open()
    {
        // The new window is built before the old one, if any, is destroyed by the assignment.
        window = std::make_unique<frmClipboard>();
        return *window;
    }
    // Closes the window as its title-bar button does; true when it closed.
    bool closeIt()
    {
        // close() can be refused, as when the open page cannot be saved. In that case the window
        // is kept so the test can go on using it.
        const bool closed = window->close();
        if (closed) window.reset();
        return closed;
    }
    // Tests count tabs from 1, while the tab bar counts from 0.
    void pick(int tab) { window->tabClip->setCurrentIndex(tab - 1); }
    void type(const std::string& text)
    {
        window->txtClip->setPlainText(QString::fromStdString(text));
    }
    std::string shown() const { return window->pageText(); }
    std::string caption(int tab) const { return window->tabClip->tabText(tab - 1).toStdString(); }
    QColor background() const { return window->txtClip->palette().color(QPalette::Base); }

    std::unique_ptr<frmClipboard> window;
};

TEST_F(ClipboardWindowTest, FirstUseShowsTheWelcomeAndClosingKeepsPagePlaceAndTabs)
{
    frmClipboard& w = open();
    EXPECT_EQ(w.windowTitle().toStdString(), "Scrap Paper for Testprog");
    ASSERT_EQ(w.tabClip->count(), 3);
    EXPECT_EQ(caption(1), "Scratch Pad 1");
    EXPECT_EQ(caption(3), "Scratch Pad 3");
    EXPECT_EQ(shown(), welcomeText());
    // gintCurrentClipboardTab counts from 1.
    EXPECT_EQ(w.gintCurrentClipboardTab, 1);
    EXPECT_EQ(background(), PaleYellow);
    EXPECT_EQ(w.size(), QSize(482, 196));
    w.move(120, 90);
    w.resize(600, 300);
    // Nothing is written until the window closes.
    EXPECT_FALSE(fileExists(path("scratch.ini")));

    ASSERT_TRUE(closeIt());
    EXPECT_EQ(readFile(path("~scratchpad001.tmp")), welcomeText());
    // The width of 600 set above is stored as 9000.
    EXPECT_EQ(ReadINI(glbIniFile, "frmClipboard", "Width"), "9000");
    // Each tab line in scratch.ini holds the caption, the file, the state and an empty last field,
    // and lines end in CRLF. The first line carries the fixed time the test environment provides.
    EXPECT_EQ(readFile(path("scratch.ini")),
              "; SCRATCH.INI created by testprog on Sat,01-Jan-2000 09:05:07\r\n\r\n"
              "[TabDefinitions]\r\n\r\n"
              "Scratch Pad 1," +
                  path("~scratchpad001.tmp") +
                  ",FREE,\r\n"
                  "Scratch Pad 2," +
                  path("~scratchpad002.tmp") +
                  ",FREE,\r\n"
                  "Scratch Pad 3," +
                  path("~scratchpad003.tmp") + ",FREE,\r\n");

    frmClipboard& again = open();
    EXPECT_EQ(shown(), welcomeText());
    // The size set before closing comes back from the ini file, and first use asked no question.
    EXPECT_EQ(again.size(), QSize(600, 300));
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(ClipboardWindowTest, InsertAddsANamedTabAtTheEndAndLeavesThePageShown)
{
    frmClipboard& w = open();
    type("first page");
    // An empty answer and a cancel both leave the tabs as they were.
    prompt->addAnswer("");
    prompt->addAnswer("<cancel>");
    w.popupTabsAdd_Click();
    w.popupTabsAdd_Click();
    EXPECT_EQ(w.tabClip->count(), 3);
    EXPECT_EQ(glbTotalClipboardTabs, 3);

    prompt->addAnswer("Plans, later");
    w.popupTabsAdd_Click();
    ASSERT_EQ(w.tabClip->count(), 4);
    // The comma in the name becomes a blank; scratch.ini separates its fields with commas.
    EXPECT_EQ(caption(4), "Plans  later");
    // The new tab's file is named after its tab number, 4.
    EXPECT_EQ(glbClipboardTabFiles.back(), path("~tab 4.tmp"));
    EXPECT_EQ(glbClipboardTabStates.back(), "FREE");
    // Inserting a tab leaves the current tab and its text shown.
    EXPECT_EQ(w.gintCurrentClipboardTab, 1);
    EXPECT_EQ(shown(), "first page");
    EXPECT_EQ(prompt->records().back().text, "Enter the name of the Tab");
    EXPECT_EQ(prompt->records().back().title, "Rename Tab");

    // Renaming with an empty answer keeps the old caption.
    prompt->addAnswer("");
    prompt->addAnswer("Renamed");
    w.mnuTabsRename_Click();
    EXPECT_EQ(caption(1), "Scratch Pad 1");
    w.mnuTabsRename_Click();
    EXPECT_EQ(caption(1), "Renamed");
}

TEST_F(ClipboardWindowTest, RemovingATabKeepsEveryOtherPageOnItsOwnText)
{
    frmClipboard& w = open();
    prompt->addAnswer("Four");
    w.popupTabsAdd_Click();
    for (int tab = 1; tab <= 4; ++tab) {
        pick(tab);
        type("page " + std::to_string(tab));
    }
    pick(2);
    // Removing tab 2 of 4 shows the tab that was third, now at position 2, along with its own
    // page.
    w.popupTabsRemove_Click();
    ASSERT_EQ(w.tabClip->count(), 3);
    EXPECT_EQ(caption(2), "Scratch Pad 3");
    EXPECT_EQ(shown(), "page 3");
    EXPECT_EQ(w.gintCurrentClipboardTab, w.tabClip->currentIndex() + 1);
    EXPECT_EQ(readFile(path("~scratchpad002.tmp")), "page 2") << "the page file stays";

    // A new tab must not take the fourth page's file.
    prompt->addAnswer("Five");
    w.popupTabsAdd_Click();
    // The file is named 5 although this is now the fourth tab, so it does not reuse ~tab 4.tmp,
    // which still holds page 4.
    EXPECT_EQ(glbClipboardTabFiles.back(), path("~tab 5.tmp"));

    const std::string expected[] = {"page 1", "page 3", "page 4", ""};
    // Each page is checked in the open window and again after a close and reopen, so both memory
    // and the files must hold it. The newest tab's page is empty.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (int tab = 1; tab <= 4; ++tab) {
            pick(tab);
            EXPECT_EQ(shown(), expected[tab - 1]) << tab;
        }
        ASSERT_TRUE(closeIt());
        open();
    }
}

TEST_F(ClipboardWindowTest, AClearedPageIsSavedEmptyOnTheNextSwitch)
{
    frmClipboard& w = open();
    // The welcome text is cleared, and the switch to tab 2 must then write an empty file rather
    // than skip the save.
    w.mnuClipClear_Click();
    pick(2);
    EXPECT_TRUE(fileExists(path("~scratchpad001.tmp")));
    EXPECT_EQ(readFile(path("~scratchpad001.tmp")), "");
}

TEST_F(ClipboardWindowTest, DropsOfFilesTextAndListRows)
{
    frmClipboard& w = open();
    writeFile(path("notes.txt"), "line one\r\nline two");
    pick(2);
    QMimeData one;
    one.setUrls({QUrl::fromLocalFile(QString::fromStdString(path("notes.txt")))});
    // A null source widget stands for a drop from outside the lists. Dropping one file on an empty
    // page puts in the file's contents plus CRLF and gives the tab the file's name.
    w.txtClip_OLEDragDrop(&one, nullptr);
    EXPECT_EQ(shown(), "line one\r\nline two\r\n");
    EXPECT_EQ(caption(2), "notes.txt");

    // Dropping again on a page with text adds a blank line, the file's path, and its contents.
    w.txtClip_OLEDragDrop(&one, nullptr);
    EXPECT_EQ(shown(),
              "line one\r\nline two\r\n\r\n" + path("notes.txt") + "\r\nline one\r\nline two\r\n");

    type("x");
    QMimeData two;
    writeFile(path("b.txt"), "B");
    two.setUrls({QUrl::fromLocalFile(QString::fromStdString(path("notes.txt"))),
                 QUrl::fromLocalFile(QString::fromStdString(path("b.txt")))});
    // Dropping several files asks first, and a No leaves the page untouched.
    prompt->addAnswer("No");
    w.txtClip_OLEDragDrop(&two, nullptr);
    EXPECT_EQ(shown(), "x");
    EXPECT_EQ(prompt->records().back().text, "Copy contents from  2 files into Textbox?");
    EXPECT_EQ(prompt->records().back().title, "Pasting Text from Files");
    EXPECT_EQ(prompt->records().back().buttons, PromptButtons::YesNo);
    prompt->addAnswer("Yes");
    w.txtClip_OLEDragDrop(&two, nullptr);
    EXPECT_EQ(shown(), "x\r\n" + path("notes.txt") + "\r\nline one\r\nline two\r\n\r\n" +
                           path("b.txt") + "\r\nB\r\n");

    type("y");
    QMimeData text;
    text.setText("dropped");
    // Dropped text goes on a new line after what the page already holds.
    w.txtClip_OLEDragDrop(&text, nullptr);
    EXPECT_EQ(shown(), "y\r\ndropped");

    QTreeWidget tasks;
    tasks.setObjectName("lstTasks");
    tasks.setColumnCount(3);
    auto* row = new QTreeWidgetItem(&tasks, QStringList{"Call Anna", "High", "Friday"});
    tasks.setCurrentItem(row);
    QMimeData rowData;
    // A row from the list named lstTasks goes under a heading. Its first column is joined on
    // directly, and each later column is followed by a comma and two blanks.
    w.txtClip_OLEDragDrop(&rowData, &tasks);
    EXPECT_EQ(shown(), "y\r\ndropped\r\nfrom Task List : \r\nCall AnnaHigh,  Friday,  ");
    // The heading follows the source widget's object name, so the same row under lstDiary gets a
    // different heading.
    tasks.setObjectName("lstDiary");
    type("");
    w.txtClip_OLEDragDrop(&rowData, &tasks);
    EXPECT_EQ(shown(), "\r\nfrom Appointments List : \r\nCall AnnaHigh,  Friday,  ");
}

TEST_F(ClipboardWindowTest, ADropFromAnotherProgramIsAddedOnceAtTheEnd)
{
    frmClipboard& w = open();
    type("start");
    QMimeData data;
    data.setText("from outside");
    // A QTextEdit receives drops through its viewport. The text is added once, after a line break,
    // and not where the pointer is.
    QWidget* target = w.txtClip->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    EXPECT_EQ(shown(), "start\r\nfrom outside");
}

TEST_F(ClipboardWindowTest, StatesColourThePageAndAreWrittenBackFree)
{
    // Tab A is APPEND, tab B is LOCKED, and tab C has a state the window does not know.
    writeFile(path("scratch.ini"), "[TabDefinitions]\r\nA," + path("a.tmp") + ",APPEND\r\nB," +
                                       path("b.tmp") + ",LOCKED\r\nC," + path("c.tmp") +
                                       ",ODD\r\n");
    frmClipboard& w = open();
    // An APPEND page is white, while LOCKED and unknown pages take the button colour. A LOCKED
    // page can still be typed in.
    EXPECT_EQ(background(), QColor(Qt::white));
    pick(2);
    EXPECT_EQ(background(), w.palette().color(QPalette::Button));
    EXPECT_FALSE(w.txtClip->isReadOnly());
    pick(3);
    EXPECT_EQ(background(), w.palette().color(QPalette::Button));
    ASSERT_TRUE(closeIt());
    // Every state is written back to the file as FREE.
    EXPECT_NE(readFile(path("scratch.ini")).find("B," + path("b.tmp") + ",FREE,\r\n"),
              std::string::npos);
}

TEST_F(ClipboardWindowTest, APageThatCannotBeSavedIsReportedAndKeptInTheWindow)
{
    // A folder in place of page 2's file makes saving that page fail.
    std::filesystem::create_directory(path("~scratchpad002.tmp"));
    frmClipboard& w = open();
    pick(2);
    EXPECT_EQ(shown(), "");
    type("keep me");
    // Because page 2 cannot be saved, the switch to tab 1 is undone: the bar goes back to tab 2
    // and the typed text stays.
    pick(1);
    EXPECT_EQ(w.tabClip->currentIndex(), 1);
    EXPECT_EQ(w.gintCurrentClipboardTab, 2);
    EXPECT_EQ(shown(), "keep me");
    // The failure is reported once, naming the file.
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "The scrap paper could not be saved to the file '" +
                                             path("~scratchpad002.tmp") + "'.");
    // Removing the tab and closing the window are refused too while the page cannot be saved.
    w.popupTabsRemove_Click();
    EXPECT_EQ(w.tabClip->count(), 3);
    EXPECT_FALSE(closeIt());
    EXPECT_EQ(shown(), "keep me");

    // Nothing typed is lost by leaving an empty page that cannot be written.
    type("");
    pick(1);
    EXPECT_EQ(w.gintCurrentClipboardTab, 1);
}

TEST_F(ClipboardWindowTest, WithoutTabsThePageIsEmptyAndReadOnlyUntilOneIsInserted)
{
    // This scratch.ini has the section but no tab lines.
    writeFile(path("scratch.ini"), "[TabDefinitions]\r\n");
    frmClipboard& w = open();
    EXPECT_TRUE(w.txtClip->isReadOnly());
    EXPECT_EQ(shown(), "");
    // With no tabs, removing and renaming do nothing and ask nothing.
    w.popupTabsRemove_Click();
    w.mnuTabsRename_Click();
    EXPECT_TRUE(prompt->records().empty());

    prompt->addAnswer("Fresh");
    w.popupTabsAdd_Click();
    EXPECT_FALSE(w.txtClip->isReadOnly());
    EXPECT_EQ(w.gintCurrentClipboardTab, 1);
    type("new text");
    // Removing the only tab saves its page first. After that there is no current tab, shown as 0,
    // and the page is read-only again.
    w.popupTabsRemove_Click();
    EXPECT_EQ(readFile(path("~tab 1.tmp")), "new text");
    EXPECT_TRUE(w.txtClip->isReadOnly());
    EXPECT_EQ(w.gintCurrentClipboardTab, 0);
}

TEST_F(ClipboardWindowTest, EndingTheProgramSavesTheOpenPageOrRescuesIt)
{
    // The rescue file is pointed into the test's folder. The check after unsetting shows that
    // rescueFilePath follows this variable.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(path("xdg")));
    std::filesystem::create_directory(path("~scratchpad002.tmp"));
    open();
    type("typed since opening");
    // Ending the program saves the open page and scratch.ini but, unlike closing, writes no window
    // width.
    endProgram(0);
    EXPECT_EQ(readFile(path("~scratchpad001.tmp")), "typed since opening");
    EXPECT_TRUE(fileExists(path("scratch.ini")));
    EXPECT_EQ(ReadINI(glbIniFile, "frmClipboard", "Width"), "");

    pick(2);
    type("cannot go to its file");
    // Page 2's file is a folder, so the text goes to the rescue file together with the path it
    // belonged to.
    endProgram(0);
    const std::string rescued = readFile(rescueFilePath());
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(rescueFilePath().rfind(path("xdg"), 0), std::string::npos);
    EXPECT_NE(rescued.find(path("~scratchpad002.tmp")), std::string::npos);
    EXPECT_NE(rescued.find("cannot go to its file"), std::string::npos);
    // ender recorded both ends, and the test carries on after each one.
    EXPECT_EQ(ender->codes.size(), 2u);

    // Once closed, the window has nothing left for the program's end.
    type("");
    ASSERT_TRUE(closeIt());
    std::filesystem::remove(path("scratch.ini"));
    endProgram(0);
    // With the window closed, ending the program writes no scratch.ini.
    EXPECT_FALSE(fileExists(path("scratch.ini")));
}

TEST_F(ClipboardWindowTest, MaximisingEndsKeepOnTop)
{
    frmClipboard& w = open();
    w.show();
    SetAlwaysOnTop(&w, true);
    ASSERT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    w.showMaximized();
    // The flag is dropped some time after the maximise, so the test waits for it.
    waitFor([&] { return !(w.windowFlags() & Qt::WindowStaysOnTopHint); }, 2000);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(ClipboardWindowTest, ShowingAgainBringsTheSameWindowForward)
{
    // showScrapPaper makes the window once and gives back the same window while it is open.
    frmClipboard* first = showScrapPaper();
    EXPECT_EQ(showScrapPaper(), first);
    EXPECT_TRUE(first->isVisible());
    QPointer<frmClipboard> gone(first);
    first->close();
    // Closing the window leads to a deferred delete. Sending the posted deferred deletes carries
    // it out, so QPointer sees the window gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
}

// Almanor's and Tidewire's windows on one program folder. Each program holds
// its own tab list in memory; here the two windows take turns with the
// module's lists, as the two programs each have theirs.
class TwoProgramsTest : public TestEnv {
protected:
    // Holds one program's window and its copy of the module's tab count and lists, kept here while
    // the other program is active.
    struct Program {
        std::string name;
        std::unique_ptr<frmClipboard> window;
        std::int16_t total = 0;
        std::vector<std::string> names, files, states;
    };

    void SetUp() override
    {
        TestEnv::SetUp();
        startFiles();
    }
    void TearDown() override
    {
        almanor.window.reset();
        tidewire.window.reset();
        TestEnv::TearDown();
    }
    void startFiles()
    {
        writeFile(path("scratch.ini"), "[TabDefinitions]\r\nScratch Pad 1," + path("p1.tmp") +
                                           "\r\nScratch Pad 2," + path("p2.tmp") + "\r\n");
        writeFile(path("p1.tmp"), "old note");
        writeFile(path("p2.tmp"), "second page");
        // Tab files left by earlier rounds are removed, so a new tab starts on an empty page.
        for (const char* name : {"~tab 3.tmp", "~tab 4.tmp"}) std::filesystem::remove(path(name));
    }

    // Stores the globals into the active program, then loads p's lists and program name. Every
    // helper below calls this, so each window only ever works on its own lists.
    void switchTo(Program& p)
    {
        if (active == &p) return;
        if (active) {
            active->total = glbTotalClipboardTabs;
            active->names = glbClipboardTabNames;
            active->files = glbClipboardTabFiles;
            active->states = glbClipboardTabStates;
        }
        glbTotalClipboardTabs = p.total;
        glbClipboardTabNames = p.names;
        glbClipboardTabFiles = p.files;
        glbClipboardTabStates = p.states;
        setProgramName(p.name);
        active = &p;
    }
    frmClipboard& in(Program& p)
    {
        switchTo(p);
        return *p.window;
    }
    frmClipboard& open(Program& p)
    {
        switchTo(p);
        // The window is made after the switch, so it starts with p's lists and name.
        p.window = std::make_unique<frmClipboard>();
        return *p.window;
    }
    void closeIt(Program& p)
    {
        ASSERT_TRUE(in(p).close());
        p.window.reset();
    }
    void type(Program& p, const std::string& text)
    {
        in(p).txtClip->setPlainText(QString::fromStdString(text));
    }
    void pick(Program& p, int tab) { in(p).tabClip->setCurrentIndex(tab - 1); }
    std::string shown(Program& p) { return in(p).pageText(); }
    std::string caption(Program& p, int tab)
    {
        return in(p).tabClip->tabText(tab - 1).toStdString();
    }
    // Each tab's caption and page as a window opened now shows them.
    std::vector<std::pair<std::string, std::string>> pagesOnReopening()
    {
        Program& reader = almanor;
        open(reader);
        std::vector<std::pair<std::string, std::string>> pages;
        for (int tab = 1; tab <= in(reader).tabClip->count(); ++tab) {
            pick(reader, tab);
            pages.emplace_back(caption(reader, tab), shown(reader));
        }
        closeIt(reader);
        return pages;
    }

    Program almanor{"almanor", nullptr, 0, {}, {}, {}};
    Program tidewire{"tidewire", nullptr, 0, {}, {}, {}};
    Program* active = nullptr;
};

TEST_F(TwoProgramsTest, ANoteSavedInOneStaysWhenTheOtherClosesUntouched)
{
    struct Round {
        Program* typing;
        Program* idle;
        bool savedByClosing;
        bool firstUse;  // the idle window shows the welcome on a page no file holds
    };
    // The typing window saves by closing, then by switching tabs, then by closing on first use. On
    // first use the idle window shows a welcome page that no file holds.
    for (const Round& r :
         {Round{&almanor, &tidewire, true, false}, Round{&tidewire, &almanor, false, false},
          Round{&almanor, &tidewire, true, true}}) {
        SCOPED_TRACE(r.typing->name + (r.firstUse ? " on first use" : ""));
        startFiles();
        if (r.firstUse) {
            std::filesystem::remove(path("scratch.ini"));
            std::filesystem::remove(path("~scratchpad001.tmp"));
        }
        const std::string page = path(r.firstUse ? "~scratchpad001.tmp" : "p1.tmp");
        open(*r.idle);
        open(*r.typing);
        type(*r.typing, "new note");
        if (r.savedByClosing)
            closeIt(*r.typing);
        else
            pick(*r.typing, 2);
        EXPECT_EQ(readFile(page), "new note");
        // The idle window closes without having typed anything. The page must keep the other
        // window's note and not get back the idle window's older text or its welcome.
        closeIt(*r.idle);
        EXPECT_EQ(readFile(page), "new note");
        if (r.typing->window) closeIt(*r.typing);
        EXPECT_EQ(readFile(page), "new note");
        EXPECT_EQ(pagesOnReopening().size(), r.firstUse ? 3u : 2u) << "no tab for the welcome";
    }
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(TwoProgramsTest, EachWindowsTabChangesStayWhenTheOtherCloses)
{
    open(tidewire);
    open(almanor);
    prompt->addAnswer("Plans");
    in(almanor).popupTabsAdd_Click();
    pick(almanor, 3);
    type(almanor, "plan text");
    // Tidewire adds a tab of its own before Almanor's list reaches the file.
    prompt->addAnswer("Ideas");
    in(tidewire).popupTabsAdd_Click();
    pick(tidewire, 3);
    type(tidewire, "idea text");
    // Almanor closes first with Plans as tab 3, while Tidewire's tab 3 is Ideas; both tabs must
    // survive.
    closeIt(almanor);

    prompt->addAnswer("Renamed here");
    pick(tidewire, 2);
    in(tidewire).mnuTabsRename_Click();
    closeIt(tidewire);
    EXPECT_EQ(pagesOnReopening(),
              (std::vector<std::pair<std::string, std::string>>{{"Scratch Pad 1", "old note"},
                                                                {"Renamed here", "second page"},
                                                                {"Plans", "plan text"},
                                                                {"Ideas", "idea text"}}));

    // A tab removed in one window is gone once both closed; the one the
    // other window added meanwhile stays.
    open(almanor);
    open(tidewire);
    pick(almanor, 2);
    in(almanor).popupTabsRemove_Click();
    closeIt(almanor);
    prompt->addAnswer("Later");
    in(tidewire).popupTabsAdd_Click();
    closeIt(tidewire);
    const auto pages = pagesOnReopening();
    ASSERT_EQ(pages.size(), 4u);
    // Tab 2 was removed, so Plans moves up to 2, and Later comes after Ideas.
    EXPECT_EQ(pages[1].first, "Plans");
    EXPECT_EQ(pages[3].first, "Later");
}

TEST_F(TwoProgramsTest, APageTypedInBothKeepsBothTexts)
{
    // These are three ways the second window can leave a page after the first window has saved it.
    enum class Leaving { BySwitching, ByClosing, AtProgramEnd };
    for (Leaving leaving : {Leaving::BySwitching, Leaving::ByClosing, Leaving::AtProgramEnd}) {
        SCOPED_TRACE(static_cast<int>(leaving));
        startFiles();
        open(almanor);
        open(tidewire);
        type(almanor, "from Almanor");
        type(tidewire, "from Tidewire");
        // Almanor saves p1.tmp first. Tidewire's text then meets a page saved in the meantime and
        // goes to a new tab named as its copy, instead of overwriting it.
        closeIt(almanor);
        if (leaving == Leaving::BySwitching) {
            pick(tidewire, 2);
            EXPECT_EQ(shown(tidewire), "second page");
            // The copy shows up at once in the open window, as tab 3.
            ASSERT_EQ(in(tidewire).tabClip->count(), 3);
            pick(tidewire, 3);
            EXPECT_EQ(shown(tidewire), "from Tidewire");
        } else if (leaving == Leaving::AtProgramEnd) {
            switchTo(tidewire);
            endProgram(0);
            // The window goes on with its text on the new tab: kept once.
            EXPECT_EQ(in(tidewire).gintCurrentClipboardTab, 3);
            // A second end must not keep a second copy.
            endProgram(0);
        }
        closeIt(tidewire);
        EXPECT_EQ(readFile(path("p1.tmp")), "from Almanor");
        EXPECT_EQ(pagesOnReopening(), (std::vector<std::pair<std::string, std::string>>{
                                          {"Scratch Pad 1", "from Almanor"},
                                          {"Scratch Pad 2", "second page"},
                                          {"Scratch Pad 1 (Tidewire's copy)", "from Tidewire"}}));
    }
    // The log is read as Tidewire, the program whose save met the page Almanor had saved.
    switchTo(tidewire);
    EXPECT_NE(readFile(programLogPath()).find("was saved by another program meanwhile"),
              std::string::npos);
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(TwoProgramsTest, ActivatingAWindowShowsThePageTheOtherSaved)
{
    open(tidewire).show();
    open(almanor);
    type(almanor, "saved in Almanor");
    pick(almanor, 2);
    // Activating the window reloads its current page from the file, so Tidewire shows what Almanor
    // saved by switching tabs.
    in(tidewire).activateWindow();
    ASSERT_TRUE(waitFor([&] { return tidewire.window->isActiveWindow(); }, 2000));
    EXPECT_EQ(shown(tidewire), "saved in Almanor");
    type(tidewire, "saved in Almanor, then more");
    closeIt(tidewire);
    closeIt(almanor);
    EXPECT_EQ(pagesOnReopening().size(), 2u) << "one text, no copy";
    // Tidewire's added text goes over the same page, because it began from the saved text.
    EXPECT_EQ(readFile(path("p1.tmp")), "saved in Almanor, then more");
}

}  // namespace
}  // namespace daybrook::test

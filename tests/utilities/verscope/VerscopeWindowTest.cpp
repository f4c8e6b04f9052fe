// Verscope's window in this process on a temporary program folder: the
// settings it shows, the rows of the programs there and not there, sorting,
// starting a program, saving the report, closing and resizing.

#include <sys/stat.h>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "common/RecordingProgramStarter.h"
#include "common/TestEnv.h"
#include "foundation/ProgramStarter.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"
#include "utilities/verscope/frmDaybrookInfo.h"

namespace daybrook::test {
namespace {

using Texts = std::vector<std::string>;

// The order of the program rows as loaded, before any sort. All ten rows appear whether or not the
// program file exists.
const Texts ProgramOrder = {"almanor",  "tidewire", "dialcraft", "gatherly", "traceword",
                            "spandial", "verscope", "talliant",  "rawmill",  "mountel"};

// The version every program of this build carries.
const std::string BuildVersion = std::to_string(DAYBROOK_VERSION_MAJOR) + "." +
                                 std::to_string(DAYBROOK_VERSION_MINOR) + ".0." +
                                 std::to_string(DAYBROOK_VERSION_BUILD);

// Sends one synthetic left-button event straight to the target. A release carries no held buttons,
// a press or double click carries the left one.
void mouse(QWidget* target, QEvent::Type type, const QPoint& at)
{
    QMouseEvent e(type, at, target->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

// A press and release, and a double click after them when asked, as the
// user makes them.
void click(QWidget* target, const QPoint& at, bool twice = false)
{
    mouse(target, QEvent::MouseButtonPress, at);
    mouse(target, QEvent::MouseButtonRelease, at);
    if (!twice) return;
    mouse(target, QEvent::MouseButtonDblClick, at);
    mouse(target, QEvent::MouseButtonRelease, at);
}

// The cells of a row; a cell the row does not carry reads "<none>".
Texts cells(const QTreeWidgetItem* row)
{
    Texts out;
    for (int c = 0; c < row->treeWidget()->columnCount(); ++c)
        out.push_back(row->data(c, Qt::DisplayRole).isValid() ? fromTyped(row->text(c)) : "<none>");
    return out;
}

// Reads column c of every top-level row in display order. An unset cell reads as empty text here.
Texts column(const QTreeWidget* list, int c)
{
    Texts out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out.push_back(fromTyped(list->topLevelItem(i)->text(c)));
    return out;
}

class VerscopeWindow : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        setProgramName("verscope");
        // A recording starter replaces the real one, so double clicks are recorded instead of
        // launching anything.
        starter = std::make_shared<RecordingProgramStarter>();
        setProgramStarter(starter);
    }
    void TearDown() override
    {
        window.reset();
        // The default starter comes back only after the window is destroyed.
        setProgramStarter(nullptr);
        TestEnv::TearDown();
    }

    frmDaybrookInfo& load()
    {
        window = std::make_unique<frmDaybrookInfo>();
        window->Form_Load();
        return *window;
    }

    // A stand-in program file of a given length, last changed at a given
    // local time.
    void fixture(const std::string& name, qint64 size, const QDateTime& changed)
    {
        // The file is created empty and then extended to size bytes. Its modification time is set
        // last so the resize does not overwrite it.
        QFile file(QString::fromStdString(path(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));
        ASSERT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
    }

    QTreeWidgetItem* row(const std::string& program) const
    {
        // Matches the exact name in column 0 after converting it to display text. Returns null
        // when no row has that name.
        const auto found = window->lvPrograms->findItems(toDisplay(program), Qt::MatchExactly, 0);
        return found.isEmpty() ? nullptr : found.front();
    }

    void clickHeader(int section)
    {
        QHeaderView* header = window->lvPrograms->header();
        // Clicks five pixels into the section, halfway down the header, which the header takes as
        // a sort click on that column.
        click(header->viewport(),
              QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    }

    void doubleClick(const std::string& program)
    {
        QTreeWidgetItem* item = row(program);
        ASSERT_TRUE(item) << program;
        QTreeWidget* list = window->lvPrograms;
        // The row is scrolled into view first so its visual rectangle lies inside the viewport.
        list->scrollToItem(item);
        click(list->viewport(), list->visualItemRect(item).center(), true);
    }

    std::shared_ptr<RecordingProgramStarter> starter;
    std::unique_ptr<frmDaybrookInfo> window;
};

TEST_F(VerscopeWindow, ListsTheSettingsAndEveryProgramWithShortRowsForThoseNotThere)
{
    // Links to the built binaries give two rows with real files that carry BuildVersion.
    linkProgram(DAYBROOK_BIN_DIR "/almanor", path("almanor"));
    linkProgram(DAYBROOK_BIN_DIR "/verscope", path("verscope"));
    // Names of sections and keys match without regard to case.
    writeFile(path("Daybrook.ini"),
              "[Diary]\r\nDataPath=/home/jsmith/diary/\r\n[Network]\r\ndatapath=//server/share/"
              "jsmith/\r\nSecurity=3\r\n");
    frmDaybrookInfo& w = load();

    EXPECT_EQ(fromTyped(w.windowTitle()), "Daybrook Client Info");
    EXPECT_EQ(fromTyped(w.lblHeading[1]->text()),
              "   Current Configuration Settings from " + folder() + "/daybrook.ini");
    // Four settings rows, each with a third column that is never set.
    ASSERT_EQ(w.lvIni->topLevelItemCount(), 4);
    const std::vector<Texts> settings = {
        {"Program Path", folder(), "<none>"},
        {"Local Data Path for Files", "/home/jsmith/diary/", "<none>"},
        {"Network Path for Data Files", "//server/share/jsmith/", "<none>"},
        {"Security Level [what gets saved to server] (1=low -> 4=all)", "3", "<none>"}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cells(w.lvIni->topLevelItem(i)), settings[i]);

    // Rows follow ProgramOrder whichever programs exist.
    EXPECT_EQ(column(w.lvPrograms, 0), ProgramOrder);
    for (const char* name : {"almanor", "verscope"}) {
        const Texts full = cells(row(name));
        ASSERT_EQ(full.size(), 6u);
        EXPECT_EQ(full[1], BuildVersion) << name;
        const QFileInfo info(QString::fromStdString(path(name)));
        // Date and size are checked through the same formatting helpers and patterns, applied to
        // the file's actual time and length.
        EXPECT_EQ(full[3], FormatDate(info.lastModified(), "yyyy-mm-dd ddd hh:mm:ss"));
        EXPECT_EQ(full[4], Format(static_cast<double>(info.size()), "0##,###"));
        EXPECT_EQ(full[5], path(name));
    }
    EXPECT_EQ(cells(row("almanor"))[2], "Main Almanor");
    EXPECT_EQ(fromTyped(row("verscope")->toolTip(0)), "This program - shows version info");
    // An absent program still shows its name, an empty version and its description; date, size and
    // path are never set.
    EXPECT_EQ(cells(row("mountel")), (Texts{"mountel", "", "Utility to find and map server path",
                                            "<none>", "<none>", "<none>"}));
    int shortRows = 0;
    for (const std::string& name : ProgramOrder) shortRows += cells(row(name))[5] == "<none>";
    // Only the two linked programs have a full path, so the other eight rows are short.
    EXPECT_EQ(shortRows, 8);
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(VerscopeWindow, WithoutASettingsFileTheSettingsAreEmpty)
{
    frmDaybrookInfo& w = load();
    ASSERT_EQ(w.lvIni->topLevelItemCount(), 4);
    // Without a settings file the program path is still shown; the other three values are empty.
    EXPECT_EQ(column(w.lvIni, 1), (Texts{folder(), "", "", ""}));
    EXPECT_EQ(w.lvPrograms->topLevelItemCount(), 10);
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(VerscopeWindow, EveryColumnClickTurnsTheSortDirection)
{
    // Three files with distinct sizes and times give the sorts something to order.
    fixture("tidewire", 10, QDateTime(QDate(2001, 5, 3), QTime(9, 5, 7)));
    fixture("rawmill", 20, QDateTime(QDate(2003, 1, 1), QTime(12, 0, 0)));
    fixture("gatherly", 30, QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)));
    frmDaybrookInfo& w = load();

    // Size: the first click sorts descending, the next ascending; rows
    // without the cell sort as empty texts.
    clickHeader(4);
    // Sizes are formatted as text, so 30 shows as "000,030" and sorts above "000,020". The seven
    // empty cells follow in load order.
    EXPECT_EQ(column(w.lvPrograms, 0),
              (Texts{"gatherly", "rawmill", "tidewire", "almanor", "dialcraft", "traceword",
                     "spandial", "verscope", "talliant", "mountel"}));
    // Ascending puts the empty texts first.
    clickHeader(4);
    EXPECT_EQ(column(w.lvPrograms, 0),
              (Texts{"almanor", "dialcraft", "traceword", "spandial", "verscope", "talliant",
                     "mountel", "tidewire", "rawmill", "gatherly"}));
    // Another column sorts descending again, since the last click was ascending.
    clickHeader(3);
    // Descending by date puts the newest fixture first and the oldest third.
    const Texts byDate = column(w.lvPrograms, 0);
    EXPECT_EQ(Texts(byDate.begin(), byDate.begin() + 3),
              (Texts{"rawmill", "tidewire", "gatherly"}));
    // The previous click sorted descending, so this one sorts ascending, which is alphabetical on
    // names.
    clickHeader(0);
    EXPECT_EQ(column(w.lvPrograms, 0),
              (Texts{"almanor", "dialcraft", "gatherly", "mountel", "rawmill", "spandial",
                     "talliant", "tidewire", "traceword", "verscope"}));
}

TEST_F(VerscopeWindow, VersionClicksSortDescendingThenAscending)
{
    linkProgram(DAYBROOK_BIN_DIR "/almanor", path("almanor"));
    linkProgram(DAYBROOK_BIN_DIR "/verscope", path("verscope"));
    fixture("rawmill", 20, QDateTime(QDate(2003, 1, 1), QTime(12, 0, 0)));
    frmDaybrookInfo& w = load();
    clickHeader(1);
    // Descending puts the two rows with BuildVersion before the eight empty ones.
    EXPECT_EQ(column(w.lvPrograms, 1),
              (Texts{BuildVersion, BuildVersion, "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(column(w.lvPrograms, 0)[0], "almanor");  // equal texts keep their order
    clickHeader(1);
    EXPECT_EQ(column(w.lvPrograms, 1),
              (Texts{"", "", "", "", "", "", "", "", BuildVersion, BuildVersion}));
    clickHeader(3);
    EXPECT_EQ(column(w.lvPrograms, 3)[2], "2003-01-01 Wed 12:00:00");
}

TEST_F(VerscopeWindow, DoubleClickStartsTheRowsProgramOrNamesTheOneThatCannotStart)
{
    linkProgram(DAYBROOK_BIN_DIR "/almanor", path("almanor"));
    load();

    // The start goes to the starter with the row's full path and no arguments.
    doubleClick("almanor");
    ASSERT_EQ(starter->starts.size(), 1u);
    EXPECT_EQ(starter->starts[0].program, path("almanor"));
    EXPECT_TRUE(starter->starts[0].arguments.empty());
    EXPECT_TRUE(prompt->records().empty());

    const std::string notThere = "It may not exist in the directory " + folder() + "\r\n";
    // An absent program raises one message box and is never passed to the starter.
    doubleClick("tidewire");
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title, "Problem Launching Program");
    EXPECT_EQ(prompt->records()[0].text, "Cant launch the file tidewire\r\n" + notThere);
    EXPECT_EQ(prompt->records()[0].buttons, PromptButtons::OK);

    // A start the system refuses: the launcher's own box, then the window's.
    prompt->clearRecords();
    // The starter now refuses. Its own box is recorded before the window's message.
    starter->succeed = false;
    doubleClick("almanor");
    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[1].text, "Cant launch the file almanor\r\n" + notThere);
    // Both double clicks on almanor reached the starter; the one on tidewire did not.
    EXPECT_EQ(starter->starts.size(), 2u);
}

TEST_F(VerscopeWindow, SaveReportOffersTheDaysFileAndWritesTheListAsShown)
{
    // The fixed clock supplies the day part of the offered report name.
    setNow(QDateTime(QDate(2002, 3, 5), QTime(14, 7, 9)));
    fixture("tidewire", 1234567, QDateTime(QDate(2001, 5, 3), QTime(9, 5, 7)));
    fixture("rawmill", 5, QDateTime(QDate(2003, 1, 1), QTime(12, 0, 0)));
    frmDaybrookInfo& w = load();
    // A report already there under that name is replaced, not appended to.
    writeFile(path("rep-versions-20020305.csv"), "an older report, replaced\r\n");

    // With no answer queued, the input box takes the offered name, which its record shows as the
    // answer.
    w.cmdSave->click();
    const std::string report = path("rep-versions-20020305.csv");
    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[0].kind, "inputbox");
    EXPECT_EQ(prompt->records()[0].title, "Saving Details of Daybrook Versions");
    EXPECT_EQ(prompt->records()[0].text, "Enter filename to save report");
    EXPECT_EQ(prompt->records()[0].answer, report);
    EXPECT_EQ(prompt->records()[1].title, "Report Saved");
    EXPECT_EQ(prompt->records()[1].text, "Report has been saved to \r\n" + report);

    // Each line ends with a comma after its last cell. Size keeps its grouping comma unquoted, so
    // 1234567 becomes "1,234,567" and 5 becomes "000,005".
    const std::string tidewire =
        "tidewire,,Toolbar for Network Client,2001-05-03 Thu 09:05:07,"
        "1,234,567," +
        path("tidewire") + ",\r\n";
    const std::string rawmill =
        "rawmill,,Utility to log PC Usage,2003-01-01 Wed 12:00:00,"
        "000,005," +
        path("rawmill") + ",\r\n";
    // Short rows write only the name, an empty version and the description.
    EXPECT_EQ(readFile(report),
              "Report on Corvane Softwares Daybrook program versions, created 05-Mar-2002 "
              "14:07:09\r\n"
              "Program,Version,Description,Date,Size,Full Path and Filename,\r\n"
              "almanor,,Main Almanor,\r\n" +
                  tidewire +
                  "dialcraft,,Config Program for Network Client,\r\n"
                  "gatherly,,View others appointments and book meetings,\r\n"
                  "traceword,,Tool to get file usage,\r\n"
                  "spandial,,Tool to perform Date Calculations,\r\n"
                  "verscope,,This program - shows version info,\r\n"
                  "talliant,,Tool to produce Timesheets,\r\n" +
                  rawmill + "mountel,,Utility to find and map server path,\r\n");

    // Sorted, the report follows the list as it shows.
    clickHeader(4);
    // After one click on size, sorted descending, the larger tidewire row comes before rawmill.
    w.cmdSave->click();
    const std::string sorted = readFile(report);
    // 11 is the length of "Filename,\r\n", so the substring starts at the first program row.
    EXPECT_EQ(sorted.substr(sorted.find("Filename,\r\n") + 11, tidewire.size() + rawmill.size()),
              tidewire + rawmill);
}

TEST_F(VerscopeWindow, CancelOrAFileThatCannotBeWrittenSaysNothingWasSaved)
{
    load();
    const std::string unwritable = path("no-such-folder/report.csv");
    const struct {
        std::string answer;
        std::size_t boxes;
    } cases[] = {{"<cancel>", 1}, {"", 1}, {unwritable, 1}};
    for (const auto& c : cases) {
        prompt->clearRecords();
        prompt->addAnswer(c.answer);
        window->cmdSave->click();
        EXPECT_EQ(prompt->records().size(), c.boxes) << c.answer;
    }
    // Neither the day's default report nor the unwritable path is created.
    EXPECT_FALSE(fileExists(path("rep-versions-20000101.csv")));
    EXPECT_FALSE(fileExists(unwritable));
}

TEST_F(VerscopeWindow, ControlsStandAtTheirPlacesAndTheListsFollowTheWindowsSize)
{
    frmDaybrookInfo& w = load();
    EXPECT_TRUE(frameCentred(w));
    const struct {
        QWidget* control;
        QRect twips;
        bool sizeKept;  // false: Resize sets its width (and height)
    } places[] = {
        {w.lblCallingProgram, twipsRect(120, 120, 5175, 495), true},
        {w.cmdSave, twipsRect(5400, 120, 1095, 375), true},
        {w.cmdOK, twipsRect(7800, 120, 975, 375), true},
        {w.lblHeading[1], twipsRect(120, 1080, 8655, 255), false},
        {w.lvIni, twipsRect(120, 1320, 8655, 1455), false},
        {w.lblHeading[0], twipsRect(120, 3000, 8655, 255), false},
        {w.lvPrograms, twipsRect(120, 3240, 8655, 3135), false},
    };
    for (const auto& p : places) {
        EXPECT_EQ(p.control->pos(), p.twips.topLeft()) << p.control->objectName().toStdString();
        if (p.sizeKept) {
            EXPECT_EQ(p.control->size(), p.twips.size());
        }
    }
    EXPECT_EQ(fromTyped(w.lblCallingProgram->text()), "Corvane Softwares Daybrook");
    EXPECT_EQ(fromTyped(w.lblHeading[0]->text()), "   Program File Details");
    EXPECT_TRUE(w.cmdOK->isDefault());
    EXPECT_EQ(fromTyped(w.lvPrograms->headerItem()->text(5)), "Full Path and Filename");

    w.resize(900, 700);
    QApplication::processEvents();
    // The widened controls span from their 120-twip left edge to 50 twips short of the right edge.
    const int width = 900 - twipsToPixels(120) - twipsToPixels(50);
    for (QWidget* c :
         {static_cast<QWidget*>(w.lvPrograms), static_cast<QWidget*>(w.lvIni),
          static_cast<QWidget*>(w.lblHeading[0]), static_cast<QWidget*>(w.lblHeading[1])})
        EXPECT_EQ(c->width(), width) << c->objectName().toStdString();
    // The program list grows to the window height less its 3240-twip top and a 50-twip margin.
    EXPECT_EQ(w.lvPrograms->height(), 700 - twipsToPixels(3240) - twipsToPixels(50));
    // The settings list keeps its designed height.
    EXPECT_EQ(w.lvIni->height(), twipsToPixels(1455));

    // Too low for the program list: it keeps the height it had.
    w.resize(900, 150);
    QApplication::processEvents();
    // At 150 pixels the list would go negative, so the earlier height stays.
    EXPECT_EQ(w.lvPrograms->height(), 700 - twipsToPixels(3240) - twipsToPixels(50));
}

TEST_F(VerscopeWindow, CloseAndEnterEndTheProgramButEscapeDoesNot)
{
    frmDaybrookInfo& w = load();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape is not bound to closing, so nothing ends.
    QApplication::sendEvent(&w, &escape);
    EXPECT_TRUE(ender->codes.empty());
    EXPECT_TRUE(w.isVisible());

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return triggers the default button, which ends the program with code 0 and hides the window.
    QApplication::sendEvent(&w, &enter);
    EXPECT_EQ(ender->codes, std::vector<int>{0});
    EXPECT_FALSE(w.isVisible());

    // Shown again so the OK button can be clicked a second time.
    w.show();
    w.cmdOK->click();
    EXPECT_EQ(ender->codes, (std::vector<int>{0, 0}));
}

}  // namespace
}  // namespace daybrook::test

/*
 * Tests the colour-settings dialog against the settings file. At construction the dialog reads
 * each kind's text and background colour from the [colour] section into its sample labels, and
 * logs a line for each kind it cannot fully read. OK and Apply write every key back, while Cancel
 * writes nothing. The fixture clicks samples with a chosen mouse button, takes the message part of
 * each program log line, and lists one settings section as ordered key and value pairs. Colour
 * choices come from answers queued on the scripted prompt, whose records show the colour each
 * picker opened on.
 */
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "almanor/views/frmColour.h"
#include "almanor/views/modDiary.h"
#include "common/TestEnv.h"
#include "common/ViewsHostWindow.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Ini.h"

namespace daybrook::test {
namespace {

class ColourDialogTest : public TestEnv {
protected:
    // Sends a press and then a release with the same button, so the sample sees one whole click.
    // The release reports no held buttons because nothing stays pressed after it.
    static void click(ColourSample* s, Qt::MouseButton button)
    {
        const QPointF at(3, 3);
        QMouseEvent press(QEvent::MouseButtonPress, at, s->mapToGlobal(at), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(s, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, s->mapToGlobal(at), button,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(s, &release);
    }
    // The text after the fifth comma of each log line.
    static std::vector<std::string> logTexts()
    {
        std::vector<std::string> texts;
        std::istringstream in(readFile(programLogPath()));
        for (std::string line; std::getline(in, line);) {
            std::size_t at = 0;
            // Each search starts one past the previous comma, so after five passes `at` points at
            // the first character of the sixth field. For "a,b,c,d,e,Hello\r" that is the H.
            for (int i = 0; i < 5; ++i) at = line.find(',', at) + 1;
            // Dropping one trailing character turns "Hello\r" into "Hello". This relies on the
            // log's CRLF endings leaving a CR after getline.
            texts.push_back(line.substr(at, line.size() - at - 1));  // less the CR
        }
        return texts;
    }
    // The keys and values of one section, in file order.
    std::vector<std::pair<std::string, std::string>> section(const std::string& name)
    {
        std::vector<std::pair<std::string, std::string>> items;
        std::istringstream in(readFile(glbIniFile));
        bool inside = false;
        for (std::string line; std::getline(in, line);) {
            // The CR is stripped first, so CRLF files compare as plain text and "[colour]\r" still
            // matches the header test below.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line[0] == '[') {
                // Any header switches `inside` to whether it is the wanted one, so keys from a
                // later section are never gathered. The name match is case-sensitive.
                inside = line == "[" + name + "]";
                continue;
            }
            // Lines without '=' are skipped. The value is everything after the first '=', so a
            // value that holds '=' is kept whole.
            const auto eq = line.find('=');
            if (inside && eq != std::string::npos)
                items.emplace_back(line.substr(0, eq), line.substr(eq + 1));
        }
        return items;
    }
};

TEST_F(ColourDialogTest, FactoryFileLoadsLogsMissingKeywordKeysAndOkWritesEveryKey)
{
    // The calendar section takes 28 bytes. Comparing the first 31 bytes before and after OK shows
    // that writing colours leaves everything ahead of the colour section alone.
    writeFile(glbIniFile, "[calendar]\r\nShowCalendar=1\r\n");
    WriteDefaultColours();
    const std::string calendarBefore = readFile(glbIniFile).substr(0, 31);

    ViewsHostWindow main;
    {
        frmColour dlg(&main);
        EXPECT_EQ(dlg.lblColour[0]->BackColor(), 15791348);  // "&HF0F4F4"
        EXPECT_EQ(dlg.lblColour[2]->BackColor(), 11518402);
        EXPECT_EQ(dlg.lblColour[10]->ForeColor(), 0);
        // Keyword samples keep the colours they were designed with.
        EXPECT_EQ(dlg.lblColour[22]->BackColor(), 0xC6DDDD);
        EXPECT_EQ(dlg.lblColour[22]->ForeColor(), 0x000080);

        // Each of the ten keyword kinds is expected to log twice, followed by one summary line
        // that suggests restoring factory settings.
        std::vector<std::string> expected;
        for (int k = 1; k <= 10; ++k)
            for (int twice = 0; twice < 2; ++twice)
                expected.push_back("Error reading ini values for colour setting :keyword" +
                                   std::to_string(k) + "  using defaults");
        expected.push_back(
            "I couldnt find one of the colour settings in the INI file - you may want to press "
            "the 'use default' button to restore factory settings");
        EXPECT_EQ(logTexts(), expected);

        dlg.OKButton->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_FALSE(main.displayedDates.empty());  // the main window was redisplayed

    // Every key of the dialog, decimal, in the order the kinds are written;
    // the factory file's order is kept and the keyword keys follow it.
    std::map<std::string, std::string> written;
    for (const auto& [key, value] : section("colour")) written[key] = value;
    // There are 7 factory kinds and 10 keyword kinds with two keys each, making 34 lines. Counting
    // the raw section rather than the map also catches a key written twice.
    EXPECT_EQ(section("colour").size(), 34u);
    EXPECT_EQ(written["normal_BackColor"], "15791348");
    EXPECT_EQ(written["today_BackColor"], "15791348");
    EXPECT_EQ(written["heading_BackColor"], "11518402");
    EXPECT_EQ(written["keyword1_ForeColor"], std::to_string(defaultLabelTextColour()));
    EXPECT_EQ(written["keyword10_BackColor"], std::to_string(0xC6DDDD));
    EXPECT_EQ(written["keyword4_ForeColor"], std::to_string(0xC000C0));
    for (const ColourKind& k : ColourKinds) {
        EXPECT_EQ(written.count(std::string(k.title) + "_ForeColor"), 1u) << k.title;
        EXPECT_EQ(written.count(std::string(k.title) + "_BackColor"), 1u) << k.title;
    }
    EXPECT_EQ(readFile(glbIniFile).substr(0, 31), calendarBefore);

    // Now every key reads.
    const std::size_t lines = logTexts().size();
    // This second dialog reads the file OK just wrote. The log length staying the same shows that
    // no key was missing this time.
    frmColour again(nullptr);
    EXPECT_EQ(logTexts().size(), lines);
    EXPECT_EQ(again.lblColour[22]->ForeColor(), 0x000080);
}

TEST_F(ColourDialogTest, UnreadableKeysKeepTheSampleColour)
{
    // The file mixes a hex value, garbage, a negative number, a fraction and an empty value. Every
    // kind not named here has no keys at all.
    writeFile(glbIniFile,
              "[colour]\r\nnormal_ForeColor=&H0000FF\r\nnormal_BackColor=nonsense\r\n"
              "multi_ForeColor=-5\r\nmulti_BackColor=12632319.4\r\nweekend_BackColor=\r\n");
    frmColour dlg(nullptr);
    EXPECT_EQ(dlg.lblColour[0]->ForeColor(), 0x0000FF);
    // The background "nonsense" is refused, so the label keeps the background it already had,
    // while the valid hex text colour from the same kind is still applied.
    EXPECT_EQ(dlg.lblColour[0]->BackColor(), 0xE0E9E9);
    EXPECT_EQ(dlg.lblColour[1]->ForeColor(), 0x0000C0);  // a negative colour is refused
    // The fractional value is cut to its whole part: 12632319.4 becomes 12632319.
    EXPECT_EQ(dlg.lblColour[1]->BackColor(), 12632319);
    EXPECT_EQ(dlg.lblColour[3]->BackColor(), 0xC6DDDD);
    const auto log = logTexts();
    ASSERT_FALSE(log.empty());
    // A kind is logged once by its title, even though only one of its two keys was bad.
    EXPECT_EQ(log[0], "Error reading ini values for colour setting :normal  using defaults");
    EXPECT_EQ(log[1], "Error reading ini values for colour setting :multi  using defaults");
}

TEST_F(ColourDialogTest, UseDefaultsChangesBackgroundsOnlyAndCancelWritesNothing)
{
    // Each kind gets text colour 100 plus its sample index and background 200 plus that index. Any
    // label's value then shows which key it came from.
    std::string ini = "[colour]\r\n";
    for (const ColourKind& k : ColourKinds)
        ini += std::string(k.title) + "_ForeColor=" + std::to_string(100 + k.sample) + "\r\n" +
               k.title + "_BackColor=" + std::to_string(200 + k.sample) + "\r\n";
    writeFile(glbIniFile, ini);

    frmColour dlg(nullptr);
    dlg.cmdRestoreFactory->click();
    // These are sample index and expected background pairs. Sample 21 still has 221, which is 200
    // plus 21, so Use Defaults leaves that background as loaded.
    const std::map<int, int> backs = {{0, 15791348},  {1, 12632319},  {2, 11518402},
                                      {3, 14739945},  {4, 12632256},  {5, 15791348},
                                      {10, 15791348}, {11, 11518402}, {21, 221}};
    for (const auto& [i, back] : backs)
        EXPECT_EQ(dlg.lblColour[std::size_t(i)]->BackColor(), back) << i;
    // Use Defaults leaves every text colour as loaded.
    for (const ColourKind& k : ColourKinds)
        EXPECT_EQ(dlg.lblColour[std::size_t(k.sample)]->ForeColor(), 100 + k.sample);

    dlg.CancelButton->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    // After Cancel the file is byte-for-byte what was written before.
    EXPECT_EQ(readFile(glbIniFile), ini);
}

TEST_F(ColourDialogTest, ClicksPickTextOrBackgroundThroughTheColourDialog)
{
    writeFile(glbIniFile, "");
    frmColour dlg(nullptr);
    const std::int32_t titleBack = dlg.lblColour[2]->BackColor();

    // The queued answer is taken by the next colour prompt. A right click picks the text colour,
    // and gintMouseButton records 2 for right and 1 for left.
    prompt->addAnswer("1193046");  // 0x123456
    click(dlg.lblColour[2], Qt::RightButton);
    EXPECT_EQ(gintMouseButton, 2);
    EXPECT_EQ(dlg.lblColour[2]->ForeColor(), 0x123456);
    EXPECT_EQ(dlg.lblColour[11]->ForeColor(), 0x123456);  // the hour labels follow
    EXPECT_EQ(dlg.lblColour[2]->BackColor(), titleBack);

    prompt->addAnswer("255");
    click(dlg.lblColour[4], Qt::LeftButton);
    EXPECT_EQ(gintMouseButton, 1);
    EXPECT_EQ(dlg.lblColour[4]->BackColor(), 255);

    // A "<cancel>" answer leaves the background at the sample's design colour.
    prompt->addAnswer("<cancel>");
    click(dlg.lblColour[1], Qt::LeftButton);
    EXPECT_EQ(dlg.lblColour[1]->BackColor(), 0xC0C0FF);

    // The colour dialog opens on the colour being edited.
    ASSERT_EQ(prompt->records().size(), 3u);
    EXPECT_EQ(prompt->records()[0].kind, "colour");
    EXPECT_EQ(prompt->records()[0].text, std::to_string(defaultLabelTextColour()));
    EXPECT_EQ(prompt->records()[1].text, std::to_string(0xC0C0C0));
    EXPECT_EQ(prompt->records()[2].text, std::to_string(0xC0C0FF));

    // Apply saves and leaves the dialog open.
    dlg.cmdApply->click();
    // Apply stores colours in decimal, so the picked 0x123456 is written as 1193046.
    EXPECT_EQ(profileRead(glbIniFile, "colour", "heading_ForeColor"), "1193046");
    EXPECT_EQ(profileRead(glbIniFile, "colour", "spanning_BackColor"), "255");
    // result() stays 0, so Apply neither accepts nor closes the dialog.
    EXPECT_EQ(dlg.result(), 0);
}

TEST_F(ColourDialogTest, HelpShowsTheColourHelp)
{
    writeFile(glbIniFile, "");
    frmColour dlg(nullptr);
    // Records from building the dialog are cleared, so only the help box is counted.
    prompt->clearRecords();
    dlg.cmdHelp->click();
    ASSERT_EQ(prompt->records().size(), 1u);
    const PromptRecord& box = prompt->records()[0];
    EXPECT_EQ(box.title, "Setting Up the Colours");
    EXPECT_EQ(box.icon, PromptIcon::Information);
    EXPECT_EQ(box.buttons, PromptButtons::OK);
    // The help text is compared exactly, CRLF line ends included.
    EXPECT_EQ(box.text,
              "Move the mouse onto the 'example' diary grid over the cell you want\r\n"
              "to change and then click the RIGHT mouse button to choose the colour\r\n"
              "of the text, or click the LEFT mouse button to choose the backcolour\r\n"
              "\r\n"
              "Click 'Apply' at any time to see what it looks like on the main Diary\r\n"
              "\r\n"
              "[KEYWORDS NOT IMPLEMENTED IN THIS VERSION]What are the Keywords ?\r\n"
              "You can have up to 10 custom keywords which can be displayed in any\r\n"
              "colour scheme you like. For example, for business you can have a seperate\r\n"
              "colour for sales entries, marketing, admin, different contacts, phone calls,\r\n"
              "emails, etc.  \r\n"
              "If you use this at home, you can assign a colour to each person in the\r\n"
              "household, so you can quickly see a monthly overview of who is doing what\r\n");
}

}  // namespace
}  // namespace daybrook::test

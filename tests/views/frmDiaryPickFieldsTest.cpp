/*
 * Tests the dialog that chooses which list columns are shown and what headings they have. It reads
 * from and writes to the settings section named by glbHeadingSection. Each field has a check box
 * and a text box, and a heading of exactly "<hide>" leaves the field unticked with its box hidden.
 * The fixture reads a field's heading and checks that the box's visibility matches the tick, and
 * it reads one field's key from the settings file by the field's name.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "almanor/views/frmDiaryPickFields.h"
#include "common/TestEnv.h"
#include "foundation/modConfig.h"
#include "platform/Ini.h"
#include "platform/TextConv.h"

namespace daybrook::test {
namespace {

class PickFieldsTest : public TestEnv {
protected:
    std::string heading(frmDiaryPickFields& dlg, int i)
    {
        return fromTyped(dlg.txtField[std::size_t(i)]->text());
    }
    bool shown(frmDiaryPickFields& dlg, int i)
    {
        const bool ticked = dlg.chkField[std::size_t(i)]->isChecked();
        // The text box follows the check box.
        EXPECT_EQ(ticked, !dlg.txtField[std::size_t(i)]->isHidden()) << i;
        return ticked;
    }
    std::string key(const std::string& section, int i)
    {
        return profileRead(glbIniFile, section, PickFieldKeys[std::size_t(i)]);
    }
};

TEST_F(PickFieldsTest, DefaultViewWritesThreeHeadingsAndTwelveHidesIntoItsSectionOnly)
{
    // Another section is placed first, so the test can show that writing the task section leaves
    // it as it was.
    const std::string other = "[ListViewHeadings]\r\nDate=When\r\ndetails=What\r\n";
    writeFile(glbIniFile, other);
    glbHeadingSection = "TaskHeadings";
    frmDiaryPickFields dlg;
    dlg.cmdDefaultView->click();
    // The default view ticks only the first three fields.
    for (int i = 0; i < PickFieldCount; ++i) EXPECT_EQ(shown(dlg, i), i < 3) << i;
    dlg.cmdOK->click();

    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    for (int i = 0; i < PickFieldCount; ++i)
        EXPECT_EQ(key("TaskHeadings", i), i < 3 ? PickFieldKeys[std::size_t(i)] : "<hide>") << i;
    EXPECT_EQ(key("TaskHeadings", 2), "Details");
    // The event list's section is left as it stood.
    EXPECT_EQ(readFile(glbIniFile).substr(0, other.size()), other);
}

TEST_F(PickFieldsTest, LoadsTheSectionAndReopensWithWhatOkWrote)
{
    writeFile(glbIniFile,
              "[ListViewHeadings]\r\nDate=When\r\ntime=<hide>\r\nDetails=<HIDE>\r\n"
              "length=Mins\r\n");
    glbHeadingSection = "ListViewHeadings";
    {
        frmDiaryPickFields dlg;
        EXPECT_TRUE(shown(dlg, 0));
        EXPECT_EQ(heading(dlg, 0), "When");
        EXPECT_FALSE(shown(dlg, 1));  // keys meet without regard to case
        EXPECT_EQ(heading(dlg, 1), "<hide>");
        EXPECT_TRUE(shown(dlg, 2));  // only the exact marker hides
        EXPECT_EQ(heading(dlg, 2), "<HIDE>");
        EXPECT_TRUE(shown(dlg, 4));  // a missing key: shown, empty heading
        EXPECT_EQ(heading(dlg, 4), "");

        // Unticking and ticking again starts from the field name.
        dlg.chkField[3]->click();
        EXPECT_FALSE(shown(dlg, 3));
        EXPECT_EQ(heading(dlg, 3), "<hide>");
        dlg.chkField[3]->click();
        EXPECT_TRUE(shown(dlg, 3));
        EXPECT_EQ(heading(dlg, 3), "Length");
        // Typing the marker hides the column from the next opening on.
        dlg.txtField[5]->setText("<hide>");
        dlg.txtField[14]->setText(QString::fromUtf8("Kennung \u00e9"));
        dlg.cmdOK->click();
    }
    EXPECT_EQ(key("ListViewHeadings", 14), "Kennung \xc3\xa9");
    // An empty heading is still written as a key with an empty value, as the ContactID line shows.
    EXPECT_EQ(key("ListViewHeadings", 6), "");  // written although unchanged
    EXPECT_NE(readFile(glbIniFile).find("ContactID=\r\n"), std::string::npos);

    frmDiaryPickFields again;
    // Reopening shows each heading exactly as OK wrote it. Only the fields whose heading is
    // exactly "<hide>" come back unticked.
    const std::string expected[PickFieldCount] = {
        "When", "<hide>", "<HIDE>", "Length", "", "<hide>",          "", "", "",
        "",     "",       "",       "",       "", "Kennung \xc3\xa9"};
    for (int i = 0; i < PickFieldCount; ++i) {
        EXPECT_EQ(heading(again, i), expected[i]) << i;
        EXPECT_EQ(shown(again, i), expected[i] != "<hide>") << i;
    }
}

TEST_F(PickFieldsTest, AllOnAllOffAndCancelWritesNothing)
{
    const std::string before = "[TaskHeadings]\r\nDate=Day\r\nID=<hide>\r\n";
    writeFile(glbIniFile, before);
    glbHeadingSection = "TaskHeadings";
    frmDiaryPickFields dlg;
    // Choose-all index 1 ticks every field and resets every heading to its field name, replacing
    // "Day". Index 0 then unticks them all.
    dlg.cmdChooseAll[1]->click();
    for (int i = 0; i < PickFieldCount; ++i) {
        EXPECT_TRUE(shown(dlg, i));
        EXPECT_EQ(heading(dlg, i), PickFieldKeys[std::size_t(i)]);
    }
    dlg.cmdChooseAll[0]->click();
    for (int i = 0; i < PickFieldCount; ++i) {
        EXPECT_FALSE(shown(dlg, i));
        EXPECT_EQ(heading(dlg, i), "<hide>");
    }
    dlg.cmdCancel->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    // Cancel leaves the file byte-for-byte as before.
    EXPECT_EQ(readFile(glbIniFile), before);
}

}  // namespace
}  // namespace daybrook::test

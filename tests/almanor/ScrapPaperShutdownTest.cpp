/*
 * Checks that shutting the diary down with the scrap paper open saves its unswitched text to the
 * first temporary scratch file and writes the tab definitions.
 */
#include <QTextEdit>

#include "AlmanorEnv.h"
#include "almanor/scrappaper/frmClipboard.h"

namespace daybrook::test {
namespace {

using ScrapPaperShutdownTest = AlmanorEnv;

TEST_F(ScrapPaperShutdownTest, EndingAlmanorSavesTheTextTypedSinceTheLastSwitch)
{
    frmClientDiaryMain& w = load();
    frmClipboard* paper = showScrapPaper();
    paper->txtClip->setPlainText("typed, never switched");
    w.ShutdownDiary();
    // Shutdown requests exactly one exit.
    ASSERT_EQ(ender->codes.size(), 1u);
    EXPECT_EQ(readFile(path("~scratchpad001.tmp")), "typed, never switched");
    EXPECT_NE(readFile(path("scratch.ini")).find("[TabDefinitions]"), std::string::npos);
    delete paper;
}

}  // namespace
}  // namespace daybrook::test

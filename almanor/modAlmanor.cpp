#include "almanor/modAlmanor.h"

#include <QApplication>
#include <cmath>

#include "almanor/frmClientDiaryMain.h"
#include "almanor/frmEditEvent.h"
#include "almanor/frmStartup.h"
#include "foundation/modLog.h"
#include "platform/GuiSeams.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/Signals.h"
#include "platform/TextConv.h"

namespace daybrook {

bool gBoolShiftKeyDown = false;
bool gBoolMainWindowLoading = false;
std::string glbCommandLine;

std::int16_t commandLineLogLevel(const std::string& commandLine)
{
    const double value = Val(commandLine);
    const auto level = std::isfinite(value) ? toInt16(value) : std::nullopt;
    if (!level) {
        WriteLog(
            "The log level '" + commandLine + "' on the command line is out of range - using 0", 0);
        return 0;
    }
    return *level;
}

int runAlmanor(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Real boxes first: the test seams named by the environment replace them.
    installGuiSeams();
    initProgram("almanor");
    for (int i = 1; i < argc; ++i) glbCommandLine += (i > 1 ? " " : "") + std::string(argv[i]);

    // Logging out closes the main window as its close box does, so that its
    // place is kept.
    onTerminationSignal([] {
        if (frmClientDiaryMain* main = theDiaryMainWindow())
            main->close();
        else
            endProgram(0);
    });
    setEventDialogs(almanorEventDialogs());
    auto* splash = new frmStartup;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    if (!splash->Form_Load()) return 0;
    return app.exec();
}

}  // namespace daybrook

/*
 * A non-empty command line gets a windowless batch run that exits at once; an empty one gets the
 * utility window and its event loop.
 */
#include <QApplication>
#include <QCoreApplication>
#include <string>

#include "datatools/rawmill/modRawmill.h"
#include "platform/GuiSeams.h"
#include "platform/ProgramInfo.h"

int main(int argc, char** argv)
{
    const std::string commandLine = daybrook::commandLineText(argc, argv);
    // The batch run shows no window and needs no window system.
    if (!commandLine.empty()) {
        QCoreApplication app(argc, argv);
        daybrook::initProgram("rawmill");
        daybrook::StartRawmill(commandLine);
        return 0;
    }
    QApplication app(argc, argv);
    daybrook::installGuiSeams();
    daybrook::initProgram("rawmill");
    // False means no window stays open, so the event loop is skipped.
    if (!daybrook::StartRawmill(commandLine)) return 0;
    return app.exec();
}

/*
 * Sets up the program, shows the Traceword window and runs Qt's event loop until it quits.
 */
#include <QApplication>

#include "datatools/traceword/modTraceword.h"
#include "platform/GuiSeams.h"
#include "platform/ProgramInfo.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    daybrook::initProgram("traceword");
    daybrook::installGuiSeams();
    daybrook::StartTraceword();
    return app.exec();
}

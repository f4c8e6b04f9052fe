/*
 * Creates the Qt application, sets the program up, opens the timesheet window and runs its event
 * loop.
 */
#include <QApplication>

#include "addons/talliant/modTimesheet.h"
#include "platform/GuiSeams.h"
#include "platform/ProgramInfo.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    daybrook::installGuiSeams();
    daybrook::initProgram("talliant");
    daybrook::StartTalliant();
    return app.exec();
}

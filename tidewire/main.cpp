#include <QApplication>

#include "platform/GuiSeams.h"
#include "platform/ProgramInfo.h"
#include "tidewire/modDaybrookToolbar.h"

int main(int argc, char** argv)
{
    // The toolbar redraws a strip of its clock every second: sent over the
    // display connection itself, such a strip costs no round trip to the
    // X server, as a shared-memory image does. Only for this program's own
    // connection: the programs it starts get the environment as it was.
    const bool shmChosen = qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM");
    if (!shmChosen) qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    if (!shmChosen) qunsetenv("QT_XCB_NO_MITSHM");
    // The real dialogs first: the test seams that initProgram reads from the
    // environment then take their place.
    daybrook::installGuiSeams();
    daybrook::initProgram("tidewire");
    if (!daybrook::StartToolbar()) return 0;
    return app.exec();
}

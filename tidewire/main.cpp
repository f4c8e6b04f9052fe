#include <QApplication>

#include "platform/GuiSeams.h"
#include "platform/ProgramInfo.h"
#include "tidewire/modDaybrookToolbar.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The real dialogs first: the test seams that initProgram reads from the
    // environment then take their place.
    daybrook::installGuiSeams();
    daybrook::initProgram("tidewire");
    if (!daybrook::StartToolbar()) return 0;
    return app.exec();
}

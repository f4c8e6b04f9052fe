#include <QApplication>

#include "dialcraft/frmDialcraftMain.h"
#include "platform/GuiSeams.h"
#include "platform/ProgramInfo.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The real dialogs first: the test seams that initProgram reads from the
    // environment then take their place.
    daybrook::installGuiSeams();
    daybrook::initProgram("dialcraft");
    daybrook::frmDialcraftMain window;
    window.Form_Load();
    return app.exec();
}

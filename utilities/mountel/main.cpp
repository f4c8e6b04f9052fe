/*
 * Starts Mountel: the platform seams and program name are set up, then the window loads before the
 * event loop runs.
 */
#include <QApplication>

#include "platform/GuiSeams.h"
#include "platform/ProgramInfo.h"
#include "utilities/mountel/frmMapServerPath.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    daybrook::installGuiSeams();
    daybrook::initProgram("mountel");
    daybrook::frmMapServerPath window;
    window.Form_Load();
    return app.exec();
}

/*
 * Glimra's entry point: sets up the application and seams, then runs events only if StartGlimra
 * succeeds.
 */
#include <QApplication>

#include "multiuser/frmGlimra.h"
#include "platform/GuiSeams.h"
#include "platform/ProgramInfo.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    daybrook::installGuiSeams();
    daybrook::initProgram("glimra");
    if (!daybrook::StartGlimra()) return 0;
    return app.exec();
}

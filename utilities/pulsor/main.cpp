/*
 * Starts Pulsor; when StartPulsor refuses, main returns 0 without entering the event loop.
 */
#include <QApplication>

#include "platform/GuiSeams.h"
#include "platform/ProgramInfo.h"
#include "utilities/pulsor/frmPulsor.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    daybrook::installGuiSeams();
    daybrook::initProgram("pulsor");
    if (!daybrook::StartPulsor()) return 0;
    return app.exec();
}

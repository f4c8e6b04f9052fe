/*
 * Runs the version report: the GUI seams and program name are set first, then the window fills
 * itself and the event loop runs.
 */
#include <QApplication>

#include "platform/GuiSeams.h"
#include "platform/ProgramInfo.h"
#include "utilities/verscope/frmDaybrookInfo.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    daybrook::installGuiSeams();
    daybrook::initProgram("verscope");
    daybrook::frmDaybrookInfo window;
    window.Form_Load();
    return app.exec();
}

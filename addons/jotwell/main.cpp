#include <QApplication>
#include <string>

#include "addons/jotwell/modDiaryJotwell.h"
#include "platform/GuiSeams.h"
#include "platform/ProgramInfo.h"

int main(int argc, char** argv)
{
    // The text as given, before the window system takes the arguments it
    // knows.
    const std::string text = daybrook::modDiaryJotwell::CommandLineText(argc, argv);
    QApplication app(argc, argv);
    daybrook::installGuiSeams();
    daybrook::initProgram("jotwell");
    if (!daybrook::modDiaryJotwell::StartJotwell(text)) return 0;
    return app.exec();
}

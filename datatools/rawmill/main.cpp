#include <QCoreApplication>

#include "datatools/rawmill/modRawmill.h"
#include "platform/ProgramInfo.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    daybrook::initProgram("rawmill");
    if (!daybrook::StartRawmill()) return 0;
    return app.exec();
}

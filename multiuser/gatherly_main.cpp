#include <QApplication>
#include <memory>

#include "multiuser/frmPlanMeeting.h"
#include "platform/GuiSeams.h"
#include "platform/ProgramInfo.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The real dialogs first: the test seams that initProgram reads from the
    // environment then take their place.
    daybrook::installGuiSeams();
    daybrook::initProgram("gatherly");
    // Gatherly may run more than once at a time: no single-instance lock.
    const std::unique_ptr<daybrook::frmPlanMeeting> window(daybrook::StartGatherly());
    return app.exec();
}

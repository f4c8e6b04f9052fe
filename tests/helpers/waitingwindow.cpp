// A window that, once shown, waits as a step of a program waits for a lock
// another program holds: until the file "release" appears in the folder
// named on its command line. It writes "waiting" there as the wait begins
// and "waited" once it is over, then does nothing more: a close ends it.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <string>

#include "platform/Files.h"
#include "platform/GuiSeams.h"
#include "platform/Wait.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) return 2;
    const std::string folder = argv[1];
    daybrook::installWindowWaits();
    QWidget window;
    window.resize(300, 200);
    window.show();
    QTimer::singleShot(0, [&] {
        daybrook::writeFileAtomic(folder + "/waiting", "", daybrook::Durability::Disposable);
        daybrook::waitWithoutFreezing(60000, 10,
                                      [&] { return daybrook::fileExists(folder + "/release"); });
        daybrook::writeFileAtomic(folder + "/waited", "", daybrook::Durability::Disposable);
    });
    return app.exec();
}

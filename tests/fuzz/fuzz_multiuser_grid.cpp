// The search answer "RESULTS.TXT" as Gatherly and Glimra show it: the
// multi-user grid laid out for two users and filled from the file, for one
// day in half hours and for three days in hours, with every display switch
// on and the rows fitted.
#include <QTableWidget>
#include <QTreeWidget>

#include "FuzzSupport.h"
#include "almanor/views/DisplaySettings.h"
#include "foundation/modControlHandling.h"
#include "multiuser/MultiUserGrid.h"

using namespace daybrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& scratch = fuzz::Scratch::get();
    scratch.put("RESULTS.TXT", data, size);
    glbResultsFile = scratch.path("RESULTS.TXT");
    glbWordwrap = glbAutosize = true;
    glbRowHeightMax = 750;

    static QTreeWidget* users = [] {
        auto* list = new QTreeWidget;
        for (const char* name : {"alice", "bob"}) {
            auto* item = new QTreeWidgetItem(list);
            item->setText(0, QString::fromLatin1(name));
            item->setData(0, ListItemTagRole, QString::fromLatin1(name));
            item->setCheckState(0, Qt::Checked);
        }
        return list;
    }();
    // A grid of its own for each input, so nothing of one input is kept for
    // the next (it would read as a leak).
    QTableWidget table;
    QTableWidget* grid = &table;

    const QDate first(2000, 1, 3);
    SetupGridOneDay(grid, first, 1, users, 1, 8, 17);
    FillGridOneDay(users, grid, first, true, true, true);
    SetupGridSeveralDays(grid, first, 3, users, 0, 8, 17);
    FillGridSeveralDays(users, grid, first, 3, true, true, true);
    ShadeTotalColumn(grid, 1, 2);
    return 0;
}

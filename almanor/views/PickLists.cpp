/*
 * Fills a pick-list control from the diary data folder: first the shared file, then the user's own
 * file, both passed to LoadFileToListBox in that order.
 */
#include "almanor/views/PickLists.h"

#include "diary_store/modPIM_Interface.h"
#include "foundation/modControlHandling.h"
#include "platform/Files.h"

namespace daybrook {

void LoadLocationLists(QWidget* control)
{
    LoadFileToListBox(control, joinPath(glbDiaryDatapath, "common_locations.txt"), 0);
    LoadFileToListBox(control, joinPath(glbDiaryDatapath, "locations.txt"), 0);
}

void LoadReferenceLists(QWidget* control)
{
    LoadFileToListBox(control, joinPath(glbDiaryDatapath, "common_references.txt"), 0);
    LoadFileToListBox(control, joinPath(glbDiaryDatapath, "references.txt"), 0);
}

}  // namespace daybrook

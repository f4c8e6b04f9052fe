/*
 * Clears the diary store's hidden state and hands out its one shared instance.
 */
#include "diary_store/DiaryStoreState.h"

namespace daybrook {

void DiaryStoreState::reset()
{
    knownLines.clear();
    knownOtherLines.clear();
    owedMarkers.clear();
    reportedOwed.clear();
}

DiaryStoreState& diaryStore()
{
    // Built on first call; every later call returns this same object.
    static DiaryStoreState state;
    return state;
}

}  // namespace daybrook

#pragma once

#include <QApplication>
#include <QPointer>
#include <vector>

#include <gtest/gtest.h>

#include "almanor/frmEventSearchClient.h"
#include "diary_store/modPIM_Interface.h"
#include "server_exchange/frmSearchResults.h"

namespace daybrook::test {

// An event of a search fixture.
struct Sample {
    const char* date;
    const char* time;
    const char* reference;
    const char* action;
    const char* length;
    const char* details;
};

// Files the samples in their month files through the store's writer.
template <std::size_t N>
void fileSamples(const Sample (&samples)[N])
{
    std::vector<EventRecord> records;
    for (const Sample& s : samples) {
        EventRecord r;
        r.DateEvent = s.date;
        r.TimeEvent = s.time;
        r.Reference = s.reference;
        r.Action = s.action;
        r.length = s.length;
        r.details = s.details;
        records.push_back(r);
    }
    ASSERT_EQ(AddDiaryRecords(records), std::int32_t(N));
}

// The results and power search windows the searches left open. Deleting a
// window takes its pop-ups with it: they are held by QPointer.
inline void deleteSearchWindows()
{
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<frmSearchResults*>(w) || qobject_cast<frmEventSearchClient*>(w))
            windows.emplace_back(w);
    for (const QPointer<QWidget>& w : windows) delete w.data();
}

}  // namespace daybrook::test

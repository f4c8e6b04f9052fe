#pragma once

#include <memory>
#include <string>

#include "common/RecordingToolbar.h"
#include "diary_store/modPIM_Interface.h"
#include "server_exchange/ToolbarServices.h"

namespace daybrook::test {

// A recording toolbar whose diary changes go through the real store: a
// booking is added to its month, a deletion loads the month and deletes the
// record by its identifier. Each answers what the store did; `answer` false
// still refuses, as a toolbar that could not do it would.
class StoreToolbar : public RecordingToolbar {
public:
    bool AddReceivedEvent(const std::string& line) override
    {
        RecordingToolbar::AddReceivedEvent(line);
        if (!answer) return false;
        EventRecord r;
        ParseRecordLine(line, r);
        return AddDiaryRecord(r);
    }

    bool DeleteEventFromDiary(const EventRecord& record, bool resend) override
    {
        RecordingToolbar::DeleteEventFromDiary(record, resend);
        if (!answer) return false;
        LoadDiaryData(ParseDateText(record.DateEvent));
        const std::int32_t index = FindRecordIndexByID(record.id);
        return index >= 0 && DeleteDiaryRecord(index);
    }
};

// Puts a store toolbar in the toolbar's place, as the test's recording one
// too.
inline std::shared_ptr<StoreToolbar> useStoreToolbar(std::shared_ptr<RecordingToolbar>& recording)
{
    auto store = std::make_shared<StoreToolbar>();
    setToolbar(store);
    recording = store;
    return store;
}

}  // namespace daybrook::test

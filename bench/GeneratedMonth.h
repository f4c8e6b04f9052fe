#pragma once

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "diary_store/modPIM_Interface.h"

namespace daybrook::bench {

// A month of March 2024 as a load leaves it: in identifier order, one empty
// slot after the last. About one event in five is PC usage; some are
// private, some remind (unless told not to, which keeps the same events
// without their reminders).
inline void loadGeneratedMonth(int count, bool withReminders = true)
{
    static const char* words[] = {"review", "budget", "report", "client", "draft",  "call",
                                  "plan",   "notes",  "team",   "weekly", "server", "invoice"};
    std::mt19937 rng(static_cast<unsigned>(count));
    std::vector<EventRecord> events;
    std::vector<int> perDay(32, 0);
    char text[64];
    for (int i = 0; i < count; ++i) {
        EventRecord r;
        const int day = 1 + int(rng() % 31);
        std::snprintf(text, sizeof text, "202403%02d", day);
        r.DateEvent = text;
        std::snprintf(text, sizeof text, "D%s%04d", r.DateEvent.c_str(), ++perDay[day]);
        r.id = text;
        std::snprintf(text, sizeof text, "%02d%02d", 8 + int(rng() % 11), int(rng() % 60));
        r.TimeEvent = text;
        r.length = std::to_string(5 * (1 + rng() % 24));
        const bool usage = rng() % 5 == 0;
        r.Reference = usage ? "PCFile" : (rng() % 4 == 0 ? "" : "Meeting");
        r.Action = usage ? "Usage" : "";
        while (r.details.size() < 20 + rng() % 40)
            r.details += std::string(words[rng() % 12]) + " ";
        if (rng() % 10 == 0) r.status = "Private";
        if (withReminders && rng() % 8 == 0) {
            r.DateRemind = r.DateEvent;
            r.TimeRemind = r.TimeEvent;
        }
        events.push_back(std::move(r));
    }
    std::sort(events.begin(), events.end(),
              [](const EventRecord& a, const EventRecord& b) { return a.id < b.id; });
    glbDiaryEvents = std::move(events);
    glbDiaryEventCount = std::int32_t(glbDiaryEvents.size());
    glbDiaryEvents.emplace_back();
}

}  // namespace daybrook::bench

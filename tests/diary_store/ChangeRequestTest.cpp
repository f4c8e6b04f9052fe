#include <QComboBox>
#include <QListWidget>

#include "DiaryStoreEnv.h"
#include "platform/Files.h"

namespace daybrook::test {
namespace {

using ChangeRequestTest = DiaryStoreEnv;

TEST_F(ChangeRequestTest, EachChangeAddsOneGroupAndACancellationHasNoDateOrTime)
{
    EventRecord meeting;
    meeting.id = "D200112050001";
    meeting.DateEvent = "20011205";
    meeting.Reference = "Meeting with sales";
    meeting.TimeEvent = "0930";
    meeting.length = "60";
    meeting.details = "Quarterly figures";
    EventRecord moved = meeting;
    moved.TimeEvent = "1030";
    EventRecord cancelled = meeting;
    cancelled.DateEvent.clear();
    cancelled.TimeEvent.clear();

    WriteChangeRequest(meeting, moved);
    setNow(QDateTime(QDate(2000, 1, 1), QTime(9, 6, 0)));
    WriteChangeRequest(moved, cancelled);

    auto line = [](const EventRecord& r) { return FormatRecordLine(r, "\x1f", ""); };
    EXPECT_EQ(readFile(path("_CHANGE_REQUEST.TXT")),
              "; 20000101 09:05:07 by PC User jsmith\r\nOLD " + line(meeting) + "\r\nNEW " +
                  line(moved) + "\r\n; 20000101 09:06:00 by PC User jsmith\r\nOLD " + line(moved) +
                  "\r\nNEW " + line(cancelled) + "\r\n");
    EXPECT_EQ(line(cancelled),
              "D200112050001\x1f\x1fMeeting with sales\x1f\x1f"
              "60\x1f\x1f\x1f\x1f\x1f\x1f\x1f\x1f\x1f\x1fQuarterly figures\x1f");
}

TEST_F(ChangeRequestTest, TheUsersOwnPickListReplacesTheSharedOne)
{
    struct Case {
        bool shared, own;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {true, true, {"own 1", "own 2"}},
        {true, false, {"shared 1", "shared 2"}},
        {false, false, {"kept"}},
    };
    struct Lists {
        std::string shared, own;
        void (*load)(QWidget*);
    };
    const std::vector<Lists> lists = {
        {"common_locations.txt", "locations.txt", &LoadLocationLists},
        {"common_references.txt", "references.txt", &LoadReferenceLists},
    };
    for (const Lists& l : lists) {
        for (const Case& c : cases) {
            SCOPED_TRACE(l.own + (c.shared ? " shared" : "") + (c.own ? " own" : ""));
            std::remove(path(l.shared).c_str());
            std::remove(path(l.own).c_str());
            if (c.shared) writeFile(path(l.shared), "shared 1\r\n\r\nshared 2\r\n");
            if (c.own) writeFile(path(l.own), "own 1\r\nown 2\r\n\r\n");

            QListWidget list;
            list.addItem("kept");
            l.load(&list);
            QStringList shown;
            for (int i = 0; i < list.count(); ++i) shown << list.item(i)->text();
            EXPECT_EQ(shown, c.expected);

            QComboBox combo;
            combo.addItem("kept");
            l.load(&combo);
            shown.clear();
            for (int i = 0; i < combo.count(); ++i) shown << combo.itemText(i);
            EXPECT_EQ(shown, c.expected);
        }
    }
}

}  // namespace
}  // namespace daybrook::test

/*
 * Checks that the location and reference pick-list loaders fill a list widget and a combo box from
 * text files in the data folder. When the user's own file exists it is used instead of the shared
 * one, and blank lines are dropped. When neither file exists, the item already in the widget
 * stays. Each case deletes both files first, so one case's files never reach the next.
 */
#include <QComboBox>
#include <QListWidget>
#include <cstdio>

#include "ViewsEnv.h"
#include "almanor/views/PickLists.h"

namespace daybrook::test {
namespace {

// The data folder is the program folder.
class PickListsTest : public ViewsEnv {
protected:
    void SetUp() override
    {
        ViewsEnv::SetUp();
        // The loaders read their files through glbDiaryDatapath, set here to this test's folder;
        // TearDown clears it again.
        glbDiaryDatapath = folder() + "/";
    }
    void TearDown() override
    {
        glbDiaryDatapath.clear();
        ViewsEnv::TearDown();
    }
};

TEST_F(PickListsTest, TheUsersOwnPickListReplacesTheSharedOne)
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
            // The trace names the list and the files present, e.g. "locations.txt shared own".
            SCOPED_TRACE(l.own + (c.shared ? " shared" : "") + (c.own ? " own" : ""));
            std::remove(path(l.shared).c_str());
            std::remove(path(l.own).c_str());
            // The written files have CRLF endings and a blank line, while the expected lists have
            // neither, so a loader must strip both.
            if (c.shared) writeFile(path(l.shared), "shared 1\r\n\r\nshared 2\r\n");
            if (c.own) writeFile(path(l.own), "own 1\r\nown 2\r\n\r\n");

            // When a file is loaded, "kept" does not appear in the expected rows, so loading
            // replaces what the widget held.
            QListWidget list;
            list.addItem("kept");
            l.load(&list);
            QStringList shown;
            for (int i = 0; i < list.count(); ++i) shown << list.item(i)->text();
            EXPECT_EQ(shown, c.expected);

            // The same loader is run on a combo box and must give the same items.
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

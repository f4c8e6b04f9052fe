#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QTimeEdit>
#include <vector>

#include "common/KeyInput.h"
#include "tidewire/ToolbarEnv.h"
#include "tidewire/frmQuickAdd.h"

namespace daybrook::test {
namespace {

void press(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent down(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &down);
}

struct Added {
    QDate date;
    std::string details;
    bool remind;
    std::string time, reference, location;
    std::int16_t isPrivate;
};

// The clock stands at 2000-01-01 09:05:07; notes are recorded, not stored.
class QuickAddTest : public ToolbarEnv {
protected:
    void SetUp() override
    {
        ToolbarEnv::SetUp();
        writeIni();
        glbDiaryDatapath = data;
        frmQuickAdd::setAddNote([this](const QDate& d, const std::string& details, bool remind,
                                       const std::string& time, const std::string& reference,
                                       const std::string& location, std::int16_t isPrivate) {
            added.push_back({d, details, remind, time, reference, location, isPrivate});
            return true;
        });
    }
    void TearDown() override
    {
        frmQuickAdd::setAddNote(nullptr);
        ToolbarEnv::TearDown();
    }
    std::vector<Added> added;
};

TEST_F(QuickAddTest, OpensAsANoteForNowAndEnterAddsIt)
{
    frmQuickAdd dlg;
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Addding Note for 1-Jan-00");
    EXPECT_EQ(dlg.lstType->currentItem()->text().toStdString(), "Note");
    EXPECT_TRUE(dlg.lstLocation->selectedItems().isEmpty());
    EXPECT_FALSE(dlg.chkRemind->isChecked());
    EXPECT_EQ(dlg.dtTime->time().toString("hhmm").toStdString(), "0905");
    EXPECT_GE(dlg.width(), 5655 / 15);

    dlg.txtDetails->setPlainText("Ring the printers");
    press(dlg.txtDetails, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(dlg.txtDetails->toPlainText().toStdString(), "Ring the printers");
    ASSERT_EQ(added.size(), 1u);
    const Added& a = added[0];
    EXPECT_EQ(a.date, QDate(2000, 1, 1));
    EXPECT_EQ(a.details, "Ring the printers");
    EXPECT_FALSE(a.remind);
    EXPECT_EQ(a.time, "0905");
    EXPECT_EQ(a.reference, "Note");
    EXPECT_EQ(a.location, "");
    EXPECT_EQ(a.isPrivate, 0);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(QuickAddTest, ATimeTypedInFullIsTheNotesTime)
{
    const struct {
        bool overWhole;  // else the cursor on the minutes
        const char* typed;
        const char* time;
    } cases[] = {{false, "14:30", "1430"}, {true, "7 pm", "1900"}, {true, "24:10", "0905"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        added.clear();
        frmQuickAdd dlg;
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        dlg.txtDetails->setPlainText("Ring the printers");
        typeTime(dlg.dtTime, c.typed, c.overWhole);
        dlg.cmdOK->click();
        ASSERT_EQ(added.size(), 1u);
        EXPECT_EQ(added[0].time, c.time);
    }
}

// Each day of the week can be picked: the calendar shows all seven columns
// whole, and what stands beside it stays clear of it and inside the dialog.
TEST_F(QuickAddTest, TheCalendarShowsEveryDayOfTheWeek)
{
    frmQuickAdd dlg;
    dlg.show();
    QApplication::processEvents();
    const auto* days = dlg.dtPickDate->findChild<QTableView*>("qt_calendar_calendarview");
    ASSERT_NE(days, nullptr);
    ASSERT_EQ(days->model()->columnCount(), 7);
    for (int c = 0; c < 7; ++c) {
        const QRect cell = days->visualRect(days->model()->index(1, c));
        EXPECT_TRUE(days->viewport()->rect().contains(cell)) << "day column " << c;
    }
    const int calendarRight = dlg.dtPickDate->geometry().right();
    for (const QWidget* beside :
         std::initializer_list<const QWidget*>{dlg.dtTime, dlg.chkRemind, dlg.chkPrivate, dlg.cmdOK,
                                               dlg.cmdCancel, dlg.lstType, dlg.lstLocation}) {
        EXPECT_GT(beside->x(), calendarRight) << beside->metaObject()->className();
        EXPECT_LE(beside->geometry().right(), dlg.width()) << beside->metaObject()->className();
    }
}

TEST_F(QuickAddTest, AReferenceFileLeavesNothingSelected)
{
    writeFile(data + "references.txt", "Invoice\r\nVisit\r\n");
    frmQuickAdd dlg;
    EXPECT_EQ(dlg.lstType->count(), 2);
    dlg.chkPrivate->setChecked(true);
    dlg.cmdOK->click();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].reference, "");
    EXPECT_EQ(added[0].isPrivate, 1);
}

TEST_F(QuickAddTest, ALaterDateTicksRemindMeAndTodayUnticksIt)
{
    frmQuickAdd dlg;
    dlg.dtPickDate_DateClick(QDate(2000, 1, 2));
    EXPECT_TRUE(dlg.chkRemind->isChecked());
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Addding Reminder for 2-Jan-00");
    dlg.dtPickDate_DateClick(QDate(2000, 1, 1));
    EXPECT_FALSE(dlg.chkRemind->isChecked());
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Addding Note for 1-Jan-00");
    dlg.chkRemind->click();
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Addding Reminder for 1-Jan-00");
}

TEST_F(QuickAddTest, CancelEscAndCloseAddNothing)
{
    {
        frmQuickAdd dlg;
        dlg.txtDetails->setPlainText("x");
        dlg.cmdCancel->click();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    {
        frmQuickAdd dlg;
        dlg.show();
        press(&dlg, Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible());
    }
    {
        frmQuickAdd dlg;
        dlg.show();
        dlg.close();
    }
    EXPECT_TRUE(added.empty());
}

}  // namespace
}  // namespace daybrook::test

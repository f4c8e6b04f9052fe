#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

#include "common/KeyInput.h"
#include "foundation/TimePicker.h"
#include "foundation/TypedTimeEdit.h"

using namespace daybrook;
using namespace daybrook::test;

namespace {

std::string shown(const QTime& time)
{
    return time.toString("HH:mm:ss").toStdString();
}

// A window with a time box and a text box to leave it for.
class TypedTimeEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(picker);
        layout->addWidget(other);
        box->setDisplayFormat("HH:mm");
        window.show();
        QApplication::setActiveWindow(&window);
    }

    // The box holding 10:00:30, entered as the user enters it.
    void enter(const std::function<void()>& place)
    {
        box->setTime(Held);
        other->setFocus();
        box->setFocus(Qt::TabFocusReason);
        place();
    }

    static inline const QTime Held{10, 0, 30};
    QWidget window;
    TypedTimeEdit* box = new TypedTimeEdit;
    TimePicker* picker = new TimePicker;
    QLineEdit* other = new QLineEdit;
};

TEST_F(TypedTimeEditTest, ATimeTypedInFullIsTakenWhereverTheCursorStood)
{
    const std::function<void()> all = [&] { pressKey(box, Qt::Key_A, Qt::ControlModifier); };
    const std::function<void()> homeShiftEnd = [&] {
        pressKey(box, Qt::Key_Home);
        pressKey(box, Qt::Key_End, Qt::ShiftModifier);
    };
    const std::function<void()> tabbedIn = [] {};  // the hours selected
    const std::function<void()> onMinutes = [&] { pressKey(box, Qt::Key_End); };
    const std::function<void()> onHours = [&] { pressKey(box, Qt::Key_Home); };
    const struct {
        const char* how;
        const std::function<void()>& place;
        const char* typed;
        QTime taken;
    } cases[] = {
        {"all", all, "14:30", {14, 30}},
        {"home shift end", homeShiftEnd, "22:55", {22, 55}},
        {"tabbed in", tabbedIn, "09:45", {9, 45}},
        {"on minutes", onMinutes, "14:30", {14, 30}},
        {"on minutes", onMinutes, "1430", {14, 30}},
        {"on minutes", onMinutes, "2:30 pm", {14, 30}},
        {"on hours", onHours, "8.15", {8, 15}},
        {"tabbed in", tabbedIn, "8", {8, 0}},
        // The minutes alone, typed on the minutes, as before.
        {"on minutes", onMinutes, "45", {10, 45}},
        // No time: the time as it was.
        {"on minutes", onMinutes, "75", Held},
        {"all", all, "24:00", Held},
        {"all", all, "13:00 PM", Held},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " " + c.typed);
        enter(c.place);
        typeText(box, c.typed);
        // Read at once, as OK pressed without leaving the box reads it.
        EXPECT_EQ(box->text(), c.typed);
        EXPECT_EQ(box->time(), c.taken);
        pressKey(box, Qt::Key_Tab);
        EXPECT_FALSE(box->hasFocus());
        EXPECT_EQ(box->time(), c.taken);
        EXPECT_EQ(box->text(), c.taken.toString("HH:mm"));
    }
}

TEST_F(TypedTimeEditTest, ArrowsStepThePartUnderTheCursorAndTypingEndsAsABoxDoes)
{
    enter([&] { pressKey(box, Qt::Key_Home); });
    pressKey(box, Qt::Key_Up);
    EXPECT_EQ(shown(box->time()), "11:00:30");
    pressKey(box, Qt::Key_End);
    pressKey(box, Qt::Key_Up);
    EXPECT_EQ(shown(box->time()), "11:01:30");
    EXPECT_EQ(box->text(), "11:01");

    // A typed time then an arrow: the step starts from the time typed.
    typeText(box, "1730");
    pressKey(box, Qt::Key_Up);
    EXPECT_EQ(box->text(), "17:31");

    // Backspace edits the text typed; Enter shows the time in the format.
    typeText(box, "14:35");
    pressKey(box, Qt::Key_Backspace);
    typeText(box, "0");
    pressKey(box, Qt::Key_Return);
    EXPECT_EQ(box->time(), QTime(14, 30));
    EXPECT_EQ(box->text(), "14:30");
    EXPECT_TRUE(box->hasFocus());

    // The next digit starts afresh, here on the minutes, and a time set from
    // outside ends the typing.
    typeText(box, "9");
    EXPECT_EQ(shown(box->time()), "14:09:00");
    box->setTime(QTime(12, 5));
    EXPECT_EQ(box->text(), "12:05");
    typeText(box, "1645");
    EXPECT_EQ(box->time(), QTime(16, 45));

    // The box keeps its display format.
    box->setDisplayFormat("hh:mm");
    box->setTime(QTime(7, 5));
    EXPECT_EQ(box->text(), "07:05");
}

TEST_F(TypedTimeEditTest, TimePickerTakesATimeTypedWithTheCursorOnTheMinutes)
{
    const struct {
        const char* typed;
        QTime taken;
    } cases[] = {{"2:30 pm", {14, 30}}, {"22:55", {22, 55}}, {"45", {10, 45}}, {"99", {10, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        picker->setTime(QTime(10, 0));
        other->setFocus();
        picker->setFocus(Qt::MouseFocusReason);
        pressKey(picker, Qt::Key_Home);
        for (int i = 0; i < 3; ++i) pressKey(picker, Qt::Key_Right);  // "10:|00 AM"
        typeText(picker, c.typed);
        EXPECT_EQ(picker->time(), c.taken);
        pressKey(picker, Qt::Key_Tab);
        EXPECT_EQ(picker->time(), c.taken);
        EXPECT_EQ(picker->text(), c.taken.toString("h:mm AP"));
    }
}

}  // namespace

#pragma once

#include <QWidget>
#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;

namespace daybrook {

class MonthView;

// The toolbar's floating calendar: as many whole months as fit the window,
// up to a year, with boxes along the top for the month and year shown, the
// font and its size, and whether today is marked and weeks numbered. It
// keeps its font, the two switches and its place in [calendarView] of the
// settings file: read when it opens, written when it closes. A date clicked
// only moves the month and year boxes; nothing goes back to the toolbar.
class frmCalendarView : public QWidget {
    Q_OBJECT
public:
    explicit frmCalendarView(QWidget* parent = nullptr);

    // ---- Controls (object names as the member names; arrays "name(i)") ------
    std::array<QLabel*, 3> lbl{};
    QComboBox* cmbMonth = nullptr;
    QComboBox* cmbYear = nullptr;
    QComboBox* Combo2 = nullptr;  // font name
    QComboBox* Combo1 = nullptr;  // font size
    QCheckBox* chkToday = nullptr;
    QCheckBox* chkShowWeek = nullptr;
    MonthView* mv = nullptr;

    // Reads [calendarView] and applies it: font, switches, place and size.
    void LoadCalendarConfig();

    // ---- Event handlers ----------------------------------------------------
    void Form_Load();
    void Form_Resize();
    void Form_Unload();
    void cmbMonth_Click();
    void cmbYear_Change();
    void Combo2_Change();
    void Combo1_Change();
    void chkToday_Click();
    void chkShowWeek_Click();
    // A date clicked, or any change of the calendar's chosen date.
    void mv_SelChange(const QDate& first);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void connectHandlers();
    // The two boxes along the top, or on a line of their own where the
    // window is too narrow for them there; the calendar below them.
    void placeBoxes();

    // The place and size as read, in twips (top, left, height, width): a
    // pixel holds 15 of them, so what was read is written back as long as
    // the window stays where it was put.
    std::array<std::optional<int>, 4> readTwips_{};
};

// Shows the calendar without blocking: loads it when it is not open,
// brings it forward when it is. The window goes when the user closes it.
frmCalendarView* ShowCalendarView();
// The open calendar; nullptr when none is.
frmCalendarView* loadedCalendarView();

// The months the calendar shows in a window of the given inner size (in
// twips), from the room one month takes: columns and rows, 0 where the
// present number stays.
struct CalendarLayout {
    int columns = 0;
    int rows = 0;
};
CalendarLayout calendarLayoutFor(int windowWidth, int windowHeight, int monthWidth,
                                 int monthHeight);

}  // namespace daybrook

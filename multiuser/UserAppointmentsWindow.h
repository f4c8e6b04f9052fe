#pragma once

#include <QDate>
#include <QMainWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "multiuser/modShowUsers.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTreeWidget;

namespace daybrook {

class MonthView;
class UserAppointmentsWindow;

// A window's refresh steps: the days the window will show are the
// calendar's choice as the refresh starts, and the users asked for are the
// ones it shows ticked then, whatever glbAttendeeList holds. Gatherly's
// window refreshes with them as they are; Glimra's builds on them.
class WindowRefreshSteps : public ResultsRefreshSteps {
public:
    explicit WindowRefreshSteps(const UserAppointmentsWindow& window) : window_(window) {}
    void started() override;
    std::optional<DayRange> daysShown() const override { return shown_; }
    std::string users() const override { return users_; }

private:
    const UserAppointmentsWindow& window_;
    std::optional<DayRange> shown_;
    std::string users_;
};

// Where the windows of Gatherly (frmShowUsers) and Glimra differ in their
// controls: everything else of the window is the same.
struct AppointmentsWindowDesign {
    const char* objectName;  // also the settings section of its place
    const char* caption;
    bool returnButton;  // cmdClose, "Return to Gatherly"
    int refreshTop;     // twips
    int usersTop;
    std::array<bool, 4> showTicked;  // chkShow(0) to chkShow(3)
    // Tool tips; nullptr for none.
    std::array<const char*, 4> showTips{};
    std::array<const char*, 2> timeDayTips{};
    const char* refreshTip = nullptr;
};

// The window that shows the appointments of chosen users side by side: a
// month calendar choosing one day or a run of up to 64, the hours and the
// slot size, four display options, the users and the multi-user grid drawn
// from the local copy of the server's search results, and the refresh of
// that copy from the server. Gatherly's frmShowUsers and Glimra's window
// are this window with their own start-up and refresh steps.
class UserAppointmentsWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit UserAppointmentsWindow(const AppointmentsWindowDesign& design,
                                    QWidget* parent = nullptr);

    MonthView* dtPickDate = nullptr;
    std::array<QLabel*, 2> Label1{};
    std::array<QComboBox*, 2> cmbTimeDay{};
    QComboBox* cmbInterval = nullptr;
    std::array<QCheckBox*, 4> chkShow{};
    QPushButton* cmdClose = nullptr;  // nullptr where the design has none
    QPushButton* cmdRefresh = nullptr;
    QTreeWidget* lvUsers = nullptr;
    QTableWidget* grdUsers = nullptr;
    QPushButton* cmdUpdateDisplay = nullptr;  // never visible

    // The display update: the grid laid out and filled again from the local
    // results for the chosen days, hours, slot size and options. Where the
    // chosen days or the ticked users reach past what those results were
    // given for (resultsAskedFor), the refresh asks the server first, and
    // the grid is drawn whether it answered or not; during another
    // refresh's wait, the grid is drawn and that refresh asks again once it
    // ends. Nothing while gBoolLoadingForm.
    void cmdUpdateDisplay_Click();
    // The refresh from the server, then the display update unless the
    // server did not answer. One at a time: pressed while one waits, it
    // does nothing.
    void cmdRefresh_Click();
    // glbAttendeeList from the ticks, then the display update.
    void lvUsers_ItemCheck();
    // The text of the current cell of a user's column in a box, and as the
    // grid's tool tip; nothing for a heading, a time or TOTAL cell or an
    // empty one.
    void grdUsers_MouseDown();
    void Form_Resize();
    // Saves the window's place in its own section of glbIniFile.
    void Form_Unload();
    // The user columns share what the time columns leave of the grid's
    // width, unless [appointments] AutosizeWidth is "1".
    void ResizeGridColumns(QTableWidget* grid);

    bool refreshing() const { return refreshBusy_; }
    // The first day and the number of days of the last display update.
    QDate shownFirstDay() const { return shownFirstDay_; }
    std::int16_t shownDays() const { return shownDays_; }

protected:
    // The refresh's steps: Gatherly's unless a window brings its own.
    virtual ResultsRefreshSteps& refreshSteps() { return defaultSteps_; }
    // The grid drawn from the local results as they are, without asking:
    // the start-up's, which its refresh follows, and the refresh's own.
    void drawDisplay();
    // The refresh with a step of the window's own first (a presence check
    // of its own), both counted as one refresh: while they wait, another
    // refresh does nothing. The grid is drawn afterwards when the server
    // answered, or in any case when drawUnanswered.
    void refreshAfter(const std::function<void()>& first, bool drawUnanswered = false);
    // The hour lists 0000 to 2300 and the start values 0800, 1700 and 30
    // minute slots.
    void fillTimeLists();
    // Lets pending window events run, as many times as asked.
    static void letEventsRun(int times);

    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls(const AppointmentsWindowDesign& design);
    void layOutLeftColumn(const AppointmentsWindowDesign& design);
    void connectControls();

    WindowRefreshSteps defaultSteps_{*this};
    bool refreshBusy_ = false;
    bool closePending_ = false;
    // A display update during a refresh's wait reached past what was asked.
    bool askWhenRefreshEnds_ = false;
    QDate shownFirstDay_;
    std::int16_t shownDays_ = 1;
};

}  // namespace daybrook

#pragma once

#include <QDate>
#include <QMainWindow>
#include <array>
#include <functional>
#include <vector>

#include "almanor/views/DiaryMainWindow.h"

namespace daybrook {

// A small stand-in for Almanor's main window: the controls the diary views
// use, laid out plainly, and a redisplay that lays the period out and shows
// its status. For tests and for looking at the views; not installed. What
// fills the grid or the list with events is plugged in through fillPeriod.
class ViewsHostWindow : public QMainWindow, public DiaryMainWindow {
    Q_OBJECT
public:
    explicit ViewsHostWindow(QWidget* parent = nullptr);

    QTableWidget* gridDays() override { return gridDays_; }
    QTreeWidget* lstDiary() override { return lstDiary_; }
    QTreeWidget* lstTasks() override { return lstTasks_; }
    QListWidget* lstFiles() override { return lstFiles_; }
    StatusPanelBar* status() override { return status_; }
    QLabel* Label1() override { return Label1_; }
    QLabel* Label2() override { return Label2_; }
    QLabel* lblDate() override { return lblDate_; }
    MonthView* MonthView1() override { return MonthView1_; }
    QWidget* imgSplitter() override { return imgSplitter_; }
    QWidget* frameToolbar() override { return frameToolbar_; }

    QAction* mnuViewFileList() override { return mnuViewFileList_; }
    QAction* mnuPopupFileSum() override { return mnuPopupFileSum_; }
    QAction* mnuViewCalendar() override { return mnuViewCalendar_; }
    QAction* mnuViewType(int index) override { return item(mnuViewType_, index); }
    QAction* mnuViewTypeDaily(int index) override { return item(mnuViewTypeDaily_, index); }
    QAction* mnuViewFiles() override { return mnuViewFiles_; }
    QAction* mnuPopupFileSummary(int index) override { return item(mnuPopupFileSummary_, index); }

    int ScaleWidth() override;
    void SizeControls(int x) override;
    void SizeControlsVert(int y) override;
    void DiaryTopLevelDisplay(const QDate& date) override;

    // The first date of the period that holds the date: the date itself, the
    // Monday on or before it, or the first of its month.
    QDate GetBeginningDate(const QDate& date) const;

    // Fills the grid (timed view) or the list (list mode) for the period from
    // its first date: the timed grid or the event list display, unless a test
    // plugs in something else.
    std::function<void(const QDate& firstDate)> fillPeriod;

    // A press on a grid cell, then its click: each makes the event of the
    // grid's current cell the current event.
    void gridDays_MouseDown(Qt::MouseButton button);
    void gridDays_Click();

    // What the window was asked to do, for tests.
    std::vector<int> sizeControlsCalls;
    std::vector<int> sizeControlsVertCalls;
    std::vector<QDate> displayedDates;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The controls follow the window's size.
    void resizeEvent(QResizeEvent* event) override;

private:
    static QAction* item(const std::array<QAction*, 3>& items, int index);
    void layOut();

    QTableWidget* gridDays_;
    QTreeWidget* lstDiary_;
    QTreeWidget* lstTasks_;
    QListWidget* lstFiles_;
    StatusPanelBar* status_;
    QLabel* Label1_;
    QLabel* Label2_;
    QLabel* lblDate_;
    MonthView* MonthView1_;
    QWidget* imgSplitter_;
    QWidget* frameToolbar_;

    QAction* mnuViewFileList_;
    QAction* mnuPopupFileSum_;
    QAction* mnuViewCalendar_;
    std::array<QAction*, 3> mnuViewType_{};
    std::array<QAction*, 3> mnuViewTypeDaily_{};
    QAction* mnuViewFiles_;
    std::array<QAction*, 3> mnuPopupFileSummary_{};

    Qt::MouseButton pressedButton_ = Qt::NoButton;
    int splitterX_ = 0;
    int splitterY_ = 1500;
};

}  // namespace daybrook

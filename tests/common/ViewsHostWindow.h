#pragma once

#include <QDate>
#include <QMainWindow>
#include <array>
#include <vector>

#include "almanor/views/DiaryMainWindow.h"

namespace daybrook::test {

// The least a diary view needs of a main window, for the tests of the views:
// the controls, laid out plainly, and the window's own procedures recorded
// instead of run. A redisplay is only noted: what one shows is the real main
// window's business, tested there.
class ViewsHostWindow : public QMainWindow, public DiaryMainWindow {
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
    void DiaryTopLevelDisplay(const QDate& date) override { displayedDates.push_back(date); }

    // What the window was asked to do.
    std::vector<int> sizeControlsCalls;
    std::vector<int> sizeControlsVertCalls;
    std::vector<QDate> displayedDates;

protected:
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

    int splitterX_ = 0;
    int splitterY_ = 1500;
};

}  // namespace daybrook::test

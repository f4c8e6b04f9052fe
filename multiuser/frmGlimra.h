#pragma once

#include <memory>

#include "multiuser/UserAppointmentsWindow.h"

class QAction;
class QMenu;

namespace daybrook {

// Glimra's one window: every user of the user list side by side, for a day
// or a run of days, from the server's search results around the chosen day.
// Its caption tells the state of the data. It books nothing; closing it
// ends the program.
class frmGlimra : public UserAppointmentsWindow {
    Q_OBJECT
public:
    explicit frmGlimra(QWidget* parent = nullptr);
    ~frmGlimra() override;

    QMenu* mnuFile = nullptr;
    QAction* mnuFileExit = nullptr;
    QMenu* mnuDisplay = nullptr;
    QAction* mnuDisplayRefresh = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuHelpContents = nullptr;
    QAction* mnuHelpAbout = nullptr;

    // The start-up: the settings and the network folder, the local mode,
    // the diary paths and display settings, the window's place, today in
    // the calendar, the lists and every user of the local user list; then
    // the window shows, the server is pinged and the refresh runs. A step
    // that fails is passed over.
    void Form_Load();
    // A presence check first, then the refresh.
    void mnuDisplayRefresh_Click();
    // Saves the window's place and ends the program, as the close box does.
    void mnuFileExit_Click();
    void mnuHelpContents_Click();
    // The version report of the program folder's programs.
    void mnuHelpAbout_Click();

protected:
    ResultsRefreshSteps& refreshSteps() override;
    void closeEvent(QCloseEvent* event) override;

private:
    class RefreshSteps;
    void buildMenus();
    void setCaption(const std::string& caption);

    std::unique_ptr<RefreshSteps> steps_;
};

// The program: one Glimra per program folder, its window loaded and shown.
// False when it ended at once (another one runs).
bool StartGlimra();

}  // namespace daybrook

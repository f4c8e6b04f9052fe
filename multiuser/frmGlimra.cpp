#include "multiuser/frmGlimra.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>

#include "almanor/views/DisplaySettings.h"
#include "almanor/views/MonthView.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "multiuser/MultiUserGrid.h"
#include "multiuser/modGlimra.h"
#include "multiuser/modShowUsers.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "server_exchange/modNetworkClient.h"

namespace daybrook {

namespace {

const AppointmentsWindowDesign GlimraDesign = {
    "frmGlimra",
    GlimraCaption,
    false,
    4200,
    4560,
    {false, false, true, false},
    {"Tick to have 'Total' column shaded when any user is busy in that time",
     "Include the location of the appointment in display",
     "Show the event details in the display (if user has made it public)",
     "Include PC Usage events in the Display"},
    {"Start time to display on the Grid", "End Time to display on the Grid"},
    "Click here to repoll the server to get latest data",
};

}  // namespace

// Where Glimra's refresh differs from Gatherly's: the days asked for are
// around the calendar's first day, the presence check is the last one made
// (start-up or the menu's refresh), the request is logged, and the caption
// tells the time of the results shown once a refresh has them: a new answer,
// or the copy kept when no request was made or its answer could not be
// kept. Only a server that did not answer leaves the caption as it was.
class frmGlimra::RefreshSteps : public WindowRefreshSteps {
public:
    explicit RefreshSteps(frmGlimra& window) : WindowRefreshSteps(window), window_(window) {}

    void checkPresence() override {}
    void started() override
    {
        // Taken before anything waits, as the days shown are: the calendar
        // stays live meanwhile.
        WindowRefreshSteps::started();
        days_ = GlimraDateWindow(window_.dtPickDate->SelStart());
        LogGlimraStep("cmdRefresh GLIMRA");
    }
    std::pair<std::string, std::string> dateWindow() const override { return days_; }
    void beforeRequest(const std::string& start, const std::string& end) override
    {
        LogRefreshStep("GLIMRA About to Poll for data from " + start + " to " + end + " for " +
                       users());
    }
    void afterRequest(const std::string& answer) override
    {
        LogRefreshStep("GLIMRA returned from Poll - found " + FoundLengthText(answer.size()) +
                       " bytes");
    }
    void answered() override { window_.setCaption(LastUpdatedCaption()); }
    void shownKept() override { window_.setCaption(LastUpdatedCaption(glbResultsFile)); }

private:
    frmGlimra& window_;
    std::pair<std::string, std::string> days_;
};

frmGlimra::frmGlimra(QWidget* parent)
    : UserAppointmentsWindow(GlimraDesign, parent), steps_(std::make_unique<RefreshSteps>(*this))
{
    buildMenus();
}

frmGlimra::~frmGlimra() = default;

void frmGlimra::buildMenus()
{
    const auto menu = [this](const char* name, const char* caption) {
        QMenu* m = menuBar()->addMenu(QString::fromLatin1(caption));
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    const auto item = [this](QMenu* m, const char* name, const char* caption,
                             void (frmGlimra::*handler)()) {
        QAction* a = m->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    mnuFile = menu("mnuFile", "&File");
    mnuFileExit = item(mnuFile, "mnuFileExit", "E&xit", &frmGlimra::mnuFileExit_Click);
    mnuDisplay = menu("mnuDisplay", "&Display");
    mnuDisplayRefresh =
        item(mnuDisplay, "mnuDisplayRefresh", "&Refresh", &frmGlimra::mnuDisplayRefresh_Click);
    mnuHelp = menu("mnuHelp", "&Help");
    mnuHelpContents =
        item(mnuHelp, "mnuHelpContents", "&Contents", &frmGlimra::mnuHelpContents_Click);
    mnuHelpAbout = item(mnuHelp, "mnuHelpAbout", "&About", &frmGlimra::mnuHelpAbout_Click);
}

void frmGlimra::setCaption(const std::string& caption)
{
    setWindowTitle(toDisplay(caption));
}

ResultsRefreshSteps& frmGlimra::refreshSteps()
{
    return *steps_;
}

void frmGlimra::Form_Load()
{
    glbIniFile = resolveFileNoCase(joinPath(programFolder(), "daybrook.ini"));
    ReadGlimraNetworkDatapath();
    LogGlimraStep("Started GLIMRA");
    CheckLocalModeOnly();
    InitDiaryPaths(glbIniFile);
    ReadDiarySettings();
    glbResultsFile = openingResultsFile();
    LoadFormPosition(this, glbIniFile, true);
    dtPickDate->setValue(clockNow().date());

    gBoolLoadingForm = true;
    fillTimeLists();
    letEventsRun(1);
    // Every user comes ticked, and each tick rebuilds glbAttendeeList: the
    // first request names them all.
    LoadUserList(lvUsers);
    LogGlimraStep("loaded users.");
    gBoolLoadingForm = false;
    // Drawn as the local results stand; the refresh below asks the server.
    drawDisplay();

    refreshAfter([this] {
        setCaption(std::string(GlimraCaption) + " - Pinging Server ...");
        show();
        letEventsRun(1);
        CheckServerAlive();
        letEventsRun(1);
    });
    LogGlimraStep("Finished Loading form and refreshing.");
}

void frmGlimra::mnuDisplayRefresh_Click()
{
    refreshAfter([this] {
        setCaption(std::string(GlimraCaption) + " - getting Data from Server ...");
        show();
        letEventsRun(1);
        CheckServerAlive();
    });
}

void frmGlimra::mnuFileExit_Click()
{
    Form_Unload();
    endProgram(0);
}

void frmGlimra::mnuHelpContents_Click()
{
    StartProgram(joinPath(programFolder(), "help/help-diary-using.html"), 0);
}

void frmGlimra::mnuHelpAbout_Click()
{
    StartProgram(joinPath(programFolder(), "Verscope.exe"), 0);
}

void frmGlimra::closeEvent(QCloseEvent* event)
{
    // The window is the program: it stays until the program ends, also
    // while a refresh waits.
    event->ignore();
    mnuFileExit_Click();
}

bool StartGlimra()
{
    if (!ClaimGlimraInstance()) {
        endProgram(0);
        return false;
    }
    auto* window = new frmGlimra;
    window->Form_Load();
    return true;
}

}  // namespace daybrook

// Writes pictures of the toolbar window into a folder, for a developer to
// look at:
//   QT_QPA_PLATFORM=offscreen tidewire_shots <output folder>
// The compact view (with the list), the program list, the toolbar view (the
// strip only), the toolbar's main pop-up menu, the toolbar with a message scrolling
// through its message line, the client debug window, the quick add and a
// sticky note, the drives' free space in the compact and the toolbar view,
// on a temporary program folder with a few events of today;
// nothing outside it is touched.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>

#include "CaptionFit.h"
#include "almanor/views/MonthView.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "server_exchange/frmSearchResults.h"
#include "server_exchange/modToolbarFiles.h"
#include "tidewire/frmCalendarView.h"
#include "tidewire/frmClientDebug.h"
#include "tidewire/frmNetToolbarMain.h"
#include "tidewire/frmQuickAdd.h"
#include "tidewire/frmStickyNote.h"
#include "tidewire/modDaybrookToolbar.h"

using namespace daybrook;

namespace {

using daybrook::shots::save;

std::string recordLine(const QDate& date, const char* time, const char* details,
                       const char* status = "")
{
    EventRecord r;
    r.DateEvent = FormatDate(date, "yyyymmdd");
    r.id = "D" + r.DateEvent + time;
    r.TimeEvent = time;
    r.length = "30";
    r.details = details;
    r.status = status;
    return FormatRecordLine(r, std::string(1, RecordSeparator), "") + "\r\n";
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tidewire_shots <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);

    QTemporaryDir tmp;
    const std::string folder = tmp.path().toStdString();
    setProgramFolder(folder);
    setProgramName("tidewire");
    setPrompt(std::make_shared<ScriptedPrompt>());
    setClock(std::make_shared<FixedClock>(QDateTime(QDate(2003, 3, 7), QTime(8, 59, 12))));
    const std::string data = folder + "/data/";
    QDir().mkpath(QString::fromStdString(data));
    const QDate today(2003, 3, 7);
    writeFileAtomic(data + "D200303.dat",
                    recordLine(today, "0900", "Team meeting about the spring catalogue") +
                        recordLine(today, "1130", "Call the printers") +
                        recordLine(today, "1400", "Dentist", "Private"));
    glbIniFile = joinPath(folder, "daybrook.ini");
    writeFileAtomic(glbIniFile, "[diary]\r\ndataPath=" + data +
                                    "\r\n[Network]\r\nrunLocalModeOnly=1\r\n[display]\r\n"
                                    "width=4000\r\nheight=2700\r\ntop=300\r\nleft=450\r\n");

    frmNetToolbarMain window;
    window.Form_Load();
    window.timerSecond->stop();
    window.timerSecond_Timer();
    bool ok = save(&window, out, "tidewire_compact.png");

    // The program list, as files dropped on it left it.
    writeFileAtomic(joinPath(folder, "programs.lis"),
                    "/usr/bin/gimp\r\n/home/me/Documents/budget 2003.xls\r\n"
                    "/home/me/Projects\r\n/home/me/notes.txt\r\n");
    window.cmbType->setCurrentIndex(2);
    ok = save(&window, out, "tidewire_programs.png") && ok;
    window.cmbType->setCurrentIndex(1);

    window.resize(twipsToPixels(3000), twipsToPixels(1005));
    ok = save(&window, out, "tidewire_toolbar.png") && ok;

    window.mnuTaskbar->adjustSize();
    ok = save(window.mnuTaskbar, out, "tidewire_menu.png") && ok;

    // The four other pop-up menus of the pictures.
    const std::pair<QMenu*, const char*> otherMenus[] = {
        {window.mNotes, "tidewire_menu_notes.png"},
        {window.mEvents, "tidewire_menu_events.png"},
        {window.mnuScreen, "tidewire_menu_screen.png"},
        {window.mnuNetwork, "tidewire_menu_network.png"}};
    for (const auto& [menu, name] : otherMenus) {
        menu->adjustSize();
        ok = save(menu, out, name) && ok;
    }

    window.ScrollMessage("Reminder: Team meeting about the spring catalogue at 9:00", 0x0000FFFF);
    window.timerScroll->stop();
    for (int i = 0; i < 6; ++i) window.timerScroll_Timer();
    ok = save(&window, out, "tidewire_scrolling.png") && ok;
    window.StopScrollingMessage();

    gLngFileCheckInterval = 15;
    gLngReminderInterval = 5;
    gBoolDebugMode = true;
    ShowClientDebugWindow();
    for (int i = 0; i < 3; ++i) {
        setClock(std::make_shared<FixedClock>(QDateTime(QDate(2003, 3, 7), QTime(8, 59, 13 + i))));
        window.timerSecond_Timer();
    }
    ok = save(clientDebugWindow(), out, "tidewire_debug.png") && ok;
    unloadClientDebugWindow();

    frmQuickAdd quickAdd;
    quickAdd.txtDetails->setPlainText("Order the spring catalogue proofs");
    quickAdd.show();
    ok = save(&quickAdd, out, "tidewire_quick_add.png") && ok;
    quickAdd.hide();

    auto* note = new frmStickyNote();
    note->show();
    note->setWindowTitle("Reminder for 0900");
    note->txtNote->setPlainText("Team meeting about the spring catalogue");
    ok = save(note, out, "tidewire_sticky_note.png") && ok;
    note->close();

    // The note box in note mode (yellow) and in search mode (white) with a
    // word typed, and what the local search of that word lists.
    window.resize(twipsToPixels(4000), twipsToPixels(2700));
    window.txtNotes_DblClick();
    window.txtNotes->setPlainText("Ring the printers");
    ok = save(&window, out, "tidewire_note_mode.png") && ok;
    window.txtNotes_DblClick();
    window.txtNotes->setPlainText("meeting");
    ok = save(&window, out, "tidewire_search_mode.png") && ok;
    {
        std::string find = "meeting";
        SearchLocalEvents(find, "20000101", "21990101");
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* results = qobject_cast<frmSearchResults*>(top)) {
                ok = save(results, out, "tidewire_local_search.png") && ok;
                results->close();
            }
    }
    window.txtNotes->clear();

    // The drives: the home drive low, the root one with room to spare; and
    // the calendar at its stored size and at a year's size.
    setFreeBytesSource([](const std::string& drive) -> std::optional<std::int64_t> {
        return drive == nativePath("D:/") ? 48318382080 : 73400320;
    });
    for (const auto& [key, value] : {std::pair{"NumberOfDisks", "2"},
                                     {"Disk_1", "C:"},
                                     {"LowSpaceWarningInMb_1", "100"},
                                     {"Disk_2", "D:"},
                                     {"LowSpaceWarningInMb_2", "500"}})
        ok = WriteINI("general", key, value, glbIniFile) && ok;
    // The check as a view shows it, its message a few steps into the line.
    const auto checkDisks = [&](int width, int height, const char* name) {
        window.resize(twipsToPixels(width), twipsToPixels(height));
        CheckDiskSpace(&window);
        window.timerScroll->stop();
        for (int i = 0; i < 4; ++i) window.timerScroll_Timer();
        ok = save(&window, out, name) && ok;
        window.StopScrollingMessage();
    };
    checkDisks(4000, 2700, "tidewire_disk_low.png");
    // The toolbar view has no row free below its pictures and boxes: the
    // drives show in the message line only.
    checkDisks(3000, 1005, "tidewire_toolbar_disk.png");
    window.resize(twipsToPixels(4000), twipsToPixels(2700));

    for (const auto& [key, value] : {std::pair{"fontName", "Arial"},
                                     {"fontSize", "9"},
                                     {"showtoday", "1"},
                                     {"showWeeks", "1"},
                                     {"height", "6000"},
                                     {"width", "6000"}})
        ok = WriteINI("calendarView", key, value, glbIniFile) && ok;
    // The size the configuration program writes, which a new user meets:
    // narrower than the window's design, yet every box shows whole.
    frmCalendarView* calendar = ShowCalendarView();
    ok = save(calendar, out, "tidewire_calendar.png") && ok;
    const QSize month = calendar->mv->monthSize();
    calendar->resize(month.width() * 4 + twipsToPixels(400),
                     month.height() * 3 + twipsToPixels(600));
    ok = save(calendar, out, "tidewire_calendar_year.png") && ok;
    calendar->close();
    return ok ? 0 : 1;
}

// A developer's look at the data tools' windows: Rawmill's utility window
// and its data-file check as it opens, nothing chosen yet, and on a month of
// four records (one normal, one with a reminder, one usage event, one
// file-usage event) with one ticked, written as PNGs into the output folder
// (rawmill-utility.png, rawmill-check-opened.png,
// rawmill-check-datafiles.png); then Traceword's window as it opens
// (traceword_main.png) and while it scans (traceword_scanning.png), and its
// drive dialog (traceword_choose_drives.png). Not installed.
//   QT_QPA_PLATFORM=offscreen datatools_shots <output folder>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <memory>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "CaptionFit.h"
#include "datatools/rawmill/RecordListModel.h"
#include "datatools/rawmill/frmAboutUtil.h"
#include "datatools/rawmill/frmCheckDataFiles.h"
#include "datatools/traceword/frmChooseDrives.h"
#include "datatools/traceword/frmTraceword.h"
#include "datatools/traceword/modTraceword.h"
#include "diary_store/modPIM_Interface.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"

using namespace daybrook;

namespace {

bool shoot(QWidget& window, const QString& folder, const char* name)
{
    window.show();
    return shots::save(&window, folder, name);
}

std::string demoRecord(const std::string& id, const std::string& reference, const std::string& time,
                       const std::string& length, const std::string& action,
                       const std::string& details, const std::string& remind = "")
{
    EventRecord r;
    r.id = id;
    r.DateEvent = "20240312";
    r.Reference = reference;
    r.TimeEvent = time;
    r.length = length;
    r.Action = action;
    r.DateRemind = remind;
    r.details = details;
    return FormatRecordLine(r, std::string(1, RecordSeparator), "") + "\r\n";
}

// Traceword's window as it opens, and as the scan shows it halfway through
// a user's documents.
bool tracewordWindow(const QString& out)
{
    frmTraceword w;
    bool ok = shoot(w, out, "traceword_main.png");
    w.Label2->hide();
    w.txtDays->hide();
    w.frameStatus->show();
    w.lblPath->show();
    w.lblFile->show();
    w.ProgressBarCurrent->show();
    w.Label1->setText("Creating Diary Entries for Files");
    w.lblPath->setText(QStringLiteral("/home/jsmith/Documents/Budget 2026/"));
    w.lblFile->setText("Adding event for quarterly figures.ods");
    w.ProgressBarCurrent->setValue(46);
    w.Command1->setEnabled(false);
    ok = shots::save(&w, out, "traceword_scanning.png") && ok;
    w.hide();
    frmChooseDrives d;
    return shoot(d, out, "traceword_choose_drives.png") && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = shots::outputFolder(argc, argv, "datatools_shots");
    if (out.isEmpty()) return 2;
    QTemporaryDir folder;
    if (!folder.isValid()) return 2;
    setProgramFolder(folder.path().toStdString());
    setClock(std::make_shared<FixedClock>(QDateTime(QDate(2024, 3, 12), QTime(10, 20))));
    setPrompt(std::make_shared<ScriptedPrompt>());

    bool ok = true;

    setProgramName("rawmill");
    // The data folder's path shows in a caption, whose width must not hang
    // on the letters of a random folder name: a folder of a fixed name, as
    // deep as a demo's in a clone of the sources.
    const QString dataRoot = QDir::tempPath() + "/dbshots";
    QDir(dataRoot).removeRecursively();
    glbDiaryDatapath = dataRoot.toStdString() + "/home/jsmith/src/daybrook/build/demo/data/";
    QDir().mkpath(QString::fromStdString(glbDiaryDatapath));
    const std::string month = glbDiaryDatapath + "D202403.dat";
    if (!writeFileAtomic(glbDiaryDatapath + "D202402.dat", "\r\n") ||
        !writeFileAtomic(
            month, "\r\n" +
                       demoRecord("D202403120001", "Meeting", "0930", "60", "", "Budget review") +
                       demoRecord("D202403120002", "Call", "1100", "15", "",
                                  "Ring the printer supplier", "20240315") +
                       demoRecord("D202403120003", "PCFile", "1205", "45", "Usage",
                                  "Quarterly report.odt - Writer") +
                       demoRecord("D202403120004", "Edit", "1410", "5", "PCFile",
                                  "/home/demo/Documents/minutes.txt")))
        return 2;

    frmAboutUtil about;
    about.move(0, 0);
    ok = shoot(about, out, "rawmill-utility.png") && ok;

    frmCheckDataFiles check;
    check.move(0, 0);
    ok = shoot(check, out, "rawmill-check-opened.png") && ok;
    check.lstDataFiles->setCurrentRow(1);
    check.records->setData(check.records->index(1), Qt::Checked, Qt::CheckStateRole);
    ok = shoot(check, out, "rawmill-check-datafiles.png") && ok;

    // Traceword's settings name the same data folder; C: is a user's home.
    setProgramName("traceword");
    writeFileAtomic(folder.path().toStdString() + "/daybrook.ini",
                    "[diary]\r\ndataPath=" + glbDiaryDatapath + "\r\n", Durability::Disposable);
    setScanRoots("/home/jsmith", "/");
    ok = tracewordWindow(out) && ok;
    QDir(dataRoot).removeRecursively();
    return ok ? 0 : 1;
}

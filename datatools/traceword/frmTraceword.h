#pragma once

#include <QWidget>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace daybrook {

class frmChooseDrives;

// "File Usage Collector": the number of days, START, and the status of the
// list build and of the scan. lblTotFiles, lstAllPaths and
// cmdCreateFileList are never shown: they hold the number of listed files,
// the folder list, and the list-building step.
class frmTraceword : public QWidget {
    Q_OBJECT
public:
    explicit frmTraceword(QWidget* parent = nullptr);
    ~frmTraceword() override;

    void Form_Load();
    void Form_Unload();
    // START: AddEventsForRecentFiles.
    void Command1_Click();
    void AddEventsForRecentFiles();
    void cmdStop_Click();
    void cmdAbout_Click();
    // The list-building step, which START runs.
    void cmdCreateFileList_Click();

    // The drive dialog of this run, while it is kept (hidden); null before
    // the first opening and after it was closed through its frame.
    frmChooseDrives* chooseDrives() const { return drives_; }

    QLabel* Label1;
    QLineEdit* txtDays;
    QLabel* Label2;
    QPushButton* cmdAbout;
    QPushButton* Command1;
    QPushButton* cmdStop;
    QFrame* frameStatus;
    QLabel* lblPath;
    QLabel* lblFile;
    QProgressBar* ProgressBarCurrent;
    QLabel* lblTotFiles;
    QListWidget* lstAllPaths;
    QPushButton* cmdCreateFileList;
    QLabel* Image1;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    frmChooseDrives* drives_ = nullptr;
    bool unloaded_ = false;
};

}  // namespace daybrook

#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeView;
class QTreeWidget;

namespace daybrook {

class RecordListModel;
struct DataFileRecords;

// The data-file check: the month files of the data folder, and for the one
// chosen its statistics, its records coloured by kind with a summary by
// kind, and the deletion of the records the user ticks.
class frmCheckDataFiles : public QWidget {
    Q_OBJECT
public:
    explicit frmCheckDataFiles(QWidget* parent = nullptr);

    void Form_Load();
    void Form_Resize();
    void lstDataFiles_Click();
    void cmdDeleteCheckedRecords_Click();

    // The three statistics lines of the file in the list.
    void ShowStatsForDataFile(const std::string& dataFile, QListWidget* statsList);
    static std::string FormatMinutesAsString(std::int64_t minuteCount);

    // The file whose records the list shows; empty before the first display
    // and after one that failed.
    const std::string& displayedFile() const { return displayedFile_; }

    QLabel* lblFilenameHeading = nullptr;
    QListWidget* lstDataFiles = nullptr;
    QListWidget* lstStats = nullptr;
    QTreeWidget* lstRecordSummary = nullptr;
    QLabel* lblRecords = nullptr;
    QPushButton* cmdDeleteCheckedRecords = nullptr;
    QTreeView* lstRecords = nullptr;
    RecordListModel* records = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showRecordsOf(const std::string& path);
    void showSummary(const DataFileRecords& records);
    std::string displayedFile_;
};

}  // namespace daybrook

#pragma once

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabBar;

namespace daybrook {

// How Almanor looks when it starts: grid or list, the days and the calendar,
// the hours of the day and its time slots, the rows of the appointments and
// where file usage shows. OK writes every key when the calendar holds at
// most twelve months; Cancel, Esc and the close box write nothing.
class frmOptScreen : public QDialog {
    Q_OBJECT
public:
    explicit frmOptScreen(QWidget* parent = nullptr);

    void Form_Load();
    void LoadDiaryOptionsToSetupForm();
    // Stops at the first key not written, after its box: false then.
    [[nodiscard]] bool SaveDiaryOptionsFromSetupForm();

    void tabOpt_Click();
    void cmbCal_Click(int index);
    void VScroll1_Change();
    void VScroll2_Change();
    void chkWordwrap_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdDefault_Click();
    void cmdHelp_Click();

    // The row heights in twips, as read or chosen: the labels show them in
    // whole pixels, which would lose up to 14 twips of each.
    int rowHeightMin() const { return heightMin_; }
    int rowHeightMax() const { return heightMax_; }

    QTabBar* tabOpt;
    std::array<QGroupBox*, 4> frameTabs{};
    std::array<QLabel*, 11> lbl{};
    QComboBox* cmbGridOrList;
    QCheckBox* chkCal;
    // 0 the months across, 1 the months down.
    std::array<QComboBox*, 2> cmbCal{};
    QComboBox* cmbNumDays;
    QComboBox* cmbStartTime;
    QComboBox* cmbEndDay;
    QComboBox* cmbTimeSlot;
    QCheckBox* chkWordwrap;
    QCheckBox* chkAutosize;
    QLabel* lblHeightMin;
    QScrollBar* VScroll1;
    QLabel* lblHeightMax;
    QScrollBar* VScroll2;
    QCheckBox* chkEnableFileAccess;
    QComboBox* cmbFileAccess;
    std::array<QRadioButton*, 2> optFileAccessWhere{};
    QLabel* lblPath;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdDefault;
    QPushButton* cmdHelp;

    void reject() override;

private:
    void setRowHeight(QLabel* label, int& height, int twips);
    // The bar at the height, or at its nearest end; the label keeps its
    // design text when the height is the bar's design value.
    void showRowHeight(QScrollBar* bar, QLabel* label, int height, const char* prefix);

    int heightMin_ = 285;
    int heightMax_ = 555;
};

// The number of time slots an hour stored for each entry of cmbTimeSlot, in
// list order; no entry stores "0".
inline constexpr std::array<int, 6> TimeSlotsPerHour = {1, 2, 3, 4, 6, 12};

// The page the Help button opens, below the program folder.
inline constexpr const char* InstallClientHelpPage = "/help/help-diary-install-client.html";

// Loads the dialog afresh from the settings file and shows it modally over
// the owner; returns when it has closed.
void showOptScreen(QWidget* owner);

}  // namespace daybrook

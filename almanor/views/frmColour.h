#pragma once

#include <QDialog>
#include <QLabel>
#include <array>
#include <cstdint>
#include <string>

class QCheckBox;
class QFrame;
class QPushButton;

namespace daybrook {

class DiaryMainWindow;

// The mouse button of the last press on a colour sample or on the timed grid:
// 2 the right button, 1 any other.
extern std::int16_t gintMouseButton;

// A sample of the colour dialog. Its text and background colours are the
// values being edited, kept as the settings file holds them (0x00BBGGRR) so
// that what was read is written back unchanged.
class ColourSample : public QLabel {
    Q_OBJECT
public:
    explicit ColourSample(const QString& caption, QWidget* parent);

    std::int32_t ForeColor() const { return fore_; }
    std::int32_t BackColor() const { return back_; }
    void setForeColor(std::int32_t colour);
    void setBackColor(std::int32_t colour);

signals:
    void mouseDown(Qt::MouseButton button);
    // A press and a release of any button over the sample.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paintColours();
    std::int32_t fore_ = 0;
    std::int32_t back_ = 0;
};

// The colour kinds of [colour] and the sample that edits each, in the order
// they are read and written.
struct ColourKind {
    const char* title;
    int sample;
};
extern const std::array<ColourKind, 17> ColourKinds;

// The help text of the dialog.
std::string ColourHelpText();

// The platform's default label text colour, as a stored colour.
std::int32_t defaultLabelTextColour();

// "Colour Setup for Diary": the user picks the colours of the diary views on
// sample labels, with the left button the background and with the right
// button the text colour, and saves them into [colour]. Apply and OK also
// apply what the main window holds to it, when there is one.
class frmColour : public QDialog {
    Q_OBJECT
public:
    explicit frmColour(DiaryMainWindow* mainWindow, QWidget* parent = nullptr);

    // Only lbl[6], the instructions, is in use.
    std::array<QLabel*, 7> lbl{};
    // Samples by index: 0 to 5, 10, 11 and 21 to 30; the others are empty.
    std::array<ColourSample*, 31> lblColour{};
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* cmdApply;
    QPushButton* cmdRestoreFactory;
    QPushButton* cmdHelp;
    QCheckBox* chkUseKeyword;
    QFrame* Frame1;

    // False when a key was not written; the box has said so.
    [[nodiscard]] bool WriteINI_Font(ColourSample& lbl, const std::string& title);
    // Stops at the first key not written, after its box: false then.
    [[nodiscard]] bool SaveDisplaySettings();
    void ReadINI_AndApplyFont(ColourSample& lbl, const std::string& title);
    void LoadDisplaySettings();

    void Form_Load();
    void lblColour_MouseDown(int index, Qt::MouseButton button);
    void lblColour_Click(int index);
    void cmdRestoreFactory_Click();
    void cmdApply_Click();
    void OKButton_Click();
    void CancelButton_Click();
    void cmdHelp_Click();

private:
    ColourSample* sample(int index, const char* caption, int left, int top, int width, int height,
                         QWidget* parent);
    // Takes the colour of one key into the sample, or logs why it could not.
    void readColourKey(ColourSample& lbl, const std::string& title, bool text);

    DiaryMainWindow* mainWindow_;
    // A key could not be read while loading.
    bool keyReadFailed_ = false;
};

}  // namespace daybrook

#pragma once

#include <QStatusBar>
#include <string>
#include <vector>

class QLabel;

namespace daybrook {

// A status bar of numbered text panels (from 1), as the window's status bar
// control had. Panel texts are shown as plain text.
class StatusPanelBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusPanelBar(int panels, QWidget* parent = nullptr);

    int panelCount() const { return int(panels_.size()); }
    // Nothing for a number that names no panel.
    QLabel* Panels(int number) const;
    void setPanelText(int number, const std::string& text);
    std::string panelText(int number) const;

private:
    std::vector<QLabel*> panels_;
};

}  // namespace daybrook

#pragma once

#include <QWidget>
#include <string>

class QListWidget;
class QPushButton;

namespace daybrook {

// A small window showing a few of the toolbar's settings and, while debug
// mode is on, a running trace. Shown without blocking; closing it leaves
// debug mode as it is.
class frmClientDebug : public QWidget {
    Q_OBJECT
public:
    explicit frmClientDebug(QWidget* parent = nullptr);

    QPushButton* cmdRefresh = nullptr;
    QPushButton* Command1 = nullptr;
    QListWidget* lstGlobals = nullptr;

    void Form_Load();
    void Form_Resize();
    void cmdRefresh_Click();
    void Command1_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// The debug window, loaded (hidden) on first use; nullptr when it is not
// loaded.
frmClientDebug* clientDebugWindow();
frmClientDebug* loadedClientDebugWindow();
// Unloads the debug window (the end of the program, tests).
void unloadClientDebugWindow();
// Adds a trace line to the debug window's list, loading the window hidden
// when it is not loaded.
void AddClientDebugLine(const std::string& line);
// Shows the debug window without blocking, loading (and so refreshing) it
// only when it was not loaded.
void ShowClientDebugWindow();
// The lowest file descriptor this process has free.
int lowestFreeFile();

}  // namespace daybrook

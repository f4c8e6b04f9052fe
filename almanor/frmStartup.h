#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QTimer;

namespace daybrook {

class frmClientDiaryMain;

// Almanor's splash: its Load decides whether the program may run (one copy
// per program folder, a settings file to read), shows itself and loads the
// main window, which closes the splash once the month is loaded. Its timer
// is the fallback that brings the main window up after three seconds.
class frmStartup : public QWidget {
    Q_OBJECT
public:
    explicit frmStartup(QWidget* parent = nullptr);

    // The Load event. False when the program ends here (the program end has
    // then been called).
    bool Form_Load();
    // Fires once, three seconds after the splash was shown.
    void Timer1_Timer();

    // The main window the Load made; nothing before that, or once it is gone.
    frmClientDiaryMain* mainWindow() const { return main_; }

    QLabel* Label1;
    QLabel* lblVersion;
    QLabel* Image1;
    QLabel* Image2;
    QLabel* Image3;
    QTimer* Timer1;

protected:
    // The frame along the four edges and the rule above the lower pictures.
    void paintEvent(QPaintEvent* event) override;

private:
    bool handOverToDialcraft();
    QPointer<frmClientDiaryMain> main_;
};

// Where the splash draws its rule, in pixels from the top.
constexpr int SplashRuleY = 168;

// The version as the splash shows it: "v" major "." minor.
QString splashVersionText();

}  // namespace daybrook

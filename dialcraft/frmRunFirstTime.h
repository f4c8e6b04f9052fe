#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace daybrook {

// The first-run dialog: where the defaults of a new settings file come
// from, the diary server or this installation. Each button does its work
// and closes the dialog; the close box closes it without writing.
class frmRunFirstTime : public QDialog {
    Q_OBJECT
public:
    explicit frmRunFirstTime(QWidget* parent = nullptr);

    void cmdNetwork_Click();
    void cmdLocal_Click();

    QLabel* Label1;
    QPushButton* cmdNetwork;
    QPushButton* cmdLocal;
};

}  // namespace daybrook

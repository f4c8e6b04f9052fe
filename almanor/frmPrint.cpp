/*
 * Builds the fixed-size print dialog and runs its OK and Cancel buttons. The constructor lays out
 * four radio options from the Options table, the black-and-white box and an editable
 * characters-per-line combo, and connects each option to optPrintWhat_Click. That handler and the
 * combo text are the state the printouts later read. OK first clamps the combo text, then runs the
 * printout of the checked option under a busy cursor and accepts. ShowPrintDialog builds a fresh
 * dialog on the stack each time, so no setting outlives one showing.
 */
#include "almanor/frmPrint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "almanor/frmClientDiaryMain.h"
#include "platform/BusyCursor.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

constexpr int FewestCharacters = 20;
constexpr int MostCharacters = 200;

struct Option {
    const char* caption;
    const char* tip;
};

const Option Options[4] = {
    {"Diary Events displayed", "Prints all appointments displayed, on a day by day basis"},
    {"Task Details", "Only prints the list of tasks"},
    {"Small list of Tasks and todays appointments",
     "Prints the Tasks displayed and a list of TODAYS appointments"},
    {"Just Print the main form as it appears on the screen",
     "prints the diary screen exactly as you see it"},
};

// The number a text starts with, rounded; far-out values are held at a
// size that still compares as too big or too small.
int roundedNumber(const std::string& text)
{
    // The clamp keeps the cast to int in range for huge or huge-negative values, while still
    // comparing beyond both limits.
    const double v = std::clamp(Val(text), -1e6, 1e6);
    // Half-even rounding means 100.5 gives 100 and 101.5 gives 102.
    return static_cast<int>(roundHalfEven(v));
}

}  // namespace

// Only out-of-range values are replaced: "250" becomes "200" and "5" becomes "20", while "99.6" is
// returned as typed and later read back as 100 by charactersPerLine.
std::string LimitCharactersPerLine(const std::string& text)
{
    const int n = roundedNumber(text);
    if (n > MostCharacters) return std::to_string(MostCharacters);
    if (n < FewestCharacters) return std::to_string(FewestCharacters);
    return text;
}

frmPrint::frmPrint(frmClientDiaryMain& mainWindow, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      main_(mainWindow)
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Printing Appointments"));
    setFixedSize(twipsToPixels(6855), twipsToPixels(2955));

    Frame1 = new QGroupBox(QStringLiteral("What do you want to print"), this);
    Frame1->setGeometry(8, 6, 441, 120);
    // The options' order is the index that printWhat returns and cmdOK_Click switches on, so it
    // must match Options.
    for (int i = 0; i < 4; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(Options[i].caption), Frame1);
        option->setToolTip(QString::fromLatin1(Options[i].tip));
        option->setGeometry(10, 22 + 23 * i, 425, 21);
        // Each button passes its own index, so one handler serves all four.
        connect(option, &QRadioButton::clicked, this, [this, i] { optPrintWhat_Click(i); });
        optPrintWhat[std::size_t(i)] = option;
    }
    // setChecked emits no clicked signal, so optPrintWhat_Click does not run here: the combo keeps
    // "100" and the colour box stays enabled until an option is clicked.
    optPrintWhat[2]->setChecked(true);

    chkBlackAndWhite =
        new QCheckBox(QStringLiteral("Print as black text on white background"), this);
    chkBlackAndWhite->setToolTip(
        QStringLiteral("Make sure this is ticked, unless you want a colour printout"));
    chkBlackAndWhite->setGeometry(18, 134, 320, 21);
    // Checked by default so a form-as-is printout greys the grid unless the user unticks it.
    chkBlackAndWhite->setChecked(true);

    Label1 = new QLabel(QStringLiteral("Number of characters per line"), this);
    Label1->setGeometry(18, 163, 190, 21);
    Combo1 = new QComboBox(this);
    Combo1->setEditable(true);
    // Typed values are read from the current text but never added to the list.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->addItems({"40", "80", "100", "120", "140"});
    Combo1->setCurrentText(QStringLiteral("100"));
    Combo1->setToolTip(QStringLiteral(
        "how many letters are printed on a line - small list = 40, page width = 120-140"));
    Combo1->setGeometry(206, 162, 80, 24);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setGeometry(300, 160, 72, 28);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmPrint::cmdOK_Click);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setGeometry(378, 160, 72, 28);
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPrint::cmdCancel_Click);
}

int frmPrint::charactersPerLine() const
{
    return roundedNumber(fromTyped(Combo1->currentText()));
}

int frmPrint::printWhat() const
{
    for (int i = 0; i < 4; ++i)
        if (optPrintWhat[std::size_t(i)]->isChecked()) return i;
    return 0;
}

void frmPrint::optPrintWhat_Click(int index)
{
    // The index is used to reach optPrintWhat, so anything outside 0 to 3 is ignored.
    if (index < 0 || index > 3) return;
    // Checking here lets code call the handler directly and still move the selection.
    optPrintWhat[std::size_t(index)]->setChecked(true);
    // The colour box only affects the screen-image printout, option 3.
    chkBlackAndWhite->setEnabled(index == 3);
    if (index == 0 || index == 1) Combo1->setCurrentText(QStringLiteral("100"));
    // "50" is not in the list, but the editable combo still shows and returns it.
    if (index == 2) Combo1->setCurrentText(QStringLiteral("50"));
}

void frmPrint::cmdOK_Click()
{
    // The printouts read the width from Combo1 through charactersPerLine, so the clamped text must
    // be stored before the switch runs.
    Combo1->setCurrentText(
        QString::fromStdString(LimitCharactersPerLine(fromTyped(Combo1->currentText()))));
    {
        // Scoped so the normal cursor is back before the dialog closes.
        const BusyCursor hourglass;
        switch (printWhat()) {
            case 0:
                PrintAppointmentsDisplayed();
                break;
            case 1:
                PrintTasksDisplayed();
                break;
            case 2:
                PrintSmallListofTasksAndAppointments();
                break;
            case 3:
                PrintFormAsIs();
                break;
        }
    }
    // The printout's result is not checked; the dialog closes either way.
    accept();
}

void frmPrint::cmdCancel_Click()
{
    reject();
}

void ShowPrintDialog(frmClientDiaryMain& mainWindow)
{
    // Parented to the main window so it opens centred over it; exec blocks until OK or Cancel.
    frmPrint dialog(mainWindow, &mainWindow);
    dialog.exec();
}

}  // namespace daybrook

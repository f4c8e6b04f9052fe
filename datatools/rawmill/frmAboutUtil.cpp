/*
 * Builds rawmill's about window at fixed places, then fills in the version line and the data
 * folder. The check button opens the data-file check as a window of its own and closes this one;
 * the exit button ends the program.
 */
#include "datatools/rawmill/frmAboutUtil.h"

#include <QLabel>
#include <QPushButton>

#include "datatools/rawmill/frmCheckDataFiles.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modControlHandling.h"
#include "platform/GuiSeams.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

QLabel* transparentLabel(const char* name, const QRect& place, QWidget* parent)
{
    // Plain text only, so a path or version holding markup characters shows as typed.
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
    return label;
}

}  // namespace

std::string rawmillVersionLine()
{
    // Major 1, minor 2 and build 3 give "<name>  version 1.2  Build (3)", with two blanks before
    // "version" and before "Build".
    return programName() + "  version " + std::to_string(DAYBROOK_VERSION_MAJOR) + "." +
           std::to_string(DAYBROOK_VERSION_MINOR) + "  Build (" +
           std::to_string(DAYBROOK_VERSION_BUILD) + ")";
}

frmAboutUtil::frmAboutUtil(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("frmAboutUtil");
    setWindowTitle("Rawmill");
    setFont(dialogDesignFont());
    // Sizes and places are given in twips and turned into pixels, so the layout keeps its
    // proportions at any screen density.
    resize(twipsToPixels(4680), twipsToPixels(3195));
    setAutoFillBackground(true);
    QPalette pink = palette();
    // The colour is read as blue-green-red: 0x00C0C0FF has red at full, a light pink.
    pink.setColor(QPalette::Window, colourFromBgr(0x00C0C0FF));
    setPalette(pink);

    Label1 = transparentLabel("Label1", twipsRect(180, 180, 4335, 1275), this);
    Label1->setFont(designFont("MS Sans Serif", 12));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    Label1->setText(
        "This program is run by the Diary to create events based on PC usage. It also "
        "contains utilities for the diary datafiles.");
    lbl = transparentLabel("lbl", twipsRect(180, 1710, 4245, 285), this);
    lblDataPath = transparentLabel("lblDataPath", twipsRect(240, 2280, 4245, 285), this);

    cmdCheckDataFiles = new QPushButton("Check Data Files", this);
    cmdCheckDataFiles->setObjectName("cmdCheckDataFiles");
    cmdCheckDataFiles->setGeometry(twipsRect(180, 2700, 1725, 375));
    connect(cmdCheckDataFiles, &QPushButton::clicked, this, [this] { cmdCheckDataFiles_Click(); });
    cmdExit = new QPushButton("E&xit", this);
    cmdExit->setObjectName("cmdExit");
    cmdExit->setGeometry(twipsRect(2070, 2700, 1095, 375));
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });

    // Runs only after every label exists, since Form_Load writes into lbl and lblDataPath.
    Form_Load();
}

void frmAboutUtil::Form_Load()
{
    lbl->setText(toDisplay(rawmillVersionLine()));
    // A long path shows its start and its end, and whole as the tooltip.
    setTextElided(lblDataPath, toDisplay("Datapath = " + glbDiaryDatapath));
}

void frmAboutUtil::cmdCheckDataFiles_Click()
{
    // No parent: the check window outlives this one, which closes right after, and
    // WA_DeleteOnClose frees it when the user closes it.
    auto* check = new frmCheckDataFiles;
    check->setAttribute(Qt::WA_DeleteOnClose);
    check->show();
    close();
}

void frmAboutUtil::cmdExit_Click()
{
    endProgram(0);
}

}  // namespace daybrook

/*
 * Reads and writes one settings section of per-field list headings, and offers a dialog to edit
 * them. ReadPickFields turns each of the fifteen keys of glbHeadingSection into a shown or hidden
 * row. The constructor builds a check box and heading box for each key, and Form_Load feeds the
 * rows through setRow, which keeps each box's text and visibility in step with its tick. OK
 * collects all fifteen boxes, hidden ones holding HideHeading, and writes them back through
 * WritePickFields.
 */
#include "almanor/views/frmDiaryPickFields.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <vector>

#include "almanor/views/ListColumns.h"
#include "almanor/views/RecordDialog.h"
#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook {

// Empty until a caller sets it; Form_Load reads this section and cmdOK_Click writes it.
std::string glbHeadingSection;

const std::array<const char*, PickFieldCount> PickFieldKeys = {
    "Date",       "Time",      "Details", "Length",          "Reference",
    "ActionID",   "ContactID", "UrlID",   "JobtodoID",       "RemindDate",
    "RemindTime", "Priority",  "Status",  "ActionToPerform", "ID"};

std::array<PickFieldRow, PickFieldCount> ReadPickFields(const std::string& section)
{
    std::array<PickFieldRow, PickFieldCount> rows;
    for (int i = 0; i < PickFieldCount; ++i) {
        const std::string value = ReadINI(glbIniFile, section, PickFieldKeys[std::size_t(i)]);
        // A hidden row keeps HideHeading as its text, so writing the rows back unchanged hides the
        // same rows again.
        if (value == HideHeading)
            rows[std::size_t(i)] = {false, HideHeading};
        else
            rows[std::size_t(i)] = {true, value};
    }
    return rows;
}

bool WritePickFields(const std::string& section,
                     const std::array<std::string, PickFieldCount>& texts)
{
    // Keys are written in PickFieldKeys order in one call.
    std::vector<IniKey> keys;
    for (int i = 0; i < PickFieldCount; ++i)
        keys.push_back({section, PickFieldKeys[std::size_t(i)], texts[std::size_t(i)]});
    return writeSettingsReported(keys, glbIniFile);
}

namespace {

QPushButton* button(QWidget* parent, const char* caption, int top)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setGeometry(twipsRect(4230, top, 1095, 375));
    // Each button grows to fit its caption at the dialog's font.
    widenToText(b);
    return b;
}

}  // namespace

frmDiaryPickFields::frmDiaryPickFields(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Select Fields to display in List"));
    setFixedSize(twipsToPixels(5400), twipsToPixels(5955));
    // The field names fit their column at the font the dialog was drawn for.
    setFont(dialogDesignFont());

    auto* lblName = new QLabel(QStringLiteral("Field name"), this);
    lblName->move(twipsToPixels(360), twipsToPixels(90));
    lblName->adjustSize();
    auto* lblHeading = new QLabel(QStringLiteral("Heading Text to Display"), this);
    lblHeading->move(twipsToPixels(2070), twipsToPixels(90));
    lblHeading->adjustSize();
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(twipsRect(90, 270, 3960, 15));

    for (int i = 0; i < PickFieldCount; ++i) {
        const QString key = QString::fromUtf8(PickFieldKeys[std::size_t(i)]);
        // Rows stand 360 twips apart from 450: row 14, ID, starts at 450 + 5040 = 5490 twips,
        // inside the 5955-twip dialog.
        const int top = 450 + 360 * i;
        auto* chk = new QCheckBox(key, this);
        chk->setGeometry(twipsRect(360, top, 1600, 285));
        widenToText(chk);
        auto* txt = new QLineEdit(this);
        txt->setGeometry(twipsRect(2070, top, 1995, 285));
        txt->setProperty("Tag", key);
        chkField[std::size_t(i)] = chk;
        txtField[std::size_t(i)] = txt;
        connect(chk, &QCheckBox::clicked, this, [this, i] { chkField_Click(i); });
    }

    cmdOK = button(this, "OK", 450);
    cmdOK->setDefault(true);
    cmdCancel = button(this, "Cancel", 990);
    cmdDefaultView = button(this, "Default View", 1890);
    cmdChooseAll[1] = button(this, "All On", 2880);
    cmdChooseAll[0] = button(this, "All Off", 3420);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdDefaultView, &QPushButton::clicked, this, [this] { cmdDefaultView_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(cmdChooseAll[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { cmdChooseAll_Click(i); });

    Form_Load();
}

void frmDiaryPickFields::setRow(int index, bool shown, const std::string& heading)
{
    chkField[std::size_t(index)]->setChecked(shown);
    // A hidden row's box is hidden and holds HideHeading, so OK writes that text and the next read
    // hides the row.
    txtField[std::size_t(index)]->setText(toDisplay(shown ? heading : HideHeading));
    txtField[std::size_t(index)]->setVisible(shown);
}

void frmDiaryPickFields::Form_Load()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto rows = ReadPickFields(glbHeadingSection);
    for (int i = 0; i < PickFieldCount; ++i)
        setRow(i, rows[std::size_t(i)].shown, rows[std::size_t(i)].heading);
    QGuiApplication::restoreOverrideCursor();
}

void frmDiaryPickFields::chkField_Click(int index)
{
    // Ticking a row again starts it from the field name, whatever was typed.
    setRow(index, chkField[std::size_t(index)]->isChecked(), PickFieldKeys[std::size_t(index)]);
}

void frmDiaryPickFields::cmdChooseAll_Click(int index)
{
    // Index 1 ticks every row and 0 clears every row; either way each heading goes back to its
    // field name, and cleared rows hold HideHeading.
    for (int i = 0; i < PickFieldCount; ++i) setRow(i, index == 1, PickFieldKeys[std::size_t(i)]);
}

void frmDiaryPickFields::cmdDefaultView_Click()
{
    cmdChooseAll_Click(0);
    // The default view shows only Date, Time and Details, each under its field name.
    for (int i = 0; i < 3; ++i) setRow(i, true, PickFieldKeys[std::size_t(i)]);
}

void frmDiaryPickFields::cmdOK_Click()
{
    std::array<std::string, PickFieldCount> texts;
    for (int i = 0; i < PickFieldCount; ++i)
        texts[std::size_t(i)] = fromTyped(txtField[std::size_t(i)]->text());
    // Headings not saved keep the dialog open, for another try or Cancel.
    if (WritePickFields(glbHeadingSection, texts)) accept();
}

void frmDiaryPickFields::cmdCancel_Click()
{
    reject();
}

}  // namespace daybrook

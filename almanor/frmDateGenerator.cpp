/*
 * Builds a dialog that turns a start date, an interval with chosen weekdays, and a finishing rule
 * into a list of dates. The constructor lays out the three setting frames beside the result list
 * and the buttons, then Form_Load fills in the defaults. settings() reads the controls into a
 * DateRangeSettings; CalcDateRange clears the result list and refills it from the calculation on
 * those settings. The three buttons, plus Esc and the close box through reject(), all check
 * calculating_ first, so nothing starts or closes while a list is still being built.
 */
#include "almanor/frmDateGenerator.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "almanor/views/RecordDialog.h"
#include "foundation/modConfig.h"
#include "platform/BusyCursor.h"
#include "platform/Clock.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

// The window's size in twips; resize converts it to pixels.
constexpr int FormWidth = 6225;
constexpr int FormHeight = 4485;

QDateEdit* datePicker(QWidget* parent)
{
    auto* picker = new QDateEdit(parent);
    picker->setLocale(pickerLocale());
    // Shows the weekday, the month and the day, then the year, with a calendar that drops down on
    // demand.
    picker->setDisplayFormat(QStringLiteral("ddd, MMM-dd, yyyy"));
    picker->setCalendarPopup(true);
    return picker;
}

// A fixed list that cannot be typed into; each item's index follows the order given.
QComboBox* dropDownList(QWidget* parent, std::initializer_list<const char*> items)
{
    auto* box = new QComboBox(parent);
    for (const char* item : items) box->addItem(QString::fromUtf8(item));
    return box;
}

QTreeWidget* dateList(QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(1);
    list->setHeaderLabels({QStringLiteral("Date")});
    // The results form a flat list with no expand marks beside the rows.
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    return list;
}

}  // namespace

frmDateGenerator::frmDateGenerator(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Create List of Dates"));
    buildFrames();

    lvDateList = dateList(this);
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    // OK is the default button, so Enter accepts. The other two have auto-default turned off, so
    // focusing them does not take Enter away from OK.
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setAutoDefault(false);
    Command1 = new QPushButton(QStringLiteral("Calculate "), this);
    Command1->setAutoDefault(false);

    auto* left = new QVBoxLayout;
    left->addWidget(Frame1);
    left->addWidget(Frame2);
    left->addWidget(Frame3);
    left->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* right = new QVBoxLayout;
    right->addWidget(lvDateList, 1);
    right->addLayout(buttons);
    auto* form = new QHBoxLayout(this);
    form->addLayout(left);
    form->addLayout(right, 1);
    resize(twipsToPixels(FormWidth), twipsToPixels(FormHeight));

    connect(cmdOk, &QPushButton::clicked, this, [this]() { cmdOk_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this]() { Command1_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { cmdCancel_Click(); });

    // Runs last, once every control it sets has been built.
    Form_Load();
}

void frmDateGenerator::buildFrames()
{
    Frame1 = new QGroupBox(QStringLiteral("Starting"), this);
    dtPickDate = datePicker(Frame1);
    (new QVBoxLayout(Frame1))->addWidget(dtPickDate);

    Frame2 = new QGroupBox(QStringLiteral("Date Interval runs every"), this);
    // The interval names run in the same order as the length units below.
    cmbDays = dropDownList(Frame2, {"Day", "Week", "Fortnight", "Month", "Quarter", "Year"});
    Label1 = new QLabel(QStringLiteral("on these days"), Frame2);
    lvDays = new QTreeWidget(Frame2);
    lvDays->setColumnCount(1);
    lvDays->setHeaderHidden(true);
    lvDays->setRootIsDecorated(false);
    lvDays->setUniformRowHeights(true);
    auto* interval = new QGridLayout(Frame2);
    interval->addWidget(cmbDays, 0, 0, Qt::AlignTop);
    interval->addWidget(Label1, 0, 1);
    interval->addWidget(lvDays, 1, 1);

    Frame3 = new QGroupBox(QStringLiteral("Finishing"), this);
    optFinish[0] = new QRadioButton(QStringLiteral("on this date"), Frame3);
    dtPickEndDate = datePicker(Frame3);
    optFinish[1] = new QRadioButton(QStringLiteral("after running for"), Frame3);
    // Finishing after a count is the choice that starts ticked.
    optFinish[1]->setChecked(true);
    txtNumDays = new QLineEdit(QStringLiteral("5"), Frame3);
    // Three characters allow counts up to 999.
    txtNumDays->setMaxLength(3);
    txtNumDays->setMaximumWidth(twipsToPixels(600));
    cmbLengthUnit =
        dropDownList(Frame3, {"days", "weeks", "fortnights", "months", "quarters", "years"});
    auto* finishing = new QGridLayout(Frame3);
    finishing->addWidget(optFinish[0], 0, 0);
    finishing->addWidget(dtPickEndDate, 0, 1, 1, 2);
    finishing->addWidget(optFinish[1], 1, 0);
    finishing->addWidget(txtNumDays, 1, 1);
    finishing->addWidget(cmbLengthUnit, 1, 2);
}

void frmDateGenerator::Form_Load()
{
    const QDate today = clockNow().date();
    dtPickDate->setDate(today);
    // The end date starts three days after today, so it is ready if the user switches to "on this
    // date".
    dtPickEndDate->setDate(today.addDays(3));
    // setCurrentText picks an item only on an exact match, so these strings must equal the list
    // labels above.
    cmbDays->setCurrentText(QStringLiteral("Day"));
    cmbLengthUnit->setCurrentText(QStringLiteral("days"));
    lvDays->clear();
    // Days 1 to 7 become the rows, all ticked. Row i later fills weekdays[i] in settings(), so the
    // row order is the weekday order the calculation receives.
    for (int day = 1; day <= 7; ++day) {
        auto* item = new QTreeWidgetItem(lvDays);
        item->setText(0, QString::fromStdString(englishDayAbbrev(day)));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
    }
    // All seven days show without scrolling.
    const int rows = lvDays->sizeHintForRow(0) * 7 + 2 * lvDays->frameWidth();
    lvDays->setFixedHeight(rows);
}

DateRangeSettings frmDateGenerator::settings() const
{
    DateRangeSettings s;
    s.start = dtPickDate->date();
    s.interval = fromTyped(cmbDays->currentText());
    s.finishOnDate = optFinish[0]->isChecked();
    s.finish = dtPickEndDate->date();
    // The count is passed on as typed; turning it into a number is left to the calculation.
    s.count = fromTyped(txtNumDays->text());
    s.unit = fromTyped(cmbLengthUnit->currentText());
    // Bounded by both the row count and 7, so weekdays can never be indexed past its seven
    // entries.
    for (int i = 0; i < lvDays->topLevelItemCount() && i < 7; ++i)
        s.weekdays[std::size_t(i)] = lvDays->topLevelItem(i)->checkState(0) == Qt::Checked;
    return s;
}

void frmDateGenerator::CalcDateRange()
{
    // The busy cursor stays up for the whole fill and goes away when this scope ends.
    const BusyCursor busy;
    calculating_ = true;
    lvDateList->clear();
    AddDatesToList(lvDateList, daybrook::CalcDateRange(settings()));
    calculating_ = false;
}

// A long list lets window events run while it grows: a click meanwhile
// must neither start another list in this one nor discard the window.
void frmDateGenerator::cmdOk_Click()
{
    if (calculating_) return;
    CalcDateRange();
    // The dialog is accepted only after the list is filled, so whoever reads the result sees the
    // new dates.
    done(QDialog::Accepted);
}

void frmDateGenerator::Command1_Click()
{
    if (calculating_) return;
    CalcDateRange();
}

void frmDateGenerator::cmdCancel_Click()
{
    if (calculating_) return;
    // The kept generator is discarded before the dialog is rejected.
    discardDateGenerator();
    done(QDialog::Rejected);
}

// The close box and Esc end here too.
void frmDateGenerator::reject()
{
    cmdCancel_Click();
}

void frmDateGenerator::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The base class handles the event first; the window is then centred on every showing, not
    // just the first.
    centreOnScreen(this);
}

}  // namespace daybrook

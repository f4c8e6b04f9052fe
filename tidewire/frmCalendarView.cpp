#include "tidewire/frmCalendarView.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <algorithm>
#include <optional>
#include <utility>

#include "almanor/views/MonthView.h"
#include "foundation/modConfig.h"
#include "platform/Clock.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

const char* const Section = "calendarView";
constexpr int FirstYear = 1900;
constexpr int LastYear = 2999;
constexpr int MostColumns = 6;
constexpr int MonthsInYear = 12;
// Below these the window keeps its month columns, or shows one row.
constexpr int NarrowWidth = 3000;
constexpr int ShortHeight = 4400;
// Places in twips: the boxes along the top (as tall as TopRowHeight), the
// two check boxes as designed, the calendar below, and the room a check
// box's caption keeps before the box after it.
constexpr int TopRowHeight = 315;
constexpr int TodayLeft = 5760, WeekLeft = 7110, CheckTop = 90;
constexpr int CalendarLeft = 120, CalendarTop = 360;
constexpr int CheckGap = 60;
constexpr double LargestTypedSize = 1000;
const char* const BigFontMessage = "Dont you think the font is big enough already ?";
const char* const SizeAfterBigFont = "15";

template <class W>
W* place(W* w, int left, int top, int width = -1, int height = -1)
{
    if (width < 0) {
        w->adjustSize();
        w->move(twipsToPixels(left), twipsToPixels(top));
    } else {
        w->setGeometry(twipsRect(left, top, width, height));
    }
    return w;
}

// The leading number of a setting as whole twips; nothing when it is not
// a place or size a window can take.
std::optional<int> twipsSetting(const std::string& key, bool mayBeNegative)
{
    const double v = Val(ReadINI(glbIniFile, Section, key));
    if (!(v > -1e9 && v < 1e9) || (!mayBeNegative && v < 0)) return std::nullopt;
    return int(roundHalfEven(v));
}

// A check box's value as stored: 0 unticked, 1 ticked, 2 greyed.
int boxValue(const QCheckBox* box)
{
    switch (box->checkState()) {
        case Qt::Checked:
            return 1;
        case Qt::PartiallyChecked:
            return 2;
        default:
            return 0;
    }
}

// Sets a box from a stored value; a value the box cannot take leaves it.
void setBoxValue(QCheckBox* box, const std::string& text)
{
    const double v = Val(text);
    if (!(v > -1 && v < 3)) return;
    switch (roundHalfEven(v)) {
        case 0:
            box->setCheckState(Qt::Unchecked);
            break;
        case 1:
            box->setCheckState(Qt::Checked);
            break;
        case 2:
            box->setCheckState(Qt::PartiallyChecked);
            break;
        default:
            break;
    }
}

// Day numbers past the end of the month carry over into the next one.
QDate carriedDate(int year, int month, int day)
{
    return QDate(year, month, 1).addDays(day - 1);
}

// The twips of a place or size in pixels: those read when they still give
// these pixels, else the pixels' own.
int keptTwips(int pixels, std::optional<int> read)
{
    return read && twipsToPixels(*read) == pixels ? *read : pixelsToTwips(pixels);
}

QPointer<frmCalendarView>& openCalendar()
{
    static QPointer<frmCalendarView> window;
    return window;
}

}  // namespace

CalendarLayout calendarLayoutFor(int windowWidth, int windowHeight, int monthWidth, int monthHeight)
{
    CalendarLayout layout;
    int rowLimit = 0;
    if (windowWidth > NarrowWidth && monthWidth > 0) {
        layout.columns = std::min(windowWidth / monthWidth, MostColumns);
        if (layout.columns > 0)
            rowLimit = int(roundHalfEven(double(MonthsInYear) / layout.columns));
    }
    if (windowHeight > ShortHeight) {
        layout.rows = monthHeight > 0 ? windowHeight / monthHeight : 0;
        layout.rows = std::min(layout.rows, rowLimit);
    } else {
        layout.rows = 1;
    }
    return layout;
}

frmCalendarView::frmCalendarView(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("frmCalendarView");
    setWindowTitle("Calendar");
    resize(twipsToPixels(10590), twipsToPixels(7560));
    buildControls();
    connectHandlers();
}

void frmCalendarView::buildControls()
{
    const auto label = [this](std::size_t i, const char* caption, int left) {
        lbl[i] = new QLabel(caption, this);
        lbl[i]->setObjectName(QString("lbl(%1)").arg(i));
        place(lbl[i], left, 0, -1, -1)->setFixedHeight(twipsToPixels(TopRowHeight));
        lbl[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    };
    const auto combo = [this](const char* name, bool typed, int left, int width) {
        auto* box = new QComboBox(this);
        box->setObjectName(name);
        box->setEditable(typed);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMaxVisibleItems(12);
        place(box, left, 0, width, TopRowHeight);
        return box;
    };
    label(2, "View ", 0);
    cmbMonth = combo("cmbMonth", false, 630, 825);
    for (int m = 1; m <= MonthsInYear; ++m)
        cmbMonth->addItem(QString::fromStdString(englishMonthAbbrev(m)));
    cmbYear = combo("cmbYear", true, 1530, 825);
    label(1, "Font :", 2610);
    Combo2 = combo("Combo2", true, 3060, 1185);
    Combo2->addItems({"Small Fonts", "MS Sans Serif", "Arial"});
    label(0, "Size ", 4230);
    Combo1 = combo("Combo1", true, 4770, 645);
    for (int size = 6; size <= 16; ++size) Combo1->addItem(QString::number(size));

    // A caption wider at the desktop's font than its room before the next
    // box ends just before that box.
    for (const auto& [caption, next] : {std::pair{lbl[1], Combo2}, std::pair{lbl[0], Combo1}}) {
        const int room = next->x() - twipsToPixels(30);
        if (caption->geometry().right() >= room)
            caption->move(room - caption->width(), caption->y());
    }

    chkToday = place(new QCheckBox("Show Today", this), TodayLeft, CheckTop);
    chkToday->setObjectName("chkToday");
    chkToday->setCheckState(Qt::Checked);
    chkShowWeek = place(new QCheckBox("Show Week numbers", this), WeekLeft, CheckTop);
    chkShowWeek->setObjectName("chkShowWeek");

    mv = new MonthView(this);
    mv->setObjectName("mv");
    placeBoxes();
}

void frmCalendarView::placeBoxes()
{
    // Along the top where the window holds them, the second box clear of
    // the first's caption at the desktop's font; else, as in a window of
    // the size the configuration program writes, on a line of their own
    // below the other boxes, with the calendar below them.
    const auto after = [](const QWidget* w) { return w->geometry().right() + 1; };
    const int gap = twipsToPixels(CheckGap);
    chkToday->move(twipsToPixels(TodayLeft), twipsToPixels(CheckTop));
    chkShowWeek->move(std::max(twipsToPixels(WeekLeft), after(chkToday) + gap), chkToday->y());
    int calendarTop = twipsToPixels(CalendarTop);
    if (after(chkShowWeek) > width()) {
        chkToday->move(twipsToPixels(CalendarLeft), calendarTop);
        chkShowWeek->move(after(chkToday) + gap, calendarTop);
        calendarTop += std::max(chkToday->height(), chkShowWeek->height()) +
                       twipsToPixels(CalendarTop - TopRowHeight);
    }
    mv->move(twipsToPixels(CalendarLeft), calendarTop);
}

void frmCalendarView::connectHandlers()
{
    connect(cmbMonth, &QComboBox::currentIndexChanged, this, [this] { cmbMonth_Click(); });
    connect(cmbYear, &QComboBox::editTextChanged, this, [this] { cmbYear_Change(); });
    connect(Combo2, &QComboBox::editTextChanged, this, [this] { Combo2_Change(); });
    connect(Combo1, &QComboBox::editTextChanged, this, [this] { Combo1_Change(); });
    connect(chkToday, &QCheckBox::clicked, this, [this] { chkToday_Click(); });
    connect(chkShowWeek, &QCheckBox::clicked, this, [this] { chkShowWeek_Click(); });
    connect(mv, &MonthView::DateClick, this, [this](const QDate& d) { mv_SelChange(d); });
    connect(mv, &MonthView::SelChange, this, [this](const QDate& d) { mv_SelChange(d); });
}

void frmCalendarView::LoadCalendarConfig()
{
    mv->setFontName(toDisplay(ReadINI(glbIniFile, Section, "fontName")));
    mv->setFontSize(Val(ReadINI(glbIniFile, Section, "fontSize")));
    setBoxValue(chkToday, ReadINI(glbIniFile, Section, "showtoday"));
    setBoxValue(chkShowWeek, ReadINI(glbIniFile, Section, "showWeeks"));
    mv->setShowToday(chkToday->checkState() == Qt::Checked);
    mv->setShowWeekNumbers(chkShowWeek->checkState() == Qt::Checked);
    readTwips_ = {twipsSetting("top", true), twipsSetting("left", true),
                  twipsSetting("height", false), twipsSetting("width", false)};
    // The stored size is the outer one; what is not stored stays as it is.
    setOuterGeometry(this, [read = readTwips_](QRect outer) {
        if (read[0]) outer.moveTop(twipsToPixels(*read[0]));
        if (read[1]) outer.moveLeft(twipsToPixels(*read[1]));
        if (read[2]) outer.setHeight(twipsToPixels(*read[2]));
        if (read[3]) outer.setWidth(twipsToPixels(*read[3]));
        return outer;
    });
}

void frmCalendarView::Form_Load()
{
    LoadCalendarConfig();
    {
        const QSignalBlocker quietSize(Combo1);
        const QSignalBlocker quietName(Combo2);
        Combo1->setEditText(toDisplay(trim(Str(mv->FontSize()))));
        Combo2->setEditText(mv->FontName());
    }
    const QDate today = clockNow().date();
    {
        const QSignalBlocker quiet(cmbMonth);
        cmbMonth->setCurrentIndex(today.month() - 1);
    }
    mv->setValue(today);
    QCoreApplication::processEvents();
    const QSignalBlocker quiet(cmbYear);
    QStringList years;
    years.reserve(LastYear - FirstYear + 1);
    for (int year = FirstYear; year <= LastYear; ++year) years << toDisplay(Str(year));
    cmbYear->addItems(years);
    if (today.year() >= FirstYear && today.year() <= LastYear)
        cmbYear->setCurrentIndex(today.year() - FirstYear);
}

void frmCalendarView::Form_Resize()
{
    const QSize month = mv->monthSize();
    const CalendarLayout layout =
        calendarLayoutFor(pixelsToTwips(width()), pixelsToTwips(height()),
                          pixelsToTwips(month.width()), pixelsToTwips(month.height()));
    if (layout.columns > 0 && !mv->setMonthColumns(layout.columns) && layout.rows > 0) {
        // From many rows to many columns the rows have to go first, or the
        // two would briefly ask for more than a year.
        mv->setMonthRows(layout.rows);
        mv->setMonthColumns(layout.columns);
    }
    if (layout.rows > 0) mv->setMonthRows(layout.rows);
}

void frmCalendarView::Form_Unload()
{
    // Kept as the window goes, unasked: a write that fails is only logged.
    const auto keep = [](const char* key, const std::string& value) {
        (void)WriteINI(Section, key, value, glbIniFile);
    };
    keep("fontName", fromTyped(Combo2->currentText()));
    keep("fontSize", fromTyped(Combo1->currentText()));
    keep("showtoday", Str(boxValue(chkToday)));
    keep("showWeeks", Str(boxValue(chkShowWeek)));
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QRect outer = frameGeometry();
    keep("top", Str(keptTwips(outer.y(), readTwips_[0])));
    keep("left", Str(keptTwips(outer.x(), readTwips_[1])));
    keep("height", Str(keptTwips(outer.height(), readTwips_[2])));
    keep("width", Str(keptTwips(outer.width(), readTwips_[3])));
}

// The calendar is set from code here, which it does not report as a change
// of its selection: the boxes are brought in line by hand, since a day
// carried over lands in the next month.
void frmCalendarView::cmbMonth_Click()
{
    const QDate shown = mv->Value();
    mv->setValue(carriedDate(shown.year(), cmbMonth->currentIndex() + 1, shown.day()));
    mv_SelChange(mv->Value());
}

void frmCalendarView::cmbYear_Change()
{
    const double year = Val(fromTyped(cmbYear->currentText()));
    if (!(year >= FirstYear && year < LastYear + 1)) return;
    const QDate shown = mv->Value();
    mv->setValue(carriedDate(int(year), shown.month(), shown.day()));
    // The year stays as typed; only the month can have moved on.
    const QSignalBlocker quiet(cmbMonth);
    cmbMonth->setCurrentIndex(mv->Value().month() - 1);
}

void frmCalendarView::Combo2_Change()
{
    mv->setFontName(Combo2->currentText());
}

void frmCalendarView::Combo1_Change()
{
    const double size = Val(fromTyped(Combo1->currentText()));
    if (size > LargestTypedSize) {
        thePrompt().messageBox(BigFontMessage, PromptButtons::OK, PromptIcon::None, "");
        Combo1->setEditText(SizeAfterBigFont);
        return;
    }
    mv->setFontSize(size);
}

void frmCalendarView::chkToday_Click()
{
    // A greyed box, once clicked, ticks and unticks like any other.
    if (chkToday->checkState() != Qt::PartiallyChecked) chkToday->setTristate(false);
    mv->setShowToday(chkToday->checkState() == Qt::Checked);
}

void frmCalendarView::chkShowWeek_Click()
{
    if (chkShowWeek->checkState() != Qt::PartiallyChecked) chkShowWeek->setTristate(false);
    mv->setShowWeekNumbers(chkShowWeek->checkState() == Qt::Checked);
}

void frmCalendarView::mv_SelChange(const QDate& first)
{
    const QSignalBlocker quietMonth(cmbMonth);
    const QSignalBlocker quietYear(cmbYear);
    cmbMonth->setCurrentIndex(first.month() - 1);
    if (first.year() >= FirstYear && first.year() <= LastYear)
        cmbYear->setCurrentIndex(first.year() - FirstYear);
}

void frmCalendarView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBoxes();
    Form_Resize();
}

void frmCalendarView::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

frmCalendarView* ShowCalendarView()
{
    QPointer<frmCalendarView>& window = openCalendar();
    if (!window) {
        window = new frmCalendarView;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->Form_Load();
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window.data();
}

frmCalendarView* loadedCalendarView()
{
    return openCalendar().data();
}

}  // namespace daybrook

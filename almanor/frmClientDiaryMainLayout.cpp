// The main window's layout: the controls' places at start, the resize
// handling, the four layout procedures and the splitter drags. The geometry
// itself is MainWindowLayout's; this side describes the window to it and
// applies what it returns, converting twips to pixels once.
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTableWidget>
#include <QTreeWidget>

#include "almanor/MainWindowLayout.h"
#include "almanor/frmClientDiaryMain.h"
#include "almanor/modAlmanor.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/StatusPanelBar.h"
#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "platform/ProgramInfo.h"

namespace daybrook {

namespace {

using C = LayoutControl;

// Places at start, in twips, before the first layout.
constexpr int ToolbarHeight = 510;
constexpr int GridTop = 540;
constexpr int CaptionHeight = 270;
constexpr int SplitterStripWidth = 60;
constexpr int SplitterStripHeight = 75;
constexpr int DesignSplitterGap = 50;
constexpr int DesignSplitBelowCalendar = 1550;
// The smallest size of the period caption, in points.
constexpr qreal SmallestDateCaption = 9;

void placeTwips(QWidget* control, const ControlPlace& p)
{
    control->setGeometry(twipsRect(p.left, p.top, p.width, p.height));
}

QWidget* dragBar(QWidget* parent)
{
    auto* bar = new QWidget(parent);
    bar->setAutoFillBackground(true);
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    bar->setPalette(p);
    bar->hide();
    return bar;
}

// The last column of a list view, in twips; nothing for a list without
// columns.
LastColumn lastColumnOf(const QTreeWidget* list)
{
    const QHeaderView* header = list->header();
    const int last = header->count() - 1;
    if (last < 0) return {};
    return {true, pixelsToTwips(header->sectionPosition(last)),
            pixelsToTwips(header->sectionSize(last))};
}

void applyLastColumn(QTreeWidget* list, const LastColumn& before, const LastColumn& after)
{
    if (after.exists && after.width != before.width)
        list->header()->resizeSection(list->header()->count() - 1, twipsToPixels(after.width));
}

}  // namespace

void frmClientDiaryMain::buildLayout(QWidget* area)
{
    imgSplitter_ = new SplitterStrip(Qt::SplitHCursor, area);
    picSplitter_ = dragBar(area);
    imgVert_ = new SplitterStrip(Qt::SplitVCursor, area);
    picVert_ = dragBar(area);
    // The strips lie under the other controls and are reached in the gaps
    // between them.
    imgSplitter_->lower();
    imgVert_->lower();
    connect(imgSplitter_, &SplitterStrip::MouseDown, this,
            &frmClientDiaryMain::imgSplitter_MouseDown);
    connect(imgSplitter_, &SplitterStrip::MouseMove, this,
            &frmClientDiaryMain::imgSplitter_MouseMove);
    connect(imgSplitter_, &SplitterStrip::MouseUp, this, &frmClientDiaryMain::imgSplitter_MouseUp);
    connect(imgVert_, &SplitterStrip::MouseDown, this, &frmClientDiaryMain::imgVert_MouseDown);
    connect(imgVert_, &SplitterStrip::MouseMove, this, &frmClientDiaryMain::imgVert_MouseMove);
    connect(imgVert_, &SplitterStrip::MouseUp, this, &frmClientDiaryMain::imgVert_MouseUp);

    const int calendarWidth = controlWidth(MonthView1_);
    const int calendarBottom = controlTop(MonthView1_) + controlHeight(MonthView1_);
    const int splitLeft = calendarWidth + DesignSplitterGap;
    const int splitTop = calendarBottom + DesignSplitBelowCalendar;
    const int width = pixelsToTwips(this->width());
    const int height = pixelsToTwips(this->height());
    placeTwips(imgSplitter_, {splitLeft, GridTop, SplitterStripWidth, height});
    placeTwips(picSplitter_, {splitLeft, GridTop, SplitterStripWidth / 2, height});
    placeTwips(imgVert_, {0, splitTop, splitLeft, SplitterStripHeight});
    placeTwips(picVert_, {0, splitTop, splitLeft, SplitterStripHeight / 2});
    placeTwips(frameToolbar_, {splitLeft + 40, 0, width - splitLeft - 40, ToolbarHeight});
    for (QWidget* view : {static_cast<QWidget*>(gridDays_), static_cast<QWidget*>(lstDiary_)})
        placeTwips(view, {splitLeft + 40, GridTop, width - splitLeft - 40, height - GridTop});
    placeTwips(Label1_, {0, calendarBottom + 80, splitLeft, CaptionHeight});
    placeTwips(Label2_, {0, splitTop + 80, splitLeft, CaptionHeight});
    placeTwips(lstFiles_, {0, calendarBottom + 350, splitLeft, splitTop - calendarBottom - 350});
    placeTwips(lstTasks_, {0, splitTop + 350, splitLeft, height - splitTop - 350});

    // The PC-usage list box shows whole lines: its line height, measured
    // once on a line of its own font.
    lstFiles_->setUniformItemSizes(true);
    lstFiles_->addItem(QStringLiteral("X"));
    filesLineHeight_ = pixelsToTwips(std::max(lstFiles_->sizeHintForRow(0), 1));
    lstFiles_->clear();
    // The resize handling itself keeps the window 3000 twips wide at least;
    // the menu and status bars would otherwise hold it wider than that.
    setMinimumSize(1, 1);
    // The layout gives the lists' last columns their widths.
    lstDiary_->header()->setStretchLastSection(false);
    lstTasks_->header()->setStretchLastSection(false);
}

QWidget* frmClientDiaryMain::layoutControl(LayoutControl c) const
{
    const std::array<QWidget*, LayoutControlCount> controls = {
        MonthView1_,   frameToolbar_, gridDays_, lstDiary_,     lstFiles_,    Label1_,
        cmdCloseFile_, lstTasks_,     Label2_,   cmdCloseTask_, imgSplitter_, picSplitter_,
        imgVert_,      picVert_,      lvUsers_,  lblUsers_};
    return controls[std::size_t(c)];
}

MainWindowDescription frmClientDiaryMain::describeLayout(bool readSettings) const
{
    MainWindowDescription d;
    const QSize outer = frameGeometry().size();
    const int statusPixels = status_->isHidden() ? 0 : status_->height();
    d.windowWidth = pixelsToTwips(outer.width());
    d.windowHeight = pixelsToTwips(outer.height());
    d.innerWidth = pixelsToTwips(centralWidget()->width());
    d.innerHeight = pixelsToTwips(centralWidget()->height() + statusPixels);
    d.statusHeight = pixelsToTwips(statusPixels);
    d.minimised = isMinimized();
    for (std::size_t i = 0; i < LayoutControlCount; ++i) {
        const QWidget* c = layoutControl(LayoutControl(i));
        d.controls[i] = {controlLeft(c), controlTop(c), controlWidth(c), controlHeight(c),
                         !c->isHidden()};
    }
    d.filesLineHeight = filesLineHeight_;
    d.filesBorder = pixelsToTwips(2 * lstFiles_->frameWidth());
    for (int i = 0; i < gridDays_->columnCount(); ++i)
        d.gridColWidths.push_back(colWidth(gridDays_, i));
    d.gridBorders = pixelsToTwips(
        2 * gridDays_->frameWidth() +
        gridDays_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, gridDays_));
    d.diaryLastColumn = lastColumnOf(lstDiary_);
    d.tasksLastColumn = lastColumnOf(lstTasks_);
    d.calendarRows = MonthView1_->MonthRows();
    d.calendarColumns = MonthView1_->MonthColumns();
    // Read each time the grid's columns are sized: the settings program may
    // have changed it meanwhile.
    if (readSettings) d.autosizeWidth = ReadINI(glbIniFile, "appointments", "AutosizeWidth") == "1";
    d.gBoolDragVertSplitter = gBoolDragVertSplitter;
    d.gBoolDragHorizSplitter = gBoolDragHorizSplitter;
    d.gBoolMainWindowLoading = gBoolMainWindowLoading;
    d.quantum = TwipsPerPixel;
    return d;
}

void frmClientDiaryMain::applyLayout(const MainWindowDescription& before,
                                     const MainWindowDescription& after)
{
    for (std::size_t i = 0; i < LayoutControlCount; ++i) {
        QWidget* control = layoutControl(LayoutControl(i));
        const ControlPlace& was = before.controls[i];
        const ControlPlace& now = after.controls[i];
        if (now.left != was.left || now.top != was.top || now.width != was.width ||
            now.height != was.height)
            placeTwips(control, now);
        if (now.visible != was.visible) control->setVisible(now.visible);
        // A drag bar lies over everything it crosses.
        const bool bar = control == picSplitter_ || control == picVert_;
        if (bar && now.visible && !was.visible) control->raise();
    }
    for (std::size_t i = 0; i < after.gridColWidths.size(); ++i)
        if (after.gridColWidths[i] != before.gridColWidths[i])
            setColWidth(gridDays_, int(i), after.gridColWidths[i]);
    // The days share the grid's width: a day's heading wider than its column
    // takes a narrower font, and its own back once the column holds it.
    for (int c = 2; c < gridDays_->columnCount(); ++c) fitCellText(gridDays_, 0, c);
    applyLastColumn(lstDiary_, before.diaryLastColumn, after.diaryLastColumn);
    applyLastColumn(lstTasks_, before.tasksLastColumn, after.tasksLastColumn);
    if (after.calendarColumns != before.calendarColumns)
        MonthView1_->setMonthColumns(after.calendarColumns);
    fitDateCaption();
    // The close buttons have found their places over the headings' ends.
    Label1_->fit();
    Label2_->fit();
    gBoolDragVertSplitter = after.gBoolDragVertSplitter;
    gBoolDragHorizSplitter = after.gBoolDragHorizSplitter;
    // Last: making the window wider runs the resize handling again.
    if (after.windowWidth != before.windowWidth)
        resize(width() + twipsToPixels(after.windowWidth - before.windowWidth), height());
}

void frmClientDiaryMain::fitDateCaption()
{
    // The period's caption sizes itself to its text. Where the toolbar is
    // too narrow for it at its own type it takes a narrower cut of the same
    // face, as far as that still reads well, then a smaller size of that
    // cut; in a window far below its design it may still be cut.
    const QMargins m = lblDate_->contentsMargins();
    const int room = frameToolbar_->width() - lblDate_->x() - m.left() - m.right();
    const QString text = lblDate_->text();
    QFont font = narrowedToFit(lblDateFont_, {text}, room, NarrowestReadableStretch);
    while (QFontMetrics(font).horizontalAdvance(text) > room &&
           font.pointSizeF() > SmallestDateCaption)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    if (font != lblDate_->font()) lblDate_->setFont(font);
    lblDate_->adjustSize();
}

template <class Step>
void frmClientDiaryMain::runLayout(Step step, bool sizesGridColumns)
{
    const MainWindowDescription before = describeLayout(sizesGridColumns);
    MainWindowLayout layout(before);
    step(layout);
    applyLayout(before, layout.places());
}

void frmClientDiaryMain::Form_Resize()
{
    runLayout([](MainWindowLayout& l) { l.Form_Resize(); }, true);
}

void frmClientDiaryMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void frmClientDiaryMain::SizeControls(int x)
{
    runLayout([x](MainWindowLayout& l) { l.SizeControls(x); });
}

void frmClientDiaryMain::SizeControlsVert(int y)
{
    int used = y;
    SizeControlsVert(y, used);
}

void frmClientDiaryMain::SizeControlsVert(int y, int& used)
{
    runLayout([y, &used](MainWindowLayout& l) { used = l.SizeControlsVert(y); });
}

void frmClientDiaryMain::PlaceFrame(int yStart, int yStop, QLabel* label, QPushButton* button,
                                    QWidget* list)
{
    auto find = [this](const QWidget* w) {
        for (std::size_t i = 0; i < LayoutControlCount; ++i)
            if (layoutControl(LayoutControl(i)) == w) return LayoutControl(i);
        return LayoutControl(LayoutControlCount);
    };
    const C l = find(label), b = find(button), s = find(list);
    const C none = LayoutControl(LayoutControlCount);
    if (l == none || b == none || s == none) return;
    runLayout([&](MainWindowLayout& layout) { layout.PlaceFrame(yStart, yStop, l, b, s); });
}

void frmClientDiaryMain::ResizeGridColumns()
{
    runLayout([](MainWindowLayout& l) { l.ResizeGridColumns(); }, true);
}

void frmClientDiaryMain::FitCalendarToWidth(int width)
{
    runLayout([width](MainWindowLayout& l) { l.FitCalendarToWidth(width); });
}

void frmClientDiaryMain::imgSplitter_MouseDown(int, int)
{
    runLayout([](MainWindowLayout& l) { l.imgSplitter_MouseDown(); });
}

void frmClientDiaryMain::imgSplitter_MouseMove(int x, int)
{
    runLayout([x](MainWindowLayout& l) { l.imgSplitter_MouseMove(x); });
}

void frmClientDiaryMain::imgSplitter_MouseUp(int, int)
{
    runLayout([](MainWindowLayout& l) { l.imgSplitter_MouseUp(); }, true);
}

void frmClientDiaryMain::imgVert_MouseDown(int, int)
{
    runLayout([](MainWindowLayout& l) { l.imgVert_MouseDown(); });
}

void frmClientDiaryMain::imgVert_MouseMove(int, int y)
{
    runLayout([y](MainWindowLayout& l) { l.imgVert_MouseMove(y); });
}

void frmClientDiaryMain::imgVert_MouseUp(int, int)
{
    runLayout([](MainWindowLayout& l) { l.imgVert_MouseUp(); });
}

}  // namespace daybrook

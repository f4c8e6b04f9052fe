// The four printouts of the print dialog.
#include <QCheckBox>
#include <QComboBox>
#include <QTableWidget>
#include <QTreeWidget>

#include "almanor/frmClientDiaryMain.h"
#include "almanor/frmPrint.h"
#include "almanor/views/DisplaySettings.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/GridLayout.h"
#include "almanor/views/MonthView.h"
#include "foundation/modControlHandling.h"
#include "foundation/modLog.h"
#include "platform/Clock.h"
#include "platform/Printer.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

constexpr const char* TitleDateForm = "DDDD, mmm-d-yyyy";
constexpr int TitleFontSize = 12;
constexpr int ListFontSize = 8;
constexpr std::int32_t Black = 0x000000;
constexpr std::int32_t White = 0xFFFFFF;

// One document on the program's printer. Every step stops at the first
// refusal; the document is ended in every case so that the next one starts
// afresh. A refusal is logged and shown once: the list helpers show their
// own box, the calls made here get one from here. A file name the user
// declined ends the document quietly.
class Document {
public:
    explicit Document(std::string name) : printer_(thePrinter()), name_(std::move(name)) {}

    Printer& printer() { return printer_; }
    bool failed() const { return failed_; }

    bool own(bool ok)
    {
        if (!ok) refused(true);
        return ok;
    }
    bool helper(bool ok)
    {
        if (!ok) refused(false);
        return ok;
    }
    bool fontSize(int points) { return !failed_ && own(printer_.setFontSize(points)); }
    bool line(const std::string& text) { return !failed_ && own(printer_.printLine(text)); }

    bool end()
    {
        if (failed_) {
            printer_.endDoc();
            return false;
        }
        return own(printer_.endDoc());
    }

private:
    void refused(bool showBox)
    {
        failed_ = true;
        const Printer::Error e = printer_.lastError();
        if (e.cancelled) return;
        const std::string what =
            name_ + " : Err#" + std::to_string(e.number) + " = " + e.description;
        WriteLog(what, 0);
        if (showBox)
            thePrompt().messageBox("The printout was not finished.\n" + what, PromptButtons::OK,
                                   PromptIcon::Warning, "");
    }

    Printer& printer_;
    std::string name_;
    bool failed_ = false;
};

std::string today()
{
    return FormatDate(clockNow().date(), TitleDateForm);
}

bool listShown(frmClientDiaryMain& window)
{
    return window.lstDiary()->isVisibleTo(&window);
}

// The title of the task list, as both task printouts start.
bool taskListTitle(Document& doc)
{
    return doc.fontSize(TitleFontSize) && doc.line("    Task List for " + today()) && doc.line("");
}

}  // namespace

void MakeGridBlackAndWhite(QTableWidget* grid)
{
    if (!grid) return;
    setGridColour(grid, GridColour::ForeColor, Black);
    setGridColour(grid, GridColour::ForeColorFixed, Black);
    setGridColour(grid, GridColour::GridColorFixed, Black);
    setGridColour(grid, GridColour::BackColor, White);
    setGridColour(grid, GridColour::BackColorFixed, White);
    setGridColour(grid, GridColour::BackColorBkg, White);
    // Cells coloured on their own (headings, weekends, long events) follow
    // too; the redisplay after the printout colours them again.
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            if (QTableWidgetItem* item = grid->item(r, c)) {
                item->setBackground(toQColor(White));
                item->setForeground(toQColor(Black));
            }
}

bool frmPrint::PrintAppointmentsDisplayed()
{
    const int width = charactersPerLine();
    Document doc("PrintAppointmentsDisplayed");
    const std::string shown = FormatDate(main_.MonthView1()->Value(), TitleDateForm);
    if (doc.fontSize(TitleFontSize) && doc.line("     Appointments for " + shown) &&
        doc.fontSize(ListFontSize) &&
        doc.helper(listShown(main_) ? PrintListView(main_.lstDiary(), width)
                                    : PrintAppointmentGrid(main_.gridDays(), width)))
        doc.line("");
    return doc.end();
}

bool frmPrint::PrintTasksDisplayed()
{
    const int width = charactersPerLine();
    Document doc("PrintTasksDisplayed");
    if (taskListTitle(doc) && doc.fontSize(ListFontSize) &&
        doc.helper(PrintListView(main_.lstTasks(), width)))
        doc.line("");
    return doc.end();
}

bool frmPrint::PrintSmallListofTasksAndAppointments()
{
    const int width = charactersPerLine();
    Document doc("PrintSmallListofTasksAndAppointments");
    if (taskListTitle(doc) && doc.helper(PrintListView(main_.lstTasks(), width)) &&
        doc.fontSize(TitleFontSize) && doc.line("    Appointments for " + today()) &&
        doc.line("")) {
        // Through the date click, so that today's month is loaded when
        // another one is.
        const QDate now = clockNow().date();
        main_.MonthView1()->setValue(now);
        main_.MonthView1_DateClick(QDateTime(now, QTime(0, 0)));
        // The grid prints the column of today's date: in the week and month
        // views the period's first column is another day.
        QTableWidget* grid = main_.gridDays();
        if (doc.fontSize(ListFontSize) &&
            doc.helper(listShown(main_)
                           ? PrintListView(main_.lstDiary(), width)
                           : PrintTodayColumn(grid, GridColumnOfDate(grid, now), width)))
            doc.line("");
    }
    return doc.end();
}

bool frmPrint::PrintFormAsIs()
{
    Document doc("PrintFormAsIs");
    const bool blackAndWhite = chkBlackAndWhite->isChecked();
    if (blackAndWhite) MakeGridBlackAndWhite(main_.gridDays());
    const QImage image = main_.grab().toImage();
    if (blackAndWhite) SetupDiaryDisplay(main_);
    doc.own(doc.printer().printImage(image));
    return doc.end();
}

}  // namespace daybrook

#include "platform/Printer.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextOption>

#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

std::shared_ptr<Printer>& currentPrinter()
{
    static std::shared_ptr<Printer> printer;
    return printer;
}

// A line of the print procedures may carry its own CR LF (an entry followed
// by a blank line): each part becomes a line of its own.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t nl = text.find('\n', start);
        std::string part = text.substr(start, nl == std::string::npos ? nl : nl - start);
        if (!part.empty() && part.back() == '\r') part.pop_back();
        out.push_back(part);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

}  // namespace

struct QtPrinter::State {
    QPrinter printer{QPrinter::HighResolution};
    QPainter painter;
    int y = 0;
};

QtPrinter::QtPrinter(Output output) : output_(output) {}

QtPrinter::~QtPrinter()
{
    // The program's own printer goes with the static objects, after the
    // application: a document left open then is dropped, not finished.
    if (!QCoreApplication::instance()) {
        (void)state_.release();
        return;
    }
    if (state_ && state_->painter.isActive()) state_->painter.end();
}

bool QtPrinter::fail(const std::string& description, bool cancelled)
{
    failed_ = true;
    error_ = {ErrorNumber, description, cancelled};
    return false;
}

bool QtPrinter::begin()
{
    if (failed_) return false;
    if (state_) return true;
    auto state = std::make_unique<State>();
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (output_ == Output::DefaultPrinter && !info.isNull()) {
        state->printer.setPrinterName(info.printerName());
    } else {
        auto file = thePrompt().saveFileName("Print to PDF", homeFolder(), "PDF files|*.pdf");
        if (!file) return fail("Printing cancelled", true);
        state->printer.setOutputFormat(QPrinter::PdfFormat);
        state->printer.setOutputFileName(toDisplay(nativePath(*file)));
    }
    if (!state->painter.begin(&state->printer)) return fail("Printer error");
    state_ = std::move(state);
    return true;
}

bool QtPrinter::setFontSize(int points)
{
    if (!begin()) return false;
    fontSize_ = points > 0 ? points : fontSize_;
    return true;
}

bool QtPrinter::printLine(const std::string& text)
{
    if (!begin()) return false;
    QPainter& p = state_->painter;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(fontSize_);
    p.setFont(font);
    const QFontMetrics metrics(font, &state_->printer);
    const QRect page = state_->printer.pageLayout().paintRectPixels(state_->printer.resolution());
    const int height = metrics.lineSpacing();
    // Tab stops every eight blanks. Qt scales a tab distance from screen to
    // printer units itself, so it is measured in the screen's; the default
    // one lands far across a high-resolution page.
    QTextOption layout(Qt::AlignLeft | Qt::AlignTop);
    layout.setWrapMode(QTextOption::NoWrap);
    layout.setTabStopDistance(8.0 * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')));
    for (const std::string& line : splitLines(text)) {
        if (state_->y + height > page.height()) {
            if (!state_->printer.newPage()) return fail("Printer error");
            state_->y = 0;
        }
        p.drawText(QRectF(0, state_->y, page.width(), height), toDisplay(line), layout);
        state_->y += height;
    }
    return true;
}

bool QtPrinter::printImage(const QImage& image)
{
    if (!begin()) return false;
    if (image.isNull()) return true;
    const QRect page = state_->printer.pageLayout().paintRectPixels(state_->printer.resolution());
    QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    if (state_->y > 0 && state_->y + size.height() > page.height()) {
        if (!state_->printer.newPage()) return fail("Printer error");
        state_->y = 0;
    }
    state_->painter.drawImage(QRect(QPoint(0, state_->y), size), image);
    state_->y += size.height();
    return true;
}

bool QtPrinter::endDoc()
{
    const bool wasFailed = failed_;
    failed_ = false;
    if (!state_) return !wasFailed;
    const bool ok = state_->painter.end();
    state_.reset();
    if (!ok) {
        // The document is over either way: the next one starts afresh.
        fail("Printer error");
        failed_ = false;
        return false;
    }
    return !wasFailed;
}

Printer& thePrinter()
{
    static QtPrinter real;
    auto& p = currentPrinter();
    return p ? *p : real;
}

void setPrinter(std::shared_ptr<Printer> printer)
{
    currentPrinter() = std::move(printer);
}

}  // namespace daybrook

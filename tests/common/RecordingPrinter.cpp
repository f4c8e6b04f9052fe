/*
 * Each call first asks refused() whether the armed failure falls on it, and only otherwise appends
 * one PrintRecord of its kind; a refused call records nothing and leaves lastError set.
 */
#include "common/RecordingPrinter.h"

namespace daybrook::test {

bool RecordingPrinter::refused()
{
    // failAt_ drops by one per call while positive: with failAt(2) the second call fails, then it
    // rests at 0 and later calls pass.
    if (failAt_ <= 0 || --failAt_ != 0) return false;
    error_ = {Printer::ErrorNumber, "Printer error"};
    return true;
}

bool RecordingPrinter::setFontSize(int points)
{
    if (refused()) return false;
    records_.push_back({PrintRecord::Kind::FontSize, {}, points, {}});
    return true;
}

bool RecordingPrinter::printLine(const std::string& text)
{
    if (refused()) return false;
    records_.push_back({PrintRecord::Kind::Line, text, 0, {}});
    return true;
}

bool RecordingPrinter::printImage(const QImage& image)
{
    if (refused()) return false;
    records_.push_back({PrintRecord::Kind::Image, {}, 0, image});
    return true;
}

bool RecordingPrinter::endDoc()
{
    if (refused()) return false;
    records_.push_back({PrintRecord::Kind::EndDoc, {}, 0, {}});
    return true;
}

std::vector<std::string> RecordingPrinter::lines() const
{
    std::vector<std::string> out;
    for (const PrintRecord& r : records_)
        if (r.kind == PrintRecord::Kind::Line) out.push_back(r.text);
    return out;
}

}  // namespace daybrook::test

#pragma once

#include <QImage>
#include <string>
#include <vector>

#include "platform/Printer.h"

namespace daybrook::test {

// What a recording sink saw, one entry per call.
struct PrintRecord {
    enum class Kind { FontSize, Line, EndDoc, Image } kind;
    std::string text;  // the line as given
    int fontSize = 0;  // for FontSize
    QImage image;      // for Image
};

// A printer that keeps what it is given instead of printing it.
class RecordingPrinter : public Printer {
public:
    bool setFontSize(int points) override;
    bool printLine(const std::string& text) override;
    bool printImage(const QImage& image) override;
    bool endDoc() override;
    Error lastError() const override { return error_; }

    // Makes the n-th call from now on fail (0 turns it off).
    void failAt(int nthCall) { failAt_ = nthCall; }

    const std::vector<PrintRecord>& records() const { return records_; }
    // Only the lines, in order.
    std::vector<std::string> lines() const;

private:
    bool refused();

    std::vector<PrintRecord> records_;
    int failAt_ = 0;
    Error error_;
};

}  // namespace daybrook::test

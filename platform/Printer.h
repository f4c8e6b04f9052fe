#pragma once

#include <QImage>
#include <memory>
#include <string>

namespace daybrook {

// The system printer as the print procedures use it: a font size, one line of
// text at a time, an image, and the end of the document. The document starts with the
// first thing printed. Tests put a recording sink in its place.
class Printer {
public:
    virtual ~Printer() = default;

    // Each returns false when the printer refused; lastError() then says why.
    virtual bool setFontSize(int points) = 0;
    // Prints the text as one line and moves to the next one; an empty text is
    // an empty line. A CR LF or LF inside the text starts a further line.
    virtual bool printLine(const std::string& text) = 0;
    // The image below what was printed before, as large as the page allows.
    virtual bool printImage(const QImage& image) = 0;
    virtual bool endDoc() = 0;

    // The number the original printer object gave for any refusal.
    static constexpr int ErrorNumber = 482;
    struct Error {
        int number = 0;
        std::string description;
        // The user declined to name a file: nothing to report.
        bool cancelled = false;
    };
    virtual Error lastError() const = 0;
};

// The real printer: the default printer of the desktop, or, when there is
// none, a PDF file the user chooses through the prompt seam. A cancelled
// choice fails this document and every later call until endDoc().
class QtPrinter : public Printer {
public:
    enum class Output { DefaultPrinter, PdfOnly };
    explicit QtPrinter(Output output = Output::DefaultPrinter);
    ~QtPrinter() override;

    bool setFontSize(int points) override;
    bool printLine(const std::string& text) override;
    bool printImage(const QImage& image) override;
    bool endDoc() override;
    Error lastError() const override { return error_; }

private:
    struct State;
    bool begin();
    bool fail(const std::string& description, bool cancelled = false);

    Output output_;
    std::unique_ptr<State> state_;
    int fontSize_ = 10;
    bool failed_ = false;
    Error error_;
};

// The program's printer; setPrinter(nullptr) goes back to the real one.
Printer& thePrinter();
void setPrinter(std::shared_ptr<Printer> printer);

}  // namespace daybrook

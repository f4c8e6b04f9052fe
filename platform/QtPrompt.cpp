/*
 * Puts the real Qt dialogs behind the Prompt interface, and each one runs to its end before its
 * method returns. Text goes in through toDisplay and comes back through fromTyped, and an empty
 * title becomes the program name. Message boxes map each Prompt button set onto Qt standard
 * buttons and back again. The colour dialog converts to and from 0x00BBGGRR, and the file dialogs
 * turn '|' filters into Qt's filter form. A cancelled dialog, or one that gives back empty text,
 * yields nothing.
 */
#include "platform/QtPrompt.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

QString titleOrProgram(const std::string& title)
{
    return title.empty() ? toDisplay(programName()) : toDisplay(title);
}

// The original filters read "Text files|*.txt|All files|*.*".
QString qtFilter(const std::string& filter)
{
    // Names and patterns alternate, so "Text files|*.txt|All files|*.*" becomes "Text files
    // (*.txt);;All files (*.*)". A list such as "*.h;*.cpp" becomes "*.h *.cpp", because Qt
    // separates patterns with spaces. A name left at the end with no pattern after it fails the i
    // + 1 test and is dropped.
    QStringList parts = toDisplay(filter).split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(';', ' ') + ')';
    return out.join(QStringLiteral(";;"));
}

}  // namespace

PromptAnswer QtPrompt::messageBox(const std::string& text, PromptButtons buttons, PromptIcon icon,
                                  const std::string& title, int defaultButton)
{
    QMessageBox box;
    box.setWindowTitle(titleOrProgram(title));
    // Without this, Qt could guess that text holding '<' is rich text and show markup instead of
    // the literal characters.
    box.setTextFormat(Qt::PlainText);
    box.setText(toDisplay(text));
    switch (icon) {
        case PromptIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case PromptIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case PromptIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case PromptIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case PromptIcon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
    }
    // The pairs keep the Prompt button order, so defaultButton indexes straight into them: for
    // YesNoCancel, 1 is No.
    std::vector<std::pair<QMessageBox::StandardButton, PromptAnswer>> set;
    switch (buttons) {
        case PromptButtons::OK:
            set = {{QMessageBox::Ok, PromptAnswer::OK}};
            break;
        case PromptButtons::OKCancel:
            set = {{QMessageBox::Ok, PromptAnswer::OK},
                   {QMessageBox::Cancel, PromptAnswer::Cancel}};
            break;
        case PromptButtons::YesNo:
            set = {{QMessageBox::Yes, PromptAnswer::Yes}, {QMessageBox::No, PromptAnswer::No}};
            break;
        case PromptButtons::YesNoCancel:
            set = {{QMessageBox::Yes, PromptAnswer::Yes},
                   {QMessageBox::No, PromptAnswer::No},
                   {QMessageBox::Cancel, PromptAnswer::Cancel}};
            break;
        case PromptButtons::AbortRetryIgnore:
            set = {{QMessageBox::Abort, PromptAnswer::Abort},
                   {QMessageBox::Retry, PromptAnswer::Retry},
                   {QMessageBox::Ignore, PromptAnswer::Ignore}};
            break;
    }
    QMessageBox::StandardButtons all;
    for (auto& [b, a] : set) all |= b;
    box.setStandardButtons(all);
    // An index outside the set leaves Qt's own choice of default.
    if (defaultButton >= 0 && defaultButton < static_cast<int>(set.size()))
        box.setDefaultButton(set[defaultButton].first);
    // exec gives back the StandardButton value of the clicked button, which is matched against the
    // set below.
    const int result = box.exec();
    for (auto& [b, a] : set)
        if (result == b) return a;
    // Closed with the window's own button: the way out of the box.
    if (buttons == PromptButtons::YesNo) return PromptAnswer::No;
    if (buttons == PromptButtons::OK) return PromptAnswer::OK;
    if (buttons == PromptButtons::AbortRetryIgnore) return PromptAnswer::Abort;
    return PromptAnswer::Cancel;
}

std::optional<std::string> QtPrompt::inputBox(const std::string& prompt, const std::string& title,
                                              const std::string& proposed,
                                              const std::optional<PromptPosition>& position)
{
    QInputDialog box;
    box.setWindowTitle(titleOrProgram(title));
    box.setLabelText(toDisplay(prompt));
    box.setInputMode(QInputDialog::TextInput);
    box.setTextValue(toDisplay(proposed));
    // The box is moved before exec so it opens there; without a position Qt places it itself.
    if (position) box.move(position->left, position->top);
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return fromTyped(box.textValue());
}

std::optional<std::uint32_t> QtPrompt::chooseColour(std::uint32_t initial)
{
    // The red byte is lowest. 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
    QColor start(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
    QColor c = QColorDialog::getColor(start);
    // getColor returns an invalid colour when the user cancels.
    if (!c.isValid()) return std::nullopt;
    // The colour is packed back as 0x00BBGGRR, and alpha is dropped.
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
           (static_cast<std::uint32_t>(c.blue()) << 16);
}

std::optional<std::string> QtPrompt::openFileName(const std::string& title,
                                                  const std::string& folder,
                                                  const std::string& filter)
{
    QString f = QFileDialog::getOpenFileName(nullptr, titleOrProgram(title), toDisplay(folder),
                                             qtFilter(filter));
    // Qt reports a cancel as an empty string, so an empty path is never returned.
    if (f.isEmpty()) return std::nullopt;
    return fromTyped(f);
}

std::optional<std::string> QtPrompt::saveFileName(const std::string& title,
                                                  const std::string& folder,
                                                  const std::string& filter)
{
    QString f = QFileDialog::getSaveFileName(nullptr, titleOrProgram(title), toDisplay(folder),
                                             qtFilter(filter));
    if (f.isEmpty()) return std::nullopt;
    return fromTyped(f);
}

std::optional<std::string> QtPrompt::browseForFolder(const std::string& title,
                                                     const std::string& start)
{
    QString f = QFileDialog::getExistingDirectory(nullptr, titleOrProgram(title), toDisplay(start));
    if (f.isEmpty()) return std::nullopt;
    return fromTyped(f);
}

}  // namespace daybrook

#include "foundation/modString.h"

#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

std::string StripLineBreaks(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

std::string TrimAtNull(const std::string& text)
{
    const auto nul = text.find('\0');
    return nul == std::string::npos ? text : text.substr(0, nul);
}

std::string JoinPath(std::string& folder, const std::string& name)
{
    // Folders of the suite may still be written with backslashes; either
    // counts as a separator already there.
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
    return folder + name;
}

std::string MakeProperCase(std::string& text)
{
    if (text.empty()) {
        WriteLog("Error correcting case of string '" + text + "'", 0);
        return {};
    }
    text = toUpper(text.substr(0, 1)) + toLower(text.substr(1));
    return text;
}

std::string PadRight(std::string& text, std::int16_t n)
{
    if (n >= 0 && text.size() <= static_cast<std::size_t>(n))
        text.append(static_cast<std::size_t>(n) + 1 - text.size(), ' ');
    return text;
}

std::string ReadTextFile(const std::string& path, std::int16_t lineMode)
{
    const auto bytes = readFileBytes(nativePath(path));
    if (!bytes) {
        const std::string message = "Cant load the file " + path;
        thePrompt().messageBox(message, PromptButtons::OK, PromptIcon::None, {});
        WriteLog(message, 0);
        return {};
    }
    if (lineMode == 0) return *bytes;

    // A line ends at CR LF, a lone CR or a lone LF; each comes back as CR LF.
    std::string out;
    out.reserve(bytes->size() + bytes->size() / 16);
    for (std::string_view line : splitLines(*bytes)) {
        out += line;
        out += "\r\n";
    }
    return out;
}

}  // namespace daybrook

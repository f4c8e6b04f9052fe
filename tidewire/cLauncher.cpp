#include "tidewire/cLauncher.h"

#include <QComboBox>
#include <QTreeWidget>
#include <filesystem>

#include "foundation/cFileIO.h"
#include "foundation/modControlHandling.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/TextConv.h"
#include "server_exchange/modTidewire.h"
#include "server_exchange/modToolbarFiles.h"

namespace daybrook {

namespace {

// The extensions of each file type, in the order the types are tried.
struct TypeExtensions {
    std::int16_t type;
    std::vector<const char*> extensions;
};
const TypeExtensions KnownExtensions[] = {
    {0, {"*"}},
    {1, {""}},
    {2, {"EXE", "COM", "BAT"}},
    {3, {"DOC", "XLS", "MDB"}},
    {4, {"JPG", "BMP", "GIF", "JPEG"}},
    {5, {"MP3", "WAV", "RA"}},
    {6, {"HTM", "HTML", "CGI", "ASP", "JA"}},
    {7, {"C", "CPP", "H", "HH", "VBP", "FRM", "BAS", "PL"}},
    {8, {"LOG", "TXT", "INI"}},
};
constexpr std::int16_t OtherFileType = 99;
constexpr std::int16_t FolderType = 1;

// The name after the last '/'; empty when the path has none.
std::string nameInPath(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(slash + 1);
}

QByteArray bytesOf(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void cLauncher::DisplayList(QTreeWidget* listView, std::int16_t fileType) const
{
    if (!listView) return;
    listView->clear();
    const auto bytes = readFileBytes(fileName_);
    if (!bytes) {
        auto* row = new QTreeWidgetItem(listView);
        row->setText(0, "< Empty List >");
        row->setText(1, "Drag and drop files and folders here");
        return;
    }
    for (std::string_view line : splitLines(*bytes)) {
        if (line.empty()) continue;
        const std::string path(line);
        if (fileType == 0 || IsFileOfType(path, fileType)) AddFileToList(path, listView);
    }
}

std::int16_t cLauncher::IdentifyFileType(const std::string& extension)
{
    const std::string upper = toUpper(extension);
    for (const TypeExtensions& known : KnownExtensions)
        for (const char* ext : known.extensions)
            if (upper == ext) return known.type;
    return OtherFileType;
}

void cLauncher::initTypesToList(QComboBox* comboBox)
{
    if (!comboBox) return;
    for (const char* name : FileTypeNames) comboBox->addItem(name);
    comboBox->setCurrentIndex(0);
}

void cLauncher::AddFile(const std::string& path) const
{
    if (path.empty()) return;
    if (path.find_first_of("\r\n") != std::string::npos) {
        WriteLog("The program list takes no path holding a line break: " + path, 0);
        return;
    }
    cFileIO file;
    file.init(fileName_);
    file.appendLine(path, false);
}

void cLauncher::AddFileToList(const std::string& path, QTreeWidget* listView)
{
    auto* row = new QTreeWidgetItem(listView);
    row->setText(0, toDisplay(nameInPath(path)));
    row->setText(1, toDisplay(GetFolderOfPath(path)));
    row->setData(0, ListItemTagRole, bytesOf(path));
}

bool cLauncher::IsFileOfType(const std::string& path, std::int16_t fileType)
{
    const std::string name = nameInPath(path);
    if (fileType == FolderType) {
        // Whatever is no ordinary file to list stands with the folders: a
        // folder, a hidden file, a device, or nothing at all.
        std::error_code ec;
        const auto status = std::filesystem::status(path, ec);
        return ec || !std::filesystem::is_regular_file(status) || name.rfind('.', 0) == 0;
    }
    const auto dot = name.find('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    return IdentifyFileType(extension) == fileType;
}

}  // namespace daybrook

#include "foundation/modConfig.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/Ini.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

std::string glbIniFile;

namespace {

// Values are read through a buffer of this many characters, its NUL included.
constexpr std::size_t IniBufferSize = 32000;

std::string readOnce(const std::string& file, const std::string& section, const std::string& key)
{
    std::string v = profileRead(nativePath(file), section, key);
    if (v.size() > IniBufferSize - 1)
        v.resize(IniBufferSize - 1);
    return v;
}

}  // namespace

std::string ReadINI(const std::string& file, const std::string& section, const std::string& key)
{
    std::string value = readOnce(file, section, key);
    // A second read catches a value another program was just rewriting.
    if (value.empty())
        value = readOnce(file, section, key);
    if (value.empty()) {
        WriteLog("Warning - failed to read INI :file=" + file + "    sect=" + section +
                     "   key=" + key,
                 3);
        return {};
    }
    auto nul = value.find('\0');
    if (nul != std::string::npos)
        value.resize(nul);
    return trim(value);
}

void WriteINI(const std::string& section, const std::string& key, const std::string& value,
              const std::string& file)
{
    profileWrite(nativePath(file), section, key, value);
}

bool CheckDatapathWritable(std::string& folder)
{
    if (trim(folder).empty())
        return false;
    if (folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    const std::string testFile = folder + trim(programName()) + ".tmp";
    const std::string path = nativePath(testFile);

    ::unlink(path.c_str());
    // Never through a link: one planted in a shared folder must not get its
    // target overwritten.
    bool ok = false;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
        const std::string text = "this is a temp file to check the datapath   \r\n"
                                 "You can delete it to save space (wow - 100 bytes!)\r\n"
                                 "\r\n";
        ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ok = (::close(fd) == 0) && ok;
    }
    if (ok)
        return true;

    WriteLog("There was an error creating the file in the directory '" + folder + "' ", 0);
    thePrompt().messageBox("There was an error writing to the directory '" + folder + "' \r\n"
                           "It may not exist, or you may not have write permissions to it.\r\n"
                           "Another reason could be that the temporary file \r\n"
                           "(" + testFile + ")\r\n"
                           " is in use by another application.",
                           PromptButtons::OK, PromptIcon::Critical, "Problem writing to Directory");
    return false;
}

}  // namespace daybrook

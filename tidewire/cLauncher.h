#pragma once

#include <cstdint>
#include <string>

class QComboBox;
class QTreeWidget;

namespace daybrook {

// The toolbar's program list: the user's own list of programs, documents and
// folders to start, one full path a line in its list file (programs.lis in
// the program folder). Lines are only ever appended.
class cLauncher {
public:
    // Fills the list view with the entries whose file type is fileType (0 all
    // of them): the file name, its folder and the path as the row's tag. A
    // list file that is not there yet gives one row asking for a drop.
    void DisplayList(QTreeWidget* listView, std::int16_t fileType) const;

    // The file type of an extension, letters in any case: 0 for "*", 1 for
    // none, 2 to 8 for the known ones, 99 for any other.
    static std::int16_t IdentifyFileType(const std::string& extension);

    // The nine file-type names, numbers 0 to 8 in order, the first chosen.
    static void initTypesToList(QComboBox* comboBox);

    // The list file's full path.
    const std::string& FileName() const { return fileName_; }
    void FileName(const std::string& path) { fileName_ = path; }

    // Appends path to the list file as one line; a file that cannot be
    // appended to is reported by the append. Nothing for an empty path, nor
    // for one holding a line break, which would stand as two broken entries.
    void AddFile(const std::string& path) const;

private:
    static void AddFileToList(const std::string& path, QTreeWidget* listView);
    static bool IsFileOfType(const std::string& path, std::int16_t fileType);

    std::string fileName_;
};

}  // namespace daybrook

#pragma once

#include <QPointer>
#include <cstdint>
#include <string>

class QTreeWidget;

namespace daybrook {

class clsArray;

// Binds one list view (a QTreeWidget in report mode) and fills it from string
// lists and text files, or writes it out as text. A row's text is column 0,
// its sub items the further columns.
//
// The load and save members return false, with one log line, when the list is
// not bound or a file cannot be read or written; a file list stops at the
// first path that does not exist.
class clsListView {
public:
    // Binds the list view; an empty default file name means "tmp.txt" in the
    // program folder.
    void init(QTreeWidget* listView, const std::string& defaultFile);
    // Report view with full-row focus, then the columns of the type: 1
    // "FileName"; 2 "Path"; 3 "FileName", "FileSize", "FileDateTime"; any
    // other type none.
    void SetColumns(std::int16_t columnType);
    void LoadArray(const clsArray& list);
    // One row per path: the path, its length as "###,###,###" and its last
    // write as "yyyy-mm-dd hh:mm:ss".
    bool LoadArrayAsFileList(const clsArray& list);
    // Writes nothing: the list is exported as text only.
    void ExportListToHTML(const std::string& fileName, const std::string& fontName,
                          std::int16_t fontSize);
    // One row per non-empty line of the file (the default file when empty).
    bool LoadList(const std::string& fileName);
    // The text of every row, one per line, replacing the file's content.
    bool SaveList(const std::string& fileName);
    void AddRecord(const std::string& text, const std::string& subItem1,
                   const std::string& subItem2, const std::string& subItem3,
                   const std::string& subItem4);
    // As LoadList: a line is not split, the delimiter is not used.
    bool LoadAsDatabase(const std::string& delimiter, const std::string& fileName);
    // A title line with the time of writing, the column headers and one line
    // per row, every field followed by the delimiter; a sub item the row does
    // not carry is left out with its delimiter.
    bool SaveAsDatabase(const std::string& delimiter, const std::string& fileName);

    QTreeWidget* listView() const { return list_; }
    const std::string& defaultFile() const { return defaultFile_; }

private:
    bool bound(const char* member) const;
    std::string fileOrDefault(const std::string& fileName) const;

    QPointer<QTreeWidget> list_;
    std::string defaultFile_;
};

}  // namespace daybrook

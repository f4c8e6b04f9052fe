#pragma once

#include <QDateTime>
#include <cstdint>
#include <string>

namespace daybrook {

class clsArray;

// One folder: its path (without a trailing separator), whether it exists,
// creating every missing level of it, and its files and sub-folders.
class clsPath {
public:
    std::int16_t deleteAllFiles(const std::string& filespec);
    void createSubDir(const std::string& subdir);
    // The path, with '/' appended when asked; a path not yet set is told to
    // the user and gives an empty text.
    std::string getFullName(bool addTrailingSlash);
    // The folder nme below par (the path held when nme is empty), created
    // when missing and asked for.
    void init(const std::string& par, const std::string& nme, bool createIfNotThere);
    // Trims pth and drops one trailing separator (the caller's text receives
    // the result), holds it, and creates the folder when missing and asked for.
    void initFull(std::string& pth, bool createIfNotThere);
    // pth up to and including its last separator; empty when it has none.
    std::string ExtractParent(const std::string& pth) const;
    // Creates every missing level of strDirName below its first one. True
    // when the folder exists afterwards.
    bool MakePathAux(const std::string& strDirName);
    bool Exists();
    // The folder's time of last change, remembered in the object.
    QDateTime dateCreated();
    std::int16_t numfiles() const { return numfiles_; }
    std::int16_t numSubFolders() const { return numSubFolders_; }
    // Full names of the folder's files, in the order the file system lists
    // them; the number added.
    std::int32_t GetListOFiles(clsArray& arr);
    // Names of the folder's entries; the items of files are emptied. The
    // number of entries added.
    std::int32_t GetListOfSubDirectories(clsArray& arr);

private:
    bool CreateFullDirectory();
    std::int32_t listInto(clsArray& arr, bool filesOnly);

    std::string path_;
    std::int16_t numSubFolders_ = 0;
    std::int16_t numfiles_ = 0;
    QDateTime dateCreated_;
    std::string lastError_;  // why the last level could not be created
};

}  // namespace daybrook

#pragma once

#include <cstdint>
#include <string>

namespace daybrook {

// The properties of one file gathered into one object: its three times and
// its size as texts, its attribute flags, the eight strings of its version
// block, its type name and its icon index. FindFileInfo fills it; the
// properties are then read one by one. It keeps no reference to the file.
class clsFileProp {
public:
    std::int32_t IconIndex() const { return IconIndex_; }
    const std::string& FileType() const { return FileType_; }
    bool Compress() const { return Compress_; }
    bool Temporary() const { return Temporary_; }
    bool Normal() const { return Normal_; }
    bool Archive() const { return Archive_; }
    bool Directory() const { return Directory_; }
    bool System() const { return System_; }
    bool Hidden() const { return Hidden_; }
    bool ReadOnly() const { return ReadOnly_; }
    const std::string& LastWriteTime() const { return LastWriteTime_; }
    const std::string& LastAccessTime() const { return LastAccessTime_; }
    const std::string& CreationTime() const { return CreationTime_; }
    const std::string& ByteSize() const { return ByteSize_; }
    const std::string& ProductVersion() const { return ProductVersion_; }
    const std::string& ProductName() const { return ProductName_; }
    const std::string& OriginalFileName() const { return OriginalFileName_; }
    const std::string& LegalCopyright() const { return LegalCopyright_; }
    const std::string& InternalName() const { return InternalName_; }
    const std::string& FileVersion() const { return FileVersion_; }
    const std::string& FileDescription() const { return FileDescription_; }
    const std::string& CompanyName() const { return CompanyName_; }
    const std::string& filename() const { return filename_; }

    // Fills the object from the file (a path, or a name relative to the
    // current folder); True when the file was found. An empty name does
    // nothing. A missing file gives the file system's zero time
    // ("1/1/1601 0:0:0"), the size text " bytes" and no flags; the version
    // strings a file's block lacks keep their values. Times are UTC:
    // creation (the birth time where the file system keeps one, else the
    // last change) and last write as d/m/yyyy h:m:s, last access as
    // d/m/yyyy. The icon index is not kept on this platform: it stays 0
    // whichever size bLargeIcon asks for.
    bool FindFileInfo(const std::string& strFilename, bool bLargeIcon);

private:
    std::int32_t IconIndex_ = 0;
    std::string FileType_;
    bool Compress_ = false, Temporary_ = false, Normal_ = false, Archive_ = false;
    bool Directory_ = false, System_ = false, Hidden_ = false, ReadOnly_ = false;
    std::string LastWriteTime_, LastAccessTime_, CreationTime_, ByteSize_;
    std::string ProductVersion_, ProductName_, OriginalFileName_, LegalCopyright_;
    std::string InternalName_, FileVersion_, FileDescription_, CompanyName_;
    std::string filename_;
};

}  // namespace daybrook

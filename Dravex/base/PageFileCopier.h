#pragma once
// Copies the files a web page uses into a folder: the page folder of a net,
// or the folder a page design keeps its pictures in.

#include <string>
#include <vector>

class CPageFileCopier {
public:
    CPageFileCopier() = default;
    virtual ~CPageFileCopier() = default;

    // Answers of CopyFileIntoFolder.
    static constexpr int kCopied = 0;
    static constexpr int kNoFolder = 1;
    static constexpr int kNoPath = 2;
    static constexpr int kAlreadyInFolder = 3;
    static constexpr int kNoFileName = 4;
    static constexpr int kCopyFailed = 5;
    static constexpr int kWouldReplace = 6;

    // Copies the file at path into folder (given with its trailing
    // separator, made when needed) under its file name with every blank
    // made "_", replacing a copy of the same bytes; path then names the
    // copy. Nothing is copied
    // for no folder, no path, a file already in folder, no file name or a
    // different file of that name there (kWouldReplace, never written
    // over); a copy that fails keeps path as it was. A folder not there
    // yet is made.
    int CopyFileIntoFolder(std::string& path, const std::string& folder);
    // The copy CopyFileIntoFolder makes of path in folder; empty for no
    // folder or no file name.
    static std::string CopyPathOf(const std::string& path, const std::string& folder);

    // Creates target (and the folders above it) and copies every file
    // directly in source into it under the same name, replacing a file of
    // that name; sub-folders are left out. A file that cannot be copied is
    // skipped and the old copy, if any, stays as it was; its name goes to
    // failed, when given. Answers 0.
    int CopyFolder(const std::string& source, const std::string& target,
                   std::vector<std::string>* failed = nullptr);

private:
    std::string m_targetFolder;
    std::string m_sourceFolder;
};

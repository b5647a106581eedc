#pragma once
// Copies the files a web page uses into a folder: the page folder of a net,
// or the folder a page design keeps its pictures in.

#include <string>

class CPageFileCopier {
public:
    CPageFileCopier() = default;
    virtual ~CPageFileCopier() = default;

    // Creates target (and the folders above it) and copies every file
    // directly in source into it under the same name, replacing a file of
    // that name; sub-folders are left out. A file that cannot be copied is
    // skipped and the old copy, if any, stays as it was. Answers 0.
    int CopyFolder(const std::string& source, const std::string& target);

private:
    std::string m_targetFolder;
    std::string m_sourceFolder;
};

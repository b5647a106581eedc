#pragma once
// Runs tsc-host (TSControls/host/TscHost.cpp) on a script, as a host would
// drive the library loaded by name, and answers what it printed; and names
// the files its shot command saves for a reader to look at.

#include "TestPaths.h"

#include <QDir>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

inline std::string RunHost(const std::string& script)
{
    std::string file = QDir::tempPath().toStdString() + "/tsc-host-XXXXXX";
    const int fd = ::mkstemp(file.data());
    if (fd < 0)
        return {};
    ::close(fd);
    std::ofstream(file) << script;
    std::string out;
    if (FILE* p = ::popen(("'" + std::string(testpaths::kHostProgram) + "' '" + file + "' 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p))
            out.append(buffer, n);
        ::pclose(p);
    }
    std::remove(file.c_str());
    return out;
}

// <build>/screenshots/<name>, the folder made.
inline std::string ShotPath(const char* name)
{
    const QString folder = QString::fromUtf8(testpaths::kScreenshotDir);
    QDir().mkpath(folder);
    return QDir(folder).filePath(QString::fromLatin1(name)).toStdString();
}

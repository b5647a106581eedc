#pragma once
// Runs tsc-host (TSControls/host/TscHost.cpp) on a script, as a host would
// drive the library loaded by name, and answers what it printed; and names
// the files its shot command saves for a reader to look at.

#include "TestPaths.h"

#include <QDir>
#include <QImage>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

// A folder of this test program's own for the control files a script
// loads, made at the first call and removed with them at the end: two runs
// of the tests at once never load each other's files.
inline std::string HostFilesFolder()
{
    // Never destroyed, so that the removal at exit still has its name.
    static const std::string* folder = [] {
        std::string pattern = QDir::tempPath().toStdString() + "/tsc-host-files-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            return new std::string(QDir::tempPath().toStdString());
        auto* made = new std::string(pattern);
        std::atexit([] { QDir(QString::fromStdString(HostFilesFolder())).removeRecursively(); });
        return made;
    }();
    return *folder;
}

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

// The texts the host printed for its settings commands, in order; each
// ends before the next command's line.
inline std::vector<std::string> SettingsTexts(const std::string& raw)
{
    std::vector<std::string> texts;
    for (std::size_t at = 0; (at = raw.find("settings: 0 ", at)) != std::string::npos;) {
        const std::size_t start = raw.find('\n', at) + 1;
        const std::size_t end = raw.find("\nsettings: ", start);
        const std::size_t shot = raw.find("\nshot: ", start);
        texts.push_back(raw.substr(start, std::min(end, shot) - start));
        at = start;
    }
    return texts;
}

// <build>/screenshots/<name>, the folder made: for a shot only looked at.
inline std::string ShotPath(const char* name)
{
    const QString folder = QString::fromUtf8(testpaths::kScreenshotDir);
    QDir().mkpath(folder);
    return QDir(folder).filePath(QString::fromLatin1(name)).toStdString();
}

// A shot the test reads back is saved in this program's own folder: in
// screenshots another run at once could write its own over it as it is
// read. KeepShot leaves a copy there for a reader to look at.
inline std::string OwnShotPath(const char* name)
{
    return HostFilesFolder() + "/" + name;
}
inline void KeepShot(const QImage& shot, const char* name)
{
    shot.save(QString::fromStdString(ShotPath(name)));
}

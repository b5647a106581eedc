#pragma once
// Ambrel's command line: nothing (a new, empty document) or the one page
// file to open. A relative path is taken against the folder Ambrel was
// started in. Ambrel knows no options: one is refused rather than taken
// for a file name; "--" ends the options, for a file whose name starts
// with '-'.

#include <QString>
#include <QStringList>

struct AmbrelCommandLine {
    // The page file to open, absolute; empty: a new, empty document.
    QString pageFile;
    // Why the command line was refused; empty when it was not.
    QString error;
};

// The usage, for a refused command line.
inline constexpr char kAmbrelUsage[] = "usage: Ambrel [--] [page-file]";

// arguments: those after the program's name.
AmbrelCommandLine ParseAmbrelCommandLine(const QStringList& arguments, const QString& startFolder);

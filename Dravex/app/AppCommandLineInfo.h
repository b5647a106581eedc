#pragma once
// The program's command line. Switches start with '-' or "--" ("/" starts
// a path on Linux); "--" ends the switches. Every other argument is a file
// to open, made absolute against the current folder so that it can be
// handed to a running instance.
//
// Switches: "nosplash" (no splash window), "script" (the script step,
// which does nothing), "measure-startup" (print how long the main window
// took to show, then end). Other switches are ignored.

#include <QString>
#include <QStringList>

class CAppCommandLineInfo {
public:
    enum ShellCommand { FileNew, FileOpen };

    // Parses the arguments after the program name.
    void Parse(const QStringList& arguments);
    // One argument: text without its switch mark when isFlag.
    void ParseParam(const QString& text, bool isFlag, bool isLast);

    ShellCommand m_nShellCommand = FileNew;
    QStringList m_Files;
    bool m_bShowSplash = true;
    bool m_bScript = false;
    bool m_bMeasureStartup = false;
};

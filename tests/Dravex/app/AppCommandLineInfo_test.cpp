// The command line: switches, files made absolute, "--".

#include "AppCommandLineInfo.h"

#include <QDir>

#include <gtest/gtest.h>

// Feeds a table of argument lists to CAppCommandLineInfo, with a new object for each row so that
// no flag or file carries over. A row passes when the three flags, the file list and the shell
// command all match. Splash is on and the other two flags are off until a switch says otherwise,
// and an unknown switch changes nothing.
TEST(AppCommandLineInfo, SwitchesAndFiles)
{
    struct Case {
        QStringList arguments;
        bool splash;
        bool script;
        bool measure;
        QStringList files;
    };
    const QString cwd = QDir::currentPath();
    const Case cases[] = {
        {{}, true, false, false, {}},
        {{"-nosplash"}, false, false, false, {}},
        {{"--nosplash", "-script"}, false, true, false, {}},
        {{"-NoSplash"}, true, false, false, {}},  // switches are case-sensitive
        {{"--measure-startup"}, true, false, true, {}},
        {{"-unknown", "net.nt2"}, true, false, false, {cwd + "/net.nt2"}},
        {{"/home/u/a.nt2", "-nosplash"}, false, false, false, {"/home/u/a.nt2"}},  // '/' starts a path
        {{"a.nt2", "b.xml"}, true, false, false, {cwd + "/a.nt2", cwd + "/b.xml"}},
        {{"--", "-odd.nt2"}, true, false, false, {cwd + "/-odd.nt2"}},
        {{"-"}, true, false, false, {cwd + "/-"}},
    };
    for (const Case& c : cases) {
        CAppCommandLineInfo info;
        info.Parse(c.arguments);
        const QString what = c.arguments.join(' ');
        EXPECT_EQ(info.m_bShowSplash, c.splash) << what.toStdString();
        EXPECT_EQ(info.m_bScript, c.script) << what.toStdString();
        EXPECT_EQ(info.m_bMeasureStartup, c.measure) << what.toStdString();
        EXPECT_EQ(info.m_Files, c.files) << what.toStdString();
        // The expected command follows from the row's own files: "-unknown net.nt2" leaves one
        // file, so FileOpen, while "-nosplash" alone leaves none, so FileNew.
        EXPECT_EQ(info.m_nShellCommand,
                  c.files.isEmpty() ? CAppCommandLineInfo::FileNew : CAppCommandLineInfo::FileOpen)
            << what.toStdString();
    }
}

/*
 * Turns the program's arguments into start options and a list of files: Parse sorts each argument
 * into switch or file, and ParseParam records it in the members.
 */
#include "AppCommandLineInfo.h"

#include <QFileInfo>

void CAppCommandLineInfo::Parse(const QStringList& arguments)
{
    bool switches = true;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        const bool isLast = i + 1 == arguments.size();
        if (switches && arg == QLatin1String("--")) {
            switches = false;
        } else if (switches && arg.size() > 1 && arg.startsWith(QLatin1Char('-'))) {
            // For "--script" the mark is 2 and for "-script" it is 1, so both pass on "script"; a
            // lone "-" fails the length test and counts as a file.
            const int mark = arg.startsWith(QLatin1String("--")) ? 2 : 1;
            ParseParam(arg.mid(mark), true, isLast);
        } else {
            ParseParam(arg, false, isLast);
        }
    }
}

void CAppCommandLineInfo::ParseParam(const QString& text, bool isFlag, bool isLast)
{
    (void)isLast;
    if (isFlag) {
        if (text == QLatin1String("nosplash"))
            m_bShowSplash = false;
        else if (text == QLatin1String("script"))
            m_bScript = true;
        else if (text == QLatin1String("measure-startup"))
            m_bMeasureStartup = true;
        return;
    }
    if (text.isEmpty())
        return;
    m_Files.append(QFileInfo(text).absoluteFilePath());
    m_nShellCommand = FileOpen;
}

#include "AmbrelCommandLine.h"

#include <QDir>

AmbrelCommandLine ParseAmbrelCommandLine(const QStringList& arguments, const QString& startFolder)
{
    AmbrelCommandLine line;
    QStringList files;
    bool options = true;
    for (const QString& argument : arguments) {
        if (options && argument == QLatin1String("--")) {
            options = false;
        } else if (options && argument.startsWith(QLatin1Char('-'))) {
            line.error = QStringLiteral("unknown option '%1'").arg(argument);
            return line;
        } else if (argument.isEmpty()) {
            line.error = QStringLiteral("an empty page file name");
            return line;
        } else {
            files << argument;
        }
    }
    if (files.size() > 1) {
        line.error = QStringLiteral("one page file at most");
        return line;
    }
    if (!files.isEmpty())
        line.pageFile = QDir::cleanPath(QDir(startFolder).absoluteFilePath(files.front()));
    return line;
}

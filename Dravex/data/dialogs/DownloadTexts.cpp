/*
 * Turns the result of an output path check, or a list of sessions left unsaved, into a sentence
 * for the user. Nothing is written or shown from here: the caller brings a finished check and
 * decides where the text goes.
 */
#include "DownloadTexts.h"

#include "SessionTranslation.h"

#include "plat/ErrorText.h"

#include <QDir>
#include <QFileInfo>

QString OutputRefusalText(const std::string& path, const OutputCheck& check)
{
    const QFileInfo info(QString::fromStdString(path));
    const QString name = info.fileName();
    switch (check.refusal) {
    case OutputRefusal::Folder: return QStringLiteral("%1 is a folder.").arg(name);
    case OutputRefusal::PathTooLong:
        return QStringLiteral("%1 cannot be written: its path is %2 bytes long, longer than the %3 a download takes.")
            .arg(name)
            .arg(path.size())
            .arg(check.limit);
    case OutputRefusal::NameTooLong:
        // Counted after going back to UTF-8, because QString::size() counts UTF-16 units: "é.csv"
        // has 5 units but 6 bytes.
        return QStringLiteral("%1 cannot be written: its name is %2 bytes long, longer than the %3 its folder allows.")
            .arg(name)
            .arg(name.toStdString().size())
            .arg(check.limit);
    case OutputRefusal::NotCreated:
        // The three texts go in with one arg() call, so a "%2" inside a file name is not taken for
        // a placeholder.
        return QStringLiteral("%1 cannot be written in %2:\n%3")
            .arg(name, QDir::toNativeSeparators(info.path()), QString::fromStdString(plat::errorText(check.error)));
    case OutputRefusal::NoName:
    case OutputRefusal::None: break;
    }
    // Shows the whole path, since its file name part can be empty, as in "/data/".
    return QStringLiteral("%1 names no file.").arg(QString::fromStdString(path));
}

QString NotWrittenText(const QStringList& sessions)
{
    return sessions.size() == 1
               ? QStringLiteral("Not written: the data of session %1 was not saved.").arg(sessions[0])
               : QStringLiteral("Not written: the data of sessions %1 was not saved.")
                     .arg(sessions.join(QStringLiteral(", ")));
}

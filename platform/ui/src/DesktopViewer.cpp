#include "plat/ui/DesktopViewer.h"

#include "plat/ErrorText.h"
#include "plat/ui/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

#include <cerrno>
#include <memory>
#include <utility>

#include <unistd.h>

namespace plat::ui {

namespace {

DesktopOpenRecorder* g_desktopOpenRecorder = nullptr;
int g_openersUnderWay = 0;

const QString kNoProgram = QStringLiteral("the desktop has no program set up to open it");

// Why an opener that ran to its end did not open the path, in xdg-open's
// statuses; empty where it did.
QString OpenerFailure(const QString& opener, QProcess::ExitStatus exit, int status)
{
    if (exit == QProcess::CrashExit)
        return QStringLiteral("the desktop's opener %1 was ended before it finished.").arg(opener);
    switch (status) {
    case 0: return {};
    case 2: return QStringLiteral("the desktop's opener %1 found nothing there (status 2).").arg(opener);
    case 3:
    case 4:
        return QStringLiteral("%1, or that program failed (%2 ended with status %3).")
            .arg(kNoProgram, opener, QString::number(status));
    default:
        return QStringLiteral("the desktop's opener %1 ended with status %2.").arg(opener, QString::number(status));
    }
}

// The interpreter a script's first line names, as the system reads it
// ("#! /bin/sh -e": /bin/sh); empty for a file that names none.
QString NamedInterpreter(const QString& file)
{
    // As much of a file as the system reads for the line.
    constexpr qint64 kInterpreterLineBytes = 256;
    QFile script(file);
    if (!script.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = script.read(kInterpreterLineBytes);
    if (!head.startsWith("#!"))
        return {};
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    qsizetype at = 2;
    while (at < head.size() && blank(head[at]))
        ++at;
    qsizetype end = at;
    while (end < head.size() && !blank(head[end]) && head[end] != '\n' && head[end] != '\0')
        ++end;
    return QFile::decodeName(head.mid(at, end - at));
}

// Which file kept the system from running the opener: it, the interpreter
// its first line names or that one's own, as far as the system follows
// them, missing or not to be run; empty where each can be run.
QString NotRunnable(const QString& opener)
{
    constexpr int kMostInterpreters = 4;
    QString file = opener;
    QString subject = QStringLiteral("it");
    for (int interpreters = 0; interpreters <= kMostInterpreters; ++interpreters) {
        if (::access(QFile::encodeName(file).constData(), X_OK) != 0) {
            const int error = errno;
            if (error == ENOENT)
                return subject + QStringLiteral(" is missing");
            return QStringLiteral("%1 cannot be run: %2").arg(subject, QString::fromStdString(plat::errorText(error)));
        }
        const QString interpreter = NamedInterpreter(file);
        if (interpreter.isEmpty())
            return {};
        subject = QStringLiteral("the interpreter %1 that %2 names")
                      .arg(interpreter, interpreters == 0 ? QStringLiteral("it") : file);
        file = interpreter;
    }
    return {};
}

// Why the opener could not be started. Qt's reason names the call that
// failed and the C library's text alone ("execvp: No such file or
// directory", whether the opener or its interpreter is missing): the file
// at fault is named where one is, else Qt's text without the call's name.
QString NotStarted(const QString& opener, QString reason)
{
    if (QString why = NotRunnable(opener); !why.isEmpty())
        return why;
    reason.remove(0, reason.indexOf(QStringLiteral(": ")) + 1);
    return reason.trimmed();
}

// A recorder took the opening: it fails where the recorder says it does.
void TellRecorded(bool opens, const std::function<void(const QString& why)>& failed)
{
    if (!opens && failed)
        failed(kNoProgram + QLatin1Char('.'));
}

}  // namespace

DesktopOpenRecorder::DesktopOpenRecorder(bool opens) : m_Opens(opens), m_Previous(g_desktopOpenRecorder)
{
    g_desktopOpenRecorder = this;
}

DesktopOpenRecorder::~DesktopOpenRecorder()
{
    g_desktopOpenRecorder = m_Previous;
}

void OpenInDesktopViewer(const QString& path, std::function<void(const QString& why)> failed)
{
    if (g_desktopOpenRecorder) {
        g_desktopOpenRecorder->m_Paths.push_back(path);
        TellRecorded(g_desktopOpenRecorder->m_Opens, failed);
        return;
    }
    OpenUrlInDesktopViewer(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), std::move(failed));
}

void OpenUrlInDesktopViewer(const QUrl& url, std::function<void(const QString& why)> failed)
{
    if (g_desktopOpenRecorder) {
        g_desktopOpenRecorder->m_Urls.push_back(url);
        TellRecorded(g_desktopOpenRecorder->m_Opens, failed);
        return;
    }
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (failed)
            failed(kNoProgram + QStringLiteral(": no xdg-open was found on the PATH."));
        return;
    }
    // Owned by the application: it may run for as long as the viewer it
    // started (xdg-open waits for some), and is told of at its end, not
    // waited for.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    ++g_openersUnderWay;
    // The process ends either way once: it did not start, or it finished.
    auto end = std::make_shared<std::function<void(const QString&)>>(
        [process, failed = std::move(failed)](const QString& why) {
            --g_openersUnderWay;
            process->disconnect();
            process->deleteLater();
            // An opener still running as the program ends is ended with it,
            // told to nobody.
            if (!why.isEmpty() && failed && !QCoreApplication::closingDown())
                failed(why);
        });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, opener, end](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart)
                             (*end)(QStringLiteral("the desktop's opener %1 could not be started: %2.")
                                        .arg(opener, NotStarted(opener, process->errorString())));
                     });
    QObject::connect(process, &QProcess::finished, process, [opener, end](int status, QProcess::ExitStatus exit) {
        (*end)(OpenerFailure(opener, exit, status));
    });
    process->start();
}

void OpenInDesktopViewer(const QString& path, const QString& title, QWidget* parent)
{
    // Named by the folder's or file's own name, whatever "/" ends the path.
    const QFileInfo place(QDir::cleanPath(path));
    const QPointer<QWidget> over(parent);
    OpenInDesktopViewer(path, [place, title, over](const QString& why) {
        const QString name = place.fileName().isEmpty() ? place.absoluteFilePath() : place.fileName();
        const QString where =
            place.isDir() ? QStringLiteral("The folder is at %1") : QStringLiteral("The file is at %1");
        messageBox(QStringLiteral("%1 could not be opened: %2\n\n").arg(name, why) +
                       where.arg(place.absoluteFilePath()),
                   title, Buttons::Ok, Icon::Warning, over.data());
    });
}

int DesktopOpenersUnderWay()
{
    return g_openersUnderWay;
}

}  // namespace plat::ui

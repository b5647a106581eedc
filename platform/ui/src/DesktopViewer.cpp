#include "plat/ui/DesktopViewer.h"

#include "plat/ui/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <utility>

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
                                        .arg(opener, process->errorString()));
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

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

#include <sys/stat.h>
#include <unistd.h>

namespace plat::ui {

namespace {

DesktopOpenRecorder* g_desktopOpenRecorder = nullptr;
int g_openersUnderWay = 0;

const QString kNoProgram = QStringLiteral("the desktop has no program set up to open it");

// The first bytes of a file the system reads for its first line (Linux
// since 5.1): a script's interpreter is named whole only where its name ends
// within them.
constexpr qsizetype kInterpreterLineBytes = 256;

// A file's first line as the system reads it to run the file.
struct InterpreterLine {
    enum class Kind {
        None,  // no "#!": not a script
        Named,
        Unnamed,  // "#!" and no name (the system refuses it, or looks for a file of no name)
        PastRead,  // a name that does not end within the bytes read
    };
    Kind kind = Kind::None;
    QByteArray name;
    // The rest of the line, handed to the interpreter as one argument.
    QByteArray argument;
};

bool IsLineBlank(char c)
{
    return c == ' ' || c == '\t';
}

// As the system reads it: the line ends at the first line end within the
// bytes read, else the name must end (a blank or a NUL, which the file's
// end counts as) within them; the name ends at a blank or a NUL
// ("#! /bin/sh -e": /bin/sh and "-e").
InterpreterLine ReadInterpreterLine(const QString& file)
{
    QFile script(file);
    if (!script.open(QIODevice::ReadOnly))
        return {};
    QByteArray head = script.read(kInterpreterLineBytes);
    if (!head.startsWith("#!"))
        return {};
    head.append(kInterpreterLineBytes - head.size(), '\0');
    const qsizetype last = kInterpreterLineBytes - 1;
    qsizetype end = head.indexOf('\n');
    if (end < 0) {
        qsizetype at = 2;
        while (at <= last && IsLineBlank(head[at]))
            ++at;
        if (at > last)
            return {InterpreterLine::Kind::Unnamed, {}, {}};
        while (at <= last && !IsLineBlank(head[at]) && head[at] != '\0')
            ++at;
        if (at > last)
            return {InterpreterLine::Kind::PastRead, {}, {}};
        // The last byte read is dropped, whatever it is.
        end = last;
    }
    while (IsLineBlank(head[end - 1]))
        --end;
    qsizetype at = 2;
    while (at < end && IsLineBlank(head[at]))
        ++at;
    if (at == end)
        return {InterpreterLine::Kind::Unnamed, {}, {}};
    qsizetype separator = at;
    while (separator < end && !IsLineBlank(head[separator]) && head[separator] != '\0')
        ++separator;
    // A NUL at once ("#!\0"): the system looks for a file of no name.
    if (separator == at)
        return {InterpreterLine::Kind::Unnamed, {}, {}};
    InterpreterLine line{InterpreterLine::Kind::Named, head.mid(at, separator - at), {}};
    if (separator < end && head[separator] != '\0') {
        qsizetype argument = separator;
        while (argument < end && IsLineBlank(head[argument]))
            ++argument;
        line.argument = head.mid(argument, end - argument);
        if (const qsizetype nul = line.argument.indexOf('\0'); nul >= 0)
            line.argument.truncate(nul);
    }
    return line;
}

// A name read from a file as a box shows it: its control characters made
// visible ("/bin/sh\r"), which the box would otherwise show as nothing or
// as a line's end.
QString ShownName(const QString& name)
{
    QString shown;
    for (const QChar c : name) {
        const char16_t code = c.unicode();
        if (code >= 0x20 && (code < 0x7F || code > 0x9F)) {
            shown += c;
            continue;
        }
        switch (code) {
        case u'\r': shown += QStringLiteral("\\r"); break;
        case u'\n': shown += QStringLiteral("\\n"); break;
        case u'\t': shown += QStringLiteral("\\t"); break;
        default:
            shown += code < 0x80 ? QStringLiteral("\\x%1").arg(uint{code}, 2, 16, QLatin1Char('0'))
                                 : QStringLiteral("\\u%1").arg(uint{code}, 4, 16, QLatin1Char('0'));
        }
    }
    return shown;
}

QString ReasonText(int error)
{
    return QString::fromStdString(plat::errorText(error));
}

// Which file kept the system from running file, told as subject ("it"):
// file itself, the interpreter its first line names or that one's own, as
// far as the system follows them: missing, a folder, not to be run, or a
// first line the system refuses; empty where each can be run. namer is how
// the words name file as the namer of its interpreter.
QString NotRunnable(QString file, QString subject, QString namer)
{
    constexpr int kMostInterpreters = 4;
    for (int interpreters = 0; interpreters <= kMostInterpreters; ++interpreters) {
        const QByteArray encoded = QFile::encodeName(file);
        if (::access(encoded.constData(), X_OK) != 0) {
            const int error = errno;
            if (error != ENOENT)
                return QStringLiteral("%1 cannot be run: %2").arg(subject, ReasonText(error));
            // The line end of a file written on Windows, "\r\n": the system
            // reads the carriage return as the name's last character.
            if (file.endsWith(u'\r') && ::access(QFile::encodeName(file.chopped(1)).constData(), F_OK) == 0)
                return subject + QStringLiteral(" is missing: the line naming it ends in a carriage return, which "
                                                "the system reads as part of the name");
            return subject + QStringLiteral(" is missing");
        }
        struct stat info {};
        if (::stat(encoded.constData(), &info) == 0 && S_ISDIR(info.st_mode))
            return subject + QStringLiteral(" is a folder");
        const InterpreterLine line = ReadInterpreterLine(file);
        switch (line.kind) {
        case InterpreterLine::Kind::None: return {};
        case InterpreterLine::Kind::Unnamed:
            return subject + QStringLiteral(" cannot be run: its first line names no interpreter");
        case InterpreterLine::Kind::PastRead:
            return QStringLiteral("%1 cannot be run: its first line names an interpreter whose name does not end "
                                  "within the first %2 bytes, all the system reads of it: %3")
                .arg(subject, QString::number(kInterpreterLineBytes), ReasonText(ENOEXEC));
        case InterpreterLine::Kind::Named: break;
        }
        file = QFile::decodeName(line.name);
        subject = QStringLiteral("the interpreter %1 that %2 names").arg(ShownName(file), namer);
        namer = ShownName(file);
    }
    return {};
}

// The program that env, where the opener's first line names it, is to
// start ("#!/usr/bin/env python3", "#!/usr/bin/env -S python3 -u"), and
// the PATH it looks for it in: the opener's, taken as it starts.
struct EnvStart {
    QString env;
    QString program;
    QByteArray path;
};

EnvStart EnvOf(const QString& opener)
{
    const InterpreterLine line = ReadInterpreterLine(opener);
    if (line.kind != InterpreterLine::Kind::Named || line.argument.isEmpty())
        return {};
    const QString env = QFile::decodeName(line.name);
    if (QFileInfo(env).fileName() != QLatin1String("env"))
        return {};
    QByteArray program = line.argument;
    // -S splits the rest into words; those that set a variable come first.
    if (program.startsWith("-S")) {
        program.clear();
        for (const QByteArray& word : line.argument.mid(2).simplified().split(' ')) {
            if (!word.contains('=')) {
                program = word;
                break;
            }
        }
    }
    if (program.isEmpty() || program.startsWith('-'))
        return {};
    // The C library's search path where none is set.
    const QByteArray path = qEnvironmentVariableIsSet("PATH") ? qgetenv("PATH") : QByteArrayLiteral("/bin:/usr/bin");
    return {env, QFile::decodeName(program), path};
}

// The file env ran or tried for program, as the C library looks for it: the
// first on the path that can be run, else the first there; empty where
// none is.
QString FoundOnPath(const QString& program, const QByteArray& path)
{
    if (program.contains(u'/'))
        return ::access(QFile::encodeName(program).constData(), F_OK) == 0 ? program : QString();
    QString refused;
    for (const QByteArray& folder : path.split(':')) {
        // An empty entry is the working folder.
        const QString candidate = (folder.isEmpty() ? QStringLiteral(".") : QFile::decodeName(folder)) +
                                  QLatin1Char('/') + program;
        const QByteArray encoded = QFile::encodeName(candidate);
        struct stat info {};
        if (::stat(encoded.constData(), &info) != 0)
            continue;
        if (!S_ISDIR(info.st_mode) && ::access(encoded.constData(), X_OK) == 0)
            return candidate;
        if (refused.isEmpty())
            refused = candidate;
    }
    return refused;
}

// Why env ended the opener with 127 (the program it names was not found)
// or 126 (it could not be run); empty where the program ran and ended so
// itself, or env is not the opener's interpreter.
QString EnvFailure(const EnvStart& env, int status)
{
    if (env.program.isEmpty() || (status != 126 && status != 127))
        return {};
    const QString subject =
        QStringLiteral("the program %1 that it starts through %2").arg(ShownName(env.program), ShownName(env.env));
    const QString found = FoundOnPath(env.program, env.path);
    if (found.isEmpty())
        return status == 127 ? subject + QStringLiteral(" was not found") : QString();
    return NotRunnable(found, subject, ShownName(found));
}

// Why an opener that ran to its end did not open the path, in xdg-open's
// statuses and env's; empty where it did.
QString OpenerFailure(const QString& opener, const EnvStart& env, QProcess::ExitStatus exit, int status)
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
        if (const QString why = EnvFailure(env, status); !why.isEmpty())
            return QStringLiteral("the desktop's opener %1 ended with status %2: %3.")
                .arg(opener, QString::number(status), why);
        return QStringLiteral("the desktop's opener %1 ended with status %2.").arg(opener, QString::number(status));
    }
}

// Why the opener could not be started. Qt's reason names the call that
// failed and the C library's text alone ("execvp: No such file or
// directory", whether the opener or its interpreter is missing): the file
// at fault is named where one is, else Qt's text without the call's name.
QString NotStarted(const QString& opener, QString reason)
{
    if (QString why = NotRunnable(opener, QStringLiteral("it"), QStringLiteral("it")); !why.isEmpty())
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
    QObject::connect(process, &QProcess::finished, process,
                     [opener, end, env = EnvOf(opener)](int status, QProcess::ExitStatus exit) {
                         (*end)(OpenerFailure(opener, env, exit, status));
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

#include "BrowserLayout.h"

#include "BoundedFile.h"
#include "HttpDownload.h"

#include "plat/Clock.h"
#include "plat/ui/ClockTimer.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <optional>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr char kRequestLine[] = "ambrel-layout request";
constexpr char kAnswerWord[] = "done";
constexpr char kPictureWord[] = "picture";
// The most of the child's standard output held for one line: a picture's
// name, or the answer.
constexpr qsizetype kAnswerLineBytes = kBrowserPictureNameBytes + 64;
// A child that was killed is gone within this, however busy the machine.
constexpr int kKilledWaitMs = 30'000;
// What the view shows of the child's reason.
constexpr qsizetype kReasonShownChars = 300;

QString g_LayoutProgram;
int g_LayoutsUnderWay = 0;

// A document that reads nothing itself: its pictures and style sheets are
// what the view would give it.
class CLayoutDocument final : public QTextDocument {
public:
    explicit CLayoutDocument(const QUrl& base) : m_Base(base) {}

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type == QTextDocument::ImageResource)
            return BrowserBlankPicture();
        if (type == QTextDocument::StyleSheetResource)
            return BrowserStyleSheet(m_Base, name);
        return QByteArray();
    }

private:
    QUrl m_Base;
};

// Ends the child once the page has cost it the deadline of its own CPU time.
extern "C" void LayoutPastDeadline(int)
{
    _exit(CBrowserLayout::kPastDeadlineStatus);
}

bool ArmCpuDeadline()
{
    struct sigaction action = {};
    action.sa_handler = LayoutPastDeadline;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGXCPU, &action, nullptr) != 0)
        return false;
    sigevent event = {};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGXCPU;
    timer_t timer;
    if (timer_create(CLOCK_PROCESS_CPUTIME_ID, &event, &timer) != 0)
        return false;
    itimerspec due = {};
    due.it_value.tv_sec = CBrowserLayout::kLayoutDeadlineMs / 1000;
    due.it_value.tv_nsec = static_cast<long>(CBrowserLayout::kLayoutDeadlineMs % 1000) * 1'000'000;
    return timer_settime(timer, 0, &due, nullptr) == 0;
}

}  // namespace

void SetBrowserPictures(QTextDocument& document, const CBrowserPictures::Lookup& pictures)
{
    if (auto* drawn = document.findChild<CBrowserPictures*>(QString(), Qt::FindDirectChildrenOnly))
        drawn->SetLookup(pictures);
    else
        document.documentLayout()->registerHandler(QTextFormat::ImageObject, new CBrowserPictures(pictures, &document));
}

void SetUpBrowserDocument(QTextDocument& document, const BrowserLayoutPage& page,
                          const CBrowserPictures::Lookup& pictures)
{
    // Long words break anywhere, as QTextEdit breaks them.
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    // Qt's own margin, and no style sheet but the page's.
    document.setDocumentMargin(4);
    document.setDefaultStyleSheet(QString());
    document.setDefaultFont(page.font);
    document.setTextWidth(page.width);
    document.setBaseUrl(page.base);
    if (page.html)
        document.setHtml(page.text);
    else
        document.setPlainText(page.text);
    SetBrowserPictures(document, pictures);
}

QByteArray WriteBrowserLayoutRequest(const BrowserLayoutPage& page)
{
    QByteArray bytes = kRequestLine;
    bytes += "\nhtml ";
    bytes += page.html ? "1" : "0";
    bytes += "\nwidth " + QByteArray::number(page.width, 'g', 17);
    bytes += "\nfont " + page.font.toString().toUtf8();
    bytes += "\nbase " + page.base.toEncoded();
    bytes += "\n\n";
    bytes += page.text.toUtf8();
    return bytes;
}

bool ReadBrowserLayoutRequest(const QByteArray& bytes, BrowserLayoutPage& page)
{
    const qsizetype headEnd = bytes.indexOf("\n\n");
    if (headEnd < 0)
        return false;
    const QList<QByteArray> lines = bytes.left(headEnd).split('\n');
    if (lines.size() != 5 || lines[0] != kRequestLine)
        return false;
    const auto value = [&](int line, const char* name) -> std::optional<QByteArray> {
        const QByteArray prefix = QByteArray(name) + ' ';
        if (!lines[line].startsWith(prefix))
            return std::nullopt;
        return lines[line].mid(prefix.size());
    };
    const auto html = value(1, "html");
    const auto width = value(2, "width");
    const auto font = value(3, "font");
    const auto base = value(4, "base");
    if (!html || !width || !font || !base || (*html != "0" && *html != "1"))
        return false;
    bool ok = false;
    page.width = width->toDouble(&ok);
    if (!ok || !page.font.fromString(QString::fromUtf8(*font)))
        return false;
    page.html = *html == "1";
    page.base = QUrl::fromEncoded(*base);
    page.text = QString::fromUtf8(bytes.mid(headEnd + 2));
    return true;
}

QByteArray WriteBrowserLayoutAnswer(QSizeF size)
{
    return QByteArray(kAnswerWord) + ' ' + QByteArray::number(size.width(), 'g', 17) + ' ' +
           QByteArray::number(size.height(), 'g', 17) + '\n';
}

bool ReadBrowserLayoutAnswer(const QByteArray& bytes, QSizeF& size)
{
    if (!bytes.endsWith('\n'))
        return false;
    const QList<QByteArray> words = bytes.chopped(1).split(' ');
    if (words.size() != 3 || words[0] != kAnswerWord)
        return false;
    bool widthOk = false, heightOk = false;
    size = QSizeF(words[1].toDouble(&widthOk), words[2].toDouble(&heightOk));
    return widthOk && heightOk;
}

QByteArray WriteBrowserLayoutPicture(const QString& name)
{
    return kPictureWord + (' ' + name.toUtf8().toPercentEncoding()) + '\n';
}

bool ReadBrowserLayoutPicture(const QByteArray& line, QString& name)
{
    const QByteArray prefix = QByteArray(kPictureWord) + ' ';
    if (!line.startsWith(prefix) || !line.endsWith('\n') || line.size() > prefix.size() + kBrowserPictureNameBytes + 1)
        return false;
    const QByteArray encoded = line.sliced(prefix.size(), line.size() - prefix.size() - 1);
    if (encoded.isEmpty() || encoded.contains(' '))
        return false;
    name = QString::fromUtf8(QByteArray::fromPercentEncoding(encoded));
    return true;
}

namespace {

// Names the pictures of the web the page names, once each, as the view
// would fetch them.
bool NameBrowserPictures(const QTextDocument& document, const QUrl& base)
{
    std::set<QString> named;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            const QString scheme = base.resolved(QUrl(name)).scheme();
            if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || !named.insert(name).second)
                continue;
            const QByteArray line = WriteBrowserLayoutPicture(name);
            if (line.size() > static_cast<qsizetype>(std::strlen(kPictureWord)) + 2 + kBrowserPictureNameBytes)
                continue;
            if (std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout) !=
                static_cast<std::size_t>(line.size()))
                return false;
        }
    return std::fflush(stdout) == 0;
}

}  // namespace

QImage BrowserBlankPicture()
{
    static const QImage blank = [] {
        QImage picture(1, 1, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        return picture;
    }();
    return blank;
}

QByteArray BrowserStyleSheet(const QUrl& base, const QUrl& name)
{
    const QUrl url = base.resolved(name);
    if (!url.isLocalFile() || !base.isLocalFile())
        return {};
    std::string read;
    const BoundedFileRead result =
        ReadBoundedFile(QFile::encodeName(url.toLocalFile()).toStdString(), CHttpDownload::kSizeLimitBytes, read);
    return result.outcome == BoundedFileRead::Outcome::Read ? QByteArray::fromStdString(read) : QByteArray();
}

int RunBrowserLayout()
{
    // Ready before the page comes: Qt's fonts read and a paragraph laid out,
    // so that the page's road holds its own layout alone.
    {
        CLayoutDocument ready{QUrl()};
        ready.setPlainText(QStringLiteral("ambrel-layout"));
        ready.pageCount();
    }
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        std::fputs("ambrel-layout: cannot read standard input\n", stderr);
        return 2;
    }
    const QByteArray request = in.readAll();
    // Its view ended (or gave it up) before a page came.
    if (request.isEmpty())
        return 0;
    // The page's cost from its arrival on: the child's own CPU time, which
    // no other work of the machine adds to.
    if (!ArmCpuDeadline()) {
        std::fputs("ambrel-layout: cannot time its own work\n", stderr);
        return 2;
    }
    BrowserLayoutPage page;
    if (!ReadBrowserLayoutRequest(request, page)) {
        std::fputs("ambrel-layout: standard input holds no layout request\n", stderr);
        return 2;
    }
    CLayoutDocument document(page.base);
    SetUpBrowserDocument(document, page, [](const QString&) { return BrowserBlankPicture(); });
    // Read, not laid out yet: its pictures are on their way while it is.
    if (!NameBrowserPictures(document, page.base)) {
        std::fputs("ambrel-layout: cannot write to standard output\n", stderr);
        return 2;
    }
    // The whole layout, as the view's would take it.
    document.pageCount();
    const QByteArray answer = WriteBrowserLayoutAnswer(document.size());
    std::fwrite(answer.constData(), 1, static_cast<std::size_t>(answer.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 2;
}

CBrowserLayout::CBrowserLayout(QObject* parent) : QObject(parent), m_Program(Program())
{
    connect(&m_Process, &QProcess::finished, this, &CBrowserLayout::OnFinished);
    connect(&m_Process, &QProcess::errorOccurred, this, &CBrowserLayout::OnError);
    // Its reason, should it fail, is the last it says; Qt's warnings over a
    // page may come before it, and only the last kReasonBytes are kept.
    connect(&m_Process, &QProcess::readyReadStandardError, this, &CBrowserLayout::TakeReason);
    // Its answer ends the layout: the child's own end follows it, off the
    // page's road.
    connect(&m_Process, &QProcess::readyReadStandardOutput, this, &CBrowserLayout::TakeAnswer);
    // The child holds none of the program's files and connections beyond
    // its own three: a connection the view closes (Stop, a picture past the
    // memory) is closed, whatever child was started while it was open.
    m_Process.setChildProcessModifier([] {
        if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
            return;
        rlimit files = {};
        if (::getrlimit(RLIMIT_NOFILE, &files) == 0)
            for (rlim_t fd = 3; fd < files.rlim_cur; ++fd)
                ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    });
    m_Process.start(m_Program, {}, QIODevice::ReadWrite);
}

CBrowserLayout::~CBrowserLayout()
{
    if (m_bUnderWay)
        --g_LayoutsUnderWay;
    m_bUnderWay = false;
    Kill();
}

bool CBrowserLayout::Waiting() const
{
    // Started: its start may not yet be told, while its input already takes the page.
    return !m_bUnderWay && m_Ended == nullptr && m_Process.state() != QProcess::NotRunning && m_Program == Program();
}

void CBrowserLayout::LayOut(const BrowserLayoutPage& page, Named named, Ended ended)
{
    m_Named = std::move(named);
    m_Ended = std::move(ended);
    // A time-out on the clock, for a child given no time at all.
    m_Guard = new plat::ui::ClockTimer(this, plat::ClockWait::kTimeOut);
    m_Guard->setSingleShot(true);
    connect(m_Guard, &plat::ui::ClockTimer::timeout, this, [this] {
        Finish(End::Failed, tr("This view could not lay it out: its layout was given no time by this computer for "
                               "%1 minutes.")
                                .arg(kLayoutGuardMs / 60'000));
    });
    m_bUnderWay = true;
    ++g_LayoutsUnderWay;
    m_Guard->start(kLayoutGuardMs);
    if (m_Process.state() == QProcess::NotRunning) {
        // It could not be started, or ended before its page came.
        if (m_Process.error() == QProcess::FailedToStart)
            OnError(QProcess::FailedToStart);
        else
            OnFinished(m_Process.exitCode(), m_Process.exitStatus());
        return;
    }
    m_Process.write(WriteBrowserLayoutRequest(page));
    m_Process.closeWriteChannel();
}

void CBrowserLayout::DeleteOnceEnded()
{
    if (m_Process.state() == QProcess::NotRunning) {
        deleteLater();
        return;
    }
    connect(&m_Process, &QProcess::finished, this, &QObject::deleteLater);
}

qint64 CBrowserLayout::ProcessId() const
{
    return m_Process.state() == QProcess::NotRunning ? 0 : m_Process.processId();
}

QString CBrowserLayout::Program()
{
    return g_LayoutProgram.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/ambrel-layout")
                                     : g_LayoutProgram;
}

void CBrowserLayout::SetProgram(const QString& path)
{
    g_LayoutProgram = path;
}

int CBrowserLayout::UnderWay()
{
    return g_LayoutsUnderWay;
}

void CBrowserLayout::TakeReason()
{
    m_Reason += m_Process.readAllStandardError();
    if (m_Reason.size() > kReasonBytes)
        m_Reason.remove(0, m_Reason.size() - kReasonBytes);
}

QString CBrowserLayout::Reason() const
{
    const QStringList lines = QString::fromLocal8Bit(m_Reason).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto line = lines.crbegin(); line != lines.crend(); ++line)
        if (const QString said = line->trimmed(); !said.isEmpty())
            return said.left(kReasonShownChars);
    return {};
}

void CBrowserLayout::TakeAnswer()
{
    m_Answer += m_Process.readAllStandardOutput();
    // Line by line: the pictures' names, then the answer.
    qsizetype start = 0;
    for (qsizetype end; m_Ended && (end = m_Answer.indexOf('\n', start)) >= 0; start = end + 1) {
        const QByteArray line = m_Answer.sliced(start, end + 1 - start);
        QString name;
        if (ReadBrowserLayoutPicture(line, name)) {
            m_Named(name);
        } else if (m_bUnderWay && ReadBrowserLayoutAnswer(line, m_Size)) {
            Finish(End::Done, {});
        }
    }
    m_Answer.remove(0, start);
    // A line past any the child writes is none.
    if (m_Answer.size() > kAnswerLineBytes)
        m_Answer.remove(0, m_Answer.size() - kAnswerLineBytes);
}

void CBrowserLayout::OnFinished(int exitCode, QProcess::ExitStatus status)
{
    if (!m_bUnderWay || !m_Ended)
        return;  // a child ended while it waited: told once it is given a page
    TakeReason();
    const QString reason = Reason();
    const QString said = reason.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + reason;
    if (status == QProcess::CrashExit) {
        Finish(End::Failed, tr("This view could not lay it out: its layout ended abnormally") + said);
        return;
    }
    if (exitCode == kPastDeadlineStatus) {
        Finish(End::PastDeadline, {});
        return;
    }
    TakeAnswer();
    if (m_Ended)
        Finish(End::Failed, tr("This view could not lay it out: its layout ended with status %1").arg(exitCode) + said);
}

void CBrowserLayout::OnError(QProcess::ProcessError error)
{
    // The others end in finished(); a child that could not be started is
    // told once it is given a page.
    if (error == QProcess::FailedToStart && m_bUnderWay)
        Finish(End::Failed, tr("This view cannot lay it out: the program %1 cannot be started (%2).")
                                .arg(m_Program, m_Process.errorString()));
}

void CBrowserLayout::Finish(End end, const QString& why)
{
    if (!m_bUnderWay || !m_Ended)
        return;
    m_Guard->stop();
    // A child that answered ends by itself; any other is ended now.
    if (end != End::Done)
        Kill();
    // Told from the event loop, never from within the start or a kill.
    QMetaObject::invokeMethod(
        this,
        [this, end, why, ended = std::move(m_Ended)] {
            --g_LayoutsUnderWay;
            m_bUnderWay = false;
            ended(end, why);
        },
        Qt::QueuedConnection);
    m_Ended = nullptr;
    m_Named = nullptr;
}

void CBrowserLayout::Kill()
{
    if (m_Process.state() == QProcess::NotRunning)
        return;
    // Its end is no answer.
    m_Process.disconnect(this);
    m_Process.kill();
    m_Process.waitForFinished(kKilledWaitMs);
}

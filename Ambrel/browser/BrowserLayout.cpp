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

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <map>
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
constexpr char kSizeWord[] = "size";
constexpr char kAgainWord[] = "layout";
// The most a request's header line may hold: a font's description is the
// longest.
constexpr qsizetype kBrowserRequestLineBytes = 4096;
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

// A timer on the child's own CPU clock: each layout is given the deadline
// from its start, and the time between layouts (the child waits) is none.
class CCpuDeadline {
public:
    bool Create()
    {
        struct sigaction action = {};
        action.sa_handler = LayoutPastDeadline;
        sigemptyset(&action.sa_mask);
        if (sigaction(SIGXCPU, &action, nullptr) != 0)
            return false;
        sigevent event = {};
        event.sigev_notify = SIGEV_SIGNAL;
        event.sigev_signo = SIGXCPU;
        return timer_create(CLOCK_PROCESS_CPUTIME_ID, &event, &m_Timer) == 0;
    }
    bool Arm() const
    {
        itimerspec due = {};
        due.it_value.tv_sec = CBrowserLayout::kLayoutDeadlineMs / 1000;
        due.it_value.tv_nsec = static_cast<long>(CBrowserLayout::kLayoutDeadlineMs % 1000) * 1'000'000;
        return timer_settime(m_Timer, 0, &due, nullptr) == 0;
    }
    bool Disarm() const
    {
        const itimerspec none = {};
        return timer_settime(m_Timer, 0, &none, nullptr) == 0;
    }

private:
    timer_t m_Timer{};
};

// The child's standard input, read as it comes: lines, and bytes counted.
class CRequestInput {
public:
    // A line with its end, of at most limit bytes; false at the input's end
    // or past the limit.
    bool Line(qsizetype limit, QByteArray& line)
    {
        for (;;) {
            if (const qsizetype end = m_Held.indexOf('\n'); end >= 0) {
                if (end + 1 > limit)
                    return false;
                line = m_Held.left(end + 1);
                m_Held.remove(0, end + 1);
                return true;
            }
            if (m_Held.size() > limit || !Fill())
                return false;
        }
    }
    bool Bytes(qsizetype count, QByteArray& bytes)
    {
        while (m_Held.size() < count)
            if (!Fill())
                return false;
        bytes = m_Held.left(count);
        m_Held.remove(0, count);
        return true;
    }

private:
    bool Fill()
    {
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got > 0) {
                m_Held.append(buffer, got);
                return true;
            }
            if (got == 0 || errno != EINTR)
                return false;
        }
    }

    QByteArray m_Held;
};

bool WriteOut(const QByteArray& bytes)
{
    return std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout) ==
               static_cast<std::size_t>(bytes.size()) &&
           std::fflush(stdout) == 0;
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
    const QByteArray text = page.text.toUtf8();
    bytes += "\nbytes " + QByteArray::number(text.size());
    bytes += "\n\n";
    bytes += text;
    return bytes;
}

bool ReadBrowserLayoutRequestHead(const QByteArray& head, BrowserLayoutPage& page, qsizetype& length)
{
    const QList<QByteArray> lines = head.split('\n');
    if (lines.size() != 6 || lines[0] != kRequestLine)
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
    const auto bytes = value(5, "bytes");
    if (!html || !width || !font || !base || !bytes || (*html != "0" && *html != "1"))
        return false;
    bool ok = false;
    page.width = width->toDouble(&ok);
    if (!ok || !page.font.fromString(QString::fromUtf8(*font)))
        return false;
    length = bytes->toLongLong(&ok);
    if (!ok || length < 0)
        return false;
    page.html = *html == "1";
    page.base = QUrl::fromEncoded(*base);
    return true;
}

bool ReadBrowserLayoutRequest(const QByteArray& bytes, BrowserLayoutPage& page)
{
    const qsizetype headEnd = bytes.indexOf("\n\n");
    qsizetype length = 0;
    if (headEnd < 0 || !ReadBrowserLayoutRequestHead(bytes.left(headEnd), page, length) ||
        length != bytes.size() - headEnd - 2)
        return false;
    page.text = QString::fromUtf8(bytes.mid(headEnd + 2));
    return true;
}

QString BrowserPictureAddress(const QUrl& base, const QString& name)
{
    return base.resolved(QUrl(name)).toString();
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

QByteArray WriteBrowserLayoutSize(const QString& address, QSize size)
{
    return kSizeWord + (' ' + address.toUtf8().toPercentEncoding()) + ' ' + QByteArray::number(size.width()) + ' ' +
           QByteArray::number(size.height()) + '\n';
}

bool ReadBrowserLayoutSize(const QByteArray& line, QString& address, QSize& size)
{
    const QByteArray prefix = QByteArray(kSizeWord) + ' ';
    if (!line.startsWith(prefix) || !line.endsWith('\n') || line.size() > prefix.size() + kBrowserPictureNameBytes + 16)
        return false;
    const QList<QByteArray> words = line.sliced(prefix.size(), line.size() - prefix.size() - 1).split(' ');
    if (words.size() != 3 || words[0].isEmpty())
        return false;
    bool widthOk = false, heightOk = false;
    const int width = words[1].toInt(&widthOk);
    const int height = words[2].toInt(&heightOk);
    if (!widthOk || !heightOk || width < 0 || height < 0 || width > kBrowserPictureSideMax ||
        height > kBrowserPictureSideMax)
        return false;
    address = QString::fromUtf8(QByteArray::fromPercentEncoding(words[0]));
    size = QSize(width, height);
    return true;
}

QByteArray WriteBrowserLayoutAgain()
{
    return QByteArray(kAgainWord) + '\n';
}

bool IsBrowserLayoutAgain(const QByteArray& line)
{
    return line == WriteBrowserLayoutAgain();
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
    CRequestInput in;
    QByteArray head, line;
    // Its view ended (or gave it up) before a page came.
    if (!in.Line(kBrowserRequestLineBytes, line))
        return 0;
    // The page's cost from its arrival on: the child's own CPU time, which
    // no other work of the machine adds to.
    CCpuDeadline deadline;
    if (!deadline.Create() || !deadline.Arm()) {
        std::fputs("ambrel-layout: cannot time its own work\n", stderr);
        return 2;
    }
    // The head, to its blank line, then the text of the length it gives.
    bool whole = true;
    while (whole && line != "\n") {
        head += line;
        whole = head.size() <= 8 * kBrowserRequestLineBytes && in.Line(kBrowserRequestLineBytes, line);
    }
    QByteArray text;
    BrowserLayoutPage page;
    qsizetype length = 0;
    if (!whole || !ReadBrowserLayoutRequestHead(head.chopped(1), page, length) || !in.Bytes(length, text)) {
        std::fputs("ambrel-layout: standard input holds no layout request\n", stderr);
        return 2;
    }
    page.text = QString::fromUtf8(text);
    // The pictures the view has, by their addresses: blank, of their sizes.
    std::map<QString, QImage> pictures;
    CLayoutDocument document(page.base);
    SetUpBrowserDocument(document, page, [&pictures, &page](const QString& name) {
        const auto it = pictures.find(BrowserPictureAddress(page.base, name));
        return it == pictures.end() ? BrowserBlankPicture() : it->second;
    });
    // Read, not laid out yet: its pictures are on their way while it is.
    if (!NameBrowserPictures(document, page.base)) {
        std::fputs("ambrel-layout: cannot write to standard output\n", stderr);
        return 2;
    }
    // The whole layout, as the view's would take it; then again with each
    // set of pictures the view is given, until the view lets it go.
    for (;;) {
        document.pageCount();
        if (!deadline.Disarm() || !WriteOut(WriteBrowserLayoutAnswer(document.size()))) {
            std::fputs("ambrel-layout: cannot write to standard output\n", stderr);
            return 2;
        }
        for (;;) {
            if (!in.Line(kBrowserPictureNameBytes + 64, line))
                return 0;
            QString address;
            QSize size;
            if (IsBrowserLayoutAgain(line))
                break;
            if (!ReadBrowserLayoutSize(line, address, size)) {
                std::fputs("ambrel-layout: standard input holds no picture's size\n", stderr);
                return 2;
            }
            // Of no colour: sized alone, never drawn.
            pictures[address] = size.isEmpty() ? BrowserBlankPicture() : QImage(size, QImage::Format_Mono);
        }
        if (!deadline.Arm()) {
            std::fputs("ambrel-layout: cannot time its own work\n", stderr);
            return 2;
        }
        document.markContentsDirty(0, document.characterCount());
    }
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
    return !m_bGiven && m_Process.state() != QProcess::NotRunning && m_Program == Program();
}

void CBrowserLayout::LayOut(const BrowserLayoutPage& page, Named named, Ended ended)
{
    m_Named = std::move(named);
    m_bGiven = true;
    if (Begin(std::move(ended)))
        m_Process.write(WriteBrowserLayoutRequest(page));
}

void CBrowserLayout::LayOutAgain(const std::vector<std::pair<QString, QSize>>& sizes, Ended ended)
{
    if (!Begin(std::move(ended)))
        return;
    QByteArray lines;
    for (const auto& [address, size] : sizes)
        lines += WriteBrowserLayoutSize(address, size);
    m_Process.write(lines + WriteBrowserLayoutAgain());
}

bool CBrowserLayout::Begin(Ended ended)
{
    m_Ended = std::move(ended);
    // A time-out on the clock, for a child given no time at all.
    if (!m_Guard) {
        m_Guard = new plat::ui::ClockTimer(this, plat::ClockWait::kTimeOut);
        m_Guard->setSingleShot(true);
        connect(m_Guard, &plat::ui::ClockTimer::timeout, this, [this] {
            Finish(End::Failed,
                   tr("This view could not lay it out: its layout was given no time by this computer for %1 minutes.")
                       .arg(kLayoutGuardMs / 60'000));
        });
    }
    m_bUnderWay = true;
    ++g_LayoutsUnderWay;
    m_Guard->start(kLayoutGuardMs);
    if (m_Process.state() != QProcess::NotRunning)
        return true;
    // It could not be started, or ended before its page came (or between
    // its layouts).
    if (m_Process.error() == QProcess::FailedToStart)
        OnError(QProcess::FailedToStart);
    else
        OnFinished(m_Process.exitCode(), m_Process.exitStatus());
    return false;
}

void CBrowserLayout::DeleteOnceEnded()
{
    if (m_bUnderWay || m_Process.state() == QProcess::NotRunning) {
        deleteLater();
        return;
    }
    connect(&m_Process, &QProcess::finished, this, &QObject::deleteLater);
    m_Process.closeWriteChannel();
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
            // Named as the page is read, before the first answer alone.
            if (m_Named)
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

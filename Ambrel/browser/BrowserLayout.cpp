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
#include <cmath>
#include <ctime>
#include <cstring>
#include <limits>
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
// A child that was killed is gone within this, however busy the machine.
constexpr int kKilledWaitMs = 30'000;
// What the view shows of the child's reason.
constexpr qsizetype kReasonShownChars = 300;

QString g_LayoutProgram;
int g_LayoutsUnderWay = 0;
std::uint32_t g_DeadlineMs = 0;
std::uint32_t g_FarBoundMs = 0;

// At most count bytes from the start of bytes.
QByteArrayView ExchangeHead(QByteArrayView bytes, qsizetype count)
{
    return bytes.first(std::min(count, bytes.size()));
}

// A number of the exchange: digits alone, at most max.
std::optional<qint64> ExchangeNumber(QByteArrayView digits, qint64 max)
{
    if (digits.isEmpty() || digits.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > max)
        return std::nullopt;
    return value;
}

// The words of the line at bytes[at], its end left out; at moves past it.
BrowserLayoutRead ExchangeLine(QByteArrayView bytes, qsizetype& at, QList<QByteArrayView>& words)
{
    const QByteArrayView rest = bytes.sliced(at);
    const qsizetype end = ExchangeHead(rest, kBrowserLayoutLineBytes).indexOf('\n');
    if (end < 0)
        return rest.size() >= kBrowserLayoutLineBytes ? BrowserLayoutRead::Bad : BrowserLayoutRead::More;
    words.clear();
    const QByteArrayView line = rest.first(end);
    qsizetype start = 0;
    for (qsizetype space; (space = line.sliced(start).indexOf(' ')) >= 0; start += space + 1)
        words.append(line.sliced(start, space));
    words.append(line.sliced(start));
    at += end + 1;
    return BrowserLayoutRead::Whole;
}

// The line at bytes[at] as the one word name and its value.
BrowserLayoutRead ExchangeValue(QByteArrayView bytes, qsizetype& at, const char* name, QByteArrayView& value)
{
    QList<QByteArrayView> words;
    const BrowserLayoutRead read = ExchangeLine(bytes, at, words);
    if (read != BrowserLayoutRead::Whole)
        return read;
    if (words.size() != 2 || words[0] != name)
        return BrowserLayoutRead::Bad;
    value = words[1];
    return BrowserLayoutRead::Whole;
}

// A text at bytes[at] after its line "name length" (words before the
// length: the line's others), and its line end.
BrowserLayoutRead ExchangeText(QByteArrayView bytes, qsizetype& at, const char* name, QList<QByteArrayView>& words,
                               QByteArrayView& text)
{
    const BrowserLayoutRead read = ExchangeLine(bytes, at, words);
    if (read != BrowserLayoutRead::Whole)
        return read;
    if (words.size() < 2 || words[0] != name)
        return BrowserLayoutRead::Bad;
    const std::optional<qint64> length = ExchangeNumber(words.back(), kBrowserLayoutTextBytes);
    if (!length)
        return BrowserLayoutRead::Bad;
    if (bytes.size() - at < *length + 1)
        return BrowserLayoutRead::More;
    if (bytes[at + *length] != '\n')
        return BrowserLayoutRead::Bad;
    text = bytes.sliced(at, *length);
    at += *length + 1;
    return BrowserLayoutRead::Whole;
}

QByteArray ExchangeTextOf(const char* name, const QByteArray& text)
{
    return name + (' ' + QByteArray::number(text.size())) + '\n' + text + '\n';
}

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
    // From now on; again, from the same start.
    bool Arm(std::uint32_t deadlineMs)
    {
        m_StartMs = SpentMs();
        return ArmFromStart(deadlineMs);
    }
    bool ArmFromStart(std::uint32_t deadlineMs) const
    {
        const std::int64_t dueMs = m_StartMs + deadlineMs;
        itimerspec due = {};
        due.it_value.tv_sec = static_cast<time_t>(dueMs / 1000);
        due.it_value.tv_nsec = static_cast<long>(dueMs % 1000) * 1'000'000;
        return timer_settime(m_Timer, TIMER_ABSTIME, &due, nullptr) == 0;
    }
    // The CPU time since it was armed.
    std::int64_t TakenMs() const { return SpentMs() - m_StartMs; }
    bool Disarm() const
    {
        const itimerspec none = {};
        return timer_settime(m_Timer, 0, &none, nullptr) == 0;
    }

private:
    static std::int64_t SpentMs()
    {
        timespec now = {};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000;
    }

    timer_t m_Timer{};
    std::int64_t m_StartMs = 0;
};

// The child's standard input, read as it comes.
class CRequestInput {
public:
    // A line with its end, of at most kBrowserLayoutLineBytes; false at the
    // input's end, or past that with why.
    bool Line(QByteArray& line, const char*& why)
    {
        for (;;) {
            if (const qsizetype end = m_Held.left(kBrowserLayoutLineBytes).indexOf('\n'); end >= 0) {
                line = m_Held.left(end + 1);
                m_Held.remove(0, end + 1);
                return true;
            }
            if (m_Held.size() >= kBrowserLayoutLineBytes) {
                why = "a line longer than any it takes";
                return false;
            }
            if (!Fill()) {
                why = m_Held.isEmpty() ? nullptr : "a line cut short";
                return false;
            }
        }
    }
    // The request; false at the input's end, or with why for bytes that
    // are none.
    bool Request(BrowserLayoutPage& page, const char*& why)
    {
        for (;;) {
            qsizetype used = 0;
            switch (ReadBrowserLayoutRequest(m_Held, page, used)) {
            case BrowserLayoutRead::Whole: m_Held.remove(0, used); return true;
            case BrowserLayoutRead::Bad: why = "no layout request"; return false;
            case BrowserLayoutRead::More: break;
            }
            if (!Fill()) {
                why = m_Held.isEmpty() ? nullptr : "a layout request cut short";
                return false;
            }
        }
    }
    // Waits for the first bytes; false at the input's end.
    bool Wait() { return !m_Held.isEmpty() || Fill(); }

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

// Tells why the child cannot go on; its status.
int LayoutFault(const char* what)
{
    std::fprintf(stderr, "ambrel-layout: %s\n", what);
    return 2;
}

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
    bytes += "\ndeadline " + QByteArray::number(page.deadlineMs) + '\n';
    bytes += ExchangeTextOf("font", page.font.toString().toUtf8());
    bytes += ExchangeTextOf("base", page.base.toEncoded());
    bytes += ExchangeTextOf("text", page.text.toUtf8());
    return bytes;
}

BrowserLayoutRead ReadBrowserLayoutRequest(QByteArrayView bytes, BrowserLayoutPage& page, qsizetype& used)
{
    qsizetype at = 0;
    QList<QByteArrayView> words;
    QByteArrayView html, width, deadline, font, base, text;
    if (const BrowserLayoutRead read = ExchangeLine(bytes, at, words); read != BrowserLayoutRead::Whole)
        return read;
    if (bytes.first(at - 1) != kRequestLine)
        return BrowserLayoutRead::Bad;
    for (const auto& [name, value] :
         {std::pair{"html", &html}, std::pair{"width", &width}, std::pair{"deadline", &deadline}})
        if (const BrowserLayoutRead read = ExchangeValue(bytes, at, name, *value); read != BrowserLayoutRead::Whole)
            return read;
    bool widthOk = false;
    const double widthRead = width.toDouble(&widthOk);
    const std::optional<qint64> deadlineRead = ExchangeNumber(deadline, kBrowserLayoutFarBoundMs);
    if ((html != "0" && html != "1") || !widthOk || !std::isfinite(widthRead) || !deadlineRead || *deadlineRead < 1)
        return BrowserLayoutRead::Bad;
    for (const auto& [name, value] : {std::pair{"font", &font}, std::pair{"base", &base}, std::pair{"text", &text}}) {
        const BrowserLayoutRead read = ExchangeText(bytes, at, name, words, *value);
        if (read != BrowserLayoutRead::Whole)
            return read;
        if (words.size() != 2)
            return BrowserLayoutRead::Bad;
    }
    if (!page.font.fromString(QString::fromUtf8(font)))
        return BrowserLayoutRead::Bad;
    page.html = html == "1";
    page.width = widthRead;
    page.deadlineMs = static_cast<std::uint32_t>(*deadlineRead);
    page.base = QUrl::fromEncoded(base.toByteArray());
    page.text = QString::fromUtf8(text);
    used = at;
    return BrowserLayoutRead::Whole;
}

QString BrowserPictureAddress(const QUrl& base, const QString& name)
{
    return base.resolved(QUrl(name)).toString();
}

QByteArray WriteBrowserLayoutAnswer(QSizeF size, std::int64_t cpuMs)
{
    return QByteArray(kAnswerWord) + ' ' + QByteArray::number(size.width(), 'g', 17) + ' ' +
           QByteArray::number(size.height(), 'g', 17) + ' ' + QByteArray::number(cpuMs) + '\n';
}

bool ReadBrowserLayoutAnswer(QByteArrayView line, QSizeF& size, std::int64_t& cpuMs)
{
    qsizetype at = 0;
    QList<QByteArrayView> words;
    if (ExchangeLine(line, at, words) != BrowserLayoutRead::Whole || at != line.size() || words.size() != 4 ||
        words[0] != kAnswerWord)
        return false;
    bool widthOk = false, heightOk = false;
    size = QSizeF(words[1].toDouble(&widthOk), words[2].toDouble(&heightOk));
    const std::optional<qint64> cpu = ExchangeNumber(words[3], std::numeric_limits<qint64>::max());
    if (!widthOk || !heightOk || !std::isfinite(size.width()) || !std::isfinite(size.height()) || !cpu)
        return false;
    cpuMs = *cpu;
    return true;
}

QByteArray WriteBrowserLayoutPicture(int number, const QString& name)
{
    return ExchangeTextOf((kPictureWord + (' ' + QByteArray::number(number))).constData(), name.toUtf8());
}

BrowserLayoutRead ReadBrowserLayoutPicture(QByteArrayView bytes, int& number, QString& name, qsizetype& used)
{
    qsizetype at = 0;
    QList<QByteArrayView> words;
    QByteArrayView text;
    const BrowserLayoutRead read = ExchangeText(bytes, at, kPictureWord, words, text);
    if (read != BrowserLayoutRead::Whole)
        return read;
    if (words.size() != 3)
        return BrowserLayoutRead::Bad;
    const std::optional<qint64> read_number = ExchangeNumber(words[1], std::numeric_limits<int>::max());
    if (!read_number || text.isEmpty())
        return BrowserLayoutRead::Bad;
    number = static_cast<int>(*read_number);
    name = QString::fromUtf8(text);
    used = at;
    return BrowserLayoutRead::Whole;
}

QByteArray WriteBrowserLayoutSize(int number, QSize own)
{
    const QSize size = BrowserPictureLaidOutSize(QSizeF(own)).toSize();
    return kSizeWord + (' ' + QByteArray::number(number)) + ' ' + QByteArray::number(size.width()) + ' ' +
           QByteArray::number(size.height()) + '\n';
}

bool ReadBrowserLayoutSize(QByteArrayView line, int& number, QSize& size)
{
    qsizetype at = 0;
    QList<QByteArrayView> words;
    if (ExchangeLine(line, at, words) != BrowserLayoutRead::Whole || at != line.size() || words.size() != 4 ||
        words[0] != kSizeWord)
        return false;
    const std::optional<qint64> read = ExchangeNumber(words[1], std::numeric_limits<int>::max());
    const std::optional<qint64> width = ExchangeNumber(words[2], kBrowserPictureSideMax);
    const std::optional<qint64> height = ExchangeNumber(words[3], kBrowserPictureSideMax);
    if (!read || !width || !height)
        return false;
    number = static_cast<int>(*read);
    size = QSize(static_cast<int>(*width), static_cast<int>(*height));
    return true;
}

QByteArray WriteBrowserLayoutAgain()
{
    return QByteArray(kAgainWord) + '\n';
}

bool IsBrowserLayoutAgain(QByteArrayView line)
{
    return line == WriteBrowserLayoutAgain();
}

namespace {

// Names the pictures the view may draw (of the web; of this computer for a
// page of it), each name once, by their numbers in the page; names: the
// names by their numbers.
bool NameBrowserPictures(const QTextDocument& document, const QUrl& base, std::vector<QString>& names)
{
    std::set<QString> named;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            const QUrl url = base.resolved(QUrl(name));
            const QString scheme = url.scheme();
            const bool drawn = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                               (url.isLocalFile() && base.isLocalFile());
            if (name.isEmpty() || !drawn || !named.insert(name).second)
                continue;
            const QByteArray line = WriteBrowserLayoutPicture(static_cast<int>(names.size()), name);
            names.push_back(name);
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
    // Its view ended (or gave it up) before a page came.
    if (!in.Wait())
        return 0;
    // The page's cost from its arrival on: the child's own CPU time, which
    // no other work of the machine adds to. The request says how much.
    CCpuDeadline deadline;
    if (!deadline.Create() || !deadline.Arm(CBrowserLayout::kLayoutDeadlineMs))
        return LayoutFault("cannot time its own work");
    BrowserLayoutPage page;
    const char* why = nullptr;
    if (!in.Request(page, why))
        return LayoutFault(QByteArray("standard input holds ").append(why ? why : "no layout request").constData());
    if (!deadline.ArmFromStart(page.deadlineMs))
        return LayoutFault("cannot time its own work");
    // The pictures the view has, by their names: blank, of their sizes.
    std::map<QString, QImage> pictures;
    CLayoutDocument document(page.base);
    SetUpBrowserDocument(document, page, [&pictures](const QString& name) {
        const auto it = pictures.find(name);
        return it == pictures.end() ? BrowserBlankPicture() : it->second;
    });
    // Read, not laid out yet: its pictures are on their way while it is.
    std::vector<QString> names;
    if (!NameBrowserPictures(document, page.base, names))
        return LayoutFault("cannot write to standard output");
    // The whole layout, as the view's would take it; then again with each
    // set of pictures the view is given, until the view lets it go.
    for (;;) {
        document.pageCount();
        const std::int64_t taken = deadline.TakenMs();
        if (!deadline.Disarm() || !WriteOut(WriteBrowserLayoutAnswer(document.size(), taken)))
            return LayoutFault("cannot write to standard output");
        for (;;) {
            QByteArray line;
            if (!in.Line(line, why))
                return why ? LayoutFault(QByteArray("standard input holds ").append(why).constData()) : 0;
            if (IsBrowserLayoutAgain(line))
                break;
            int number = 0;
            QSize size;
            if (!ReadBrowserLayoutSize(line, number, size) || number >= static_cast<int>(names.size()))
                return LayoutFault("standard input holds no picture's size");
            // Of no colour: sized alone, never drawn.
            pictures[names[static_cast<std::size_t>(number)]] =
                size.isEmpty() ? BrowserBlankPicture() : QImage(size, QImage::Format_Mono);
        }
        if (!deadline.Arm(page.deadlineMs))
            return LayoutFault("cannot time its own work");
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
    m_Base = page.base;
    m_DeadlineMs = page.deadlineMs;
    if (!Begin(std::move(ended)))
        return;
    const QByteArray request = WriteBrowserLayoutRequest(page);
    // Its text in UTF-8, past what the exchange carries.
    if (request.size() > kBrowserLayoutTextBytes + 4 * kBrowserLayoutLineBytes) {
        Finish(End::Failed, tr("This view cannot lay it out: it holds more than %1 MB of text.")
                                .arg(kBrowserLayoutTextBytes >> 20));
        return;
    }
    m_Process.write(request);
}

void CBrowserLayout::LayOutAgain(const std::vector<std::pair<QString, QSize>>& sizes, Ended ended)
{
    if (!Begin(std::move(ended)))
        return;
    // By the numbers the child named them by: a name the page writes twice
    // alike, or two that name one address, are each given it.
    QByteArray lines;
    for (const auto& [address, size] : sizes)
        for (auto [at, end] = m_Numbered.equal_range(address); at != end; ++at)
            lines += WriteBrowserLayoutSize(*at, size);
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
                       .arg(GuardMs() / 60'000));
        });
    }
    m_bUnderWay = true;
    ++g_LayoutsUnderWay;
    m_Guard->start(GuardMs());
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

std::uint32_t CBrowserLayout::DeadlineMs()
{
    return g_DeadlineMs ? g_DeadlineMs : kLayoutDeadlineMs;
}

std::uint32_t CBrowserLayout::FarBoundMs()
{
    return g_FarBoundMs ? g_FarBoundMs : kLayoutFarBoundMs;
}

void CBrowserLayout::SetBounds(std::uint32_t deadlineMs, std::uint32_t farBoundMs)
{
    g_DeadlineMs = std::min(deadlineMs, kLayoutDeadlineMs);
    g_FarBoundMs = std::min(farBoundMs, kLayoutFarBoundMs);
}

std::uint32_t CBrowserLayout::GuardMs() const
{
    return std::max(kLayoutGuardMs, 10 * m_DeadlineMs);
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
    qsizetype start = 0;
    while (m_Ended && TakeMessage(start)) {
    }
    m_Answer.remove(0, start);
}

bool CBrowserLayout::TakeMessage(qsizetype& start)
{
    const QByteArrayView rest = QByteArrayView(m_Answer).sliced(start);
    // The pictures' names, then the answer; anything else is the child's
    // fault, whatever page it lays out.
    int number = 0;
    QString name;
    qsizetype used = 0;
    BrowserLayoutRead read = BrowserLayoutRead::Bad;
    if (rest.startsWith(ExchangeHead(kPictureWord, rest.size()))) {
        read = ReadBrowserLayoutPicture(rest, number, name, used);
        // Named as the page is read, before the first answer alone, in order.
        if (read == BrowserLayoutRead::Whole && (number != m_NamedCount || !m_Named))
            read = BrowserLayoutRead::Bad;
        if (read == BrowserLayoutRead::Whole) {
            start += used;
            m_Numbered.insert(BrowserPictureAddress(m_Base, name), m_NamedCount++);
            m_Named(name);
            return true;
        }
    } else if (const qsizetype end = ExchangeHead(rest, kBrowserLayoutLineBytes).indexOf('\n'); end >= 0) {
        read = m_bUnderWay && ReadBrowserLayoutAnswer(rest.first(end + 1), m_Size, m_CpuMs) ? BrowserLayoutRead::Whole
                                                                                          : BrowserLayoutRead::Bad;
        if (read == BrowserLayoutRead::Whole) {
            start += end + 1;
            Finish(End::Done, {});
            return true;
        }
    } else if (rest.size() < kBrowserLayoutLineBytes) {
        read = BrowserLayoutRead::More;
    }
    if (read == BrowserLayoutRead::Bad)
        Finish(End::Failed, tr("This view could not lay it out: its layout answered what this view cannot read."));
    return false;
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

#include "BrowserLayout.h"

#include "BrowserPictures.h"

#include "BoundedFile.h"
#include "HttpDownload.h"

#include "plat/Clock.h"
#include "plat/ui/ClockTimer.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFile>
#include <QTextDocument>

#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr char kRequestLine[] = "ambrel-layout request";
// A child that was killed is gone within this, however busy the machine.
constexpr int kKilledWaitMs = 30'000;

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

}  // namespace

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
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        std::fputs("ambrel-layout: cannot read standard input\n", stderr);
        return 2;
    }
    BrowserLayoutPage page;
    if (!ReadBrowserLayoutRequest(in.readAll(), page)) {
        std::fputs("ambrel-layout: standard input holds no layout request\n", stderr);
        return 2;
    }
    CLayoutDocument document(page.base);
    document.documentLayout()->registerHandler(
        QTextFormat::ImageObject,
        new CBrowserPictures([](const QString&) { return BrowserBlankPicture(); }, &document));
    document.setDefaultFont(page.font);
    document.setTextWidth(page.width);
    document.setBaseUrl(page.base);
    if (page.html)
        document.setHtml(page.text);
    else
        document.setPlainText(page.text);
    // The whole layout, as the view's would take it.
    document.pageCount();
    std::fputs(CBrowserLayout::kDoneAnswer, stdout);
    return std::fflush(stdout) == 0 ? 0 : 2;
}

CBrowserLayout::CBrowserLayout(const BrowserLayoutPage& page, Ended ended, QObject* parent)
    : QObject(parent), m_Ended(std::move(ended))
{
    // A time-out on the clock: it gives up on the child's answer.
    m_Deadline = new plat::ui::ClockTimer(this, plat::ClockWait::kTimeOut);
    m_Deadline->setSingleShot(true);
    connect(m_Deadline, &plat::ui::ClockTimer::timeout, this, [this] { Finish(End::PastDeadline, {}); });
    connect(&m_Process, &QProcess::finished, this, &CBrowserLayout::OnFinished);
    connect(&m_Process, &QProcess::errorOccurred, this, &CBrowserLayout::OnError);
    // What the child says on its standard error (Qt's warnings over a
    // page among them) is no part of the answer.
    m_Process.setStandardErrorFile(QProcess::nullDevice());
    m_bUnderWay = true;
    ++g_LayoutsUnderWay;
    m_Deadline->start(kLayoutDeadlineMs);
    m_Process.start(Program(), {}, QIODevice::ReadWrite);
    m_Process.write(WriteBrowserLayoutRequest(page));
    m_Process.closeWriteChannel();
}

CBrowserLayout::~CBrowserLayout()
{
    if (m_bUnderWay)
        --g_LayoutsUnderWay;
    m_bUnderWay = false;
    Kill();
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

void CBrowserLayout::OnFinished(int exitCode, QProcess::ExitStatus status)
{
    if (status == QProcess::CrashExit) {
        Finish(End::Failed, tr("This view could not lay it out: its layout ended abnormally."));
        return;
    }
    if (exitCode != 0 || m_Process.readAllStandardOutput() != kDoneAnswer) {
        Finish(End::Failed, tr("This view could not lay it out: its layout ended with status %1.").arg(exitCode));
        return;
    }
    Finish(End::Done, {});
}

void CBrowserLayout::OnError(QProcess::ProcessError error)
{
    // The others end in finished().
    if (error == QProcess::FailedToStart)
        Finish(End::Failed, tr("This view cannot lay it out: the program %1 cannot be started (%2).")
                                .arg(Program(), m_Process.errorString()));
}

void CBrowserLayout::Finish(End end, const QString& why)
{
    if (!m_bUnderWay || !m_Ended)
        return;
    m_Deadline->stop();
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

// The browser view shows a page only once a child process, started ahead
// and waiting, has laid it out within the deadline of its own CPU time: a
// layout past it ends there and is told, its process gone, whatever the
// program's clock says; a child the computer gives no time is ended at the
// guard on the manual clock, and one held stopped for long is still heard;
// Stop and another address end it at once; one that cannot be started or
// fails is told with its own reason; a page Qt lays out in good time is
// shown, however it is shaped, laid out alike by the child and the view. The
// child's request and answer carry their numbers as the C locale writes them.

#include "BrowserFixture.h"

#include "ScopedLocale.h"
#include "Screenshot.h"
#include "TestPaths.h"
#include "TiedProcess.h"

#include <QLocale>
#include <QProcess>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <limits>

using namespace browsertest;

namespace {

// A hang's guard: far beyond a layout of the deadline's CPU time and the
// view's own, at eight tests at once on two busy cores of a busy machine
// (where the sanitizers' build's 20 s of a child's CPU time took more than
// 5 minutes), as long as the test command gives the whole program.
constexpr std::chrono::seconds kLayoutGuard{1800};
constexpr char kPastDeadline[] = "It holds more than this view lays out in good time.";
// The short page's offer, and its link.
constexpr char kOffer[] = "Lay it out anyway";
constexpr char kOfferLink[] = "ambrel-layout:anyway";
// The status bar while a layout the user chose runs.
constexpr char kLayingOut[] = "Laying out the page\u2026";
// A layout script's start: it waits for its page and takes the request up
// to its text's line (the text stays unread).
constexpr char kTakePage[] = "while IFS= read -r line && [ \"${line%% *}\" != text ]; do :; done\n";
// Its end, once it has answered: it answers each layout again alike until
// its input ends.
constexpr char kAnswerAgain[] =
    "while IFS= read -r line; do [ \"$line\" != layout ] || echo 'done 100 100 0'; done\n";

std::string LayoutRepeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// A logger's table of rows readings of nine probes, with its heading.
std::string ReadingsTable(int rows)
{
    std::string table = "<table border=1><tr><th>Time</th>" + LayoutRepeated("<th>Probe</th>", 9) + "</tr>";
    for (int row = 0; row < rows; ++row) {
        table += "<tr><td>2026-12-16 " + std::to_string(10'000 + row) + "</td>";
        for (int cell = 0; cell < 9; ++cell)
            table += "<td>" + std::to_string(row % 97) + "." + std::to_string(cell) + " &deg;C</td>";
        table += "</tr>";
    }
    return table + "</table>";
}

// Whether the process pid is there, as a zombie too.
bool ProcessThere(qint64 pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

// The CPU time of the children this process has waited for, in ms.
std::int64_t ChildrenCpuMs()
{
    rusage usage = {};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) { return std::int64_t{t.tv_sec} * 1000 + t.tv_usec / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The status bar's texts, as the frame's window is told them; shown on bar,
// for pictures, as the main frame shows them ("Ready" for none).
class StatusTips final : public QObject {
public:
    explicit StatusTips(QObject& window, QStatusBar* bar = nullptr) : m_Bar(bar) { window.installEventFilter(this); }
    std::vector<QString> m_Tips;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::StatusTip)
            return false;
        m_Tips.push_back(static_cast<QStatusTipEvent*>(e)->tip());
        if (m_Bar)
            m_Bar->showMessage(m_Tips.back().isEmpty() ? QStringLiteral("Ready") : m_Tips.back());
        return false;
    }

private:
    QStatusBar* m_Bar;
};

class BrowserLayout : public BrowserView {
protected:
    ~BrowserLayout() override
    {
        CBrowserLayout::SetProgram(QString());
        CBrowserLayout::SetBounds(0, 0);
    }
    // Clicks the link to href on the page shown, as the user would; false
    // when the page shows none.
    bool ClickLink(const QString& href)
    {
        QTextBrowser* view = m_View->GetHtmlView();
        for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.charFormat().anchorHref() != href)
                    continue;
                QTextCursor cursor(view->document());
                cursor.setPosition(fragment.position() + fragment.length() / 2);
                view->ensureCursorVisible();
                const QPoint at = view->cursorRect(cursor).center();
                for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                    QMouseEvent click(type, at, view->viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                    QCoreApplication::sendEvent(view->viewport(), &click);
                }
                return true;
            }
        return false;
    }
    QString Shown() const { return m_View->GetHtmlView()->toPlainText(); }
    // Lays pages out with a program that takes its page and never answers.
    static void LayoutsHang() { CBrowserLayout::SetProgram(QString::fromUtf8(testpaths::kLayoutHangs)); }
    // The process started ahead for the next page, once it runs.
    qint64 SpareLayout()
    {
        qint64 pid = 0;
        EXPECT_TRUE(processEventsUntil([&] { return (pid = m_View->GetSpareLayoutProcessId()) != 0; }, kLayoutGuard));
        return pid;
    }
    // Navigates to path; the child laying it out, once it has it.
    qint64 LayoutOf(const std::string& path)
    {
        m_View->Navigate(Url(path));
        qint64 pid = 0;
        EXPECT_TRUE(processEventsUntil([&] { return (pid = m_View->GetLayoutProcessId()) != 0; }, kLayoutGuard));
        return pid;
    }
    // A layout program of the test's own: a shell script of body.
    std::string Script(const std::string& name, const std::string& body)
    {
        const std::filesystem::path path = m_Folder / name;
        WriteFile(path, "#!/bin/sh\n" + body);
        EXPECT_EQ(::chmod(path.c_str(), 0700), 0);
        return path.string();
    }
};

// The page's road holds no process start: the child that lays a page out is
// the one started before the page was asked for, waiting; once the page is
// shown another is started ahead for the next one, the one before ends by
// itself, and the view's end ends the one waiting (the fixture finds no
// child left).
TEST_F(BrowserLayout, TheLayoutProcessIsStartedAheadAndWaitsForThePage)
{
    Serve("/first.htm", "<p>first</p>");
    Serve("/second.htm", "<p>second</p>");
    std::size_t shown = 0;
    for (const char* path : {"/first.htm", "/second.htm"}) {
        SCOPED_TRACE(path);
        const qint64 spare = SpareLayout();
        ASSERT_NE(spare, 0);
        Settle();
        EXPECT_EQ(m_View->GetLayoutProcessId(), 0);
        EXPECT_EQ(LayoutOf(path), spare);
        ASSERT_TRUE(LoadedAndShown(++shown, kLayoutGuard));
        EXPECT_EQ(Shown(), QString::fromUtf8(path + 1).section(QLatin1Char('.'), 0, 0));
        const qint64 next = SpareLayout();
        EXPECT_NE(next, spare);
        EXPECT_TRUE(processEventsUntil([&] { return !ProcessThere(spare); }, kLayoutGuard));
        EXPECT_TRUE(ProcessThere(next));
    }
}

// The page's road neither waits for the end of the child that laid the page
// out nor kills it: a child that answered ends by itself, and is waited for
// once it has. Nor does the next child start while the page's pictures are
// on their way: it starts once they are in or given up. The child here
// answers, then waits at a gate before it ends well.
TEST_F(BrowserLayout, AChildThatAnsweredEndsByItselfAndTheNextStartsOnceThePageIsIn)
{
    const std::filesystem::path gate = m_Folder / "gate";
    const std::filesystem::path ended = m_Folder / "ended";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    CBrowserLayout::SetProgram(QString::fromStdString(Script(
        "lingers", std::string(kTakePage) + "echo 'done 100 100 0'\nread end <'" + gate.string() + "'\ntouch '" + ended.string() +
                       "'\n")));
    const qint64 child = SpareLayout();
    ASSERT_NE(child, 0);
    m_Web.SetAnswer("/pic.png", loggersim::WebAnswer::Stall(BytesOf(PictureBytes(Qt::red)), 10));
    Serve("/page.htm", "<p>lingers<img src=\"pic.png\"></p>");
    m_View->Navigate(Url("/page.htm"));
    ASSERT_TRUE(processEventsUntil(
        [&] { return Shown().contains(QStringLiteral("lingers")) && WasRequested("/pic.png"); }, kLayoutGuard));
    Settle();
    EXPECT_TRUE(m_View->IsBusy());
    EXPECT_EQ(m_View->GetSpareLayoutProcessId(), 0);
    // Its end is its own: it takes the gate's word (a killed child never
    // would), then is waited for.
    int writer = -1;
    ASSERT_TRUE(processEventsUntil(
        [&] { return (writer = ::open(gate.c_str(), O_WRONLY | O_NONBLOCK)) >= 0 || !ProcessThere(child); },
        kLayoutGuard));
    ASSERT_GE(writer, 0) << "the child that answered was ended";
    EXPECT_EQ(::write(writer, "go\n", 3), 3);
    ::close(writer);
    EXPECT_TRUE(processEventsUntil([&] { return !ProcessThere(child); }, kLayoutGuard));
    EXPECT_TRUE(std::filesystem::exists(ended));
    // Stop gives the picture up: the next child starts.
    m_View->OnStop();
    EXPECT_NE(SpareLayout(), 0);
}

// A layout is judged by its own CPU time: shapes that held the window for
// minutes (each paragraph in a size of its own, tables floating side by
// side, tables in tables), each more than ten times the deadline in every
// build (past 25 s of the program's, past 200 s of the sanitizers' build),
// are told once the child has spent the deadline of it, its process gone,
// while the program's clock stands still. The first is given the program's
// own deadline; the others, which would spend it alike, a twentieth of it,
// which they pass more than two hundredfold.
TEST_F(BrowserLayout, ALayoutPastItsCpuDeadlineIsEndedThereAndTold)
{
    constexpr std::uint32_t kLowered = CBrowserLayout::kLayoutDeadlineMs / 20;
    const struct {
        const char* what;
        std::string page;
        std::uint32_t deadlineMs;  // 0: the program's own
    } rows[] = {
        {"4,000 font sizes",
         [] {
             std::string page;
             for (int n = 1; n <= 4000; ++n)
                 page += "<p style=\"font-size:" + std::to_string(n) + "px\">x</p>";
             return page;
         }(),
         0},
        {"12,000 floating tables",
         LayoutRepeated("<table style=\"float:left\" border=1><tr><td>x</td></tr></table>", 12'000), kLowered},
        {"tables 30 deep", LayoutRepeated("<table border=1><tr><td>x", 30) + LayoutRepeated("</td></tr></table>", 30),
         kLowered},
    };
    const std::int64_t clockStart = m_Clock.nowMs();
    std::size_t shown = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CBrowserLayout::SetBounds(row.deadlineMs, 0);
        ASSERT_EQ(CBrowserLayout::DeadlineMs(), row.deadlineMs ? row.deadlineMs : CBrowserLayout::kLayoutDeadlineMs);
        const std::string path = "/page" + std::to_string(shown) + ".htm";
        Serve(path, "<html><body>" + row.page + "</body></html>");
        const std::int64_t cpuBefore = ChildrenCpuMs();
        const qint64 pid = LayoutOf(path);
        ASSERT_NE(pid, 0);
        ASSERT_TRUE(LoadedAndShown(++shown, kLayoutGuard));
        EXPECT_TRUE(Shown().contains(QString::fromUtf8(kPastDeadline))) << Shown().left(200).toStdString();
        EXPECT_EQ(m_View->GetLocationUrl(), Url(path));
        EXPECT_FALSE(ProcessThere(pid));
        EXPECT_GE(ChildrenCpuMs() - cpuBefore, std::int64_t{CBrowserLayout::DeadlineMs()});
        EXPECT_EQ(CBrowserLayout::UnderWay(), 0);
    }
    EXPECT_EQ(m_Clock.nowMs(), clockStart);
    m_Frame.m_Window.resize(560, 200);
    EXPECT_FALSE(SaveScreenshot(m_Frame.m_Window, QStringLiteral("ambrel_browser_layout_past_deadline")).isEmpty());
}

// A page whose layout waits long for the computer is judged by its work,
// not by the wait: a child held stopped while the program's clock passes
// the deadline many times over lays the page out once it runs again, and
// the page is shown.
TEST_F(BrowserLayout, APageWhoseLayoutWaitsLongForTheComputerIsStillShown)
{
    Serve("/waited.htm", "<p>waited for</p>");
    const qint64 spare = SpareLayout();
    ASSERT_NE(spare, 0);
    ASSERT_EQ(::kill(static_cast<pid_t>(spare), SIGSTOP), 0);
    EXPECT_EQ(LayoutOf("/waited.htm"), spare);
    m_Clock.advance(CBrowserLayout::kLayoutDeadlineMs * 10);
    Settle();
    m_Clock.advance(CBrowserLayout::kLayoutGuardMs - CBrowserLayout::kLayoutDeadlineMs * 10 - 1);
    Settle();
    EXPECT_TRUE(m_View->IsBusy());
    EXPECT_TRUE(m_Frame.m_AddressTexts.empty());
    ASSERT_EQ(::kill(static_cast<pid_t>(spare), SIGCONT), 0);
    ASSERT_TRUE(LoadedAndShown(1, kLayoutGuard));
    EXPECT_EQ(Shown(), QStringLiteral("waited for"));
}

// A child the computer gives no time at all (here one that takes its page
// and never answers) is ended at the guard on the program's clock and told;
// its process is gone.
TEST_F(BrowserLayout, AChildGivenNoTimeIsEndedAtTheGuardAndTold)
{
    LayoutsHang();
    Serve("/starved.htm", "<p>short</p>");
    const qint64 pid = LayoutOf("/starved.htm");
    ASSERT_NE(pid, 0);
    m_Clock.advance(CBrowserLayout::kLayoutGuardMs - 1);
    Settle();
    EXPECT_TRUE(m_View->IsBusy());
    EXPECT_TRUE(ProcessThere(pid));
    EXPECT_TRUE(m_Frame.m_AddressTexts.empty());
    m_Clock.advance(1);
    ASSERT_TRUE(LoadedAndShown(1, kLayoutGuard));
    EXPECT_TRUE(Shown().contains(QStringLiteral("This view could not lay it out: its layout was given no time by this "
                                                "computer for 5 minutes.")))
        << Shown().toStdString();
    EXPECT_FALSE(ProcessThere(pid));
    EXPECT_EQ(CBrowserLayout::UnderWay(), 0);
}

// Stop ends the layout at once and leaves the page shown before; another
// address ends it and shows its own page; nothing is told at the guard, and
// a process waits ahead for the next page.
TEST_F(BrowserLayout, StopAndAnotherAddressEndTheLayout)
{
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "Stop" : "another address");
        CBrowserLayout::SetProgram(QString());
        Serve("/before.htm", "<p>before</p>");
        const std::size_t shown = m_Frame.m_AddressTexts.size();
        m_View->Navigate(Url("/before.htm"));
        ASSERT_TRUE(LoadedAndShown(shown + 1, kLayoutGuard));
        ASSERT_EQ(Shown(), QStringLiteral("before"));

        LayoutsHang();
        Serve("/slow.htm", "<p>slow</p>");
        const qint64 pid = LayoutOf("/slow.htm");
        ASSERT_NE(pid, 0);
        if (stop) {
            m_View->OnStop();
        } else {
            CBrowserLayout::SetProgram(QString());
            Serve("/next.htm", "<p>next</p>");
            m_View->Navigate(Url("/next.htm"));
        }
        EXPECT_FALSE(ProcessThere(pid));
        if (!stop) {
            ASSERT_TRUE(LoadedAndShown(shown + 2, kLayoutGuard));
        }
        m_Clock.advance(CBrowserLayout::kLayoutGuardMs);
        Settle();
        EXPECT_FALSE(m_View->IsBusy());
        EXPECT_EQ(CBrowserLayout::UnderWay(), 0);
        EXPECT_EQ(Shown(), stop ? QStringLiteral("before") : QStringLiteral("next"));
        EXPECT_EQ(m_Frame.m_AddressTexts.size(), stop ? shown + 1 : shown + 2);
        EXPECT_NE(SpareLayout(), 0);
    }
}

// A layout program that cannot be started, or that ends without laying the
// page out, is told by the short page, naming why: its status and the last
// it said on its standard error, however much it said before; one that
// answers what the view cannot read is told so, and ended; the page is not
// shown.
TEST_F(BrowserLayout, ALayoutThatCannotBeStartedOrFailsIsToldWithItsReason)
{
    const QString missing = QString::fromStdString((m_Folder / "no-such-layout").string());
    const std::string garbled = Script("garbled", std::string(kTakePage) + "echo 'done 100 100'\nexec sleep 600\n");
    const std::string endless =
        Script("endless", std::string(kTakePage) + "head -c 100000 /dev/zero | tr '\\0' d\nexec sleep 600\n");
    const std::string talker = Script("talker", std::string(kTakePage) +
                                                "i=0; while [ $i -lt 20000 ]; do echo \"warning $i of a page\" >&2; "
                                                "i=$((i+1)); done\n"
                                                "echo 'ambrel-layout: no fonts could be read' >&2\nexit 2\n");
    const struct {
        const char* what;
        QString program;
        QString told;
    } rows[] = {
        {"a program not there", missing,
         QStringLiteral("This view cannot lay it out: the program %1 cannot be started").arg(missing)},
        {"a program that fails", QStringLiteral("/bin/false"),
         QStringLiteral("This view could not lay it out: its layout ended with status 1.")},
        {"a program that says why", QString::fromStdString(talker),
         QStringLiteral("This view could not lay it out: its layout ended with status 2: ambrel-layout: no fonts "
                        "could be read")},
        {"an answer of another form", QString::fromStdString(garbled),
         QStringLiteral("This view could not lay it out: its layout answered what this view cannot read.")},
        {"a line past every bound", QString::fromStdString(endless),
         QStringLiteral("This view could not lay it out: its layout answered what this view cannot read.")},
    };
    std::size_t shown = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CBrowserLayout::SetProgram(row.program);
        const std::string path = "/failed" + std::to_string(shown) + ".htm";
        Serve(path, "<p>never shown</p>");
        m_View->Navigate(Url(path));
        ASSERT_TRUE(LoadedAndShown(++shown, kLayoutGuard));
        EXPECT_TRUE(Shown().contains(row.told)) << Shown().toStdString();
        EXPECT_FALSE(Shown().contains(QStringLiteral("never shown")));
        EXPECT_FALSE(Shown().contains(QStringLiteral("warning")));
        EXPECT_EQ(CBrowserLayout::UnderWay(), 0);
    }
}

// A page's pictures are asked for as its layout names them, while the
// child still lays the page out, each once: a page then shown has them at
// once, a page refused lets them go, and Stop keeps the page shown with its
// own pictures. The child here names the picture and waits at a gate.
TEST_F(BrowserLayout, APagesPicturesAreAskedForWhileItIsLaidOut)
{
    const std::filesystem::path gate = m_Folder / "gate";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    const std::string held = Script("held", std::string(kTakePage) + "printf 'picture 0 7\\npic.png\\n'\nread end <'" +
                                                gate.string() + "'\n[ \"$end\" = done ] || exit 3\necho 'done 100 100 0'\n" +
                                                kAnswerAgain);
    enum class Then { Answer, Stop, Refuse };
    const struct {
        const char* folder;
        Then then;
        int width;        // of the picture the page names
        const char* shown;
        qint64 picture;   // the bytes of the pictures kept after
    } rows[] = {
        {"/shown", Then::Answer, 32, "pictured", 32 * 16 * 4},
        {"/stopped", Then::Stop, 64, "pictured", 32 * 16 * 4},
        {"/refused", Then::Refuse, 16, kPastDeadline, 0},
    };
    CBrowserLayout::SetProgram(QString::fromStdString(held));
    std::size_t shown = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.folder);
        const std::string folder = row.folder;
        Serve(folder + "/pic.png", PictureBytes(Qt::red, row.width, 16));
        Serve(folder + "/page.htm", "<p>pictured<img src=\"pic.png\"></p>");
        m_View->Navigate(Url(folder + "/page.htm"));
        // Here, decoded, while the child has not answered.
        ASSERT_TRUE(processEventsUntil(
            [&] { return m_View->GetPictureBytes() == qint64{row.width} * 16 * 4 && m_View->GetLayoutProcessId() != 0; },
            kLayoutGuard));
        if (row.then == Then::Stop) {
            m_View->OnStop();
            ASSERT_TRUE(processEventsUntil([&] { return !m_View->IsBusy(); }, kLayoutGuard));
        } else {
            std::ofstream(gate) << (row.then == Then::Answer ? "done" : "past") << "\n";
            ASSERT_TRUE(LoadedAndShown(++shown, kLayoutGuard));
        }
        EXPECT_TRUE(Shown().contains(QString::fromUtf8(row.shown))) << Shown().toStdString();
        EXPECT_EQ(m_View->GetPictureBytes(), row.picture);
        EXPECT_EQ(TimesRequested(folder + "/pic.png"), 1);
    }
    // The page shown draws its own picture, at its size.
    EXPECT_GE(m_View->GetHtmlView()->document()->size().width(), 32.0);
}

// The child names the pictures of the web a page shows, once each and as
// written, by their numbers, before it answers: none of data or of a file
// for a page of the web. Then it lays the page out again with the sizes of
// the pictures it is given, by those numbers, and ends with its input.
TEST_F(BrowserLayout, TheChildNamesThePagesPicturesBeforeItsAnswerAndLaysThemOutAsTheyCome)
{
    BrowserLayoutPage page;
    page.base = QUrl(QStringLiteral("http://10.0.0.5/plant/index.htm"));
    page.width = 600;
    page.text = QStringLiteral("<p><img src=\"a.png\"><img src=\"a.png\"><img src=\"/b%20c.png\">"
                               "<img src=\"data:image/png;base64,AAAA\"><img src=\"file:///etc/hosts\">"
                               "<table><tr><td><img src=\"https://x/k\u00fchl raum.png\"></td></tr></table></p>");
    QProcess child;
    child.setChildProcessModifier(EndsWithThisProcess());
    child.start(CBrowserLayout::Program(), {});
    ASSERT_TRUE(child.waitForStarted(static_cast<int>(kLayoutGuard.count()) * 1000));
    child.write(WriteBrowserLayoutRequest(page));
    const auto answered = [&child] {
        QByteArray out;
        while (!out.contains("done ") || !out.endsWith('\n'))
            if (!child.waitForReadyRead(static_cast<int>(kLayoutGuard.count()) * 1000))
                return out;
            else
                out += child.readAllStandardOutput();
        return out;
    };
    const QByteArray out = answered();
    QStringList names;
    qsizetype at = 0;
    for (int expected = 0; expected < 3; ++expected) {
        int number = -1;
        QString name;
        qsizetype used = 0;
        ASSERT_EQ(ReadBrowserLayoutPicture(QByteArrayView(out).sliced(at), number, name, used), BrowserLayoutRead::Whole)
            << out.toStdString();
        EXPECT_EQ(number, expected);
        names << name;
        at += used;
    }
    EXPECT_EQ(names, QStringList({QStringLiteral("a.png"), QStringLiteral("/b%20c.png"),
                                  QStringLiteral("https://x/k\u00fchl raum.png")}));
    QSizeF size;
    std::int64_t cpuMs = -1;
    EXPECT_TRUE(ReadBrowserLayoutAnswer(QByteArrayView(out).sliced(at), size, cpuMs)) << out.toStdString();
    EXPECT_LT(size.height(), 100);
    EXPECT_GE(cpuMs, 0);

    // a.png twice, 250 by 200, one beside the other.
    child.write(WriteBrowserLayoutSize(0, QSize(250, 200)) + WriteBrowserLayoutAgain());
    QSizeF pictured;
    ASSERT_TRUE(ReadBrowserLayoutAnswer(answered(), pictured, cpuMs));
    EXPECT_GE(pictured.height(), 200);
    EXPECT_LT(pictured.height(), 400);
    EXPECT_LE(pictured.width(), 600);
    child.closeWriteChannel();
    ASSERT_TRUE(child.waitForFinished(static_cast<int>(kLayoutGuard.count()) * 1000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
}

// The child ends with status 2 and says why for input it cannot read: no
// request, a request cut short by the end of its input, a size of a picture
// it never named, a line past any it takes; never as if its input had ended
// well.
TEST_F(BrowserLayout, TheChildTellsInputItCannotRead)
{
    BrowserLayoutPage page;
    page.base = QUrl(QStringLiteral("http://10.0.0.5/index.htm"));
    page.text = QStringLiteral("<p><img src=\"a.png\"></p>");
    const QByteArray request = WriteBrowserLayoutRequest(page);
    const struct {
        const char* what;
        QByteArray first;  // before its answer, when it answers
        QByteArray then;
        const char* said;
    } rows[] = {
        {"no request", "GET / HTTP/1.1\r\n\r\n", {}, "ambrel-layout: standard input holds no layout request"},
        {"a request cut short", request.chopped(3), {}, "ambrel-layout: standard input holds a layout request cut short"},
        {"a picture it did not name", request, WriteBrowserLayoutSize(1, QSize(5, 5)),
         "ambrel-layout: standard input holds no picture's size"},
        {"a line past every bound", request, QByteArray(100 * kBrowserLayoutLineBytes, 's'),
         "ambrel-layout: standard input holds a line longer than any it takes"},
        {"a line cut short", request, "size 0 5", "ambrel-layout: standard input holds a line cut short"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QProcess child;
        child.setChildProcessModifier(EndsWithThisProcess());
        child.start(CBrowserLayout::Program(), {});
        ASSERT_TRUE(child.waitForStarted(static_cast<int>(kLayoutGuard.count()) * 1000));
        child.write(row.first);
        if (!row.then.isEmpty()) {
            QByteArray out;
            while (!out.contains("done ")) {
                ASSERT_TRUE(child.waitForReadyRead(static_cast<int>(kLayoutGuard.count()) * 1000));
                out += child.readAllStandardOutput();
            }
            child.write(row.then);
        }
        child.closeWriteChannel();
        ASSERT_TRUE(child.waitForFinished(static_cast<int>(kLayoutGuard.count()) * 1000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 2);
        EXPECT_TRUE(child.readAllStandardError().contains(row.said));
    }
}

// Pages Qt lays out in good time are shown, as Qt lays them out, whatever
// their shape: a table of 200 readings of 10 values, a log of 5,000 lines,
// tables 12 deep, elements 2,000 deep, each of them within a tenth of the
// deadline's CPU time in every build (0.05 to 0.08 s of the program's 2 s,
// 0.1 to 0.4 s of the sanitizers' build's 20 s, on a quiet machine), so
// that a busy machine's shared cores and caches, which take the same work up
// to about twice the CPU time, cannot take them past it. The clock does not
// move: the child takes what it takes.
TEST_F(BrowserLayout, PagesQtLaysOutInGoodTimeAreShown)
{
    const std::string readings = ReadingsTable(200);
    std::string log;
    for (int line = 0; line < 5'000; ++line)
        log += "2026-12-16 08:" + std::to_string(line % 60) + " probe 7 Supply 24.4 C, probe 8 Alarm 0\n";
    const struct {
        const char* what;
        std::string path;
        std::string page;
        const char* starts;
    } rows[] = {
        {"200 readings", "/readings.htm", readings, "Time"},
        {"a log of 5,000 lines", "/log.txt", log, "2026-12-16 08:0 probe 7"},
        {"tables 12 deep", "/tables.htm",
         "<html><body>" + LayoutRepeated("<table border=1><tr><td>", 12) + "deep" +
             LayoutRepeated("</td></tr></table>", 12) + "</body></html>",
         "deep"},
        {"elements 2,000 deep", "/deep.htm", LayoutRepeated("<div>", 2000) + "deep" + LayoutRepeated("</div>", 2000), "deep"},
    };
    std::size_t shown = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Serve(row.path, row.page);
        m_View->Navigate(Url(row.path));
        ASSERT_TRUE(LoadedAndShown(++shown, kLayoutGuard));
        EXPECT_TRUE(Shown().trimmed().startsWith(QString::fromUtf8(row.starts))) << Shown().left(200).toStdString();
        EXPECT_EQ(m_View->GetLocationUrl(), Url(row.path));
    }
}

// The child and the view set their documents up alike: a page laid out by
// the child comes out the size the view lays it out at, in every text size,
// its long words broken as the view breaks them, its floats, tables and
// pictures (those not there taking no room) placed alike.
TEST_F(BrowserLayout, TheChildLaysAPageOutAsTheViewDoes)
{
    const struct {
        const char* what;
        std::string path;
        std::string page;
        int textSize;
    } rows[] = {
        {"a word of 3,000 letters", "/word.htm", "<p>" + std::string(3000, 'w') + " end</p>", CBrowserView::kNormalTextSize},
        {"floating pictures, sized and not", "/floats.htm",
         LayoutRepeated("<img src=\"missing.png\" width=64 height=48 style=\"float:left\">", 200) +
             LayoutRepeated("<img src=\"none.png\" style=\"float:right\">", 50) + "<p>text beside</p>",
         CBrowserView::kNormalTextSize},
        {"a table in the largest text", "/table.htm",
         "<table border=1>" + LayoutRepeated("<tr><td>probe</td><td>24.4 &deg;C</td><td>alarm</td></tr>", 60) +
             "</table>",
         CBrowserView::kTextSizes - 1},
        {"plain text in the smallest", "/plain.txt", LayoutRepeated("a\tb\tc " + std::string(200, 'x') + "\n", 40), 0},
        {"pictures that come, floating and not", "/come.htm",
         LayoutRepeated("<img src=\"come/wide.png\" style=\"float:left\">", 120) +
             LayoutRepeated("<img src=\"come/tall.png\">", 30) + "<p>text beside</p>",
         CBrowserView::kNormalTextSize},
    };
    Serve("/come/wide.png", PictureBytes(Qt::red, 64, 48));
    Serve("/come/tall.png", PictureBytes(Qt::blue, 30, 90));
    std::size_t shown = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        m_View->SetTextSize(row.textSize);
        Serve(row.path, row.page);
        m_View->Navigate(Url(row.path));
        ASSERT_TRUE(LoadedAndShown(++shown, kLayoutGuard));
        const QSizeF child = m_View->GetLaidOutSize();
        const QSizeF view = m_View->GetHtmlView()->document()->size();
        ASSERT_FALSE(child.isEmpty());
        EXPECT_EQ(child, view) << child.width() << " x " << child.height() << " against " << view.width() << " x "
                               << view.height();
    }
    // The last page's pictures came and are drawn.
    EXPECT_EQ(Picture(QStringLiteral("come/wide.png")).size(), QSize(64, 48));
    EXPECT_EQ(Picture(QStringLiteral("come/tall.png")).size(), QSize(30, 90));
}

// A page's pictures are laid out by its child before the view lays them
// out: floating pictures, each in a paragraph of its own, nearly as wide as
// the page and far taller than the paragraphs beside them once the picture
// they show has come, cost the window minutes then (1,700 of them: about 33
// s of the program's CPU time, against its deadline of 2 s; while none has
// come, they take no room, and a tenth of a second). The page is told past
// the deadline, offering to lay it out anyway as any page past it, without
// a step of its own in the history, the window never laying the pictures
// out, and no child left at work. The sanitizers' build,
// whose deadline is ten times the program's, takes 3,600 (0.4 s at first,
// more than 250 s once the picture has come).
TEST_F(BrowserLayout, PicturesThatWouldTakeTheLayoutPastItsDeadlineAreTold)
{
    const int pictures = kSanitizerSlowdown > 1 ? 3600 : 1700;
    const int width = static_cast<int>(m_View->GetHtmlView()->document()->textWidth()) - 10;
    ASSERT_GT(width, 400);
    Serve("/floats/p.png", PictureBytes(Qt::red, width, 2000));
    Serve("/floats/page.htm", LayoutRepeated("<p><img src=\"p.png\" style=\"float:left\"></p>", pictures));
    m_View->Navigate(Url("/floats/page.htm"));
    ASSERT_TRUE(LoadedAndShown(1, kLayoutGuard));
    EXPECT_TRUE(Shown().contains(QString::fromUtf8(kPastDeadline))) << Shown().left(200).toStdString();
    EXPECT_TRUE(Shown().contains(QString::fromUtf8(kOffer))) << Shown().toStdString();
    EXPECT_TRUE(WasRequested("/floats/p.png"));
    EXPECT_EQ(m_Doc->GetHistory().size(), 1u);
    EXPECT_EQ(m_Frame.m_AddressTexts.size(), 1u);
    EXPECT_EQ(CBrowserLayout::UnderWay(), 0);
    EXPECT_EQ(m_View->GetPictureLayouts(), 0);
}

// The view's numbers reach the child, and the child's the view, as the C
// locale writes them, whatever the user's: a width of 812.5 under a decimal
// comma, a size of 812.5 by 14003.25; a request or an answer cut short or of
// another kind is none.
TEST_F(BrowserLayout, TheRequestAndAnswerReadBackWhatWasWrittenUnderADecimalComma)
{
    const ScopedLocale comma;
    ASSERT_TRUE(comma.IsSet()) << kMissingLocale;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    BrowserLayoutPage page;
    page.html = false;
    page.text = QStringLiteral("K\u00fchlraum 5 \u00b0C\n\nline");
    page.base = QUrl(QStringLiteral("http://10.0.0.5/log%20file.txt"));
    page.font = QFont(QStringLiteral("DejaVu Sans"), 11);
    page.width = 812.5;
    page.deadlineMs = 12'345;
    const QByteArray request = WriteBrowserLayoutRequest(page);
    const QByteArray answer = WriteBrowserLayoutAnswer(QSizeF(812.5, 14003.25), 1234);
    const QByteArray line = WriteBrowserLayoutSize(7, QSize(1500, 20));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(answer, QByteArray("done 812.5 14003.25 1234\n"));
    QSizeF size;
    std::int64_t cpuMs = 0;
    ASSERT_TRUE(ReadBrowserLayoutAnswer(answer, size, cpuMs));
    EXPECT_EQ(size, QSizeF(812.5, 14003.25));
    EXPECT_EQ(cpuMs, 1234);
    EXPECT_TRUE(request.contains("\nwidth 812.5\n")) << request.toStdString();
    BrowserLayoutPage read;
    qsizetype used = 0;
    ASSERT_EQ(ReadBrowserLayoutRequest(request, read, used), BrowserLayoutRead::Whole);
    EXPECT_EQ(used, request.size());
    EXPECT_EQ(read.html, page.html);
    EXPECT_EQ(read.text, page.text);
    EXPECT_EQ(read.base, page.base);
    EXPECT_EQ(read.font, page.font);
    EXPECT_EQ(read.width, page.width);
    EXPECT_EQ(read.deadlineMs, page.deadlineMs);
    int number = 0;
    QSize readSize;
    ASSERT_TRUE(ReadBrowserLayoutSize(line, number, readSize)) << line.toStdString();
    EXPECT_EQ(number, 7);
    EXPECT_EQ(readSize, QSize(1500, 20));
    EXPECT_TRUE(IsBrowserLayoutAgain(WriteBrowserLayoutAgain()));
}

// Every text of the exchange goes whole, whatever it holds and however
// long: addresses of 60 KB, a page and a picture's name holding line ends,
// spaces and the exchange's own words; each message read whole once all its
// bytes are there, and not before (every cut of it is "more"), the next
// message left after it.
TEST_F(BrowserLayout, TheExchangeCarriesTextsOfAnyLengthWhole)
{
    BrowserLayoutPage page;
    page.base = QUrl(QStringLiteral("http://10.0.0.5/p20k.htm?q=") + QString(60'000, QLatin1Char('q')));
    page.text = QStringLiteral("<p>a\n\ntext 5\nlayout\ndone 1 2 3\n</p>") + QString(70'000, QChar(0x00fc));
    page.deadlineMs = CBrowserLayout::kLayoutFarBoundMs;
    const QByteArray request = WriteBrowserLayoutRequest(page);
    const QByteArray next = WriteBrowserLayoutRequest(BrowserLayoutPage());
    BrowserLayoutPage read;
    qsizetype used = 0;
    ASSERT_EQ(ReadBrowserLayoutRequest(request + next, read, used), BrowserLayoutRead::Whole);
    EXPECT_EQ(used, request.size());
    EXPECT_EQ(read.base, page.base);
    EXPECT_EQ(read.text, page.text);
    EXPECT_EQ(read.deadlineMs, page.deadlineMs);
    // Cut anywhere, at every byte of its lines and at steps through its texts.
    for (qsizetype cut = 0; cut < request.size(); cut += cut < 256 || request.size() - cut < 256 ? 1 : 997) {
        ASSERT_EQ(ReadBrowserLayoutRequest(QByteArrayView(request).first(cut), read, used), BrowserLayoutRead::More)
            << cut;
    }

    const QString name = QStringLiteral("chart.png?r=") + QString(20'000, QLatin1Char('1')) +
                         QStringLiteral(" a b\npicture 1 5\n\u00fc");
    const QByteArray named = WriteBrowserLayoutPicture(41, name);
    int number = 0;
    QString readName;
    ASSERT_EQ(ReadBrowserLayoutPicture(named + WriteBrowserLayoutAnswer(QSizeF(1, 2), 3), number, readName, used),
              BrowserLayoutRead::Whole);
    EXPECT_EQ(used, named.size());
    EXPECT_EQ(number, 41);
    EXPECT_EQ(readName, name);
    for (qsizetype cut = 0; cut < named.size(); cut += cut < 256 || named.size() - cut < 256 ? 1 : 997) {
        ASSERT_EQ(ReadBrowserLayoutPicture(QByteArrayView(named).first(cut), number, readName, used),
                  BrowserLayoutRead::More)
            << cut;
    }
}

// What the view writes of a picture's size the child reads, whatever the
// picture: a side past kBrowserPictureSideMax, by one or far, goes as the
// size the picture takes in the layout, scaled down in proportion to that
// side, as the view lays it out.
TEST_F(BrowserLayout, APicturesSizeIsWrittenAsItsLayoutTakesIt)
{
    constexpr int kMax = kBrowserPictureSideMax;
    constexpr int kMost = std::numeric_limits<int>::max();
    const struct {
        QSize own;
        QSize written;
    } rows[] = {
        {{0, 0}, {0, 0}},
        {{1, 1}, {1, 1}},
        {{kMax, kMax}, {kMax, kMax}},
        {{kMax + 1, 1}, {kMax, 1}},
        {{kMax + 1, kMax + 1}, {kMax, kMax}},
        {{40'000, 10}, {kMax, 8}},
        {{10, 40'000}, {8, kMax}},
        {{65'536, 1}, {kMax, 1}},
        {{65'536, 0}, {kMax, 0}},
        {{kMost, kMost}, {kMax, kMax}},
        {{kMost, 1}, {kMax, 1}},
        {{kMost, kMost / 2}, {kMax, 16'383}},
        {{-1, 5}, {0, 5}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.own.width()) + " by " + std::to_string(row.own.height()));
        const QByteArray line = WriteBrowserLayoutSize(3, row.own);
        int number = 0;
        QSize read;
        ASSERT_TRUE(ReadBrowserLayoutSize(line, number, read)) << line.toStdString();
        EXPECT_EQ(number, 3);
        EXPECT_EQ(read, row.written);
        EXPECT_EQ(BrowserPictureLaidOutSize(QSizeF(row.own)), QSizeF(row.written));
    }
}

// Bytes that are no message of the exchange are none, however they pass
// its bounds: lines past kBrowserLayoutLineBytes however far, texts whose
// length passes kBrowserLayoutTextBytes by one byte or by a number of 30
// digits, numbers of another form, deadlines outside 1 ms to the far bound,
// pictures' sides past kBrowserPictureSideMax, numbers past an int's.
TEST_F(BrowserLayout, TheExchangeReadsNothingPastItsBounds)
{
    const auto text = [](const char* name, const QByteArray& length, const QByteArray& bytes) {
        return name + (' ' + length) + '\n' + bytes + '\n';
    };
    const QByteArray head = "ambrel-layout request\nhtml 1\nwidth 600\n";
    const QByteArray font = QFont().toString().toUtf8();
    const QByteArray texts = text("font", QByteArray::number(font.size()), font) + text("base", "0", {});
    const QByteArray good = head + "deadline 2000\n" + texts + text("text", "3", "abc");
    BrowserLayoutPage read;
    qsizetype used = 0;
    ASSERT_EQ(ReadBrowserLayoutRequest(good, read, used), BrowserLayoutRead::Whole);
    const QByteArray farBound = QByteArray::number(CBrowserLayout::kLayoutFarBoundMs);
    ASSERT_EQ(ReadBrowserLayoutRequest(head + "deadline " + farBound + '\n' + texts + text("text", "0", {}), read, used),
              BrowserLayoutRead::Whole);
    EXPECT_EQ(read.deadlineMs, CBrowserLayout::kLayoutFarBoundMs);
    const QByteArray longest = QByteArray::number(kBrowserLayoutTextBytes);
    EXPECT_EQ(ReadBrowserLayoutRequest(head + "deadline 2000\n" + texts + "text " + longest + '\n', read, used),
              BrowserLayoutRead::More);
    const struct {
        const char* what;
        QByteArray bytes;
    } requests[] = {
        {"an HTTP request", "GET / HTTP/1.1\r\n\r\n"},
        {"a first line past the bound", QByteArray(100 * kBrowserLayoutLineBytes, 'a')},
        {"a line past the bound", head + "deadline " + QByteArray(kBrowserLayoutLineBytes, '1')},
        {"a text past the bound by one",
         head + "deadline 2000\n" + texts + "text " + QByteArray::number(kBrowserLayoutTextBytes + 1) + '\n'},
        {"a length of 30 digits", head + "deadline 2000\n" + texts + "text " + QByteArray(30, '9') + '\n'},
        {"a length with a sign", head + "deadline 2000\n" + texts + text("text", "+3", "abc")},
        {"a length that is not the text's", head + "deadline 2000\n" + texts + text("text", "2", "abc")},
        {"a decimal comma", QByteArray(good).replace("width 600", "width 600,5")},
        {"a width of no number", QByteArray(good).replace("width 600", "width nan")},
        {"no deadline", QByteArray(good).replace("deadline 2000", "deadline 0")},
        {"a deadline past the far bound",
         QByteArray(good).replace("deadline 2000", "deadline " + QByteArray::number(CBrowserLayout::kLayoutFarBoundMs + 1))},
        {"a deadline of 30 digits", QByteArray(good).replace("deadline 2000", "deadline " + QByteArray(30, '9'))},
        {"html of another kind", QByteArray(good).replace("html 1", "html 2")},
        {"fields out of order", head + "deadline 2000\n" + text("base", "0", {}) +
                                    text("font", QByteArray::number(font.size()), font) + text("text", "0", {})},
        {"no font", head + "deadline 2000\n" + text("font", "0", {}) + text("base", "0", {}) + text("text", "0", {})},
    };
    for (const auto& row : requests) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ReadBrowserLayoutRequest(row.bytes, read, used), BrowserLayoutRead::Bad);
    }

    int number = 0;
    QString name;
    for (const QByteArray& bad :
         {QByteArray("picture 0 0\n\n"), QByteArray("picture -1 1\na\n"), QByteArray("picture 2147483648 1\na\n"),
          QByteArray("picture 0 2\nabc\n"), "picture 0 " + QByteArray::number(kBrowserLayoutTextBytes + 1) + '\n',
          "picture 0 " + QByteArray(30, '9') + '\n', QByteArray("picture 0\na\n"), QByteArray("pictures 0 1\na\n"),
          "picture " + QByteArray(100 * kBrowserLayoutLineBytes, '1')}) {
        SCOPED_TRACE(bad.left(40).toStdString());
        EXPECT_EQ(ReadBrowserLayoutPicture(bad, number, name, used), BrowserLayoutRead::Bad);
    }

    QSize size;
    EXPECT_TRUE(ReadBrowserLayoutSize("size 2147483647 32767 0\n", number, size));
    for (const QByteArray& bad :
         {QByteArray("size 0 1 2"), QByteArray("size 0 1,5 2\n"), QByteArray("size 0 -1 2\n"),
          QByteArray("size 0 32768 2\n"), "size 0 " + QByteArray(30, '9') + " 2\n", QByteArray("size 2147483648 1 2\n"),
          QByteArray("size  1 2\n"), QByteArray("size 0 1\n"), QByteArray("layout\n"), QByteArray("size 0 1 2\nx"),
          "size 0 1 " + QByteArray(100 * kBrowserLayoutLineBytes, '2') + '\n'}) {
        SCOPED_TRACE(bad.left(40).toStdString());
        EXPECT_FALSE(ReadBrowserLayoutSize(bad, number, size));
    }

    QSizeF laidOut;
    std::int64_t cpuMs = 0;
    for (const QByteArray& bad :
         {QByteArray("done 1 2 3"), QByteArray("done\n"), QByteArray("done 1 2\n"), QByteArray("done 812,5 1 2\n"),
          QByteArray("done 1 2 -3\n"), QByteArray("done nan 2 3\n"), QByteArray("ready 1 2 3\n"),
          "done 1 2 " + QByteArray(30, '9') + '\n', "done 1 2 " + QByteArray(100 * kBrowserLayoutLineBytes, '3') + '\n'}) {
        SCOPED_TRACE(bad.left(40).toStdString());
        EXPECT_FALSE(ReadBrowserLayoutAnswer(bad, laidOut, cpuMs));
    }
}

// The view and its layout child pass an address whole, however long: pages
// reached by a redirect to an address of 4, 20 and 60 KB (a report's query,
// a sign-on's token) are shown, and pictures named by addresses of 8 and 20
// KB (a chart's readings in its query) are drawn, their page kept.
TEST_F(BrowserLayout, PagesAndPicturesOfLongAddressesAreShown)
{
    std::size_t shown = 0;
    for (const int letters : {4'200, 20'000, 60'000}) {
        SCOPED_TRACE(letters);
        const std::string go = "/go" + std::to_string(letters) + ".htm";
        const std::string target = "/p20k.htm?q=" + std::string(static_cast<std::size_t>(letters), 'q');
        Serve("/p20k.htm", "<p>long address</p>");
        m_Web.SetAnswer(go, loggersim::WebAnswer::Redirect(302, target));
        m_View->Navigate(Url(go));
        ASSERT_TRUE(LoadedAndShown(++shown, kLayoutGuard));
        EXPECT_EQ(Shown(), QStringLiteral("long address"));
        EXPECT_EQ(m_View->GetLocationUrl(), Url(target));
    }
    Serve("/chart.png", PictureBytes(Qt::red, 48, 24));
    for (const int readings : {1'700, 4'200}) {
        SCOPED_TRACE(readings);
        std::string query;
        for (int i = 0; i < readings; ++i)
            query += (i ? "," : "") + std::to_string(100 + i % 900);
        const std::string name = "chart.png?r=" + query;
        ASSERT_GE(name.size(), readings == 1'700 ? 6'800u : 16'800u);
        const std::string path = "/chart" + std::to_string(readings) + ".htm";
        Serve(path, "<p>charted</p><p><img src=\"" + name + "\"></p>");
        m_View->Navigate(Url(path));
        ASSERT_TRUE(LoadedAndShown(++shown, kLayoutGuard));
        EXPECT_TRUE(Shown().startsWith(QStringLiteral("charted"))) << Shown().left(200).toStdString();
        EXPECT_EQ(m_View->GetLocationUrl(), Url(path));
        EXPECT_EQ(Picture(QString::fromStdString(name)).size(), QSize(48, 24));
        EXPECT_TRUE(ShowsColour(Qt::red));
        EXPECT_GE(m_View->GetHtmlView()->document()->size().height(), 24.0);
    }
    EXPECT_EQ(m_Doc->GetHistory().size(), shown);
}

// A page past the deadline is the user's to have laid out all the same: the
// short page offers it, and taken, the child lays that page out past the
// deadline, up to the far bound, the window answering meanwhile and the
// status bar saying so; the page is then shown in the short page's place (no
// new step of the history), the status bar saying how long the window is
// busy showing it. The choice holds
// once: that page reloaded is judged by the deadline again. The deadline here
// is a test's own, 10 ms (100 ms in the sanitizers' build), which a table
// of 2,000 readings passes more than tenfold (0.6 s, 1.6 s there), far within
// the far bound of a minute (ten there).
TEST_F(BrowserLayout, APagePastTheDeadlineIsShownWhenTheUserChooses)
{
    CBrowserLayout::SetBounds(10 * kSanitizerSlowdown, 0);
    Serve("/readings.htm", ReadingsTable(2000));
    const StatusTips status(m_Frame.m_Window);
    m_View->Navigate(Url("/readings.htm"));
    ASSERT_TRUE(LoadedAndShown(1, kLayoutGuard));
    ASSERT_TRUE(Shown().contains(QString::fromUtf8(kPastDeadline))) << Shown().left(300).toStdString();
    EXPECT_TRUE(Shown().contains(QString::fromUtf8(kOffer))) << Shown().toStdString();
    m_Frame.m_Window.resize(640, 300);
    EXPECT_FALSE(SaveScreenshot(m_Frame.m_Window, QStringLiteral("ambrel_browser_layout_offer")).isEmpty());

    ASSERT_TRUE(ClickLink(QString::fromLatin1(kOfferLink)));
    EXPECT_TRUE(m_View->IsBusy());
    EXPECT_NE(m_View->GetLayoutProcessId(), 0);
    ASSERT_TRUE(LoadedAndShown(2, kLayoutGuard));
    EXPECT_TRUE(Shown().trimmed().startsWith(QStringLiteral("Time"))) << Shown().left(300).toStdString();
    EXPECT_EQ(m_View->GetLocationUrl(), Url("/readings.htm"));
    EXPECT_EQ(m_Doc->GetHistory().size(), 1u);
    EXPECT_EQ(m_View->GetOwnHistory().size(), 1u);
    EXPECT_EQ(m_View->GetHtmlView()->document()->size(), m_View->GetLaidOutSize());
    ASSERT_EQ(status.m_Tips.size(), 2u);
    EXPECT_EQ(status.m_Tips[0], QString::fromUtf8(kLayingOut));
    EXPECT_TRUE(status.m_Tips[1].startsWith(QStringLiteral("The page took "))) << status.m_Tips[1].toStdString();
    EXPECT_TRUE(status.m_Tips[1].contains(QStringLiteral("this window is busy about as long showing it.")))
        << status.m_Tips[1].toStdString();
    // The link of the short page no longer lays anything out.
    EXPECT_FALSE(ClickLink(QString::fromLatin1(kOfferLink)));

    m_View->OnRefresh();
    ASSERT_TRUE(LoadedAndShown(3, kLayoutGuard));
    EXPECT_TRUE(Shown().contains(QString::fromUtf8(kPastDeadline))) << Shown().left(300).toStdString();
    EXPECT_TRUE(Shown().contains(QString::fromUtf8(kOffer)));
    // What the status bar said of the page went with it.
    ASSERT_EQ(status.m_Tips.size(), 3u);
    EXPECT_TRUE(status.m_Tips[2].isEmpty()) << status.m_Tips[2].toStdString();
}

// The offer works whenever its short page is on show: taken while another
// address is on its way, it gives that address up as Stop would and lays
// the short page's own page out, telling of no link not followed; the page
// keeps its address and its one step of the histories.
TEST_F(BrowserLayout, TheOfferWorksWhileAnotherAddressIsOnItsWay)
{
    CBrowserLayout::SetBounds(10 * kSanitizerSlowdown, 0);
    Serve("/readings.htm", ReadingsTable(2000));
    Serve("/next.htm", "<p>next</p>");
    m_View->Navigate(Url("/readings.htm"));
    ASSERT_TRUE(LoadedAndShown(1, kLayoutGuard));
    ASSERT_TRUE(Shown().contains(QString::fromUtf8(kOffer))) << Shown().left(300).toStdString();

    m_Web.Hold("/next.htm");
    m_View->Navigate(Url("/next.htm"));
    ASSERT_TRUE(processEventsUntil([&] { return WasRequested("/next.htm"); }, kLayoutGuard));
    EXPECT_TRUE(m_View->IsBusy());
    ASSERT_TRUE(ClickLink(QString::fromLatin1(kOfferLink)));
    for (const auto& box : m_Boxes.boxes())
        ADD_FAILURE() << box.title.toStdString() << ": " << box.text.toStdString();
    ASSERT_TRUE(m_Boxes.boxes().empty());
    ASSERT_TRUE(LoadedAndShown(2, kLayoutGuard));
    EXPECT_TRUE(Shown().trimmed().startsWith(QStringLiteral("Time"))) << Shown().left(300).toStdString();
    EXPECT_EQ(m_View->GetLocationUrl(), Url("/readings.htm"));
    EXPECT_EQ(m_Doc->GetHistory().size(), 1u);
    EXPECT_EQ(m_View->GetOwnHistory().size(), 1u);
    m_Web.Release("/next.htm");
    Settle();
    EXPECT_FALSE(m_View->IsBusy());
    EXPECT_TRUE(Shown().trimmed().startsWith(QStringLiteral("Time")));
}

// A page the user chose to have laid out is shown once its child has laid
// it out, whatever its pictures: one still on its way (held here) is drawn
// as it comes, laid out again by the page's child first, as any page's
// pictures are. While the child lays the page out the status bar says so
// (the short page staying), then how long the window is busy showing it.
// Stop once the page is shown ends its pictures and keeps the page: it was
// no longer on its way.
TEST_F(BrowserLayout, APageChosenIsShownOnceLaidOutItsPicturesDrawnAsTheyCome)
{
    CBrowserLayout::SetBounds(10 * kSanitizerSlowdown, 0);
    Serve("/pic.png", PictureBytes(Qt::red));
    Serve("/readings.htm", "<p><img src=\"pic.png\"></p>" + ReadingsTable(2000));
    const StatusTips status(m_Frame.m_Window);
    // Chooses the short page's offer with the picture held, and waits until
    // the child has laid the page out.
    const auto chooseWithPictureHeld = [&] {
        const auto askedBefore = TimesRequested("/pic.png");
        const std::size_t toldBefore = status.m_Tips.size();
        m_Web.Hold("/pic.png");
        ASSERT_TRUE(ClickLink(QString::fromLatin1(kOfferLink)));
        ASSERT_EQ(status.m_Tips.size(), toldBefore + 1);
        EXPECT_EQ(status.m_Tips.back(), QString::fromUtf8(kLayingOut));
        EXPECT_TRUE(Shown().contains(QString::fromUtf8(kOffer))) << Shown().left(300).toStdString();
        ASSERT_TRUE(processEventsUntil(
            [&] { return TimesRequested("/pic.png") > askedBefore && CBrowserLayout::UnderWay() == 0; }, kLayoutGuard));
        Settle();
    };
    // The page shown, its picture not yet drawn.
    const auto expectShownWithoutPicture = [&] {
        EXPECT_TRUE(Shown().contains(QStringLiteral("2026-12-16 11999"))) << Shown().left(300).toStdString();
        EXPECT_FALSE(Shown().contains(QString::fromUtf8(kOffer)));
        EXPECT_EQ(Picture(QStringLiteral("pic.png")).size(), QSize(1, 1));
        EXPECT_FALSE(ShowsColour(Qt::red));
        EXPECT_EQ(m_View->GetHtmlView()->document()->size(), m_View->GetLaidOutSize());
        EXPECT_EQ(m_View->GetLocationUrl(), Url("/readings.htm"));
        EXPECT_EQ(m_Doc->GetHistory().size(), 1u);
        EXPECT_EQ(m_View->GetOwnHistory().size(), 1u);
        ASSERT_FALSE(status.m_Tips.empty());
        EXPECT_TRUE(status.m_Tips.back().startsWith(QStringLiteral("The page took "))) << status.m_Tips.back().toStdString();
    };
    m_View->Navigate(Url("/readings.htm"));
    ASSERT_TRUE(LoadedAndShown(1, kLayoutGuard));
    ASSERT_TRUE(Shown().contains(QString::fromUtf8(kOffer))) << Shown().left(300).toStdString();

    chooseWithPictureHeld();
    expectShownWithoutPicture();
    EXPECT_TRUE(m_View->IsBusy());
    m_Frame.m_Window.resize(640, 300);
    EXPECT_FALSE(SaveScreenshot(m_Frame.m_Window, QStringLiteral("ambrel_browser_layout_chosen_picture_coming")).isEmpty());
    const QSizeF bare = m_View->GetLaidOutSize();
    m_Web.Release("/pic.png");
    ASSERT_TRUE(LoadedAndShown(2, kLayoutGuard));
    EXPECT_EQ(Picture(QStringLiteral("pic.png")).size(), QSize(16, 8));
    EXPECT_TRUE(ShowsColour(Qt::red));
    EXPECT_EQ(m_View->GetPictureLayouts(), 1);
    EXPECT_EQ(m_View->GetHtmlView()->document()->size(), m_View->GetLaidOutSize());
    EXPECT_GT(m_View->GetLaidOutSize().height(), bare.height());
    EXPECT_TRUE(status.m_Tips.back().startsWith(QStringLiteral("The page took "))) << status.m_Tips.back().toStdString();

    // Reloaded, it is judged by the deadline again; chosen again, and
    // stopped once shown.
    m_View->OnRefresh();
    ASSERT_TRUE(LoadedAndShown(3, kLayoutGuard));
    ASSERT_TRUE(Shown().contains(QString::fromUtf8(kOffer))) << Shown().left(300).toStdString();
    chooseWithPictureHeld();
    expectShownWithoutPicture();
    m_View->OnStop();
    ASSERT_TRUE(processEventsUntil([&] { return !m_View->IsBusy(); }, kLayoutGuard));
    // The picture's connection closed by Stop: released, nothing of it can
    // still come.
    ASSERT_TRUE(m_Web.WaitForConnectionsClosed());
    m_Web.Release("/pic.png");
    Settle();
    expectShownWithoutPicture();
    EXPECT_EQ(CBrowserLayout::UnderWay(), 0);
}

// The status bar says a layout the user chose is under way while it is, the
// short page staying (its child here never answers), and no longer once Stop
// or another address ends it: the frame's own word comes back.
TEST_F(BrowserLayout, TheStatusBarTellsOfAChosenLayoutWhileItRuns)
{
    CBrowserLayout::SetBounds(10 * kSanitizerSlowdown, 0);
    Serve("/readings.htm", ReadingsTable(2000));
    Serve("/next.htm", "<p>next</p>");
    auto* bar = new QStatusBar(&m_Frame.m_Window);
    m_Frame.m_Window.layout()->addWidget(bar);
    const StatusTips status(m_Frame.m_Window, bar);
    m_View->Navigate(Url("/readings.htm"));
    ASSERT_TRUE(LoadedAndShown(1, kLayoutGuard));
    ASSERT_TRUE(Shown().contains(QString::fromUtf8(kOffer))) << Shown().left(300).toStdString();
    ASSERT_TRUE(status.m_Tips.empty());

    LayoutsHang();
    ASSERT_TRUE(ClickLink(QString::fromLatin1(kOfferLink)));
    ASSERT_TRUE(processEventsUntil([&] { return m_View->GetLayoutProcessId() != 0; }, kLayoutGuard));
    m_Clock.advance(CBrowserLayout::kLayoutGuardMs / 2);
    Settle();
    EXPECT_EQ(status.m_Tips, std::vector<QString>{QString::fromUtf8(kLayingOut)});
    EXPECT_TRUE(Shown().contains(QString::fromUtf8(kOffer)));
    m_Frame.m_Window.resize(640, 300);
    EXPECT_FALSE(SaveScreenshot(m_Frame.m_Window, QStringLiteral("ambrel_browser_layout_chosen_running")).isEmpty());
    m_View->OnStop();
    EXPECT_EQ(status.m_Tips, (std::vector<QString>{QString::fromUtf8(kLayingOut), QString()}));
    EXPECT_TRUE(Shown().contains(QString::fromUtf8(kOffer)));

    ASSERT_TRUE(ClickLink(QString::fromLatin1(kOfferLink)));
    ASSERT_EQ(status.m_Tips.size(), 3u);
    EXPECT_EQ(status.m_Tips.back(), QString::fromUtf8(kLayingOut));
    CBrowserLayout::SetProgram(QString());
    m_View->Navigate(Url("/next.htm"));
    ASSERT_EQ(status.m_Tips.size(), 4u);
    EXPECT_TRUE(status.m_Tips.back().isEmpty()) << status.m_Tips.back().toStdString();
    ASSERT_TRUE(LoadedAndShown(2, kLayoutGuard));
    EXPECT_EQ(Shown(), QStringLiteral("next"));
    EXPECT_EQ(status.m_Tips.size(), 4u);
}

// A page laid out by choice is held to its far bound as its pictures come:
// floating pictures that cost the page's layout a tenth of a second while
// none has come and half a minute once their picture has (those of
// PicturesThatWouldTakeTheLayoutPastItsDeadlineAreTold), chosen within a
// far bound of the program's deadline, are shown, then told past that far
// bound in the page's place, offering nothing more, the window never
// laying the pictures out.
TEST_F(BrowserLayout, PicturesThatTakeAChosenPagePastItsFarBoundAreTold)
{
    const int pictures = kSanitizerSlowdown > 1 ? 3600 : 1700;
    // The least deadline there is: the page's first layout, of pictures
    // not yet come, is past it however fast the machine.
    CBrowserLayout::SetBounds(1, CBrowserLayout::kLayoutDeadlineMs);
    const int width = static_cast<int>(m_View->GetHtmlView()->document()->textWidth()) - 10;
    ASSERT_GT(width, 400);
    Serve("/floats/p.png", PictureBytes(Qt::red, width, 2000));
    Serve("/floats/page.htm", "<p>floats</p>" + LayoutRepeated("<p><img src=\"p.png\" style=\"float:left\"></p>", pictures));
    m_View->Navigate(Url("/floats/page.htm"));
    ASSERT_TRUE(LoadedAndShown(1, kLayoutGuard));
    ASSERT_TRUE(Shown().contains(QString::fromUtf8(kOffer))) << Shown().left(300).toStdString();

    const auto askedBefore = TimesRequested("/floats/p.png");
    m_Web.Hold("/floats/p.png");
    ASSERT_TRUE(ClickLink(QString::fromLatin1(kOfferLink)));
    ASSERT_TRUE(
        processEventsUntil([&] { return TimesRequested("/floats/p.png") > askedBefore && CBrowserLayout::UnderWay() == 0; }, kLayoutGuard));
    Settle();
    EXPECT_TRUE(Shown().startsWith(QStringLiteral("floats"))) << Shown().left(300).toStdString();
    m_Web.Release("/floats/p.png");
    ASSERT_TRUE(LoadedAndShown(2, kLayoutGuard));
    EXPECT_TRUE(Shown().contains(QStringLiteral("It holds more than this view lays out in %1 s of this computer's "
                                                "time, the most a page laid out anyway is given.")
                                     .arg(CBrowserLayout::kLayoutDeadlineMs / 1000)))
        << Shown().left(300).toStdString();
    EXPECT_FALSE(Shown().contains(QString::fromUtf8(kOffer)));
    EXPECT_EQ(m_View->GetLocationUrl(), Url("/floats/page.htm"));
    EXPECT_EQ(m_Doc->GetHistory().size(), 1u);
    EXPECT_EQ(CBrowserLayout::UnderWay(), 0);
    EXPECT_EQ(m_View->GetPictureLayouts(), 0);
}

// Stop during a layout the user chose ends its child at once, and leaves the
// short page with its offer; nothing is told at the guard. A page the child
// cannot lay out within the far bound (a test's own here, which the table
// passes more than tenfold) is told as past the far bound, in its own
// words, its short page offering nothing more; and a page of the web that
// links to the offer's address lays nothing out.
TEST_F(BrowserLayout, StopEndsAChosenLayoutAndAPagePastTheFarBoundIsTold)
{
    CBrowserLayout::SetBounds(10 * kSanitizerSlowdown, 10 * kSanitizerSlowdown);
    Serve("/readings.htm", ReadingsTable(2000));
    Serve("/tricks.htm", "<p><a href=\"ambrel-layout:anyway\">Lay it out anyway</a></p>");
    m_View->Navigate(Url("/readings.htm"));
    ASSERT_TRUE(LoadedAndShown(1, kLayoutGuard));
    ASSERT_TRUE(Shown().contains(QString::fromUtf8(kOffer))) << Shown().left(300).toStdString();

    LayoutsHang();
    ASSERT_TRUE(ClickLink(QString::fromLatin1(kOfferLink)));
    qint64 pid = 0;
    ASSERT_TRUE(processEventsUntil([&] { return (pid = m_View->GetLayoutProcessId()) != 0; }, kLayoutGuard));
    m_View->OnStop();
    EXPECT_FALSE(ProcessThere(pid));
    m_Clock.advance(10 * CBrowserLayout::kLayoutGuardMs);
    Settle();
    EXPECT_FALSE(m_View->IsBusy());
    EXPECT_EQ(CBrowserLayout::UnderWay(), 0);
    EXPECT_TRUE(Shown().contains(QString::fromUtf8(kOffer)));
    EXPECT_EQ(m_Frame.m_AddressTexts.size(), 1u);

    CBrowserLayout::SetProgram(QString());
    ASSERT_TRUE(ClickLink(QString::fromLatin1(kOfferLink)));
    ASSERT_TRUE(LoadedAndShown(2, kLayoutGuard));
    EXPECT_TRUE(Shown().contains(QStringLiteral("It holds more than this view lays out in %1 ms of this computer's "
                                                "time, the most a page laid out anyway is given.")
                                     .arg(10 * kSanitizerSlowdown)))
        << Shown().left(300).toStdString();
    EXPECT_FALSE(Shown().contains(QString::fromUtf8(kPastDeadline)));
    EXPECT_FALSE(Shown().contains(QString::fromUtf8(kOffer)));
    EXPECT_EQ(m_View->GetLocationUrl(), Url("/readings.htm"));
    EXPECT_EQ(m_Doc->GetHistory().size(), 1u);

    m_View->Navigate(Url("/tricks.htm"));
    ASSERT_TRUE(LoadedAndShown(3, kLayoutGuard));
    ASSERT_TRUE(ClickLink(QString::fromLatin1(kOfferLink)));
    Settle();
    EXPECT_FALSE(m_View->IsBusy());
    EXPECT_EQ(m_View->GetLocationUrl(), Url("/tricks.htm"));
    EXPECT_EQ(Shown(), QStringLiteral("Lay it out anyway"));
}

}  // namespace

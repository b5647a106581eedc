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

#include <QLocale>
#include <QProcess>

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

using namespace browsertest;

namespace {

// A hang's guard: far beyond a layout of the deadline's CPU time and the
// view's own, at eight tests at once on two busy cores.
constexpr std::chrono::seconds kLayoutGuard{300};
constexpr char kPastDeadline[] = "It holds more than this view lays out in good time.";
// A layout script's start: it waits for its page and takes the request's
// head (the page's text stays unread).
constexpr char kTakePage[] = "while IFS= read -r line && [ -n \"$line\" ]; do :; done\n";
// Its end, once it has answered: it answers each layout again alike until
// its input ends.
constexpr char kAnswerAgain[] = "while IFS= read -r line; do [ \"$line\" != layout ] || echo 'done 100 100'; done\n";

std::string LayoutRepeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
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

class BrowserLayout : public BrowserView {
protected:
    ~BrowserLayout() override { CBrowserLayout::SetProgram(QString()); }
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
        "lingers", std::string(kTakePage) + "echo 'done 100 100'\nread end <'" + gate.string() + "'\ntouch '" + ended.string() +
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
// while the program's clock stands still.
TEST_F(BrowserLayout, ALayoutPastItsCpuDeadlineIsEndedThereAndTold)
{
    const struct {
        const char* what;
        std::string page;
    } rows[] = {
        {"4,000 font sizes", [] {
             std::string page;
             for (int n = 1; n <= 4000; ++n)
                 page += "<p style=\"font-size:" + std::to_string(n) + "px\">x</p>";
             return page;
         }()},
        {"12,000 floating tables",
         LayoutRepeated("<table style=\"float:left\" border=1><tr><td>x</td></tr></table>", 12'000)},
        {"tables 30 deep",
         LayoutRepeated("<table border=1><tr><td>x", 30) + LayoutRepeated("</td></tr></table>", 30)},
    };
    const std::int64_t clockStart = m_Clock.nowMs();
    std::size_t shown = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path = "/page" + std::to_string(shown) + ".htm";
        Serve(path, "<html><body>" + row.page + "</body></html>");
        const std::int64_t cpuBefore = ChildrenCpuMs();
        const qint64 pid = LayoutOf(path);
        ASSERT_NE(pid, 0);
        ASSERT_TRUE(LoadedAndShown(++shown, kLayoutGuard));
        EXPECT_TRUE(Shown().contains(QString::fromUtf8(kPastDeadline))) << Shown().left(200).toStdString();
        EXPECT_EQ(m_View->GetLocationUrl(), Url(path));
        EXPECT_FALSE(ProcessThere(pid));
        EXPECT_GE(ChildrenCpuMs() - cpuBefore, std::int64_t{CBrowserLayout::kLayoutDeadlineMs});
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
// it said on its standard error, however much it said before; the page is
// not shown.
TEST_F(BrowserLayout, ALayoutThatCannotBeStartedOrFailsIsToldWithItsReason)
{
    const QString missing = QString::fromStdString((m_Folder / "no-such-layout").string());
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
    const std::string held = Script("held", std::string(kTakePage) + "echo 'picture pic.png'\nread end <'" + gate.string() +
                                                "'\n[ \"$end\" = done ] || exit 3\necho 'done 100 100'\n" + kAnswerAgain);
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
        const auto paths = Requested();
        EXPECT_EQ(std::count(paths.begin(), paths.end(), folder + "/pic.png"), 1);
    }
    // The page shown draws its own picture, at its size.
    EXPECT_GE(m_View->GetHtmlView()->document()->size().width(), 32.0);
}

// The child names the pictures of the web a page shows, once each and as
// written, before it answers: none of data or of a file. Then it lays the
// page out again with the sizes of the pictures it is given, by their
// addresses, and ends with its input.
TEST_F(BrowserLayout, TheChildNamesThePagesPicturesBeforeItsAnswerAndLaysThemOutAsTheyCome)
{
    BrowserLayoutPage page;
    page.base = QUrl(QStringLiteral("http://10.0.0.5/plant/index.htm"));
    page.width = 600;
    page.text = QStringLiteral("<p><img src=\"a.png\"><img src=\"a.png\"><img src=\"/b%20c.png\">"
                               "<img src=\"data:image/png;base64,AAAA\"><img src=\"file:///etc/hosts\">"
                               "<table><tr><td><img src=\"https://x/k\u00fchl raum.png\"></td></tr></table></p>");
    QProcess child;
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
    const QList<QByteArray> lines = answered().split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QByteArray("picture a.png"));
    QStringList names;
    for (qsizetype i = 0; i < 3; ++i) {
        QString name;
        EXPECT_TRUE(ReadBrowserLayoutPicture(lines[i] + '\n', name)) << lines[i].toStdString();
        names << name;
    }
    EXPECT_EQ(names, QStringList({QStringLiteral("a.png"), QStringLiteral("/b%20c.png"),
                                  QStringLiteral("https://x/k\u00fchl raum.png")}));
    QSizeF size;
    EXPECT_TRUE(ReadBrowserLayoutAnswer(lines[3] + '\n', size)) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].isEmpty());
    EXPECT_LT(size.height(), 100);

    // a.png twice, 250 by 200, one beside the other; a picture the page
    // does not show changes nothing.
    child.write(WriteBrowserLayoutSize(QStringLiteral("http://10.0.0.5/plant/a.png"), QSize(250, 200)) +
                WriteBrowserLayoutSize(QStringLiteral("http://10.0.0.5/plant/other.png"), QSize(5000, 5000)) +
                WriteBrowserLayoutAgain());
    QSizeF pictured;
    ASSERT_TRUE(ReadBrowserLayoutAnswer(answered(), pictured));
    EXPECT_GE(pictured.height(), 200);
    EXPECT_LT(pictured.height(), 400);
    EXPECT_LE(pictured.width(), 600);
    child.closeWriteChannel();
    ASSERT_TRUE(child.waitForFinished(static_cast<int>(kLayoutGuard.count()) * 1000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    QString name;
    for (const QByteArray& bad : {QByteArray("picture a.png"), QByteArray("picture \n"), QByteArray("picture a b\n"),
                                  QByteArray("done 1 2\n"), "picture " + QByteArray(kBrowserPictureNameBytes + 1, 'a') + '\n'}) {
        SCOPED_TRACE(bad.left(40).toStdString());
        EXPECT_FALSE(ReadBrowserLayoutPicture(bad, name));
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
    std::string readings = "<table border=1><tr><th>Time</th>" + LayoutRepeated("<th>Probe</th>", 9) + "</tr>";
    for (int row = 0; row < 200; ++row) {
        readings += "<tr><td>2026-12-16 " + std::to_string(10'000 + row) + "</td>";
        for (int cell = 0; cell < 9; ++cell)
            readings += "<td>" + std::to_string(row % 97) + "." + std::to_string(cell) + " &deg;C</td>";
        readings += "</tr>";
    }
    readings += "</table>";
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
// the deadline, without a step of its own in the history, the window never
// laying the pictures out, and no child left at work. The sanitizers' build,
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
    const QByteArray request = WriteBrowserLayoutRequest(page);
    const QByteArray answer = WriteBrowserLayoutAnswer(QSizeF(812.5, 14003.25));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(answer, QByteArray("done 812.5 14003.25\n"));
    QSizeF size;
    ASSERT_TRUE(ReadBrowserLayoutAnswer(answer, size));
    EXPECT_EQ(size, QSizeF(812.5, 14003.25));
    for (const QByteArray& bad : {answer.chopped(1), QByteArray("done\n"), QByteArray("done 812,5 14003,25\n"),
                                  QByteArray("ready 812.5 14003.25\n")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(ReadBrowserLayoutAnswer(bad, size));
    }
    EXPECT_TRUE(request.contains("\nwidth 812.5\n")) << request.toStdString();
    BrowserLayoutPage read;
    ASSERT_TRUE(ReadBrowserLayoutRequest(request, read));
    EXPECT_EQ(read.html, page.html);
    EXPECT_EQ(read.text, page.text);
    EXPECT_EQ(read.base, page.base);
    EXPECT_EQ(read.font, page.font);
    EXPECT_EQ(read.width, page.width);

    for (const QByteArray& bad : {request.left(request.indexOf("\n\n")), QByteArray("GET / HTTP/1.1\r\n\r\n"),
                                  QByteArray(request).replace("width 812.5", "width 812,5"), request.chopped(1),
                                  request + "x"}) {
        SCOPED_TRACE(bad.left(40).toStdString());
        EXPECT_FALSE(ReadBrowserLayoutRequest(bad, read));
    }

    // A picture's size, by its address as written; none of another kind.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString address = QStringLiteral("http://10.0.0.5/K\u00fchl raum.png?a=1 2");
    const QByteArray line = WriteBrowserLayoutSize(address, QSize(1500, 20));
    QLocale::setDefault(QLocale::c());
    QString readAddress;
    QSize readSize;
    ASSERT_TRUE(ReadBrowserLayoutSize(line, readAddress, readSize)) << line.toStdString();
    EXPECT_EQ(readAddress, address);
    EXPECT_EQ(readSize, QSize(1500, 20));
    EXPECT_TRUE(IsBrowserLayoutAgain(WriteBrowserLayoutAgain()));
    for (const QByteArray& bad : {line.chopped(1), QByteArray("size a 1,5 2\n"), QByteArray("size a -1 2\n"),
                                  QByteArray("size a 32768 2\n"), QByteArray("size  1 2\n"), QByteArray("size a 1\n"),
                                  QByteArray("layout\n")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(ReadBrowserLayoutSize(bad, readAddress, readSize));
    }
}

}  // namespace

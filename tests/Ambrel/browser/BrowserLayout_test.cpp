// The browser view shows a page only once a child process has laid it out
// within the deadline, on the manual clock: a layout past it is ended there
// and told, its process gone; Stop and another address end it at once; one
// that cannot be started or fails is told; a page Qt lays out in good time
// is shown, however it is shaped. The child's request carries its numbers
// as the C locale writes them.

#include "BrowserFixture.h"

#include "ScopedLocale.h"
#include "Screenshot.h"
#include "TestPaths.h"

#include <QLocale>

#include <cerrno>
#include <csignal>
#include <sys/types.h>

using namespace browsertest;

namespace {

constexpr std::chrono::seconds kLayoutGuard{60};
constexpr char kPastDeadline[] = "It holds more than this view lays out in good time.";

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

class BrowserLayout : public BrowserView {
protected:
    ~BrowserLayout() override { CBrowserLayout::SetProgram(QString()); }
    QString Shown() const { return m_View->GetHtmlView()->toPlainText(); }
    // Lays pages out with a program that takes its page and never answers.
    static void LayoutsHang() { CBrowserLayout::SetProgram(QString::fromUtf8(testpaths::kLayoutHangs)); }
    // Navigates to path; the child laying it out, once it runs.
    qint64 LayoutOf(const std::string& path)
    {
        m_View->Navigate(Url(path));
        qint64 pid = 0;
        EXPECT_TRUE(processEventsUntil([&] { return (pid = m_View->GetLayoutProcessId()) != 0; }, kLayoutGuard));
        return pid;
    }
};

// A layout still at work at the deadline is ended exactly there, told as the
// other limits are, and its process is gone: a program that never answers,
// and Qt's own layout of shapes that held the window for minutes (each
// paragraph in a size of its own, tables floating side by side, tables in
// tables).
TEST_F(BrowserLayout, ALayoutPastTheDeadlineIsEndedThereAndTold)
{
    const struct {
        const char* what;
        bool hangs;
        std::string page;
    } rows[] = {
        {"a layout that never answers", true, "<p>short</p>"},
        {"4,000 font sizes", false, [] {
             std::string page;
             for (int n = 1; n <= 4000; ++n)
                 page += "<p style=\"font-size:" + std::to_string(n) + "px\">x</p>";
             return page;
         }()},
        {"10,000 floating tables", false,
         LayoutRepeated("<table style=\"float:left\" border=1><tr><td>x</td></tr></table>", 10'000)},
        {"tables 30 deep", false,
         LayoutRepeated("<table border=1><tr><td>x", 30) + LayoutRepeated("</td></tr></table>", 30)},
    };
    std::size_t shown = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CBrowserLayout::SetProgram(QString());
        if (row.hangs)
            LayoutsHang();
        const std::string path = "/page" + std::to_string(shown) + ".htm";
        Serve(path, "<html><body>" + row.page + "</body></html>");
        const qint64 pid = LayoutOf(path);
        ASSERT_NE(pid, 0);
        m_Clock.advance(CBrowserLayout::kLayoutDeadlineMs - 1);
        Settle();
        EXPECT_TRUE(m_View->IsBusy());
        EXPECT_TRUE(ProcessThere(pid));
        EXPECT_EQ(m_Frame.m_AddressTexts.size(), shown);
        m_Clock.advance(1);
        ASSERT_TRUE(LoadedAndShown(++shown));
        EXPECT_TRUE(Shown().contains(QString::fromUtf8(kPastDeadline))) << Shown().left(200).toStdString();
        EXPECT_EQ(m_View->GetLocationUrl(), Url(path));
        EXPECT_FALSE(ProcessThere(pid));
        EXPECT_EQ(CBrowserLayout::UnderWay(), 0);
    }
    m_Frame.m_Window.resize(560, 200);
    EXPECT_FALSE(SaveScreenshot(m_Frame.m_Window, QStringLiteral("ambrel_browser_layout_past_deadline")).isEmpty());
}

// Stop ends the layout at once and leaves the page shown before; another
// address ends it and shows its own page; nothing is told at the deadline.
TEST_F(BrowserLayout, StopAndAnotherAddressEndTheLayout)
{
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "Stop" : "another address");
        CBrowserLayout::SetProgram(QString());
        Serve("/before.htm", "<p>before</p>");
        const std::size_t shown = m_Frame.m_AddressTexts.size();
        m_View->Navigate(Url("/before.htm"));
        ASSERT_TRUE(LoadedAndShown(shown + 1));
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
            ASSERT_TRUE(LoadedAndShown(shown + 2));
        }
        m_Clock.advance(CBrowserLayout::kLayoutDeadlineMs);
        Settle();
        EXPECT_FALSE(m_View->IsBusy());
        EXPECT_EQ(CBrowserLayout::UnderWay(), 0);
        EXPECT_EQ(Shown(), stop ? QStringLiteral("before") : QStringLiteral("next"));
        EXPECT_EQ(m_Frame.m_AddressTexts.size(), stop ? shown + 1 : shown + 2);
    }
}

// A layout program that cannot be started, or that ends without laying the
// page out, is told by the short page, naming why; the page is not shown.
TEST_F(BrowserLayout, ALayoutThatCannotBeStartedOrFailsIsTold)
{
    const QString missing = QString::fromStdString((m_Folder / "no-such-layout").string());
    const struct {
        const char* what;
        QString program;
        QString told;
    } rows[] = {
        {"a program not there", missing,
         QStringLiteral("This view cannot lay it out: the program %1 cannot be started").arg(missing)},
        {"a program that fails", QStringLiteral("/bin/false"),
         QStringLiteral("This view could not lay it out: its layout ended with status 1.")},
    };
    std::size_t shown = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CBrowserLayout::SetProgram(row.program);
        const std::string path = "/failed" + std::to_string(shown) + ".htm";
        Serve(path, "<p>never shown</p>");
        m_View->Navigate(Url(path));
        ASSERT_TRUE(LoadedAndShown(++shown));
        EXPECT_TRUE(Shown().contains(row.told)) << Shown().toStdString();
        EXPECT_FALSE(Shown().contains(QStringLiteral("never shown")));
        EXPECT_EQ(CBrowserLayout::UnderWay(), 0);
    }
}

// Pages Qt lays out in good time are shown, as Qt lays them out, however
// large they are: a table of 2,000 readings of 10 values, a log of 100,000
// lines, tables 14 deep, elements 3,000 deep. The clock does not move: the
// child takes what it takes.
TEST_F(BrowserLayout, PagesQtLaysOutInGoodTimeAreShown)
{
    std::string readings = "<table border=1><tr><th>Time</th>" + LayoutRepeated("<th>Probe</th>", 9) + "</tr>";
    for (int row = 0; row < 2000; ++row) {
        readings += "<tr><td>2026-12-16 " + std::to_string(10'000 + row) + "</td>";
        for (int cell = 0; cell < 9; ++cell)
            readings += "<td>" + std::to_string(row % 97) + "." + std::to_string(cell) + " &deg;C</td>";
        readings += "</tr>";
    }
    readings += "</table>";
    std::string log;
    for (int line = 0; line < 100'000; ++line)
        log += "2026-12-16 08:" + std::to_string(line % 60) + " probe 7 Supply 24.4 C, probe 8 Alarm 0\n";
    const struct {
        const char* what;
        std::string path;
        std::string page;
        const char* starts;
    } rows[] = {
        {"2,000 readings", "/readings.htm", readings, "Time"},
        {"a log of 100,000 lines", "/log.txt", log, "2026-12-16 08:0 probe 7"},
        {"tables 14 deep", "/tables.htm",
         "<html><body>" + LayoutRepeated("<table border=1><tr><td>", 14) + "deep" +
             LayoutRepeated("</td></tr></table>", 14) + "</body></html>",
         "deep"},
        {"elements 3,000 deep", "/deep.htm", LayoutRepeated("<div>", 3000) + "deep" + LayoutRepeated("</div>", 3000), "deep"},
    };
    std::size_t shown = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Serve(row.path, row.page);
        m_View->Navigate(Url(row.path));
        ASSERT_TRUE(LoadedAndShown(++shown));
        EXPECT_TRUE(Shown().trimmed().startsWith(QString::fromUtf8(row.starts))) << Shown().left(200).toStdString();
        EXPECT_EQ(m_View->GetLocationUrl(), Url(row.path));
    }
}

// The view's numbers reach the child as the C locale writes them, whatever
// the user's: a width of 812.5 under a decimal comma; a request cut short
// or of another kind is none.
TEST_F(BrowserLayout, TheRequestReadsBackWhatWasWrittenUnderADecimalComma)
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
    QLocale::setDefault(QLocale::c());
    EXPECT_TRUE(request.contains("\nwidth 812.5\n")) << request.toStdString();
    BrowserLayoutPage read;
    ASSERT_TRUE(ReadBrowserLayoutRequest(request, read));
    EXPECT_EQ(read.html, page.html);
    EXPECT_EQ(read.text, page.text);
    EXPECT_EQ(read.base, page.base);
    EXPECT_EQ(read.font, page.font);
    EXPECT_EQ(read.width, page.width);

    for (const QByteArray& bad : {request.left(request.indexOf("\n\n")), QByteArray("GET / HTTP/1.1\r\n\r\n"),
                                  QByteArray(request).replace("width 812.5", "width 812,5")}) {
        SCOPED_TRACE(bad.left(40).toStdString());
        EXPECT_FALSE(ReadBrowserLayoutRequest(bad, read));
    }
}

}  // namespace

// Shapes of page the browser view lays out, those that once held its window
// for minutes among them, and honest pages Qt lays out in a second or two:
// for each, Ambrel's HTML view loading it from the logger peer's web server
// on loopback until it is shown (laid out first by its child process, then
// in the view) or told past the layout's deadline; in each iteration beside
// the baseline, a bare QTextBrowser laying out a table of 2,000 readings of
// 10 values, an honest page that takes Qt about as long as the deadline
// allows.
//
// Counters: "ratio", the GUI thread's time for the shape in the view over
// its time for the baseline (median of the iterations; thread times, which
// builds running beside disturb far less than the clock's), goal at most
// 1.5 for every shape: the window does no more for any page than Qt's own
// layout of an honest one. "held_ms", the longest the view's window did not
// answer (the longest gap between two ticks of a timer of the GUI thread),
// goal about 2,000 on the machine of the figures; "shown" the share of the
// iterations where the page was shown rather than told past the deadline,
// "answer_ms" the time from the address to the page or the telling,
// "view_ms" and "bare_ms" the thread times, "things" the count of the
// shape's things in the page.

#include "BrowserView.h"
#include "BrowserLayout.h"

#include "loggersim/LoggerPeer.h"
#include "loggersim/WebServer.h"

#include "BenchApp.h"
#include "TestPaths.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace bench;

std::string Repeated(const std::string& text, std::size_t times)
{
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

std::string Page(const std::string& body)
{
    return "<html><head><title>Shape</title></head><body>" + body + "</body></html>";
}

std::string TreeOfTables(std::size_t depth)
{
    return depth == 0 ? "x"
                      : "<table border=1><tr><td>" + TreeOfTables(depth - 1) + "</td><td>" +
                            TreeOfTables(depth - 1) + "</td></tr></table>";
}

std::string ListOfPages(std::size_t pages)
{
    std::string text = "<h1>Custom pages</h1><ul>";
    for (std::size_t i = 0; i < pages; ++i) {
        const std::string n = std::to_string(i);
        text += "<li><a href=\"/custom/page" + n + ".xml\">Page " + n + "</a>\n";
    }
    return text + "</ul>";
}

struct Shape {
    const char* name;
    bool plainText;
    std::size_t things;
    std::function<std::string(std::size_t n)> page;
};

std::string Readings(std::size_t rows)
{
    std::string table = "<table border=1><tr><th>Time</th>" + Repeated("<th>Probe</th>", 9) + "</tr>";
    for (std::size_t row = 0; row < rows; ++row) {
        table += "<tr><td>2026-12-16 " + std::to_string(10'000 + row) + "</td>";
        for (int cell = 0; cell < 9; ++cell)
            table += "<td>" + std::to_string(row % 97) + "." + std::to_string(cell) + " &deg;C</td>";
        table += "</tr>";
    }
    return table + "</table>";
}

const Shape kShapes[] = {
    {"readings, 2,000 rows of 10", false, 2'000, [](std::size_t n) { return Page(Readings(n)); }},
    {"a log of 100,000 lines", true, 100'000,
     [](std::size_t n) {
         std::string log;
         for (std::size_t line = 0; line < n; ++line)
             log += "2026-12-16 08:" + std::to_string(line % 60) + " probe 7 Supply 24.4 C, probe 8 Alarm 0\n";
         return log;
     }},
    {"floating tables", false, 10'000,
     [](std::size_t n) { return Page(Repeated("<table style=\"float:left\" border=1><tr><td>x</td></tr></table>", n)); }},
    {"floating tables, fewer", false, 3'000,
     [](std::size_t n) { return Page(Repeated("<table style=\"float:left\" border=1><tr><td>x</td></tr></table>", n)); }},
    {"a font size a paragraph", false, 4'000,
     [](std::size_t n) {
         std::string body;
         for (std::size_t i = 1; i <= n; ++i)
             body += "<p style=\"font-size:" + std::to_string(i) + "px\">x</p>";
         return Page(body);
     }},
    {"a font family a paragraph", false, 20'000,
     [](std::size_t n) {
         std::string body;
         for (std::size_t i = 0; i < n; ++i)
             body += "<p style=\"font-family:family" + std::to_string(i) + "\">x</p>";
         return Page(body);
     }},
    {"paragraphs", false, 150'000, [](std::size_t n) { return Page(Repeated("<p>x</p>", n)); }},
    {"words in one paragraph", false, 200'000, [](std::size_t n) { return Page("<p>" + Repeated("word ", n) + "</p>"); }},
    {"one word", false, 150'000, [](std::size_t n) { return Page("<p>" + std::string(n, 'x') + "</p>"); }},
    {"formats in one paragraph", false, 20'000,
     [](std::size_t n) { return Page("<p>" + Repeated("<b>x</b><i>y</i>", n) + "</p>"); }},
    {"pictures in one paragraph", false, 10'000,
     [](std::size_t n) { return Page("<p>" + Repeated("<img src=\"a.png\">", n) + "</p>"); }},
    {"a list", false, 50'000, [](std::size_t n) { return Page(ListOfPages(n)); }},
    {"a wide table", false, 300,
     [](std::size_t n) {
         return Page("<table border=1>" + Repeated("<tr>" + Repeated("<td>x</td>", 100) + "</tr>", n) + "</table>");
     }},
    {"cells spanning columns", false, 14,
     [](std::size_t n) { return Page("<table border=1>" + Repeated("<tr><td colspan=20480>x</td></tr>", n) + "</table>"); }},
    {"tables in tables, two cells a level", false, 14, [](std::size_t n) { return Page(TreeOfTables(n)); }},
    {"a style sheet tried on each element", false, 3'000,
     [](std::size_t n) {
         std::string sheet;
         for (std::size_t i = 0; i < n; ++i)
             sheet += ".c" + std::to_string(i) + "{color:red}";
         return "<html><head><style>" + sheet + "</style></head><body>" + Repeated("<p>x</p>", n) + "</body></html>";
     }},
    {"elements 200,000 deep", false, 200'000,
     [](std::size_t n) { return Page(Repeated("<div>", n) + "x" + Repeated("</div>", n)); }},
    {"lines of plain text", true, 200'000, [](std::size_t n) { return Repeated("x\n", n); }},
};

// The GUI thread's time so far.
double ThreadMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

std::string TinyPicture()
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The baseline: a bare QTextBrowser laying out the table of 2,000 readings.
double BareReadingsMs()
{
    static const QString readings = QString::fromStdString(Page(Readings(2'000)));
    QTextBrowser bare;
    bare.resize(800, 600);
    bare.show();
    QCoreApplication::processEvents();
    const double start = ThreadMs();
    bare.setHtml(readings);
    bare.document()->pageCount();
    return ThreadMs() - start;
}

void BM_Shape(benchmark::State& state)
{
    App();
    CBrowserLayout::SetProgram(QString::fromUtf8(testpaths::kLayoutProgram));
    const Shape& shape = kShapes[state.range(0)];
    state.SetLabel(shape.name);
    loggersim::LoggerPeer peer;
    loggersim::WebServer web(peer);
    if (!web.Listen()) {
        state.SkipWithError("the web server did not start");
        return;
    }
    const std::string path = shape.plainText ? "/shape.txt" : "/shape.htm";
    peer.WithModel([&](loggersim::LoggerModel& m) {
        const std::string page = shape.page(shape.things);
        m.files[path] = loggersim::Bytes(page.begin(), page.end());
        const std::string picture = TinyPicture();
        m.files["/a.png"] = loggersim::Bytes(picture.begin(), picture.end());
    });
    const std::string url = "http://127.0.0.1:" + std::to_string(web.Port()) + path;
    CBrowserView view;
    view.resize(800, 600);
    view.show();
    // The longest the GUI thread goes without a tick.
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 held = 0;
    QTimer tick;
    // Every 10 ms: a timer that fired at once would keep the GUI thread
    // busy while the child works, and take its time from it.
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        held = std::max(held, now - lastTick);
        lastTick = now;
    });
    std::vector<double> ratios;
    double viewMs = 0;
    double bareMs = 0;
    double answerMs = 0;
    qint64 mostHeld = 0;
    int shown = 0;
    for (auto _ : state) {
        const double bare = BareReadingsMs();
        view.Navigate("about:blank");
        WaitFor([&] { return !view.IsBusy(); }, std::chrono::seconds(60));
        const double start = ThreadMs();
        clock.start();
        lastTick = 0;
        held = 0;
        tick.start();
        view.Navigate(url);
        if (!WaitFor([&] { return !view.IsBusy(); }, std::chrono::seconds(600))) {
            state.SkipWithError("the page neither came nor was told");
            return;
        }
        const qint64 answered = clock.elapsed();
        view.GetHtmlView()->document()->pageCount();
        QCoreApplication::processEvents();
        tick.stop();
        const double ms = ThreadMs() - start;
        held = std::max(held, clock.elapsed() - lastTick);
        if (!view.GetHtmlView()->toPlainText().contains(QStringLiteral("cannot be shown")))
            ++shown;
        viewMs += ms;
        bareMs += bare;
        answerMs += static_cast<double>(answered);
        mostHeld = std::max(mostHeld, held);
        ratios.push_back(ms / bare);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["things"] = static_cast<double>(shape.things);
    state.counters["shown"] = shown / n;
    state.counters["answer_ms"] = answerMs / n;
    state.counters["view_ms"] = viewMs / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["held_ms"] = static_cast<double>(mostHeld);
    state.counters["ratio"] = MedianOf(ratios);
}
BENCHMARK(BM_Shape)
    ->DenseRange(0, static_cast<int>(std::size(kShapes)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

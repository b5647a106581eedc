// The worst shapes of page the browser view lays out: for each, the page
// holding as much of it as the view's reckoning of Qt's work lets it show
// (HtmlLayoutCost.h, just within kHtmlLayoutCostLimit), loaded by Ambrel's
// HTML view from the logger peer's web server on loopback until it is shown
// and laid out whole, its pictures in; in each iteration beside the
// baseline, a bare QTextBrowser laying out a logger's page listing 50,000
// custom pages (cut into lists of 100 as the view cuts it), the page the
// view is to show in good time.
//
// Counters: "ratio", the GUI thread's time for the shape over its time for
// the baseline (median of the iterations; thread times, which builds
// running beside disturb far less than the clock's), goal at most 1.5 for
// every shape: the reckoning counts no shape for much less than it takes.
// "held_ms", the longest the view's window did not answer (the longest gap
// between two ticks of a timer of the GUI thread, on the clock), goal about
// 2,000 on the machine of the figures; "view_ms" and "bare_ms" the thread
// times, "things" the count of the shape's things in the page.

#include "BrowserView.h"
#include "HtmlLayoutCost.h"
#include "HtmlLists.h"

#include "loggersim/LoggerPeer.h"
#include "loggersim/WebServer.h"

#include "BenchApp.h"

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
    std::function<std::string(std::size_t n)> page;
};

const Shape kShapes[] = {
    {"paragraphs", false, [](std::size_t n) { return Page(Repeated("<p>x</p>", n)); }},
    {"words in one paragraph", false, [](std::size_t n) { return Page("<p>" + Repeated("word ", n) + "</p>"); }},
    {"one word", false, [](std::size_t n) { return Page("<p>" + std::string(n, 'x') + "</p>"); }},
    {"entities without a blank", false, [](std::size_t n) { return Page("<p>" + Repeated("&amp;", n) + "</p>"); }},
    {"formats in one paragraph", false,
     [](std::size_t n) { return Page("<p>" + Repeated("<b>x</b><i>y</i>", n) + "</p>"); }},
    {"pictures in one paragraph", false,
     [](std::size_t n) { return Page("<p>" + Repeated("<img src=\"a.png\">", n) + "</p>"); }},
    {"pictures after words", false,
     [](std::size_t n) { return Page("<p>" + Repeated("word ", 20'000) + Repeated("<img src=\"a.png\">", n) + "</p>"); }},
    {"pictures of their own, a paragraph each", false,
     [](std::size_t n) {
         std::string body;
         for (std::size_t i = 0; i < n; ++i)
             body += "<p><img src=\"p" + std::to_string(i) + ".png\"></p>";
         return Page(body);
     }},
    {"a list", false, [](std::size_t n) { return Page(ListOfPages(n)); }},
    {"table rows", false,
     [](std::size_t n) { return Page("<table border=1>" + Repeated("<tr><td>x</td></tr>", n) + "</table>"); }},
    {"a wide table", false,
     [](std::size_t n) {
         return Page("<table border=1>" + Repeated("<tr>" + Repeated("<td>x</td>", 100) + "</tr>", n) + "</table>");
     }},
    {"cells spanning columns", false,
     [](std::size_t n) { return Page("<table border=1>" + Repeated("<tr><td colspan=20480>x</td></tr>", n) + "</table>"); }},
    {"tables in tables, two cells a level", false, [](std::size_t n) { return Page(TreeOfTables(n)); }},
    {"a style sheet tried on each element", false,
     [](std::size_t n) {
         std::string sheet;
         for (std::size_t i = 0; i < n; ++i)
             sheet += ".c" + std::to_string(i) + "{color:red}";
         return "<html><head><style>" + sheet + "</style></head><body>" + Repeated("<p>x</p>", n) + "</body></html>";
     }},
    {"lines of a pre", false, [](std::size_t n) { return Page("<pre>" + Repeated("line\n", n) + "</pre>"); }},
    {"lines of plain text", true, [](std::size_t n) { return Repeated("line\n", n); }},
};

double CostOf(const Shape& shape, std::size_t n)
{
    const std::string page = shape.page(n);
    return shape.plainText ? MeasurePlainTextLayoutCost(page) : MeasureHtmlLayoutCost(CutLongHtmlLists(page));
}

// The most things of the shape a page may hold.
std::size_t MostWithin(const Shape& shape)
{
    std::size_t low = 0;
    std::size_t high = 1;
    while (CostOf(shape, high) <= kHtmlLayoutCostLimit)
        high *= 2;
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        (CostOf(shape, middle) <= kHtmlLayoutCostLimit ? low : high) = middle;
    }
    return low;
}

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

// The baseline: a bare QTextBrowser laying out a logger's list of 50,000
// custom pages, as the view gives it to Qt.
double BareListMs()
{
    static const QString list = QString::fromStdString(CutLongHtmlLists(Page(ListOfPages(50'000))));
    QTextBrowser bare;
    bare.resize(800, 600);
    bare.show();
    QCoreApplication::processEvents();
    const double start = ThreadMs();
    bare.setHtml(list);
    bare.document()->pageCount();
    return ThreadMs() - start;
}

void BM_ShapeAtTheLimit(benchmark::State& state)
{
    App();
    const Shape& shape = kShapes[state.range(0)];
    state.SetLabel(shape.name);
    const std::size_t things = MostWithin(shape);
    loggersim::LoggerPeer peer;
    loggersim::WebServer web(peer);
    if (!web.Listen()) {
        state.SkipWithError("the web server did not start");
        return;
    }
    const std::string path = shape.plainText ? "/shape.txt" : "/shape.htm";
    peer.WithModel([&](loggersim::LoggerModel& m) {
        const std::string page = shape.page(things);
        m.files[path] = loggersim::Bytes(page.begin(), page.end());
        const std::string picture = TinyPicture();
        m.files["/a.png"] = loggersim::Bytes(picture.begin(), picture.end());
        for (std::size_t i = 0; i < things; ++i)
            m.files["/p" + std::to_string(i) + ".png"] = loggersim::Bytes(picture.begin(), picture.end());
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
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        held = std::max(held, now - lastTick);
        lastTick = now;
    });
    std::vector<double> ratios;
    double viewMs = 0;
    double bareMs = 0;
    qint64 mostHeld = 0;
    for (auto _ : state) {
        const double bare = BareListMs();
        view.Navigate("about:blank");
        WaitFor([&] { return !view.IsBusy(); }, std::chrono::seconds(60));
        const double start = ThreadMs();
        clock.start();
        lastTick = 0;
        held = 0;
        tick.start();
        view.Navigate(url);
        const bool shown = WaitFor([&] { return !view.IsBusy(); }, std::chrono::seconds(600));
        view.GetHtmlView()->document()->pageCount();
        QCoreApplication::processEvents();
        tick.stop();
        const double ms = ThreadMs() - start;
        if (!shown || view.GetHtmlView()->toPlainText().contains(QStringLiteral("cannot be shown"))) {
            state.SkipWithError("the page was not shown");
            return;
        }
        held = std::max(held, clock.elapsed() - lastTick);
        viewMs += ms;
        bareMs += bare;
        mostHeld = std::max(mostHeld, held);
        ratios.push_back(ms / bare);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["things"] = static_cast<double>(things);
    state.counters["view_ms"] = viewMs / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["held_ms"] = static_cast<double>(mostHeld);
    state.counters["ratio"] = MedianOf(ratios);
}
BENCHMARK(BM_ShapeAtTheLimit)
    ->DenseRange(0, static_cast<int>(std::size(kShapes)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

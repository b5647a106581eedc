// A logger page shown by Ambrel's HTML view from the logger peer's web
// server on loopback, from the address given to the page and every picture
// in and drawn, beside a bare QTextBrowser showing the same page in the same
// run: the page fetched by Qt Network and set, its pictures all asked for at
// once, each given to its document as it comes, then laid out again and
// drawn. The pages: 5 and 50 pictures of 64 by 48 in a table, and an 18 KB
// page of text and a table of readings without pictures. The goal: ratio at
// most 1.3 (the view's layout process waits ahead for the page, so that a
// page's road holds no process start).
//
// A logger's page listing n custom pages (5,000 and 50,000) as a list of
// links, loaded by the view from the peer until it is shown, beside the
// same links as paragraphs in the same run. The goals: "ratio", list over
// paragraphs, at most 1.5 (a list item costs what a paragraph does);
// "growth", the time per page at 50,000 over that at 5,000, at most 1.5 (a
// page of the list costs the same however long the list).
//
// A Favorites tree of n shortcuts (200 and 2,000, in folders of 50) scanned
// for the menu, beside listing the same folders and reading each file whole
// in the same run. The goal: ratio at most 2.

#include "BrowserView.h"
#include "Favorites.h"

#include "loggersim/LoggerPeer.h"
#include "loggersim/WebServer.h"

#include "BenchApp.h"
#include "TestPaths.h"
#include "TransferTally.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace bench;

std::string BenchPicture(int seed)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 4 + seed) & 0xFF, (y * 5) & 0xFF, (seed * 37) & 0xFF));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A logger page: n pictures in a table, or for none an 18 KB page of text
// and readings.
std::string LoggerPage(int pictures)
{
    std::string page = "<html><head><title>Plant</title></head><body>";
    if (pictures == 0) {
        page += "<h1>Boiler room</h1><p>Readings of the last hour, every minute, from the boiler room's "
                "logger.</p><table border=1><tr><th>Time</th><th>Supply</th><th>Return</th><th>Alarm</th></tr>";
        for (int row = 0; page.size() < 18 * 1024 - 300; ++row)
            page += "<tr><td>08:" + std::to_string(row % 60) + "</td><td>" + std::to_string(60 + row % 7) +
                    ".4 &deg;C</td><td>" + std::to_string(40 + row % 5) + ".1 &deg;C</td><td>0</td></tr>";
        return page + "</table><p>End of the readings.</p></body></html>";
    }
    page += "<table><tr>";
    for (int i = 0; i < pictures; ++i) {
        page += "<td><img src=\"pic" + std::to_string(i) + ".png\"></td>";
        if (i % 10 == 9)
            page += "</tr><tr>";
    }
    return page + "</tr></table></body></html>";
}

// A bare QTextBrowser showing the page at url: the page fetched and set,
// its pictures all asked for at once and given to its document as they
// come, then laid out again and drawn. False when a request failed.
bool BareShow(QNetworkAccessManager& network, QTextBrowser& bare, const QUrl& url)
{
    bool failed = false;
    std::size_t waiting = 1;
    QNetworkReply* page = network.get(QNetworkRequest(url));
    QObject::connect(page, &QNetworkReply::finished, page, [&, page] {
        page->deleteLater();
        --waiting;
        if (page->error() != QNetworkReply::NoError) {
            failed = true;
            return;
        }
        bare.clear();
        bare.setHtml(QString::fromUtf8(page->readAll()));
        std::set<QString> names;
        for (QTextBlock block = bare.document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    names.insert(it.fragment().charFormat().toImageFormat().name());
        waiting += names.size();
        for (const QString& name : names) {
            QNetworkReply* reply = network.get(QNetworkRequest(url.resolved(QUrl(name))));
            QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply, name] {
                reply->deleteLater();
                --waiting;
                QImage picture;
                if (reply->error() != QNetworkReply::NoError || !picture.loadFromData(reply->readAll())) {
                    failed = true;
                    return;
                }
                bare.document()->addResource(QTextDocument::ImageResource, QUrl(name), picture);
                if (waiting == 0)
                    bare.document()->markContentsDirty(0, bare.document()->characterCount());
            });
        }
    });
    if (!WaitFor([&] { return waiting == 0; }, std::chrono::seconds(60)))
        return false;
    bare.viewport()->repaint();
    return !failed;
}

void BM_LoggerPageInTheHtmlView(benchmark::State& state)
{
    App();
    CBrowserLayout::SetProgram(QString::fromUtf8(testpaths::kLayoutProgram));
    const int pictures = static_cast<int>(state.range(0));
    loggersim::LoggerPeer peer;
    loggersim::WebServer web(peer);
    if (!web.Listen()) {
        state.SkipWithError("the web server did not start");
        return;
    }
    const std::string page = LoggerPage(pictures);
    peer.WithModel([&](loggersim::LoggerModel& m) {
        for (int i = 0; i < pictures; ++i) {
            const std::string bytes = BenchPicture(i);
            m.files["/pic" + std::to_string(i) + ".png"] = loggersim::Bytes(bytes.begin(), bytes.end());
        }
        m.files["/plant.htm"] = loggersim::Bytes(page.begin(), page.end());
    });
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/plant.htm").arg(web.Port()));
    CBrowserView view;
    view.resize(800, 600);
    view.show();
    QTextBrowser bare;
    bare.resize(800, 600);
    bare.show();
    QNetworkAccessManager network;
    const auto viewShow = [&] {
        view.Navigate(url.toString().toStdString());
        if (!WaitFor([&] { return !view.IsBusy(); }, std::chrono::seconds(60)))
            return false;
        view.GetHtmlView()->viewport()->repaint();
        return true;
    };
    // Both roads once: Qt Network's and curl's first use is not timed.
    viewShow();
    BareShow(network, bare, url);

    TransferTally tally;
    tally.blocks = static_cast<std::size_t>(pictures) + 1;
    for (auto _ : state) {
        // The page before is read a while, as a user reads it: the view's
        // next layout process starts meanwhile, off the next page's road.
        WaitFor([&] { return false; }, std::chrono::seconds(1));
        const Clock::time_point start = Clock::now();
        if (!viewShow()) {
            state.SkipWithError("the page did not load");
            break;
        }
        const double ms = Ms(Clock::now() - start);
        const Clock::time_point bareStart = Clock::now();
        if (!BareShow(network, bare, url)) {
            state.SkipWithError("the bare browser did not load the page");
            break;
        }
        tally.Add(ms, Ms(Clock::now() - bareStart));
    }
    tally.Report(state);
    state.counters["view_ms"] = state.counters["transfer_ms"];
    state.counters["bare_ms"] = state.counters["bare_round_trips_ms"];
    state.counters.erase("transfer_ms");
    state.counters.erase("bare_round_trips_ms");
}
// 0: the 18 KB page without pictures.
BENCHMARK(BM_LoggerPageInTheHtmlView)->Arg(5)->Arg(50)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(9)->UseRealTime();

std::map<int, double> g_PageListMs;

void BM_PageListInTheHtmlView(benchmark::State& state)
{
    App();
    CBrowserLayout::SetProgram(QString::fromUtf8(testpaths::kLayoutProgram));
    const int pages = static_cast<int>(state.range(0));
    loggersim::LoggerPeer peer;
    loggersim::WebServer web(peer);
    if (!web.Listen()) {
        state.SkipWithError("the web server did not start");
        return;
    }
    const auto page = [pages](const char* open, const char* item, const char* close) {
        std::string text = "<html><head><title>Custom pages</title></head><body><h1>Custom pages</h1>";
        text += open;
        for (int i = 0; i < pages; ++i) {
            const std::string n = std::to_string(i);
            text += std::string(item) + "<a href=\"/custom/page" + n + ".xml\">Page " + n + "</a>\n";
        }
        return text + close + "</body></html>";
    };
    peer.WithModel([&](loggersim::LoggerModel& m) {
        const std::string list = page("<ul>", "<li>", "</ul>");
        const std::string paragraphs = page("", "<p>", "");
        m.files["/list.htm"] = loggersim::Bytes(list.begin(), list.end());
        m.files["/paragraphs.htm"] = loggersim::Bytes(paragraphs.begin(), paragraphs.end());
    });
    const std::string base = "http://127.0.0.1:" + std::to_string(web.Port());
    CBrowserView view;
    view.resize(800, 600);
    view.show();
    const auto show = [&](const std::string& path) {
        const Clock::time_point start = Clock::now();
        view.Navigate(base + path);
        if (!WaitFor([&] { return !view.IsBusy(); }, std::chrono::seconds(600)))
            return -1.0;
        QCoreApplication::processEvents();
        return Ms(Clock::now() - start);
    };
    show("/paragraphs.htm");  // Qt Network's first use is not timed
    double listMs = 0, paragraphsMs = 0;
    for (auto _ : state) {
        const double list = show("/list.htm");
        const double paragraphs = show("/paragraphs.htm");
        if (list < 0 || paragraphs < 0) {
            state.SkipWithError("the page did not load");
            return;
        }
        listMs += list;
        paragraphsMs += paragraphs;
    }
    const double iterations = static_cast<double>(state.iterations());
    g_PageListMs[pages] = listMs / iterations;
    state.counters["list_ms"] = listMs / iterations;
    state.counters["paragraphs_ms"] = paragraphsMs / iterations;
    state.counters["ratio"] = paragraphsMs > 0 ? listMs / paragraphsMs : 0;
    if (const double small = g_PageListMs[pages / 10]; small > 0)
        state.counters["growth"] = (listMs / iterations / pages) / (small / (pages / 10));
}
BENCHMARK(BM_PageListInTheHtmlView)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_FavoritesTree(benchmark::State& state)
{
    const int shortcuts = static_cast<int>(state.range(0));
    PrivateFolders folders("ambrel-favorites-bench");
    const std::filesystem::path top = std::filesystem::path(folders.root) / "Favorites";
    for (int i = 0; i < shortcuts; ++i) {
        const std::filesystem::path folder = top / ("Logger " + std::to_string(i / 50));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / ("Page " + std::to_string(i) + ".url"))
            << "[InternetShortcut]\r\nURL=http://10.0.0." << (i % 250) << "/custom/page" << i << ".xml\r\n";
    }
    TransferTally tally;
    tally.blocks = static_cast<std::size_t>(shortcuts);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        FavoritesFolder menu;
        std::vector<std::string> urls;
        if (AddFavoritesFolder(top.string(), 0, menu, urls) != shortcuts) {
            state.SkipWithError("the scan missed shortcuts");
            break;
        }
        const double ms = Ms(Clock::now() - start);
        const Clock::time_point bareStart = Clock::now();
        std::size_t bytes = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(top))
            if (entry.is_regular_file()) {
                std::ifstream in(entry.path(), std::ios::binary);
                bytes += std::string(std::istreambuf_iterator<char>(in), {}).size();
            }
        benchmark::DoNotOptimize(bytes);
        tally.Add(ms, Ms(Clock::now() - bareStart));
    }
    tally.Report(state);
}
BENCHMARK(BM_FavoritesTree)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(9)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// A page of n pictures (5 and 50) loaded by Ambrel's HTML view from the
// logger peer's web server on loopback, until the page and every picture
// are in, beside the same n + 1 files fetched by bare Qt Network requests
// all started at once in the same run, the pictures decoded. The goal: ratio
// at most 1.3 (the view asks for its pictures only once it has the page).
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
#include <QUrl>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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

// The bytes of all the requests, once every one has finished; the pictures
// among them decoded, as any view of them must.
std::int64_t BareRequests(QNetworkAccessManager& network, const std::vector<QUrl>& urls)
{
    std::int64_t bytes = 0;
    std::size_t finished = 0;
    for (const QUrl& url : urls) {
        QNetworkReply* reply = network.get(QNetworkRequest(url));
        QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply] {
            const QByteArray body = reply->readAll();
            bytes += body.size();
            if (reply->url().path().endsWith(QLatin1String(".png"))) {
                QImage picture;
                picture.loadFromData(body);
                benchmark::DoNotOptimize(picture);
            }
            ++finished;
            reply->deleteLater();
        });
    }
    WaitFor([&] { return finished == urls.size(); }, std::chrono::seconds(60));
    return bytes;
}

void BM_PageWithPicturesInTheHtmlView(benchmark::State& state)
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
    std::string page = "<html><head><title>Plant</title></head><body><table><tr>";
    std::vector<QUrl> urls;
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(web.Port());
    urls.push_back(QUrl(base + QStringLiteral("/plant.htm")));
    peer.WithModel([&](loggersim::LoggerModel& m) {
        for (int i = 0; i < pictures; ++i) {
            const std::string name = "/pic" + std::to_string(i) + ".png";
            const std::string bytes = BenchPicture(i);
            m.files[name] = loggersim::Bytes(bytes.begin(), bytes.end());
            page += "<td><img src=\"" + name.substr(1) + "\"></td>";
            if (i % 10 == 9)
                page += "</tr><tr>";
            urls.push_back(QUrl(base + QString::fromStdString(name)));
        }
        page += "</tr></table></body></html>";
        m.files["/plant.htm"] = loggersim::Bytes(page.begin(), page.end());
    });
    CBrowserView view;
    view.resize(800, 600);
    view.show();
    QNetworkAccessManager network;
    // Both roads once: Qt Network's first use is not timed.
    view.Navigate(urls[0].toString().toStdString());
    WaitFor([&] { return !view.IsBusy(); }, std::chrono::seconds(60));
    BareRequests(network, urls);

    TransferTally tally;
    tally.blocks = urls.size();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        view.OnRefresh();
        if (!WaitFor([&] { return !view.IsBusy(); }, std::chrono::seconds(60))) {
            state.SkipWithError("the page did not load");
            break;
        }
        const double ms = Ms(Clock::now() - start);
        const Clock::time_point bareStart = Clock::now();
        if (BareRequests(network, urls) <= 0) {
            state.SkipWithError("the bare requests read nothing");
            break;
        }
        tally.Add(ms, Ms(Clock::now() - bareStart));
    }
    tally.Report(state);
}
BENCHMARK(BM_PageWithPicturesInTheHtmlView)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(9)->UseRealTime();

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

// A page of n pictures (5 and 50) loaded by Ambrel's HTML view from the
// logger peer's web server on loopback, until the page and every picture
// are in, beside the same n + 1 files fetched by bare Qt Network requests
// all started at once in the same run, the pictures decoded. The goal: ratio
// at most 1.3 (the view asks for its pictures only once it has the page).
//
// A Favorites tree of n shortcuts (200 and 2,000, in folders of 50) scanned
// for the menu, beside listing the same folders and reading each file whole
// in the same run. The goal: ratio at most 2.

#include "BrowserView.h"
#include "Favorites.h"

#include "loggersim/LoggerPeer.h"
#include "loggersim/WebServer.h"

#include "BenchApp.h"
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

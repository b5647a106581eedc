// A 5 MB picture fetched from the logger peer's web server on loopback
// through Ambrel's comms window (its download into "FileCache", written as
// it arrives and renamed when complete), beside a bare Qt Network GET of the
// same file in the same run whose body is read and dropped as it arrives.
// The peer runs in a child process, so that this process's peak resident
// size is the program's alone: rss_growth_KB is how much a 5 MB download
// through the comms window raised it, rss_growth_20MB_KB how much a 20 MB
// one did, both before any bare request (whose body Qt may hold whole).
// The goals: ratio at most 1.2, and growths alike and far below the files'
// sizes.

#include "AmbrelContext.h"
#include "CommsMessages.h"
#include "CommsWindow.h"

#include "Comweave.h"
#include "FreshComweave.h"
#include "loggersim/LoggerPeer.h"
#include "loggersim/WebServer.h"

#include "BenchApp.h"
#include "TransferTally.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using namespace bench;

constexpr std::size_t kPictureBytes = 5 * 1024 * 1024;
constexpr char kPicturePath[] = "/custom/plant.gif";
constexpr std::size_t kLargeBytes = 20 * 1024 * 1024;
constexpr char kLargePath[] = "/custom/large.gif";

long MaxResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The logger peer with its web server in a child process; it ends when
// this object goes.
class PeerProcess {
public:
    PeerProcess()
    {
        int ports[2];
        int stop[2];
        if (::pipe(ports) != 0 || ::pipe(stop) != 0)
            return;
        m_Pid = ::fork();
        if (m_Pid == 0) {
            ::close(ports[0]);
            ::close(stop[1]);
            loggersim::LoggerPeer peer;
            peer.ListenTcp();
            peer.WithModel([](loggersim::LoggerModel& m) {
                loggersim::Bytes picture(kLargeBytes);
                for (std::size_t i = 0; i < picture.size(); ++i)
                    picture[i] = static_cast<std::uint8_t>(i * 13 + (i >> 11));
                m.files[kLargePath] = picture;
                picture.resize(kPictureBytes);
                m.files[kPicturePath] = std::move(picture);
                m.files["/custom/small.gif"] = loggersim::Bytes(100, 1);
            });
            loggersim::WebServer web(peer);
            web.Listen();
            const std::uint16_t bound[2] = {peer.TcpPort(), web.Port()};
            [[maybe_unused]] const ssize_t w = ::write(ports[1], bound, sizeof bound);
            char c;
            [[maybe_unused]] const ssize_t r = ::read(stop[0], &c, 1);  // until the parent closes it
            ::_exit(0);
        }
        ::close(ports[1]);
        ::close(stop[0]);
        m_Stop = stop[1];
        std::uint16_t bound[2] = {};
        if (m_Pid > 0 && ::read(ports[0], bound, sizeof bound) == sizeof bound) {
            tcpPort = bound[0];
            webPort = bound[1];
        }
        ::close(ports[0]);
    }
    ~PeerProcess()
    {
        if (m_Stop >= 0)
            ::close(m_Stop);
        if (m_Pid > 0)
            ::waitpid(m_Pid, nullptr, 0);
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    std::uint16_t tcpPort = 0;
    std::uint16_t webPort = 0;

private:
    pid_t m_Pid = -1;
    int m_Stop = -1;
};

// The comms window's download of path; its result, empty when none came.
std::optional<int> ThroughTheCommsWindow(CCommsWindow& comms, const std::string& path)
{
    std::optional<int> result;
    comms.DownloadFile(comms.MakeUrl(path), comms.CachePath(path), [&](int r) { result = r; });
    if (!WaitFor([&] { return result.has_value(); }, std::chrono::seconds(60)))
        return std::nullopt;
    return result;
}

// A bare GET of url, its body read and dropped as it comes; the bytes read.
std::int64_t BareRequest(QNetworkAccessManager& network, const QUrl& url)
{
    QNetworkReply* reply = network.get(QNetworkRequest(url));
    std::int64_t bytes = 0;
    bool finished = false;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] { bytes += reply->readAll().size(); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [&] {
        bytes += reply->readAll().size();
        finished = true;
    });
    WaitFor([&] { return finished; }, std::chrono::seconds(60));
    reply->deleteLater();
    return bytes;
}

void BM_PictureThroughTheCommsWindow(benchmark::State& state)
{
    PeerProcess peer;  // before any thread of this process
    if (peer.webPort == 0) {
        state.SkipWithError("the peer did not start");
        return;
    }
    App();
    PrivateFolders folders("ambrel-download-bench");
    std::filesystem::create_directories(folders.root + "/work/FileCache");
    comweavetest::FreshComweave comweave;
    CxSetLogPrefixString((folders.root + "/Serial").c_str());
    CxInitComweave();
    CxSetEndian(1);
    CxSetLoggingFlags(0);

    AmbrelContext context;
    context.workFolder = folders.root + "/work";
    CCommsWindow comms(context);
    PostCommsSetServer(comms.GetSafeHwnd(), peer.webPort, "127.0.0.1");
    if (!WaitFor([&] { return comms.GetHost() == "127.0.0.1" && !comms.IsBusy(); }, std::chrono::seconds(10)) ||
        !WaitFor([] { return CxGetCommsStatus() == TS_LINK_NET_CONNECTED; }, std::chrono::seconds(10))) {
        state.SkipWithError("the comms window did not switch to the peer");
        return;
    }
    QNetworkAccessManager network;
    const QUrl url(QString::fromStdString(comms.MakeUrl(kPicturePath)));
    // Both roads once with a small file: Qt Network's first use is not timed.
    ThroughTheCommsWindow(comms, "/custom/small.gif");
    BareRequest(network, QUrl(QString::fromStdString(comms.MakeUrl("/custom/small.gif"))));

    const long before = MaxResidentKb();
    std::error_code ec;
    if (ThroughTheCommsWindow(comms, kPicturePath) != 0) {
        state.SkipWithError("the picture did not come");
        return;
    }
    const long growth = MaxResidentKb() - before;
    if (ThroughTheCommsWindow(comms, kLargePath) != 0 ||
        std::filesystem::file_size(comms.CachePath(kLargePath), ec) != kLargeBytes) {
        state.SkipWithError("the large picture did not come");
        return;
    }
    const long growthLarge = MaxResidentKb() - before;

    TransferTally tally;
    tally.blocks = 1;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const std::optional<int> result = ThroughTheCommsWindow(comms, kPicturePath);
        const double ms = Ms(Clock::now() - start);
        if (result != 0 || std::filesystem::file_size(comms.CachePath(kPicturePath), ec) != kPictureBytes) {
            state.SkipWithError("the picture did not come");
            break;
        }
        const Clock::time_point bareStart = Clock::now();
        if (BareRequest(network, url) != static_cast<std::int64_t>(kPictureBytes)) {
            state.SkipWithError("the bare request did not read the picture");
            break;
        }
        tally.Add(ms, Ms(Clock::now() - bareStart));
    }
    tally.Report(state);
    state.counters["file_KB"] = kPictureBytes / 1024.0;
    state.counters["rss_growth_KB"] = static_cast<double>(growth);
    state.counters["rss_growth_20MB_KB"] = static_cast<double>(growthLarge);
}
BENCHMARK(BM_PictureThroughTheCommsWindow)->Unit(benchmark::kMillisecond)->Iterations(9)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

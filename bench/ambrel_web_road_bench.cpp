// Ambrel's web road against curl itself, on the logger peer's web server on
// loopback in the same run: BM_PageOnTheWebRoad, a 15 MB page taken by the
// browser view's transfer (CBrowserTransfer, its body held as it comes);
// BM_DownloadOnTheWebRoad, a 15 MB file downloaded as the comms window
// downloads (CHttpDownload, written under a temporary name and renamed).
// Each iteration fetches the same file with curl's command line ("curl -s
// -o", the baseline the goal reads, when /usr/bin/curl is there) and with
// libcurl's easy interface in this process (curl_easy_perform, the bytes
// dropped or written to a file alike). `ratio` is the road's rate over the
// command line's (time over time inverted: 1.0 as fast, 0.8 at four fifths
// of its rate); `ratio_easy` the same over the easy interface. The goal:
// `ratio` at least 0.8 for both.

#include "BrowserTransfer.h"
#include "HttpDownload.h"

#include "loggersim/LoggerPeer.h"
#include "loggersim/WebServer.h"

#include "BenchApp.h"

#include <curl/curl.h>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace bench;

constexpr std::size_t kFileBytes = 15 * 1024 * 1024;
constexpr char kCurlCommand[] = "/usr/bin/curl";

// The logger peer's web server serving a 15 MB page and a 15 MB file.
struct Server {
    Server()
    {
        peer.WithModel([](loggersim::LoggerModel& m) {
            loggersim::Bytes page;
            page.reserve(kFileBytes);
            const std::string line = "<p>Supply 74.5 &deg;C, return 61.2 &deg;C, pump 2 running</p>\n";
            while (page.size() + line.size() <= kFileBytes)
                page.insert(page.end(), line.begin(), line.end());
            page.resize(kFileBytes, ' ');
            m.files["/big.htm"] = std::move(page);
            loggersim::Bytes file(kFileBytes);
            for (std::size_t i = 0; i < file.size(); ++i)
                file[i] = static_cast<std::uint8_t>(i * 13 + (i >> 11));
            m.files["/custom/big.gif"] = std::move(file);
        });
        web.Listen();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(web.Port()) + path; }

    loggersim::LoggerPeer peer;
    loggersim::WebServer web{peer};
};

// curl's command line fetching url into file; its time in ms, none when it failed.
std::optional<double> ByCurlCommand(const std::string& url, const std::string& file)
{
    std::vector<std::string> words = {kCurlCommand, "-s", "-f", "--noproxy", "*", "-o", file, url};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const Clock::time_point start = Clock::now();
    pid_t pid = -1;
    if (::posix_spawn(&pid, kCurlCommand, nullptr, nullptr, argv.data(), environ) != 0)
        return std::nullopt;
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double ms = Ms(Clock::now() - start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::optional<double>(ms) : std::nullopt;
}

std::size_t IntoFile(char* bytes, std::size_t size, std::size_t count, void* file)
{
    return std::fwrite(bytes, size, count, static_cast<std::FILE*>(file)) * size;
}

std::size_t Dropped(char*, std::size_t size, std::size_t count, void*)
{
    return size * count;
}

// libcurl's easy interface fetching url, into file or dropped; its time in ms.
std::optional<double> ByCurlEasy(const std::string& url, const std::string& file)
{
    CURL* easy = curl_easy_init();
    std::FILE* out = file.empty() ? nullptr : std::fopen(file.c_str(), "wb");
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, out ? &IntoFile : &Dropped);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, out);
    const Clock::time_point start = Clock::now();
    const CURLcode code = curl_easy_perform(easy);
    if (out)
        std::fclose(out);
    const double ms = Ms(Clock::now() - start);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(easy);
    return code == CURLE_OK && status == 200 ? std::optional<double>(ms) : std::nullopt;
}

// The road's time beside the two baselines', each iteration.
struct RoadTally {
    void Add(double road, double command, double easy)
    {
        ratios.push_back(command / road);
        easyRatios.push_back(easy / road);
        roadMs += road;
        commandMs += command;
        easyMs += easy;
    }
    void Report(benchmark::State& state) const
    {
        const auto n = static_cast<double>(state.iterations());
        state.counters["road_ms"] = roadMs / n;
        state.counters["curl_command_ms"] = commandMs / n;
        state.counters["curl_easy_ms"] = easyMs / n;
        state.counters["ratio"] = MedianOf(ratios);
        state.counters["ratio_easy"] = MedianOf(easyRatios);
        state.counters["road_MB_per_s"] = kFileBytes / 1048576.0 / (roadMs / n / 1000);
    }
    std::vector<double> ratios;
    std::vector<double> easyRatios;
    double roadMs = 0;
    double commandMs = 0;
    double easyMs = 0;
};

// The browser view's transfer of the page until its body is held whole.
std::optional<double> PageOnTheRoad(const std::string& url)
{
    std::optional<CBrowserTransfer::End> end;
    qint64 held = 0;
    const Clock::time_point start = Clock::now();
    CBrowserTransfer transfer(QUrl(QString::fromStdString(url)), 0, nullptr,
                              [&](CBrowserTransfer& done, CBrowserTransfer::End e) {
                                  held = done.Held();
                                  end = e;
                              },
                              nullptr);
    if (!WaitFor([&] { return end.has_value(); }, std::chrono::seconds(60)))
        return std::nullopt;
    const double ms = Ms(Clock::now() - start);
    return end == CBrowserTransfer::End::Done && held == static_cast<qint64>(kFileBytes) ? std::optional<double>(ms)
                                                                                          : std::nullopt;
}

std::optional<double> DownloadOnTheRoad(const std::string& url, const std::string& file)
{
    std::optional<int> result;
    const Clock::time_point start = Clock::now();
    CHttpDownload download(url, file, [&](int r) { result = r; });
    if (!WaitFor([&] { return result.has_value(); }, std::chrono::seconds(60)))
        return std::nullopt;
    const double ms = Ms(Clock::now() - start);
    std::error_code ec;
    return result == kDownloadWritten && std::filesystem::file_size(file, ec) == kFileBytes
               ? std::optional<double>(ms)
               : std::nullopt;
}

void RunRoad(benchmark::State& state, bool download)
{
    App();
    if (::access(kCurlCommand, X_OK) != 0) {
        state.SkipWithError("curl's command line (/usr/bin/curl) is not installed");
        return;
    }
    Server server;
    PrivateFolders folders("ambrel-web-road-bench");
    const std::string path = download ? "/custom/big.gif" : "/big.htm";
    const std::string url = server.Url(path);
    const std::string roadFile = folders.root + "/road.gif";
    const std::string commandFile = download ? folders.root + "/command.gif" : "/dev/null";
    const std::string easyFile = download ? folders.root + "/easy.gif" : "";
    RoadTally tally;
    for (auto _ : state) {
        const std::optional<double> road = download ? DownloadOnTheRoad(url, roadFile) : PageOnTheRoad(url);
        const std::optional<double> command = ByCurlCommand(url, commandFile);
        const std::optional<double> easy = ByCurlEasy(url, easyFile);
        if (!road || !command || !easy) {
            state.SkipWithError(!road ? "the road did not bring the file" : "curl did not bring the file");
            return;
        }
        tally.Add(*road, *command, *easy);
    }
    tally.Report(state);
}

void BM_PageOnTheWebRoad(benchmark::State& state)
{
    RunRoad(state, false);
}
BENCHMARK(BM_PageOnTheWebRoad)->Unit(benchmark::kMillisecond)->Iterations(9)->UseRealTime();

void BM_DownloadOnTheWebRoad(benchmark::State& state)
{
    RunRoad(state, true);
}
BENCHMARK(BM_DownloadOnTheWebRoad)->Unit(benchmark::kMillisecond)->Iterations(9)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

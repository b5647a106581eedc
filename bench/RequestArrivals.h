#pragma once
// When the logger peer received each request of one code: the transfer
// benchmarks time a transfer from its first request to its last, as the
// peer saw them, beside bare round trips of the same requests.

#include "BenchApp.h"

#include "loggersim/LoggerPeer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace bench {

class RequestArrivals {
public:
    // Whether a request counts, given how many have counted before it.
    using Counts = std::function<bool(const loggersim::ReceivedRequest& request, std::size_t before)>;

    RequestArrivals(loggersim::LoggerPeer& peer, std::uint16_t code) : m_Codes{code} { Observe(peer); }
    // The requests counts chooses, for a transfer whose requests share
    // their code with others.
    RequestArrivals(loggersim::LoggerPeer& peer, Counts counts) : m_Counts(std::move(counts)) { Observe(peer); }

    // Watches code (or any of codes) from now on, forgetting what came before.
    void Watch(std::uint16_t code) { Watch(std::vector<std::uint16_t>{code}); }
    void Watch(std::vector<std::uint16_t> codes)
    {
        std::lock_guard g(m_Mutex);
        m_Codes = std::move(codes);
        m_Times.clear();
    }
    void Reset()
    {
        std::lock_guard g(m_Mutex);
        m_Times.clear();
    }

    // From the first request to the last, in ms, and how many came.
    std::pair<double, std::size_t> Span()
    {
        std::lock_guard g(m_Mutex);
        if (m_Times.size() < 2)
            return {0.0, m_Times.size()};
        return {Ms(m_Times.back() - m_Times.front()), m_Times.size()};
    }
    // The first request's time (now when none came), and how many came.
    std::pair<Clock::time_point, std::size_t> First()
    {
        std::lock_guard g(m_Mutex);
        return {m_Times.empty() ? Clock::now() : m_Times.front(), m_Times.size()};
    }

private:
    void Observe(loggersim::LoggerPeer& peer)
    {
        peer.SetRequestObserver([this](const loggersim::ReceivedRequest& r) {
            std::lock_guard g(m_Mutex);
            const bool counts = m_Counts ? m_Counts(r, m_Times.size())
                                         : std::find(m_Codes.begin(), m_Codes.end(), r.code) != m_Codes.end();
            if (counts)
                m_Times.push_back(Clock::now());
        });
    }

    std::mutex m_Mutex;
    std::vector<std::uint16_t> m_Codes;
    Counts m_Counts;  // when set, in place of the codes
    std::vector<Clock::time_point> m_Times;
};

}  // namespace bench

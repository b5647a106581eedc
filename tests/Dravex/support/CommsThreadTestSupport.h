#pragma once
// Fixtures of the comms thread tests: a just-loaded Comweave with its log in
// a private folder, a stand-in main window that keeps what reaches it (the
// probe blocks taken from their messages), and replies that count their
// deletion.

#include "CommsThread.h"
#include "ComweaveInstance.h"
#include "MainWindowHandle.h"
#include "ProbeValues.h"
#include "ShellMessages.h"

#include "plat/MessageQueue.h"
#include "plat/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace commstest {

using Bytes = std::vector<std::uint8_t>;

// Counts every reply deleted, wherever that happens.
inline std::atomic<int> g_repliesDeleted{0};

class CountedReply final : public CReplyMessage {
public:
    CountedReply(std::uint16_t code, const Bytes& payload)
        : CReplyMessage(code, 7, payload.data(), static_cast<std::uint32_t>(payload.size()))
    {
    }
    ~CountedReply() override { ++g_repliesDeleted; }
};

// Host-order fields, as Comweave hands them over.
class PayloadWriter {
public:
    PayloadWriter& U16(std::uint16_t v) { return Raw(&v, 2); }
    PayloadWriter& U32(std::uint32_t v) { return Raw(&v, 4); }
    PayloadWriter& Raw(const void* p, std::size_t n)
    {
        const auto* b = static_cast<const std::uint8_t*>(p);
        m_bytes.insert(m_bytes.end(), b, b + n);
        return *this;
    }
    // Exactly n bytes: the text, then zeros.
    PayloadWriter& Text(const std::string& text, std::size_t n)
    {
        Bytes field(n, 0);
        std::memcpy(field.data(), text.data(), std::min(n, text.size()));
        return Raw(field.data(), n);
    }
    Bytes Take() { return std::move(m_bytes); }

private:
    Bytes m_bytes;
};

// A 32-byte exception record; the text fills at most its 22 bytes.
inline Bytes ExceptionRecordBytes(std::uint16_t code, const std::string& text)
{
    return PayloadWriter().U16(1).U16(code).U16(2).U32(0x01020304).Text(text, 22).Take();
}

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// What reached the main window.
struct Received {
    std::uint32_t message = 0;
    plat::WPARAM wParam = 0;
    std::string notice;        // WM_SHOW_NOTICE
    Bytes block;               // WM_PROBE_VALUES, all 1024 bytes
    bool blockFreeable = false;  // posted with the block's own deleter
};

class MainWindowStandIn {
public:
    MainWindowStandIn()
        : m_queue(std::make_shared<plat::MessageQueue>()),
          m_window(m_queue, [this](plat::Message& m) { Keep(m); })
    {
        SetMainWindowHandle(m_window.handle());
    }
    ~MainWindowStandIn() { SetMainWindowHandle(0); }

    plat::WindowHandle handle() const { return m_window.handle(); }
    const std::shared_ptr<plat::MessageQueue>& queue() const { return m_queue; }

    // Everything posted by now, in order.
    std::vector<Received> Take()
    {
        plat::Message m;
        while (m_queue->get(m, 0))
            plat::dispatchMessage(m);
        return std::exchange(m_received, {});
    }

    // Handles what other threads post until done() holds; false when a
    // minute of the queue's clock (the system's in these tests) passed
    // without a message: only a guard against a hang.
    bool WaitUntil(const std::function<bool()>& done)
    {
        plat::Message m;
        while (!done()) {
            if (!m_queue->get(m, 60000))
                return false;
            plat::dispatchMessage(m);
        }
        return true;
    }

    // Waits until count messages have come from another thread.
    std::vector<Received> WaitFor(std::size_t count)
    {
        WaitUntil([&] { return m_received.size() >= count; });
        return std::exchange(m_received, {});
    }

private:
    void Keep(plat::Message& m)
    {
        Received r{m.message, m.wParam, {}, {}, false};
        if (m.message == WM_SHOW_NOTICE) {
            r.notice = TakeNoticeText(m);
        } else if (m.message == WM_PROBE_VALUES && m.lParam) {
            r.blockFreeable = m.deleter() == &FreeProbeBlock;
            std::unique_ptr<std::uint8_t[]> block(reinterpret_cast<std::uint8_t*>(m.release()));
            r.block.assign(block.get(), block.get() + kProbeBlockSize);
        }
        m_received.push_back(std::move(r));
    }

    std::shared_ptr<plat::MessageQueue> m_queue;
    plat::QueueWindow m_window;
    std::vector<Received> m_received;
};

}  // namespace commstest

#include "plat/plat_c.h"

#include "plat/MessageQueue.h"
#include "plat/Window.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

// Each window of the flat interface owns a queue that the host waits on.
struct HostWindows {
    std::mutex mutex;
    std::map<uintptr_t, std::pair<std::shared_ptr<plat::MessageQueue>, std::unique_ptr<plat::QueueWindow>>> windows;
};

HostWindows& hostWindows()
{
    static HostWindows w;
    return w;
}

std::shared_ptr<plat::MessageQueue> windowQueue(uintptr_t hwnd)
{
    HostWindows& w = hostWindows();
    std::lock_guard g(w.mutex);
    auto it = w.windows.find(hwnd);
    return it == w.windows.end() ? nullptr : it->second.first;
}

thread_local std::unique_ptr<plat::MessageQueue> t_threadQueue;

int waitOn(plat::MessageQueue& q, PlatMsg* out, int timeoutMs)
{
    plat::Message m;
    if (!q.get(m, timeoutMs))
        return q.isClosed() ? -1 : 0;  // closed: its window was destroyed meanwhile
    out->hwnd = m.hwnd;
    out->message = m.message;
    out->wParam = m.wParam;
    out->deleter = m.deleter();
    out->lParam = m.release();
    return 1;
}

}  // namespace

extern "C" {

uintptr_t plat_create_message_window(void)
{
    try {
        auto q = std::make_shared<plat::MessageQueue>();
        auto win = std::make_unique<plat::QueueWindow>(q, nullptr);
        const uintptr_t hwnd = win->handle();
        HostWindows& w = hostWindows();
        std::lock_guard g(w.mutex);
        w.windows.emplace(hwnd, std::make_pair(std::move(q), std::move(win)));
        return hwnd;
    } catch (...) {
        return 0;
    }
}

int plat_destroy_message_window(uintptr_t hwnd)
{
    std::pair<std::shared_ptr<plat::MessageQueue>, std::unique_ptr<plat::QueueWindow>> entry;
    {
        HostWindows& w = hostWindows();
        std::lock_guard g(w.mutex);
        auto it = w.windows.find(hwnd);
        if (it == w.windows.end())
            return -1;
        entry = std::move(it->second);
        w.windows.erase(it);
    }
    entry.second.reset();
    entry.first->close();
    return 0;
}

int plat_wait_window_message(uintptr_t hwnd, PlatMsg* out, int timeout_ms)
{
    if (!out)
        return -1;
    try {
        std::shared_ptr<plat::MessageQueue> q = windowQueue(hwnd);
        if (!q)
            return -1;
        return waitOn(*q, out, timeout_ms);
    } catch (...) {
        return -1;
    }
}

uint32_t plat_register_thread(void)
{
    try {
        if (!t_threadQueue)
            t_threadQueue = std::make_unique<plat::MessageQueue>();
        return t_threadQueue->id();
    } catch (...) {
        return 0;
    }
}

void plat_unregister_thread(void)
{
    t_threadQueue.reset();
}

int plat_wait_thread_message(PlatMsg* out, int timeout_ms)
{
    if (!out || !t_threadQueue)
        return -1;
    try {
        return waitOn(*t_threadQueue, out, timeout_ms);
    } catch (...) {
        return -1;
    }
}

void plat_release_message(PlatMsg* msg)
{
    if (msg && msg->deleter && msg->lParam)
        msg->deleter(reinterpret_cast<void*>(msg->lParam));
    if (msg) {
        msg->deleter = nullptr;
        msg->lParam = 0;
    }
}

int plat_post_message(uintptr_t hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return plat::postMessage(hwnd, message, wParam, lParam) ? 1 : 0;
}

int plat_post_thread_message(uint32_t thread, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return plat::postThreadMessage(thread, message, wParam, lParam) ? 1 : 0;
}

}  // extern "C"

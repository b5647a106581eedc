#pragma once
// A posted window or thread message. A message may carry an owned heap record
// in lParam (a reply, a received block, a text copy); the record belongs to
// whoever takes it with release() or take(). A message that is never taken —
// because the post failed, the window was gone, the queue was destroyed or
// the handler ignored it — frees its record when it is destroyed.

#include <cstdint>
#include <memory>

namespace plat {

using WindowHandle = std::uintptr_t;  // 0: no window
using ThreadId = std::uint32_t;       // 0: no thread
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using PayloadDeleter = void (*)(void*);

constexpr std::uint32_t WM_NULL = 0x0000;
constexpr std::uint32_t WM_QUIT = 0x0012;
constexpr std::uint32_t WM_TIMER = 0x0113;
constexpr std::uint32_t WM_USER = 0x0400;

template <class T>
void deleteObject(void* p)
{
    delete static_cast<T*>(p);
}

template <class T>
void deleteArray(void* p)
{
    delete[] static_cast<T*>(p);
}

class Message {
public:
    Message() = default;
    Message(WindowHandle hwnd, std::uint32_t message, WPARAM wParam, LPARAM lParam,
            PayloadDeleter deleter = nullptr)
        : hwnd(hwnd), message(message), wParam(wParam), lParam(lParam), m_deleter(lParam ? deleter : nullptr)
    {
    }
    Message(Message&& other) noexcept;
    Message& operator=(Message&& other) noexcept;
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;
    ~Message();

    // The caller now owns the record in lParam; the message will not free it.
    LPARAM release()
    {
        m_deleter = nullptr;
        return lParam;
    }

    // Takes the record as the type it was posted with.
    template <class T>
    std::unique_ptr<T> take()
    {
        return std::unique_ptr<T>(reinterpret_cast<T*>(release()));
    }

    bool ownsPayload() const { return m_deleter != nullptr; }
    PayloadDeleter deleter() const { return m_deleter; }

    WindowHandle hwnd = 0;
    std::uint32_t message = WM_NULL;
    WPARAM wParam = 0;
    LPARAM lParam = 0;

private:
    void freePayload();
    PayloadDeleter m_deleter = nullptr;
};

}  // namespace plat

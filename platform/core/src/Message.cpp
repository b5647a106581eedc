/*
 * A message owns the record behind lParam exactly while it holds a deleter, so a move hands the
 * deleter over and leaves the source with nothing to free.
 */
#include "plat/Message.h"

#include <utility>

namespace plat {

Message::Message(Message&& other) noexcept
    : hwnd(other.hwnd), message(other.message), wParam(other.wParam), lParam(other.lParam),
      m_deleter(std::exchange(other.m_deleter, nullptr))
{
}

Message& Message::operator=(Message&& other) noexcept
{
    if (this != &other) {
        freePayload();
        hwnd = other.hwnd;
        message = other.message;
        wParam = other.wParam;
        lParam = other.lParam;
        m_deleter = std::exchange(other.m_deleter, nullptr);
    }
    return *this;
}

Message::~Message()
{
    freePayload();
}

void Message::freePayload()
{
    // Without a deleter lParam is a plain number and is left alone.
    if (m_deleter && lParam)
        m_deleter(reinterpret_cast<void*>(lParam));
    m_deleter = nullptr;
}

}  // namespace plat

#include "plat/LoopDeadline.h"

#include <algorithm>
#include <forward_list>
#include <vector>

namespace plat {
namespace {

// A plain pointer, made with the thread's first due time and deleted with
// its last: nothing for the thread's end to destroy.
thread_local std::vector<const LoopDeadline*>* t_loopDeadlines = nullptr;

}  // namespace

LoopDeadline::LoopDeadline(Clock& clock, std::int64_t deadlineMs, ClockWait::Kind kind, const char* what)
    : m_clock(clock), m_deadline(deadlineMs), m_kind(kind), m_what(what)
{
    if (!t_loopDeadlines)
        t_loopDeadlines = new std::vector<const LoopDeadline*>;
    t_loopDeadlines->push_back(this);
}

LoopDeadline::~LoopDeadline()
{
    if (!t_loopDeadlines)
        return;
    t_loopDeadlines->erase(std::remove(t_loopDeadlines->begin(), t_loopDeadlines->end(), this),
                           t_loopDeadlines->end());
    if (t_loopDeadlines->empty()) {
        delete t_loopDeadlines;
        t_loopDeadlines = nullptr;
    }
}

std::size_t loopDeadlineCount()
{
    return t_loopDeadlines ? t_loopDeadlines->size() : 0;
}

int pollEventLoop(pollfd* fds, unsigned int count, int timeoutMs)
{
    // A poll that only looks (timeout 0: something is ready) is no wait.
    if (timeoutMs == 0 || !t_loopDeadlines)
        return ::poll(fds, count, timeoutMs);
    // One wait for each kind and name of due time: the nearest of those, or
    // none (a thread's loop runs on one clock).
    std::vector<const LoopDeadline*> nearest;
    for (const LoopDeadline* d : *t_loopDeadlines) {
        auto same = std::find_if(nearest.begin(), nearest.end(), [&](const LoopDeadline* n) {
            return n->kind() == d->kind() && n->what() == d->what();
        });
        if (same == nearest.end())
            nearest.push_back(d);
        else if (d->deadline() >= 0 && ((*same)->deadline() < 0 || d->deadline() < (*same)->deadline()))
            *same = d;
    }
    std::forward_list<ClockWait> waits;
    for (const LoopDeadline* n : nearest)
        waits.emplace_front(n->clock(), n->deadline(), n->kind(), fds, count, nullptr, n->what());
    return ::poll(fds, count, timeoutMs);
}

}  // namespace plat

#include "plat/LoopDeadline.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace plat {
namespace {

// A plain pointer, made with the thread's first due time and deleted with
// its last: nothing for the thread's end to destroy.
thread_local std::vector<const LoopDeadline*>* t_loopDeadlines = nullptr;

}  // namespace

LoopDeadline::LoopDeadline(Clock& clock, std::int64_t deadlineMs, ClockWait::Kind kind)
    : m_clock(clock), m_deadline(deadlineMs), m_kind(kind)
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
    // One wait for each kind, on the clock of the first due time of that
    // kind (a thread's loop runs on one clock): the nearest, or none.
    std::optional<ClockWait> waits[2];
    for (const ClockWait::Kind kind : {ClockWait::kTimeOut, ClockWait::kTimer}) {
        const LoopDeadline* nearest = nullptr;
        for (const LoopDeadline* d : *t_loopDeadlines) {
            if (d->kind() != kind)
                continue;
            if (!nearest || (d->deadline() >= 0 && (nearest->deadline() < 0 || d->deadline() < nearest->deadline())))
                nearest = d;
        }
        if (nearest)
            waits[kind].emplace(nearest->clock(), nearest->deadline(), kind, fds, count);
    }
    return ::poll(fds, count, timeoutMs);
}

}  // namespace plat

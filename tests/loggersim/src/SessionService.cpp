/*
 * Reads a written session folder back into memory, and makes a peer fail one request on purpose.
 * LoadSessionFolder takes HEADER and then the data files in name order; SessionCodeTime turns each
 * name into the file's start time, the reverse of SessionTimeCode. InjectSessionFault stands
 * apart: it wraps the standard handler of one request code.
 */
#include "loggersim/SessionService.h"

#include "AsciiLetters.h"

#include "loggersim/DefaultReplies.h"
#include "loggersim/LoggerPeer.h"
#include "loggersim/SessionWriter.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace loggersim {
namespace {

int Base36(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    return 0;
}

Bytes ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// The first eight characters count, so a file name may be passed with its extension; missing or
// unknown ones read as 0. O3FD4530 gives year 24 after 2000, month 3, day 15, 13:45:30 UTC.
std::uint32_t SessionCodeTime(const std::string& code)
{
    int v[8] = {};
    for (std::size_t i = 0; i < 8 && i < code.size(); ++i)
        v[i] = Base36(code[i]);
    std::tm t {};
    t.tm_year = v[0] + 100;
    t.tm_mon = v[1] - 1;
    t.tm_mday = v[2];
    t.tm_hour = v[3];
    t.tm_min = v[4] * 10 + v[5];
    t.tm_sec = v[6] * 10 + v[7];
    return static_cast<std::uint32_t>(timegm(&t));
}

LoggedSession LoadSessionFolder(const std::filesystem::path& folder, std::uint32_t startTime,
                                std::uint32_t stopTime, std::uint16_t flags)
{
    LoggedSession session;
    session.name = SessionTimeCode(startTime);
    session.startTime = startTime;
    session.stopTime = stopTime;
    session.flags = flags;
    session.files.push_back({"HEADER", startTime, ReadAll(folder / "HEADER"), {}});
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == 12 && SameIgnoringAsciiCase(std::string_view(name).substr(8), ".TSD"))
            names.push_back(name);
    }
    // Directory order is unspecified; with letters of one case, byte order of the names is time
    // order, as digits sort before letters.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        session.files.push_back({name, SessionCodeTime(name), ReadAll(folder / name), {}});
    return session;
}

void InjectSessionFault(LoggerPeer& peer, std::uint16_t code, int nth, SessionFault fault)
{
    struct State {
        std::mutex mutex;
        int seen = 0;
        bool hit = false;
        std::uint16_t sequence = 0;
    };
    // Copies of the handler share this one state, so the count goes on whichever copy is called.
    auto state = std::make_shared<State>();
    const ReplyHandler standard = DefaultReplyTable()[code];
    peer.SetHandler(code, [=](const ReceivedRequest& request, ReplyContext& c) -> Reply {
        bool faulted = false;
        {
            const std::lock_guard lock(state->mutex);
            // A timeout also swallows repeats with the same sequence number, while after a dropped
            // request the repeat gets the standard answer.
            if (state->hit && fault == SessionFault::TimeOut && request.sequence == state->sequence)
                return Reply::Silent();
            // Counts from 1 and stops at the hit, so one request is faulted; nth of 0 or less
            // faults none.
            if (!state->hit && ++state->seen == nth) {
                state->hit = true;
                state->sequence = request.sequence;
                faulted = true;
            }
        }
        if (!faulted)
            return standard ? standard(request, c) : Reply::Silent();
        switch (fault) {
        case SessionFault::Drop:
        case SessionFault::TimeOut: return Reply::Silent();
        case SessionFault::Error: return Reply::Error(kErrorNotFound, "Fault");
        case SessionFault::Short: {
            Reply reply = standard ? standard(request, c) : Reply::Empty();
            if (reply.payload.size() > 3)
                reply.payload.resize(3);
            return reply;
        }
        }
        return Reply::Silent();
    });
}

}  // namespace loggersim

#pragma once
// The value stream's challenge-and-answer login as a logger holds it: the
// first request (mode 0) brings the program's tick, answered with result 0
// and a challenge; the second (mode 1) brings the program's answer,
// answered with result 1 and the answer the logger expects. The answer is a
// CRC-32 (polynomial 0x04C11DB7, most significant bit first, no reflection,
// no final inversion) of the challenge's four bytes, most significant
// first, from the start value (tick XOR the build's login constant). The
// peer computes it bit by bit with code of its own.

#include <cstdint>
#include <vector>

namespace loggersim {

// The CRC-32 step over the challenge's four bytes from `start`.
std::uint32_t StreamLoginCrc(std::uint32_t start, std::uint32_t challenge);
// The answer a logger built with this project's login constant expects.
std::uint32_t StreamLoginExpected(std::uint32_t tick, std::uint32_t challenge);

struct StreamLogin {
    // How the second request is answered.
    enum class Verdict {
        Expected,     // result 1 and the expected answer
        OtherValue,   // result 1 and a value other than the expected answer
        OtherResult,  // result 2 and the expected answer
        Error,        // an error reply
        Short,        // the result alone
        Silent,       // no answer
    };
    std::uint32_t challenge = 0x7A41C3E5u;
    Verdict verdict = Verdict::Expected;
    // Every login refused at its first request, with an error reply, as a
    // logger refuses one whose user may not see its values.
    bool refused = false;
    // The tick of every first request and the answer of every second, in order.
    std::vector<std::uint32_t> ticks;
    std::vector<std::uint32_t> answers;
};

}  // namespace loggersim

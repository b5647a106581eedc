/*
 * Feeds a sequence of simulated reads to the boot progress reader and checks the step each one
 * returns. The target keeps its own small model, whether the internal write has begun and how many
 * empty reads there were, to predict when waiting turns into failure. The run stops at the first
 * step that ends the progress.
 */
#include "BootImage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

// Each byte's low two bits say how many of the bytes after it one read
// brought (3: the read failed).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CBootProgress progress;
    bool writing = false;
    int waits = 0;
    std::size_t at = 0;
    while (at < size) {
        const int kind = data[at++] & 3;
        BootProgressStep step;
        if (kind == 3) {
            step = progress.ReadFailed();
            Check(step.end == BootProgressEnd::kFailed);
        } else {
            // Clipped to what is left, so a kind of 2 before the last byte becomes a one-byte
            // read.
            const std::size_t count = std::min<std::size_t>(kind, size - at);
            const std::span<const std::uint8_t> received(data + at, count);
            at += count;
            step = progress.Take(received);
            if (count == 0) {
                ++waits;
                // At once before the internal write; the sixth after it.
                const bool ends = !writing || waits > 5;
                Check((step.end == BootProgressEnd::kFailed) == ends);
                Check(ends || step.line == "- Waiting...");
            } else if (count == 2 && received[0] == 0x10 && received[1] == '4') {
                // This pair restarts the wait count: five empty reads are then tolerated, and
                // other bytes in between do not reset it.
                writing = true;
                waits = 0;
            }
            if (count == 2 && received[0] == 0x10 && received[1] == 'p')
                Check(step.end == BootProgressEnd::kSucceeded);
            if (count == 1)
                Check(step.end == BootProgressEnd::kGoOn);
        }
        Check(!step.line.empty());
        if (step.end != BootProgressEnd::kGoOn)
            break;
    }
    return 0;
}

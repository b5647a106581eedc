#include "FactoryReplies.h"
#include "FrequencyTest.h"
#include "MiniCalItems.h"
#include "ScaledDecimal.h"
#include "TraceLine.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Copied, so that a read past the payload is a read past the buffer.
    const std::vector<std::uint8_t> payload(data, data + size);

    // A trace message as the frequency test reads it.
    const std::string line = ReadTraceLine(payload);
    for (int channel = 0; channel < kFrequencyChannels; ++channel) {
        const auto frequency = ReadChannelFrequency(line, channel);
        if (frequency.has_value() != line.starts_with("f1:") || (frequency && !std::isfinite(*frequency)))
            std::abort();
        if (frequency) {
            const double error = FrequencyErrorPercent(*frequency, *frequency / 2);
            if (!std::isfinite(error) || error < -100.0 || error > 100.0)
                std::abort();
        }
    }

    // A state reply.
    const auto low = ReadLithiumLow(payload);
    if (low.has_value() != (size >= 120))
        std::abort();

    // An item reply of the small logger.
    if (const auto item = ReadFactoryItemReply(payload)) {
        if (item->value.size() != size - 2 || (item->value.data() != payload.data() + 2))
            std::abort();
        const auto reference = ReadMiniReference(item->value);
        if (reference && (*reference < 0.0 || *reference > 6.5535))
            std::abort();
        const auto values = ReadMiniReferenceCal(item->value);
        if (values.has_value() != (item->value.size() >= kMiniReferenceCalLength))
            std::abort();
    }

    // The payload as a decimal of the logger's, scaled as the reference:
    // refused or within 16 bits.
    const std::string_view text(reinterpret_cast<const char*>(payload.data()), payload.size());
    if (const auto value = ParseFiniteDecimal(text)) {
        if (!std::isfinite(*value) || (MiniReferenceValue(*value) && (*value < 0.0 || *value >= 6.5536)))
            std::abort();
    }
    return 0;
}

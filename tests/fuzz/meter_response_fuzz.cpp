#include "MeterResponse.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte chooses the ERR bit; the rest, copied so that a read
    // past it is a read past the buffer, is the response.
    if (size == 0)
        return 0;
    const int status = (data[0] & 1) ? kMeterStatusErr : 0;
    const std::vector<char> response(data + 1, data + size);
    const double reading = ParseMeterReading(std::string_view(response.data(), response.size()), status);
    if (!std::isfinite(reading) || std::fabs(reading) > std::numeric_limits<float>::max())
        std::abort();
    if (!MeterResponseUsable(response.size(), status) && reading != 0)
        std::abort();
    return 0;
}

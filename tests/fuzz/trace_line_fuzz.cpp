#include "TraceLine.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Copied, so that a read past the payload is a read past the buffer.
    const std::vector<std::uint8_t> payload(data, data + size);
    const std::string line = ReadTraceLine(payload);
    if (line.size() > kTraceLineMax || line.size() > size || line.find('\0') != std::string::npos)
        std::abort();
    const std::string value = BracketValue(line);
    if (!value.empty()) {
        const std::size_t at = line.find('[');
        if (line.compare(at + 1, value.size(), value) != 0 || value.find(']') != std::string::npos)
            std::abort();
    }
    return 0;
}

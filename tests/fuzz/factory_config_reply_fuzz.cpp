#include "FactoryConfig.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first byte picks the item sent, the second whether the reply is an
    // error; the rest is the payload, copied so that a read past its end is
    // a read past the buffer.
    const auto items = FactoryConfigItems();
    const int sent = items[data[0] % items.size()];
    const bool isError = (data[1] & 1) != 0;
    const std::vector<std::uint8_t> payload(data + 2, data + size);
    const FactoryConfigReply reply = ReadFactoryConfigReply(sent, isError, payload);
    const bool known = reply.next == kFactoryConfigDone ||
                       std::find(items.begin(), items.end(), reply.next) != items.end();
    if (!known || (isError && reply.next != sent))
        std::abort();
    return 0;
}

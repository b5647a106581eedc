// Input: a block size byte (1 to 256 bytes a block), then the text.

#include "PlotDataFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Checks what would go to the display library as it comes.
class RecordingSink final : public PlotTextSink {
public:
    void OnChannels(const std::vector<PlotChannel>& channels) override
    {
        if (m_ChannelCalls++ != 0 || channels.size() > PlotTextParser::kMaxChannels)
            std::abort();
        for (const PlotChannel& c : channels)
            if (c.name.size() > PlotTextParser::kMaxFieldLength || c.units.size() > PlotTextParser::kMaxFieldLength)
                std::abort();
        m_Channels = channels.size();
    }
    void OnRow(double time, const std::vector<double>& values) override
    {
        if (m_ChannelCalls != 1 || values.size() != m_Channels || std::isnan(time))
            std::abort();
    }

private:
    int m_ChannelCalls = 0;
    std::size_t m_Channels = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t block = static_cast<std::size_t>(data[0]) + 1;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    RecordingSink sink;
    PlotTextParser parser(sink);
    for (std::size_t at = 0; at < text.size(); at += block)
        parser.Feed(text.substr(at, block));
    return 0;
}

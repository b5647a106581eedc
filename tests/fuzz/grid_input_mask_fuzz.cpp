// Any bytes as a mask and a text: the positions and template strings run
// alike, the masked text never outgrows the mask, every character stands
// where the mask allows it.

#include "TableInputMask.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t split = std::min<std::size_t>(data[0], size - 1);
    const QString mask = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(split));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1 + split),
                                           static_cast<qsizetype>(size - 1 - split));
    const TableInputMask parsed = TableInputMask::Parse(mask);
    if (parsed.positions.size() != parsed.templ.size() || parsed.positions.size() > mask.size())
        std::abort();
    const QString result = parsed.Apply(text);
    if (result.size() > parsed.positions.size())
        std::abort();
    for (qsizetype i = 0; i < result.size(); ++i) {
        if (parsed.IsLiteralAt(static_cast<int>(i))) {
            if (result.at(i) != parsed.templ.at(i))
                std::abort();
        } else if (!TableInputMask::Fits(result.at(i), parsed.positions.at(i))) {
            std::abort();
        }
    }
    return 0;
}

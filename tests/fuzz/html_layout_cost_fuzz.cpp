#include "HtmlLayoutCost.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Check(double (*measure)(std::string_view, double), std::string_view page)
{
    const double whole = measure(page, HUGE_VAL);
    if (!std::isfinite(whole) || whole < kLayoutCostPerByte * static_cast<double>(page.size()))
        std::abort();
    // Stopped at a limit, the answer is past it exactly when the whole cost is.
    for (const double limit : {0.0, whole / 2, whole, kHtmlLayoutCostLimit}) {
        const double stopped = measure(page, limit);
        if ((stopped > limit) != (whole > limit) || stopped > whole)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    Check(&MeasureHtmlLayoutCost, page);
    Check(&MeasurePlainTextLayoutCost, page);
    return 0;
}

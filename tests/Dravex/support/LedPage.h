#pragma once
// A page file of nothing but LEDs, trailer and all: as many controls as a
// test of the page's bound needs (kMaxPageControls, or one more), at the
// least cost a control has.

#include "PageFile.h"

#include <cstddef>
#include <string>
#include <vector>

namespace pagetests {

inline std::string LedPageFile(std::size_t controls)
{
    PageControl led;
    led.type = 2;
    led.width = led.height = 30;
    std::string text = WritePageText(std::vector<PageControl>(controls, led), PageSetup{});
    AppendChecksum(text);
    return text;
}

}  // namespace pagetests

#include "XmlParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> walk(CXmlParser& x)
{
    std::vector<std::string> out;
    x.ResetPosition();
    if (!x.FindElement())
        return out;
    for (;;) {
        out.push_back(x.GetTagName() + "=" + x.GetData());
        x.IntoElement();
        if (x.FindElement()) {
            out.emplace_back("{");
            continue;
        }
        x.OutOfElement();
        while (!x.FindElement()) {
            if (!x.OutOfElement())
                return out;
            out.emplace_back("}");
        }
    }
}

}  // namespace

// The first bytes steer moves and additions; the rest is the document.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kSteps = 8;
    const std::size_t steer = size < kSteps ? size : kSteps;
    const std::string text(reinterpret_cast<const char*>(data) + steer, size - steer);

    CXmlParser x(text);
    if (x.IsWellFormed() != x.GetError().empty())
        std::abort();
    const std::vector<std::string> before = walk(x);

    // The top element is found by its own name (which a caller can pass
    // only without zero bytes).
    x.ResetPosition();
    if (x.FindElement()) {
        const std::string top = x.GetTagName();
        x.ResetPosition();
        if (top.find('\0') == std::string::npos && !x.FindElement(top.c_str()))
            std::abort();
    }

    static const char* const kNames[] = {"a", "n", "Control"};
    static const char* const kData[] = {nullptr, "v", "<&>"};
    x.ResetPosition();
    int added = 0;
    for (std::size_t i = 0; i < steer; ++i) {
        const std::uint8_t s = data[i];
        switch (s & 3) {
        case 0: x.FindElement(); break;
        case 1: x.FindChildElement(); break;
        case 2: x.IntoElement(); break;
        case 3: x.OutOfElement(); break;
        }
        if (s & 4)
            added += x.AddElement(kNames[(s >> 3) % 3], kData[(s >> 5) % 3], (s & 0x80) != 0, (s & 0x40) != 0);
    }
    if (added == 0 && walk(x) != before)
        std::abort();
    if (added > 0) {
        CXmlParser fresh(x.GetDocument());
        if (!fresh.IsWellFormed() || walk(fresh) != walk(x))
            std::abort();
    }
    return 0;
}

#include "HtmlLists.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    const std::string cut = CutLongHtmlLists(page);
    // Pieces are lists of a piece at most: cut again, they stay as they are.
    if (CutLongHtmlLists(cut) != cut)
        std::abort();
    // Lists are cut and numbered, nothing taken out; a page without a list
    // tag stays as it is.
    const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    const auto hasList = [&](std::string_view tag) {
        return std::search(page.begin(), page.end(), tag.begin(), tag.end(),
                           [&](char a, char b) { return lower(a) == b; }) != page.end();
    };
    if (cut.size() < page.size() || (!hasList("<ul") && !hasList("<ol") && cut != page))
        std::abort();
    return 0;
}

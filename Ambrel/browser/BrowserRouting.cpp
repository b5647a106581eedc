#include "BrowserRouting.h"

#include <algorithm>
#include <cctype>

namespace {

std::string BrowserUpper(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

bool BrowserEqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && BrowserUpper(a) == BrowserUpper(b);
}

}  // namespace

std::string_view FilePartOf(std::string_view path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

BrowserDecision DecideNavigation(std::string_view url)
{
    BrowserDecision decision;
    if (BrowserEqualsNoCase(FilePartOf(url), "custom-pages.htm")) {
        const std::size_t at = BrowserUpper(url).find("CUSTOM-PAGES.HTM");
        decision.kind = BrowserDecision::Kind::CustomIndex;
        decision.target = std::string(url.substr(0, at)) + "custom-pages2.htm";
        return decision;
    }
    std::string_view trimmed = url;
    while (!trimmed.empty() && (trimmed.back() == '/' || trimmed.back() == '\\'))
        trimmed.remove_suffix(1);
    std::string upper = BrowserUpper(trimmed);
    std::replace(upper.begin(), upper.end(), '\\', '/');
    if (upper.size() >= 4 && upper.compare(upper.size() - 4, 4, ".XML") == 0 &&
        upper.find("/CUSTOM/", 1) != std::string::npos) {
        decision.kind = BrowserDecision::Kind::CustomPage;
        decision.target = std::string(trimmed);
    }
    return decision;
}

std::string ShownAddress(std::string_view url)
{
    constexpr std::string_view kSecond = "custom-pages2.htm";
    if (url.size() < kSecond.size() || !BrowserEqualsNoCase(url.substr(url.size() - kSecond.size()), kSecond))
        return std::string(url);
    const std::size_t at = BrowserUpper(url).find("CUSTOM-PAGES2.HTM");
    return std::string(url.substr(0, at)) + "custom-pages.htm";
}

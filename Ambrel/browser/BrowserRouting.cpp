#include "BrowserRouting.h"

#include "AsciiCase.h"
#include "CustomPageAddress.h"

std::string_view FilePartOf(std::string_view path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

BrowserDecision DecideNavigation(std::string_view url)
{
    BrowserDecision decision;
    if (EqualsAsciiNoCase(FilePartOf(url), "custom-pages.htm")) {
        const std::size_t at = AsciiUpperCopy(url).find("CUSTOM-PAGES.HTM");
        decision.kind = BrowserDecision::Kind::CustomIndex;
        decision.target = std::string(url.substr(0, at)) + "custom-pages2.htm";
        return decision;
    }
    // The main frame's rule: what it would fetch as a custom page (or
    // refuse, saying why) is handed to it, never loaded here.
    if (ReadCustomPageAddress(url).isCustomPage) {
        std::string_view trimmed = url;
        while (!trimmed.empty() && (trimmed.back() == '/' || trimmed.back() == '\\'))
            trimmed.remove_suffix(1);
        decision.kind = BrowserDecision::Kind::CustomPage;
        decision.target = std::string(trimmed);
    }
    return decision;
}

std::string ShownAddress(std::string_view url)
{
    constexpr std::string_view kSecond = "custom-pages2.htm";
    if (url.size() < kSecond.size() || !EqualsAsciiNoCase(url.substr(url.size() - kSecond.size()), kSecond))
        return std::string(url);
    const std::size_t at = AsciiUpperCopy(url).find("CUSTOM-PAGES2.HTM");
    return std::string(url.substr(0, at)) + "custom-pages.htm";
}

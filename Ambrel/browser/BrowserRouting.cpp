#include "BrowserRouting.h"

#include "AddressLogin.h"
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
    // Nothing of an address whose login reads no one way is loaded or kept.
    if (ReadAddressLogin(url).kind == AddressLogin::Kind::Refused) {
        decision.kind = BrowserDecision::Kind::Refused;
        decision.target = std::string(url);
        return decision;
    }
    if (const std::string_view name = FilePartOf(url); EqualsAsciiNoCase(name, "custom-pages.htm")) {
        decision.kind = BrowserDecision::Kind::CustomIndex;
        decision.target = std::string(url.substr(0, url.size() - name.size())) + "custom-pages2.htm";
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
    const std::string_view name = FilePartOf(url);
    if (!EqualsAsciiNoCase(name, "custom-pages2.htm"))
        return std::string(url);
    return std::string(url.substr(0, url.size() - name.size())) + "custom-pages.htm";
}

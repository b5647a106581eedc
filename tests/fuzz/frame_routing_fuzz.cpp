#include "AddressLogin.h"
#include "BrowserRouting.h"
#include "FrameRouting.h"

#include "AsciiCase.h"
#include "Cp1252.h"
#include "LoggerAddress.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view url(reinterpret_cast<const char*>(data), size);
    const PageRoute route = RouteAddress(url);
    if (!route.isPage && (!route.host.empty() || !route.serverPath.empty()))
        std::abort();
    if (route.webPort < 0 || route.webPort > 65535)
        std::abort();
    if (route.host.find_first_of("/:") != std::string::npos)
        std::abort();
    for (char c : route.host)
        if (std::islower(static_cast<unsigned char>(c)))
            std::abort();
    if (!route.isPage && !route.refusal.empty())
        std::abort();
    if (!route.serverPath.empty()) {
        // The address's own end, '\\' read as '/'.
        std::string tail(url.substr(url.size() - std::min(url.size(), route.serverPath.size())));
        std::replace(tail.begin(), tail.end(), '\\', '/');
        if (route.host.empty() || tail != route.serverPath)
            std::abort();
        std::string head = route.serverPath.substr(0, 8);
        for (char& c : head)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (head != "/custom/")
            std::abort();
    }
    // A page file of this computer: an absolute path to an ".xml" file.
    const std::string file = PageFilePath(url);
    if (!file.empty() && (file.front() != '/' || !EndsWithNoCase(file, ".xml") ||
                          file.find('\0') != std::string::npos || file.size() > url.size()))
        std::abort();
    std::string name;
    std::string extension;
    SplitServerPath(route.serverPath, name, extension);
    if (!extension.empty() && extension.front() != '.')
        std::abort();
    if (route.isPage && !route.host.empty())
        (void)PageAddress(route.host, route.webPort, name, extension);

    // The page's name as its characters, and the request that asks the
    // logger for it: ASCII, every other byte escaped, refused for a
    // character the logger cannot keep.
    const std::string characters = DecodeAddressPath(route.serverPath);
    if (!IsUtf8(characters))
        std::abort();
    // Unless an escape names a control or a separator (which the frame
    // refuses), decoding adds neither: the name stays in its folder, whole.
    if (!EscapedControlOrSeparator(route.serverPath)) {
        const auto count = [](std::string_view text, std::string_view of) {
            std::size_t n = 0;
            for (const char c : text)
                n += of.find(c) != std::string_view::npos;
            return n;
        };
        const std::string_view controls("\0\x01\x02\x03\x04\x05\x06\x07\x08\t\n\x0B\x0C\r\x0E\x0F\x10\x11\x12"
                                        "\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F\x7F/\\",
                                        35);
        if (count(characters, controls) != count(route.serverPath, controls))
            std::abort();
    }
    char32_t refused = 0;
    if (const std::optional<std::string> request = LoggerRequestPath(characters, &refused)) {
        for (const char c : *request)
            if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F || c == '?' || c == '#')
                std::abort();
        if (refused != 0)
            std::abort();
    } else if (refused == 0 || Cp1252Byte(refused)) {
        std::abort();
    }
    // The address a page that came is shown under names that page again.
    if (route.isPage && !route.host.empty() && !EscapedControlOrSeparator(route.serverPath)) {
        std::string shownName;
        std::string shownExtension;
        SplitServerPath(characters, shownName, shownExtension);
        if (EndsWithNoCase(shownName + shownExtension, ".xml")) {
            const PageRoute again = RouteAddress(PageAddress(route.host, route.webPort, shownName, shownExtension));
            std::string againName;
            std::string againExtension;
            SplitServerPath(DecodeAddressPath(again.serverPath), againName, againExtension);
            if (!again.isPage || againName != shownName || againExtension != shownExtension)
                std::abort();
        }
    }

    // A name and password, one reading: a login is what the address holds
    // from its authority's start to the '@' that ends it, and the address
    // kept is the address less it and that '@' ("http://" before one written
    // without a scheme), which reads as itself again; one refused is kept
    // nowhere, no page and told without any login. A page's login is the
    // address's, and its refusal never tells it.
    const AddressLogin read = ReadAddressLogin(url);
    const std::string kept = AddressWithoutLogin(url);
    const std::string login = AddressLoginOf(url);
    switch (read.kind) {
    case AddressLogin::Kind::None:
        if (kept != url || !login.empty() || !read.why.empty())
            std::abort();
        break;
    case AddressLogin::Kind::Refused:
        if (!kept.empty() || !login.empty() || read.why.empty() || route.isPage)
            std::abort();
        break;
    case AddressLogin::Kind::Login: {
        if (login.empty() || !read.why.empty() || ReadAddressLogin(kept).kind != AddressLogin::Kind::None)
            std::abort();
        const std::string ended = login + "@";
        std::size_t hostStart = 7;
        if (url.starts_with(ended)) {
            if (kept != "http://" + std::string(url.substr(ended.size())))
                std::abort();
        } else {
            hostStart = url.find(':') + 3;
            if (hostStart > url.size() || url.substr(hostStart, ended.size()) != ended ||
                kept != std::string(url.substr(0, hostStart)) + std::string(url.substr(hostStart + ended.size())))
                std::abort();
        }
        // The host that follows holds no '@'.
        if (kept.substr(hostStart, kept.find_first_of("/\\?#", hostStart) - hostStart).find('@') != std::string::npos)
            std::abort();
        break;
    }
    }
    if (route.isPage && route.login != login)
        std::abort();
    if (!login.empty() && RouteAddress(kept).refusal != route.refusal)
        std::abort();

    // The browser view's decision: a page handed over is the address less
    // its trailing separators; the custom-pages index keeps its folder.
    const BrowserDecision decision = DecideNavigation(url);
    // One rule: the view hands over what the frame takes for a logger's page.
    if (decision.kind != BrowserDecision::Kind::CustomIndex && decision.kind != BrowserDecision::Kind::Refused &&
        (decision.kind == BrowserDecision::Kind::CustomPage) != route.isPage)
        std::abort();
    // An address whose login reads no one way is handed over whole, to be told.
    if ((decision.kind == BrowserDecision::Kind::Refused) != (read.kind == AddressLogin::Kind::Refused) ||
        (decision.kind == BrowserDecision::Kind::Refused && decision.target != url))
        std::abort();
    switch (decision.kind) {
    case BrowserDecision::Kind::Load:
        if (!decision.target.empty())
            std::abort();
        break;
    case BrowserDecision::Kind::CustomPage:
        if (decision.target.empty() || url.substr(0, decision.target.size()) != decision.target ||
            url.substr(decision.target.size()).find_first_not_of("/\\") != std::string_view::npos)
            std::abort();
        break;
    case BrowserDecision::Kind::Refused: break;
    case BrowserDecision::Kind::CustomIndex:
        if (!EndsWithNoCase(decision.target, "custom-pages2.htm") || decision.target.size() > url.size() + 1 ||
            url.substr(0, decision.target.size() - 17) != std::string_view(decision.target).substr(0, decision.target.size() - 17))
            std::abort();
        break;
    }
    // The second custom-pages page shows as the first in its folder; any
    // other address as it is.
    const std::string shown = ShownAddress(url);
    if (EqualsAsciiNoCase(FilePartOf(url), "custom-pages2.htm")
            ? !EqualsAsciiNoCase(FilePartOf(shown), "custom-pages.htm") || shown.size() + 1 != url.size() ||
                  url.substr(0, url.size() - 17) != std::string_view(shown).substr(0, shown.size() - 16)
            : shown != url)
        std::abort();
    return 0;
}

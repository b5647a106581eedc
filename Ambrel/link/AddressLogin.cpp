#include "AddressLogin.h"

#include "AsciiCase.h"

#include <algorithm>

namespace {

// Schemes whose addresses hold an '@' of their own, and those that never
// name a web server's host: such an address is no name and password.
constexpr std::string_view kSchemesWithAt[] = {"mailto", "news", "nntp", "sip", "sips", "tel", "xmpp", "im",
                                               "pres", "data", "file", "about", "javascript", "qrc"};

bool IsBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F;
}

// A host and port as a web address writes them: a name (or an IPv4
// address) or a bracketed IPv6 address, then ":" and digits, or nothing.
bool IsHostAndPort(std::string_view text)
{
    std::string_view port;
    if (text.starts_with('[')) {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos || close == 1)
            return false;
        const std::string_view after = text.substr(close + 1);
        if (!after.empty() && !after.starts_with(':'))
            return false;
        port = after.empty() ? after : after.substr(1);
        if (!after.empty() && port.empty())
            return false;
    } else {
        const std::size_t colon = text.find(':');
        const std::string_view host = text.substr(0, colon);
        if (host.empty() || std::any_of(host.begin(), host.end(), [](char c) {
                return IsBlankOrControl(c) || c == '@' || c == '[' || c == ']';
            }))
            return false;
        if (colon != std::string_view::npos) {
            port = text.substr(colon + 1);
            if (port.empty())
                return false;
        }
    }
    return std::all_of(port.begin(), port.end(), [](char c) { return IsAsciiDigit(c); });
}

bool IsPathSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Where a web address's host starts: after "scheme://" ('\' read as '/',
// as browsers read it); npos where the address names no scheme so.
std::size_t AuthorityStart(std::string_view address)
{
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0 || !IsAsciiLetter(address.front()) ||
        colon + 2 >= address.size() || !IsPathSeparator(address[colon + 1]) || !IsPathSeparator(address[colon + 2]))
        return std::string_view::npos;
    const std::string_view scheme = address.substr(0, colon);
    const bool named = std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return IsAsciiLetterOrDigit(c) || c == '+' || c == '-' || c == '.';
    });
    return named ? colon + 3 : std::string_view::npos;
}

// The end of the name and password that start a web address's authority
// (the '@' after them); npos where it names none (nothing before an '@'
// is none).
std::size_t LoginEnd(std::string_view address, std::size_t start)
{
    const std::size_t authorityEnd = address.find_first_of("/\\?#", start);
    const std::string_view authority =
        address.substr(start, authorityEnd == std::string_view::npos ? std::string_view::npos : authorityEnd - start);
    const std::size_t at = authority.rfind('@');
    return at == std::string_view::npos || at == 0 ? std::string_view::npos : start + at;
}

// Whether the address is a name and password, a host and perhaps a port
// and a path, written without a scheme.
bool IsLoginWithoutScheme(std::string_view address)
{
    if (AuthorityStart(address) != std::string_view::npos)
        return false;
    const std::size_t at = LoginEnd(address, 0);
    if (at == std::string_view::npos || at == 0)
        return false;
    const std::string_view login = address.substr(0, at);
    const std::string_view name = login.substr(0, login.find(':'));
    if (name.empty() || std::any_of(login.begin(), login.end(), IsBlankOrControl))
        return false;
    for (const std::string_view scheme : kSchemesWithAt)
        if (EqualsAsciiNoCase(name, scheme))
            return false;
    const std::string_view rest = address.substr(at + 1);
    return IsHostAndPort(rest.substr(0, rest.find_first_of("/\\?#")));
}

}  // namespace

std::string WebAddressOf(std::string_view address)
{
    return IsLoginWithoutScheme(address) ? "http://" + std::string(address) : std::string(address);
}

std::string AddressWithoutLogin(std::string_view address)
{
    std::string web = WebAddressOf(address);
    const std::size_t start = AuthorityStart(web);
    if (start == std::string::npos)
        return std::string(address);
    if (const std::size_t at = LoginEnd(web, start); at != std::string::npos)
        web.erase(start, at + 1 - start);
    return web;
}

std::string AddressLoginOf(std::string_view address)
{
    const std::string web = WebAddressOf(address);
    const std::size_t start = AuthorityStart(web);
    if (start == std::string::npos)
        return {};
    const std::size_t at = LoginEnd(web, start);
    return at == std::string::npos ? std::string() : web.substr(start, at - start);
}

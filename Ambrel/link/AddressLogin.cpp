#include "AddressLogin.h"

#include "AsciiCase.h"
#include "HexDigit.h"

#include <algorithm>

namespace {

// Schemes whose addresses hold an '@' of their own: "mailto:op@plant" is
// no name and password.
constexpr std::string_view kSchemesWithAt[] = {"mailto", "news", "nntp", "sip", "sips", "tel", "xmpp", "im", "pres"};
// Schemes a URL reader reads "scheme:text@host/" by, where curl reads a
// name and password: such an address reads two ways.
constexpr std::string_view kSchemesReadOtherwise[] = {"data", "file", "about", "javascript", "qrc",
                                                      "http", "https", "ftp",   "ws",         "wss"};

constexpr std::string_view kAuthorityEnds = "/\\?#";

bool IsBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F;
}

bool IsAllDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return IsAsciiDigit(c); });
}

bool IsOneOf(std::string_view name, const auto& schemes)
{
    return std::any_of(std::begin(schemes), std::end(schemes),
                       [name](std::string_view scheme) { return EqualsAsciiNoCase(name, scheme); });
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
        if (after.empty())
            return true;
        if (!after.starts_with(':'))
            return false;
        port = after.substr(1);
    } else {
        const std::size_t colon = text.find(':');
        const std::string_view host = text.substr(0, colon);
        if (host.empty() || std::any_of(host.begin(), host.end(), [](char c) {
                return IsBlankOrControl(c) || c == '@' || c == '[' || c == ']';
            }))
            return false;
        if (colon == std::string_view::npos)
            return true;
        port = text.substr(colon + 1);
    }
    return IsAllDigits(port);
}

bool IsPathSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Where a web address's authority starts: after "scheme://" ('\' read as
// '/', as browsers read it); npos where the address names no scheme so.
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

// A URL reader (Qt's, curl's) reads no '\' as '/': the authority it reads
// runs on past one, and an '@' there ends a login this reader never took.
bool BackslashHidesLogin(std::string_view address)
{
    const std::size_t start = AuthorityStart(address);
    if (start == std::string_view::npos || address.substr(start - 3, 3) != "://")
        return false;
    const std::string_view authority = address.substr(start, address.find_first_of("/?#", start) - start);
    const std::size_t backslash = authority.find('\\');
    return backslash != std::string_view::npos && authority.find('@', backslash) != std::string_view::npos;
}

AddressLogin Refused(std::string why)
{
    AddressLogin read;
    read.kind = AddressLogin::Kind::Refused;
    read.why = std::move(why);
    return read;
}

// The reading without the check of what a URL reader reads past a '\\'.
AddressLogin ReadLoginOnce(std::string_view text)
{
    AddressLogin read;
    read.address = std::string(text);
    const std::size_t schemeEnd = AuthorityStart(text);
    const bool schemeless = schemeEnd == std::string_view::npos;
    const std::size_t start = schemeless ? 0 : schemeEnd;
    const std::size_t authorityEnd = std::min(text.find_first_of(kAuthorityEnds, start), text.size());
    const std::string_view authority = text.substr(start, authorityEnd - start);

    const std::size_t at = authority.rfind('@');
    std::size_t loginEnd = start + at;
    std::size_t hostEnd = authorityEnd;
    if (at == std::string_view::npos) {
        // An '@' further on is the path's, unless the authority is no host
        // and port ("plant:Pa" of "plant:Pa#s3cretPW@host/"): a password
        // holding one of the characters that end an authority.
        const std::size_t next = text.find('@', authorityEnd);
        const std::size_t colon = authority.find(':');
        if (next == std::string_view::npos || colon == std::string_view::npos || colon + 1 == authority.size())
            return read;
        const bool port = IsAllDigits(authority.substr(colon + 1));
        if (port && (authorityEnd == text.size() || IsPathSeparator(text[authorityEnd])))
            return read;
        hostEnd = std::min(text.find_first_of(kAuthorityEnds, next), text.size());
        loginEnd = text.rfind('@', hostEnd - 1);
        if (port) {
            // A host and port, then a fragment or query holding an '@' that
            // could end a password as well.
            if (!IsHostAndPort(text.substr(loginEnd + 1, hostEnd - loginEnd - 1)))
                return read;
            return Refused(std::string("it reads both as a host and port followed by a ") +
                           (text[authorityEnd] == '#' ? "fragment" : "query") +
                           ", and as a user name and password; write a password's '#' as %23 and '?' as %3F.");
        }
    }
    const std::string_view login = text.substr(start, loginEnd - start);
    const std::string_view host = text.substr(loginEnd + 1, hostEnd - loginEnd - 1);
    const LoginParts parts = SplitLogin(login);
    if (schemeless && parts.hasPassword) {
        if (IsOneOf(parts.name, kSchemesWithAt))
            return read;
        if (IsOneOf(parts.name, kSchemesReadOtherwise))
            return Refused("it reads both as a \"" + std::string(parts.name) +
                           ":\" address and as a user name and password; write http:// before it for the latter.");
    }
    if (login.empty())
        return Refused("nothing comes before the '@' ahead of its host.");
    if (parts.name.empty())
        return Refused("it gives a password without a user name before it.");
    if (std::any_of(login.begin(), login.end(), IsBlankOrControl))
        return Refused("a user name or password in an address cannot hold a blank or a control character (write a "
                       "blank as %20).");
    if (host.ends_with(':'))
        return Refused("no port follows the ':' after its host.");
    if (!IsHostAndPort(host))
        return Refused("what follows the '@' after its user name is no host (and port).");
    // What follows the login must read one way too, or the address kept
    // would be refused where it came back.
    std::string kept =
        (schemeless ? "http://" : std::string(text.substr(0, start))) + std::string(text.substr(loginEnd + 1));
    if (AddressLogin rest = ReadAddressLogin(kept); rest.kind == AddressLogin::Kind::Refused)
        return rest;
    read.kind = AddressLogin::Kind::Login;
    read.login = std::string(login);
    read.address = std::move(kept);
    return read;
}

}  // namespace

AddressLogin ReadAddressLogin(std::string_view text)
{
    // Cut to fit, it would ask for another page, or take a login elsewhere.
    if (text.size() > kMaxAddressBytes)
        return Refused("it is " + std::to_string(text.size()) + " bytes long, longer than the " +
                       std::to_string(kMaxAddressBytes) + " bytes an address may be.");
    AddressLogin read = ReadLoginOnce(text);
    if (read.kind == AddressLogin::Kind::None && BackslashHidesLogin(text))
        return Refused("it reads both as a host followed by a path with a '\\' and as a user name and password; "
                       "write the path's '\\' as '/'.");
    return read;
}

std::string AddressWithoutLogin(std::string_view address)
{
    return ReadAddressLogin(address).address;
}

std::string AddressLoginOf(std::string_view address)
{
    return ReadAddressLogin(address).login;
}

LoginParts SplitLogin(std::string_view login)
{
    const std::size_t colon = login.find(':');
    if (colon == std::string_view::npos)
        return {login, {}, false};
    return {login.substr(0, colon), login.substr(colon + 1), true};
}

std::string DecodeLoginPart(std::string_view part)
{
    std::string plain;
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (part[i] == '%' && i + 2 < part.size() && HexDigitValue(part[i + 1]) >= 0 && HexDigitValue(part[i + 2]) >= 0) {
            plain += static_cast<char>(HexDigitValue(part[i + 1]) * 16 + HexDigitValue(part[i + 2]));
            i += 2;
        } else {
            plain += part[i];
        }
    }
    return plain;
}

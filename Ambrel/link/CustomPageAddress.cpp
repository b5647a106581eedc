#include "CustomPageAddress.h"

#include "AddressLogin.h"

#include "AsciiCase.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool IsSchemeName(std::string_view name)
{
    if (name.empty() || !IsAsciiLetter(name.front()))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return IsAsciiLetterOrDigit(c) || c == '+' || c == '-' || c == '.';
    });
}

// A folder of the path that stands for this one or the one above, written
// plainly or escaped ("%2E%2e").
bool IsDotSegment(std::string_view segment)
{
    std::string plain;
    for (std::size_t i = 0; i < segment.size(); ++i) {
        if (segment[i] == '%' && i + 2 < segment.size() && segment[i + 1] == '2' &&
            (segment[i + 2] == 'E' || segment[i + 2] == 'e')) {
            plain += '.';
            i += 2;
        } else {
            plain += segment[i];
        }
    }
    return plain == "." || plain == "..";
}

}  // namespace

CustomPageAddress ReadCustomPageAddress(std::string_view written)
{
    CustomPageAddress page;
    // A name and password are no part of the host: the address is read
    // without them (AddressLogin.h); one that reads as no login is no page.
    const AddressLogin read = ReadAddressLogin(written);
    if (read.kind == AddressLogin::Kind::Refused)
        return page;
    const std::string_view url = read.address;
    // A scheme is the name before a ':' that starts no port.
    std::string_view scheme;
    std::string_view rest = url;
    const std::size_t colon = url.find(':');
    if (colon != std::string_view::npos && IsSchemeName(url.substr(0, colon)) &&
        !(colon + 1 < url.size() && IsAsciiDigit(url[colon + 1]))) {
        scheme = url.substr(0, colon);
        rest = url.substr(colon + 1);
        // Without "//" it names no host: no logger's page.
        if (rest.size() < 2 || !IsSeparator(rest[0]) || !IsSeparator(rest[1]))
            return page;
        rest.remove_prefix(2);
    }
    const std::size_t hostEnd = rest.find_first_of("/\\:");
    // No host holds an '@': what does is a name and password written in
    // no way this rule reads.
    if (hostEnd == 0 || hostEnd == std::string_view::npos || rest.substr(0, hostEnd).find('@') != std::string_view::npos)
        return page;
    std::string_view portText;
    std::size_t pathStart = hostEnd;
    if (rest[hostEnd] == ':') {
        pathStart = rest.find_first_of("/\\", hostEnd + 1);
        if (pathStart == std::string_view::npos)
            return page;
        portText = rest.substr(hostEnd + 1, pathStart - hostEnd - 1);
    }
    std::string path(rest.substr(pathStart));
    std::replace(path.begin(), path.end(), '\\', '/');
    std::string_view trimmed = path;
    while (!trimmed.empty() && trimmed.back() == '/')
        trimmed.remove_suffix(1);
    const std::string upper = AsciiUpperCopy(trimmed);
    const std::size_t custom = upper.find("/CUSTOM/");
    if (upper.size() < 4 || upper.compare(upper.size() - 4, 4, ".XML") != 0 || custom == std::string::npos)
        return page;

    page.isCustomPage = true;
    page.login = read.login;
    page.host = AsciiUpperCopy(rest.substr(0, hostEnd));
    page.serverPath = path.substr(custom);
    if (!scheme.empty() && !EqualsAsciiNoCase(scheme, "http")) {
        page.fault = CustomPageAddress::Fault::Scheme;
        page.text = std::string(scheme);
        return page;
    }
    if (!portText.empty()) {
        int port = 0;
        const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        if (error != std::errc() || end != portText.data() + portText.size() || port < 1 || port > 65535) {
            page.fault = CustomPageAddress::Fault::Port;
            page.text = std::string(portText);
            return page;
        }
        page.webPort = port;
    }
    for (std::size_t at = 0; at <= path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        const std::string_view segment = std::string_view(path).substr(at, end - at);
        if (IsDotSegment(segment)) {
            page.fault = CustomPageAddress::Fault::DotSegment;
            page.text = std::string(segment);
            return page;
        }
        at = end + 1;
    }
    return page;
}

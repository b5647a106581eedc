/*
 * Tells from an address's text whether it names a local page file, a logger's custom page or
 * neither, and builds and splits such pages' addresses. The main frame asks PageFilePath first and
 * RouteAddress only when that answers empty; a route that is no page goes to the browser view.
 * SplitServerPath and PageAddress work the other way, from a fetched file's server path to the
 * address shown.
 */
#include "FrameRouting.h"

#include "AddressLogin.h"
#include "AsciiCase.h"
#include "CustomPageAddress.h"
#include "HexDigit.h"
#include "LoggerAddress.h"

namespace {

// A URL's path with its "%XX" escapes decoded; false for a broken escape.
bool DecodeUrlPath(std::string_view text, std::string& path)
{
    path.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            path += text[i];
            continue;
        }
        // Both digits must lie within the text: "%4" at the end is broken, "%41" passes.
        if (i + 2 >= text.size())
            return false;
        const int high = HexDigitValue(text[i + 1]);
        const int low = HexDigitValue(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        // For "%41" this is 4 * 16 + 1 = 65, the letter A.
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

}  // namespace

bool EndsWithNoCase(std::string_view text, std::string_view tail)
{
    if (text.size() < tail.size())
        return false;
    return EqualsAsciiNoCase(text.substr(text.size() - tail.size()), tail);
}

PageRoute RouteAddress(std::string_view url)
{
    PageRoute route;
    const CustomPageAddress page = ReadCustomPageAddress(url);
    if (!page.isCustomPage)
        return route;
    // Filled in even when a fault follows, so a caller must look at refusal before fetching.
    route.isPage = true;
    route.host = page.host;
    route.webPort = page.webPort;
    route.serverPath = page.serverPath;
    route.login = page.login;
    const std::string address = AddressWithoutLogin(url);
    switch (page.fault) {
    case CustomPageAddress::Fault::None: break;
    case CustomPageAddress::Fault::Scheme:
        route.refusal = "Ambrel cannot open " + address + ": it fetches a logger's pages over http, and does not speak " +
                        page.text + ".";
        break;
    case CustomPageAddress::Fault::Port:
        route.refusal = "Ambrel cannot open " + address + ": '" + page.text +
                        "' is no port a web server can have (1 to 65535).";
        break;
    case CustomPageAddress::Fault::DotSegment:
        route.refusal = "Ambrel cannot open " + address + ": a page's address cannot hold the folder '" + page.text +
                        "', which would ask for a file outside the logger's custom pages.";
        break;
    }
    return route;
}

std::string PageFilePath(std::string_view url)
{
    std::string path;
    if (EqualsAsciiNoCase(url.substr(0, 5), "file:")) {
        std::string_view rest = url.substr(5);
        if (rest.substr(0, 2) == "//") {
            rest.remove_prefix(2);
            const std::size_t slash = rest.find('/');
            // Another computer's file is not this one's.
            if (slash == std::string_view::npos ||
                (slash != 0 && !EqualsAsciiNoCase(rest.substr(0, slash), "localhost")))
                return {};
            rest.remove_prefix(slash);
        }
        // A query or a fragment names no part of the file.
        if (!DecodeUrlPath(rest.substr(0, rest.find_first_of("?#")), path))
            return {};
    } else {
        // A plain path is taken as written: a '%' or '?' in it belongs to the file's name.
        path = std::string(url);
    }
    // Tested after decoding, so that an escaped NUL, which would cut the name short in a C call,
    // is caught.
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos ||
        !EndsWithNoCase(path, ".xml"))
        return {};
    return path;
}

std::string PageAddress(const std::string& host, int webPort, const std::string& name, const std::string& extension)
{
    // Read back, the address names this page again, not one its '%' would escape.
    const std::string file = AddressPathText(name + extension);
    if (webPort == 80)
        return "http://" + host + "/custom/" + file;
    return "http://" + host + ":" + std::to_string(webPort) + "/custom/" + file;
}

void SplitServerPath(std::string_view path, std::string& name, std::string& extension)
{
    const std::size_t slash = path.find_last_of("/\\");
    // Cutting the folders off first keeps a dot in a folder's name from starting the extension.
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    // The last dot divides, so "a.b.xml" gives "a.b" and ".xml"; without a dot the whole file name
    // is taken.
    name = std::string(file.substr(0, dot));
    extension = dot == std::string_view::npos ? std::string() : std::string(file.substr(dot));
}

#include "FrameRouting.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <system_error>

namespace {

std::string UpperRouteText(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

}  // namespace

bool EndsWithNoCase(std::string_view text, std::string_view tail)
{
    if (text.size() < tail.size())
        return false;
    return UpperRouteText(text.substr(text.size() - tail.size())) == UpperRouteText(tail);
}

PageRoute RouteAddress(std::string_view url)
{
    PageRoute route;
    std::string_view trimmed = url;
    while (!trimmed.empty() && (trimmed.back() == '/' || trimmed.back() == '\\'))
        trimmed.remove_suffix(1);
    if (!EndsWithNoCase(trimmed, ".XML"))
        return route;
    std::string copy = UpperRouteText(trimmed);
    std::replace(copy.begin(), copy.end(), '\\', '/');
    if (copy.rfind("HTTP://", 0) == 0)
        copy.erase(0, 7);
    if (copy.find("/CUSTOM/") == std::string::npos)
        return route;
    route.isPage = true;
    const std::size_t hostEnd = copy.find_first_of("/:");
    if (hostEnd == std::string::npos || hostEnd == 0)
        return route;
    route.host = copy.substr(0, hostEnd);
    const std::size_t colon = copy.find(':', hostEnd);
    if (colon != std::string::npos) {
        int port = 0;
        const char* first = copy.data() + colon + 1;
        const char* last = copy.data() + copy.size();
        // No number, or none a port can be: 0, as no number reads.
        const auto [end, error] = std::from_chars(first, last, port);
        (void)end;
        route.webPort = error == std::errc() && port >= 0 && port <= 65535 ? port : 0;
    }
    // The logger's names ignore case, so "/Custom/" is a custom folder too.
    const std::string upperUrl = UpperRouteText(url);
    const std::size_t custom = upperUrl.find("/CUSTOM/");
    if (custom != std::string::npos)
        route.serverPath = std::string(url.substr(custom));
    return route;
}

std::string PageAddress(const std::string& host, int webPort, const std::string& name, const std::string& extension)
{
    if (webPort == 80)
        return "http://" + host + "/custom/" + name + extension;
    return "http://" + host + ":" + std::to_string(webPort) + "/custom/" + name + extension;
}

void SplitServerPath(std::string_view path, std::string& name, std::string& extension)
{
    const std::size_t slash = path.find_last_of("/\\");
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    name = std::string(file.substr(0, dot));
    extension = dot == std::string_view::npos ? std::string() : std::string(file.substr(dot));
}

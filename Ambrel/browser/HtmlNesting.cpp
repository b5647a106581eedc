#include "HtmlNesting.h"

#include "AsciiCase.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

bool IsTagNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

bool IsOneOf(const std::string& name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool OpensNothing(const std::string& name)
{
    return IsOneOf(name, {"area", "base", "basefont", "br", "col", "embed", "frame", "hr", "img", "input", "isindex",
                          "link", "meta", "param", "source", "track", "wbr"});
}

// An element whose start closes the open one of these kinds on top.
bool ClosesOnTop(const std::string& opening, const std::string& top)
{
    if (opening == "tr")
        return IsOneOf(top, {"tr", "td", "th"});
    if (opening == "td" || opening == "th")
        return IsOneOf(top, {"td", "th"});
    if (opening == "dt" || opening == "dd")
        return IsOneOf(top, {"dt", "dd"});
    return opening == top && IsOneOf(opening, {"p", "li", "option"});
}

}  // namespace

std::size_t HtmlNestingDepth(std::string_view html, std::size_t limit)
{
    std::vector<std::string> open;
    std::size_t deepest = 0;
    std::size_t at = 0;
    while ((at = html.find('<', at)) != std::string_view::npos) {
        if (html.substr(at, 4) == "<!--") {
            at = html.find("-->", at + 4);
            if (at == std::string_view::npos)
                break;
            at += 3;
            continue;
        }
        if (at + 1 < html.size() && (html[at + 1] == '!' || html[at + 1] == '?')) {
            at = html.find('>', at);
            continue;
        }
        const bool closing = at + 1 < html.size() && html[at + 1] == '/';
        const std::size_t nameStart = at + 1 + (closing ? 1 : 0);
        std::size_t nameEnd = nameStart;
        while (nameEnd < html.size() && IsTagNameChar(html[nameEnd]))
            ++nameEnd;
        if (nameEnd == nameStart) {
            // A '<' that starts no tag is text.
            ++at;
            continue;
        }
        std::string name = AsciiLowerCopy(html.substr(nameStart, nameEnd - nameStart));
        const std::size_t end = html.find('>', nameEnd);
        if (end == std::string_view::npos)
            break;
        at = end + 1;
        if (closing) {
            const auto named = std::find(open.rbegin(), open.rend(), name);
            if (named != open.rend())
                open.erase(std::next(named).base(), open.end());
            continue;
        }
        if (OpensNothing(name) || html[end - 1] == '/')
            continue;
        if (name == "script" || name == "style") {
            // Their content is no markup, up to their end tag.
            std::size_t close = at;
            while ((close = html.find("</", close)) != std::string_view::npos) {
                if (EqualsAsciiNoCase(html.substr(close + 2, name.size()), name))
                    break;
                close += 2;
            }
            at = close;
            if (at == std::string_view::npos)
                break;
            continue;
        }
        while (!open.empty() && ClosesOnTop(name, open.back()))
            open.pop_back();
        open.push_back(std::move(name));
        deepest = std::max(deepest, open.size());
        if (deepest > limit)
            break;
    }
    return deepest;
}

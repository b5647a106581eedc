#include "DemoPages.h"

#include "PageFile.h"

#include <charconv>
#include <optional>
#include <sstream>

namespace demopages {
namespace {

// A label's and a hyperlink's text is held by their label instrument, whose
// property set the control's settings carry.
constexpr const char* kLabelPropertySet = "TSControls property set 1 CiLabelX\n";
constexpr const char* kCaptionProperty = "-518 s ";

bool ReadNumber(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end;
}

// Printable text that needs no escape inside a property set or the page.
bool PlainCaption(const std::string& text)
{
    for (const char c : text)
        if (c < ' ' || c > '~' || c == '\\' || c == '<' || c == '>' || c == '&' || c == '"')
            return false;
    return !text.empty();
}

// A relative path of plain names.
bool PlainPagePath(const std::string& path)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? slash : slash - start);
        if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string::npos)
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

struct PageBeingRead {
    std::string file;
    PageSetup setup;
    std::vector<PageControl> controls;
    std::vector<std::pair<std::string, std::string>> settings;  // of the last control
};

void EndControl(PageBeingRead& page)
{
    if (page.controls.empty() || page.settings.empty())
        return;
    std::string values = "<VALUES>";
    for (const auto& [name, value] : page.settings)
        values += "<" + name + ">" + EscapePageText(value) + "</" + name + ">";
    values += "</VALUES>";
    page.controls.back().settings = values;
    page.settings.clear();
}

DemoPage EndPage(PageBeingRead& page)
{
    EndControl(page);
    DemoPage done{page.file, WritePageText(page.controls, page.setup)};
    AppendChecksum(done.bytes);
    return done;
}

bool SetUpLine(PageSetup& setup, const std::string& name, const std::string& value)
{
    if (name == "Width")
        return ReadNumber(value, setup.width);
    if (name == "Height")
        return ReadNumber(value, setup.height);
    if (name == "BackgroundMode")
        return ReadNumber(value, setup.backgroundMode);
    if (name == "SecurityLevel")
        return ReadNumber(value, setup.securityLevel);
    if (name == "PageName")
        setup.pageName = value;
    else if (name == "BackgroundImage")
        setup.backgroundImage = value;
    else if (name == "ControlLibVersion")
        setup.controlLibVersion = value;
    else
        return false;
    return true;
}

// "type x y width height style" of a control line.
bool ControlLine(const std::string& rest, PageControl& control)
{
    std::istringstream in(rest);
    std::string numbers[5];
    for (std::string& n : numbers)
        if (!(in >> n))
            return false;
    if (!ReadNumber(numbers[0], control.type) || !ReadNumber(numbers[1], control.x) ||
        !ReadNumber(numbers[2], control.y) || !ReadNumber(numbers[3], control.width) ||
        !ReadNumber(numbers[4], control.height))
        return false;
    std::getline(in >> std::ws, control.style);
    return !control.style.empty();
}

bool PlainSettingName(const std::string& name)
{
    for (const char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return !name.empty();
}

}  // namespace

bool PagesOfDescription(const std::string& description, std::vector<DemoPage>& pages, std::string& error)
{
    pages.clear();
    std::istringstream in(description);
    std::string line;
    int number = 0;
    std::optional<PageBeingRead> page;
    const auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(number) + ": " + what;
        pages.clear();
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        const bool indented = first > 0;
        const std::size_t space = line.find(' ', first);
        const std::string word = line.substr(first, space == std::string::npos ? space : space - first);
        const std::size_t restAt = space == std::string::npos ? line.size() : line.find_first_not_of(' ', space);
        const std::string rest = restAt == std::string::npos ? std::string() : line.substr(restAt);
        if (!indented && word == "page") {
            if (page)
                pages.push_back(EndPage(*page));
            if (!PlainPagePath(rest))
                return fail("a page needs a relative path of plain names");
            page.emplace();
            page->file = rest;
        } else if (!indented && word == "control") {
            if (!page)
                return fail("a control before the first page");
            EndControl(*page);
            PageControl control;
            if (!ControlLine(rest, control))
                return fail("a control needs its type, x, y, width, height and style");
            page->controls.push_back(control);
        } else if (!indented) {
            return fail("neither a page nor a control: " + word);
        } else if (!page) {
            return fail("a setting before the first page");
        } else if (page->controls.empty()) {
            if (!SetUpLine(page->setup, word, rest))
                return fail("not a page set-up line: " + line.substr(first));
        } else if (word == "Caption") {
            const int type = page->controls.back().type;
            if (type != 4 && type != 5)
                return fail("only a hyperlink (4) or a label (5) has a caption");
            if (!PlainCaption(rest))
                return fail("a caption is printable text without \\ < > & or \"");
            page->settings.emplace_back("ExtendedSettings", std::string(kLabelPropertySet) + kCaptionProperty + rest + "\n");
        } else {
            if (!PlainSettingName(word) || rest.empty())
                return fail("a setting is a name and a value");
            page->settings.emplace_back(word, rest);
        }
    }
    if (page)
        pages.push_back(EndPage(*page));
    if (pages.empty())
        return fail("no page");
    return true;
}

}  // namespace demopages

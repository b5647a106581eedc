#include "IniText.h"

namespace plat::ini {

namespace {
constexpr std::string_view kBlanks = " \t\r\v\f";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

std::string_view trim(std::string_view s)
{
    std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    std::size_t last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

IniText::IniText(std::string_view bytes)
{
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        m_bom = kUtf8Bom;
        bytes.remove_prefix(kUtf8Bom.size());
    }
    while (!bytes.empty()) {
        Line line;
        std::size_t nl = bytes.find('\n');
        std::string_view text = bytes.substr(0, nl);
        if (nl == std::string_view::npos) {
            bytes = {};
        } else {
            bytes.remove_prefix(nl + 1);
            line.end = "\n";
            if (!text.empty() && text.back() == '\r') {
                text.remove_suffix(1);
                line.end = "\r\n";
            }
        }
        line.text = text;
        classify(line);
        if (m_newLine.empty() && !line.end.empty())
            m_newLine = line.end;
        m_lines.push_back(std::move(line));
    }
    // New files get the line ends of the Windows program's files.
    if (m_newLine.empty())
        m_newLine = "\r\n";
}

std::string IniText::bytes() const
{
    std::string out = m_bom;
    for (const Line& line : m_lines) {
        out += line.text;
        out += line.end;
    }
    return out;
}

void IniText::classify(Line& line)
{
    std::string_view t = trim(line.text);
    line.name.clear();
    line.value.reset();
    if (t.empty()) {
        line.kind = Kind::Blank;
    } else if (t.front() == ';') {
        line.kind = Kind::Comment;
    } else if (t.front() == '[' && t.find(']') != std::string_view::npos) {
        line.kind = Kind::Section;
        std::size_t close = t.rfind(']');
        line.name = trim(t.substr(1, close - 1));
    } else {
        line.kind = Kind::Entry;
        std::size_t eq = t.find('=');
        line.name = trim(t.substr(0, eq));
        if (eq != std::string_view::npos)
            line.value = std::string(trim(t.substr(eq + 1)));
    }
}

std::vector<std::string> IniText::sectionNames() const
{
    std::vector<std::string> names;
    for (const Line& line : m_lines)
        if (line.kind == Kind::Section)
            names.push_back(line.name);
    return names;
}

std::optional<std::pair<std::size_t, std::size_t>> IniText::body(std::string_view section) const
{
    section = trim(section);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind != Kind::Section || !equalsNoCase(m_lines[i].name, section))
            continue;
        std::size_t end = i + 1;
        while (end < m_lines.size() && m_lines[end].kind != Kind::Section)
            ++end;
        return std::make_pair(i + 1, end);
    }
    return std::nullopt;
}

bool IniText::hasSection(std::string_view section) const
{
    return body(section).has_value();
}

std::vector<IniText::Entry> IniText::entries(std::string_view section) const
{
    std::vector<Entry> out;
    if (auto b = body(section))
        for (std::size_t i = b->first; i < b->second; ++i)
            if (m_lines[i].kind == Kind::Entry)
                out.push_back({m_lines[i].name, m_lines[i].value});
    return out;
}

std::optional<std::size_t> IniText::findKey(std::string_view section, std::string_view key) const
{
    key = trim(key);
    if (auto b = body(section))
        for (std::size_t i = b->first; i < b->second; ++i)
            if (m_lines[i].kind == Kind::Entry && equalsNoCase(m_lines[i].name, key))
                return i;
    return std::nullopt;
}

std::optional<std::string> IniText::value(std::string_view section, std::string_view key) const
{
    if (auto i = findKey(section, key))
        return m_lines[*i].value;
    return std::nullopt;
}

void IniText::insertLine(std::size_t at, std::string text)
{
    // The line before the new one may be a last line without a line end.
    if (at > 0 && m_lines[at - 1].end.empty())
        m_lines[at - 1].end = m_newLine;
    Line line;
    line.text = std::move(text);
    line.end = m_newLine;
    classify(line);
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

bool IniText::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    section = trim(section);
    key = trim(key);
    if (auto i = findKey(section, key)) {
        Line& line = m_lines[*i];
        if (line.value && *line.value == value)
            return false;
        // The key keeps the spelling it has in the file.
        line.text = line.name + "=" + std::string(value);
        classify(line);
        return true;
    }
    std::string entry = std::string(key) + "=" + std::string(value);
    if (auto b = body(section)) {
        // After the section's last line that is not blank, so that blank
        // lines keep separating it from the next section.
        std::size_t at = b->second;
        while (at > b->first && m_lines[at - 1].kind == Kind::Blank)
            --at;
        insertLine(at, std::move(entry));
        return true;
    }
    insertLine(m_lines.size(), "[" + std::string(section) + "]");
    insertLine(m_lines.size(), std::move(entry));
    return true;
}

bool IniText::deleteKey(std::string_view section, std::string_view key)
{
    auto i = findKey(section, key);
    if (!i)
        return false;
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*i));
    return true;
}

bool IniText::deleteSection(std::string_view section)
{
    bool changed = false;
    while (auto b = body(section)) {
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(b->first - 1),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(b->second));
        changed = true;
    }
    return changed;
}

}  // namespace plat::ini

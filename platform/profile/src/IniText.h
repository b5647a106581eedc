#pragma once
// A settings file held as its lines, so that an edit changes the lines it
// must and leaves every other byte (comments, blank lines, line ends, a
// UTF-8 byte order mark, text in any 8-bit encoding) as it was.
//
// Reading follows the Windows private-profile rules: "[name]" starts a
// section, "key=value" is an entry (key and value trimmed of blanks), a line
// beginning with ';' is a comment, and section and key names are compared
// without regard to ASCII case. Lines before the first section belong to no
// section. Of sections or keys that occur twice, the first one counts.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::ini {

class IniText {
public:
    explicit IniText(std::string_view bytes);

    std::string bytes() const;

    std::vector<std::string> sectionNames() const;
    bool hasSection(std::string_view section) const;

    struct Entry {
        std::string key;
        std::optional<std::string> value;  // none for a line without '='
    };
    // The entries of the first section of that name, in file order.
    std::vector<Entry> entries(std::string_view section) const;
    // The trimmed value of the key, none when the section or key is missing
    // or the line has no '='.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    // Each answers whether the text changed.
    bool setValue(std::string_view section, std::string_view key, std::string_view value);
    bool deleteKey(std::string_view section, std::string_view key);
    bool deleteSection(std::string_view section);  // every section of that name

private:
    enum class Kind { Blank, Comment, Section, Entry };
    struct Line {
        std::string text;  // without the line end
        std::string end;   // "\r\n", "\n" or "" for a last line without one
        Kind kind = Kind::Blank;
        std::string name;  // section name or key, trimmed
        std::optional<std::string> value;
    };

    static void classify(Line& line);
    // Body of the first section of that name: [first, last) line indices.
    std::optional<std::pair<std::size_t, std::size_t>> body(std::string_view section) const;
    std::optional<std::size_t> findKey(std::string_view section, std::string_view key) const;
    void insertLine(std::size_t at, std::string text);

    std::string m_bom;
    std::string m_newLine;  // line end for lines this class adds
    std::vector<Line> m_lines;
};

bool equalsNoCase(std::string_view a, std::string_view b);
std::string_view trim(std::string_view s);

}  // namespace plat::ini

#pragma once
// A text as the logger keeps it: Windows-1252 bytes, a byte a character.
// Records (icons, modules, the connection directory), configuration items,
// replies and the bundle's names hold these. The type keeps the logger's
// bytes apart from the program's strings: FromLoggersOwnBytes and FromField
// take bytes as a record, a reply or the logger holds them, and only those:
// they check nothing, since every byte is a character of the code page. A
// program's string (what a user typed, a file name, anything Qt or the host
// gives) goes in through FromUtf8 (or the Qt pair, LoggerString.h), which
// refuses what the code page cannot hold (a literal of its own in ASCII
// through FromAscii), and comes out through ToUtf8, so
// that a string in another encoding does not land in a record, nor a
// record's bytes on screen, by mistake.

#include <compare>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

class LoggerText {
public:
    LoggerText() = default;

    // A literal of the program's own (a default name, a unit, a fixed path)
    // in ASCII, which the code page holds as it stands: a literal outside
    // ASCII does not compile.
    class AsciiLiteral {
    public:
        consteval AsciiLiteral(const char* text) : m_Text(text)  // NOLINT: a literal converts
        {
            for (const char* c = text; *c; ++c)
                if (static_cast<unsigned char>(*c) >= 0x80)
                    throw "a program's literal for the logger is ASCII: take any other text through FromUtf8";
        }
        const char* Text() const { return m_Text; }

    private:
        const char* m_Text;
    };
    static LoggerText FromAscii(AsciiLiteral literal) { return LoggerText(std::string(literal.Text())); }

    // Bytes as a record, a reply or the logger holds them, taken unchecked.
    // Never a program's string: `FromLoggersOwnBytes(edit.toStdString())`
    // would put UTF-8 into the logger's field.
    static LoggerText FromLoggersOwnBytes(std::string_view bytes);
    // A zero-filled field of a record: its bytes up to the first zero.
    static LoggerText FromField(std::span<const char> field);
    // The logger's text for a UTF-8 string; none when a character has no
    // place in the code page (refused, when given, names the first).
    static std::optional<LoggerText> FromUtf8(std::string_view utf8, char32_t* refused = nullptr);

    const std::string& Bytes() const { return m_Bytes; }
    std::string ToUtf8() const;

    bool empty() const { return m_Bytes.empty(); }
    // Characters, which are bytes: "at most 20 characters" is 20 bytes.
    std::size_t size() const { return m_Bytes.size(); }
    // The first count characters; any cut is between whole characters.
    LoggerText Left(std::size_t count) const;
    // Writes the text into a fixed field: at most maxChars characters, the
    // rest of the field zero. Answers false when part was left out.
    bool StoreInField(std::span<char> field, std::size_t maxChars) const;

    LoggerText& operator+=(const LoggerText& more);
    friend LoggerText operator+(LoggerText a, const LoggerText& b) { return a += b; }
    friend bool operator==(const LoggerText&, const LoggerText&) = default;
    friend std::strong_ordering operator<=>(const LoggerText& a, const LoggerText& b)
    {
        return a.m_Bytes.compare(b.m_Bytes) <=> 0;
    }

private:
    explicit LoggerText(std::string bytes) : m_Bytes(std::move(bytes)) {}

    std::string m_Bytes;
};

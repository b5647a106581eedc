#pragma once
// The tags of a web page, one after the other, as Qt's HTML reader (the
// HTML view's) takes them: the one walk of the browser's plain readers of a
// page, so that they see the tags the view will build, no more and no fewer.
//
// Qt's rules, which are not a browser's: every '<' starts a tag, blanks
// after it passed over ("< b>" is a tag, and so is "a < b"); "<!--" to
// "-->" is a comment and any other "<!" a declaration, up to its '>', both
// passed over; the text of "script" and "style" is markup like any other. A
// name runs to a blank, '>', "/>", '<' or '=' ("<div/x>" names "div/x") or
// is quoted; an end tag's name follows its '/' at once ("</ b>" names
// nothing). Only a start tag whose name a blank follows has attributes,
// each a name with or without '=' and a value, quoted ('\'' escaped by a
// backslash in single quotes) or not; the tag then runs to the next '>',
// whatever stands between, and holds nothing when a '/' stands there. A
// blank is any of Unicode's spaces, in the UTF-8 the page is given in.
//
// A reader that needs them is given the text between the tags, comments and
// declarations, piece by piece in order, and a start tag's attributes as Qt
// reads them (their values as written: quotes off, entities not decoded).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct HtmlAttribute {
    std::string name;  // ASCII letters in lower case, as Qt takes it
    std::string_view value;
};

struct HtmlTag {
    bool isEnd = false;
    // As Qt takes it: ASCII letters in lower case (other letters as written).
    std::string name;
    std::size_t begin = 0;    // its '<'
    std::size_t nameEnd = 0;  // just after its name as written
    std::size_t end = 0;      // just after its '>', or the text's end
    bool hasAttributes = false;  // a blank follows its name
    bool holdsNothing = false;   // a '/' between its attributes and its '>'
    std::vector<HtmlAttribute> attributes;  // a start tag's, when the walker reads them
};

class HtmlTagWalker {
public:
    using TextReader = std::function<void(std::string_view text)>;

    explicit HtmlTagWalker(std::string_view html) : m_Html(html) {}
    // One that also reads its tags' attributes and passes its text on.
    HtmlTagWalker(std::string_view html, bool readAttributes, TextReader text)
        : m_Html(html), m_ReadAttributes(readAttributes), m_Text(std::move(text))
    {
    }

    // The next tag with a name; false at the text's end. A tag without one
    // ("<>", "<=", "</ b>") is passed over: Qt makes nothing of it.
    bool Next(HtmlTag& tag);

private:
    // Past Qt's word at m_At (a name or a value, quoted or not); where its
    // text (without quotes) starts and ends.
    void SkipWord(std::size_t& textBegin, std::size_t& textEnd);
    void SkipSpace(bool paragraphSeparator);
    void SkipAttributes(HtmlTag& tag);
    void PassText(std::size_t begin, std::size_t end) const;

    std::string_view m_Html;
    std::size_t m_At = 0;
    bool m_ReadAttributes = false;
    TextReader m_Text;
};

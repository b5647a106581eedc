#pragma once
// CXmlParser holds one XML document as a single text and indexes where its
// elements lie; there is no tree of objects. The caller walks the elements
// with a current position, reads tag names and element text, and adds
// elements, which are inserted into the text.
//
// The position is a triple (parent, current, child): the current element is
// the one at the present level, the parent the level above, the child a
// position among the current element's children. (0, 0, 0) lies before the
// top element. Only the first top-level element is parsed; text after it is
// not examined.
//
// Documents come from files and web servers: every position is checked, the
// parse uses no recursion, and a malformed document leaves an empty index and
// an error text naming the problem.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CXmlParser {
public:
    CXmlParser();
    // Both run SetDocument.
    explicit CXmlParser(const char* text);
    explicit CXmlParser(std::string text);
    virtual ~CXmlParser();
    CXmlParser(const CXmlParser&) = default;
    CXmlParser& operator=(const CXmlParser&) = default;
    CXmlParser(CXmlParser&&) = default;
    CXmlParser& operator=(CXmlParser&&) = default;

    // Takes the text (null is an empty text) and indexes its elements; true
    // when a top element was parsed.
    bool SetDocument(const char* text);
    bool SetDocument(std::string text);
    bool IsWellFormed() const;
    // The whole text, with any additions.
    std::string GetDocument() const { return m_strDoc; }
    // Why the last SetDocument failed and the byte offset where it noticed;
    // empty and 0 after a success.
    const std::string& GetError() const { return m_strError; }
    std::size_t GetErrorOffset() const { return m_nErrorOffset; }

    void ResetPosition();
    // Moves to the next element of the current level whose name matches (any
    // element when name is null or empty). A name matches a tag when the tag
    // equals its beginning and the name ends there or goes on with a blank,
    // "=", "/" or "[". False, and no move, when there is none.
    bool FindElement(const char* name = nullptr);
    // The same among the current element's children, moving the child
    // position; with no current element, first finds one.
    bool FindChildElement(const char* name = nullptr);
    // Current -> parent and child -> current; false without a current element.
    bool IntoElement();
    // Back up a level; false at the top level.
    bool OutOfElement();

    // Tag name of the current element; empty when there is none.
    std::string GetTagName() const;
    // Text of element index: empty when it has child elements or is empty; a
    // CDATA section's content as it is; else the text between its tags with
    // &lt; &amp; &gt; &apos; &quot; replaced. Throws std::out_of_range for an
    // index outside the index.
    std::string GetElementData(int index) const;
    std::string GetData() const;       // of the current element
    std::string GetChildData() const;  // of the current child

    // Inserts "<name>data</name>" (or "<name/>" for empty data) and a line
    // break. As sibling: after the current element (before it with
    // insertBefore), or as the last child of the parent when there is no
    // current element; refused on the top level once there is a top element.
    // As child: after the current child (before it), or as the last (first)
    // child; refused without a current element. Data is written with <, &
    // and > escaped. Refused, too, for a name that would not read back as one
    // tag name, or where it would lie deeper than kMaxDepth. Moves to the new
    // element.
    bool AddElement(const char* name, const char* data = nullptr, bool insertBefore = false, bool asChild = false);
    bool AddChildElement(const char* name, const char* data = nullptr)
    {
        return AddElement(name, data, false, true);
    }

    // Deeper nesting is refused as malformed; it keeps the walks of callers
    // that descend recursively within bounds.
    static constexpr int kMaxDepth = 1024;

private:
    // One element: four positions in the text and three links. Index 0 is a
    // virtual root whose child is the top element.
    struct ElementPos {
        std::int32_t nStart;      // "<" of the start tag
        std::int32_t nStartEnd;   // ">" of the start tag
        std::int32_t nEndStart;   // "<" of the end tag; the "/" of an empty element
        std::int32_t nEndEnd;     // ">" of the end tag; = nStartEnd for an empty element
        std::int32_t nReserved;   // kept 0
        std::int32_t iParent;
        std::int32_t iFirstChild;  // 0 = none
        std::int32_t iNextSibling; // 0 = none
    };
    static_assert(sizeof(ElementPos) == 32);

    bool parse();
    bool parseError(const char* text, std::size_t offset, std::int32_t element = 0);
    bool parseEndTag(std::int32_t element, std::size_t lt);
    bool skipNode(std::size_t lt, std::size_t& after) const;
    std::int32_t newElement(std::int32_t parent);
    bool isEmptyElement(std::int32_t element) const;
    std::string_view tagName(std::int32_t element) const;
    bool nameMatches(std::int32_t element, std::string_view name) const;
    std::int32_t findSibling(std::int32_t from, const char* name) const;
    bool addTopElement(std::size_t point, const std::string& text);

    std::string m_strDoc;
    std::string m_strError;
    std::size_t m_nErrorOffset = 0;
    std::vector<ElementPos> m_aPos;  // m_aPos.size() is the next free index
    std::int32_t m_iPosParent = 0;
    std::int32_t m_iPos = 0;
    std::int32_t m_iPosChild = 0;
};

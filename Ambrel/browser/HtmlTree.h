#pragma once
// The elements of a web page as Qt's HTML reader (the HTML view's) builds
// them, one tag at a time: the one rule the browser's plain readers of a page
// follow for where an element stands. Qt's rules, which are not a browser's:
// - every start tag opens an element, whatever its name, known or not
//   ("input", "option", "link", "x-gauge" among them), except "img", "hr",
//   "br" and "meta", and a tag with a '/' before its '>' ("<x/>"), which
//   hold nothing;
// - a "p" closes the "p" it stands in when only elements Qt does not take
//   for blocks stand between them; a "p" or an "li" closes one of its kind
//   just above it; nothing else is closed by a start tag ("<option>" after
//   "<option>" nests);
// - a "td" or "th" goes into the nearest "tr" open ("td" opens a "table"
//   and a "tr" for itself when none is), a "tr" into the nearest "table",
//   "thead", "tbody" or "tfoot" ("table" opened for it when none is),
//   "thead", "tbody", "tfoot" and "caption" into the nearest "table", "dd"
//   and "dt" into the nearest "dl", "body" out of "head": with none open,
//   at the top;
// - an end tag closes the nearest element open of its name, and those
//   inside it; one of no open element closes nothing;
// - the text of "script" and "style" is markup, and counts.
// Qt lays out as blocks "blockquote", "body", "qt", "caption", "center",
// "dd", "div", "dl", "dt", "h1" to "h6", "hr", "li", "ol", "p", "pre", "td",
// "th" and "ul", whatever a style says, and shows nothing of "head", "link",
// "meta", "script", "style" and "title".

#include "HtmlTags.h"

#include <cstddef>
#include <string>
#include <vector>

// The elements whose place Qt's reader decides by their kind.
enum class HtmlKind { Other, P, Li, Td, Th, Tr, Table, TableSection, Dl, DefinitionItem, Body, Head };

struct HtmlElement {
    std::string name;
    HtmlKind kind = HtmlKind::Other;
    bool block = false;   // laid out as a block
    bool hidden = false;  // not shown, nor anything in it
};

class HtmlElementTree {
public:
    // Told of every element as it opens and closes, in order (one that
    // holds nothing opens and closes at once).
    class Watcher {
    public:
        virtual void Opened(const HtmlElement& element) = 0;
        virtual void Closed(const HtmlElement& element) = 0;

    protected:
        ~Watcher() = default;
    };

    explicit HtmlElementTree(Watcher* watcher = nullptr) : m_Watcher(watcher) {}

    // A start tag: what it closes, the table and row Qt makes for a cell or
    // a row without them, then the element itself unless it holds nothing.
    void Start(const HtmlTag& tag);
    // An end tag: the nearest element open of its name, and those inside it.
    void End(const HtmlTag& tag);
    // Every element still open, innermost last.
    void CloseAll() { Truncate(0); }

    const std::vector<HtmlElement>& Open() const { return m_Open; }
    std::size_t Depth() const { return m_Open.size(); }
    // The tables among the elements open.
    std::size_t Tables() const { return m_Tables; }
    // Whether what now comes is shown.
    bool Hidden() const { return !m_Open.empty() && m_Open.back().hidden; }

private:
    bool Holds(HtmlKind kind) const;
    void OpenMade(HtmlKind kind);
    void Push(HtmlElement element);
    void Truncate(std::size_t size);

    Watcher* m_Watcher;
    std::vector<HtmlElement> m_Open;
    std::size_t m_Tables = 0;
};

#include "XmlParser.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Every element in document order as "depth name=data", walked with the
// public navigation only.
std::vector<std::string> walk(CXmlParser& x)
{
    std::vector<std::string> out;
    x.ResetPosition();
    if (!x.FindElement())
        return out;
    int depth = 0;
    for (;;) {
        out.push_back(std::to_string(depth) + " " + x.GetTagName() + "=" + x.GetData());
        x.IntoElement();
        if (x.FindElement()) {
            ++depth;
            continue;
        }
        x.OutOfElement();
        while (!x.FindElement()) {
            if (!x.OutOfElement())
                return out;
            --depth;
        }
    }
}

// The index built by additions must be the one a fresh parse of the text gives.
void expectIndexMatchesText(CXmlParser& x)
{
    CXmlParser fresh(x.GetDocument());
    ASSERT_TRUE(fresh.IsWellFormed()) << fresh.GetError() << "\n" << x.GetDocument();
    EXPECT_EQ(walk(x), walk(fresh)) << x.GetDocument();
}

TEST(XmlParser, WalksElementsAndReadsData)
{
    CXmlParser x;
    ASSERT_TRUE(x.SetDocument("<a><b>x</b><c/></a>"));
    EXPECT_TRUE(x.IsWellFormed());
    EXPECT_TRUE(x.GetError().empty());
    ASSERT_TRUE(x.FindElement("a"));
    EXPECT_EQ(x.GetTagName(), "a");
    EXPECT_EQ(x.GetData(), "");  // has children
    ASSERT_TRUE(x.IntoElement());
    ASSERT_TRUE(x.FindElement());
    EXPECT_EQ(x.GetTagName(), "b");
    EXPECT_EQ(x.GetData(), "x");
    ASSERT_TRUE(x.FindElement());
    EXPECT_EQ(x.GetTagName(), "c");
    EXPECT_EQ(x.GetData(), "");
    EXPECT_FALSE(x.FindElement());
    EXPECT_EQ(x.GetTagName(), "c");  // position kept
    ASSERT_TRUE(x.OutOfElement());
    EXPECT_EQ(x.GetTagName(), "a");
    EXPECT_FALSE(x.OutOfElement());
    EXPECT_FALSE(x.FindElement());  // one top element only
}

TEST(XmlParser, ChildPositionAndChildData)
{
    CXmlParser x("<page><name>Main</name><size>3</size><name>Other</name></page>");
    ASSERT_TRUE(x.FindChildElement("size"));  // finds the top element first
    EXPECT_EQ(x.GetTagName(), "page");
    EXPECT_EQ(x.GetChildData(), "3");
    ASSERT_TRUE(x.FindChildElement("name"));
    EXPECT_EQ(x.GetChildData(), "Other");
    EXPECT_FALSE(x.FindChildElement("name"));
    EXPECT_EQ(x.GetChildData(), "Other");
    ASSERT_TRUE(x.IntoElement());  // the child becomes current
    EXPECT_EQ(x.GetData(), "Other");
    EXPECT_FALSE(x.FindElement());
    ASSERT_TRUE(x.OutOfElement());
    EXPECT_EQ(x.GetChildData(), "Other");  // the old current is the child again
    x.ResetPosition();
    EXPECT_EQ(x.GetTagName(), "");
    EXPECT_EQ(x.GetData(), "");
    EXPECT_EQ(x.GetChildData(), "");
    EXPECT_FALSE(x.IntoElement());
}

TEST(XmlParser, PrologAndTrailingTextAreSkipped)
{
    CXmlParser x(
        "<?xml version=\"1.0\"?>\r\n<!-- made by hand -->\r\n"
        "<!DOCTYPE page [ <!ENTITY e \"a>b\"> <!ELEMENT page ANY> ]>\r\n"
        "<page>1</page>\r\n<not parsed <at all");
    ASSERT_TRUE(x.IsWellFormed()) << x.GetError();
    ASSERT_TRUE(x.FindElement("page"));
    EXPECT_EQ(x.GetData(), "1");
}

TEST(XmlParser, NodesInsideContentAreNotElements)
{
    CXmlParser x("<a><!-- <b>x</b> --><?pi <c/> ?><![CDATA[<d>]]><e/></a>");
    ASSERT_TRUE(x.IsWellFormed()) << x.GetError();
    ASSERT_TRUE(x.FindElement());
    ASSERT_TRUE(x.FindChildElement());
    EXPECT_EQ(x.GetChildData(), "");
    ASSERT_TRUE(x.IntoElement());
    EXPECT_EQ(x.GetTagName(), "e");
    EXPECT_FALSE(x.FindElement());
}

TEST(XmlParser, ElementText)
{
    struct Case {
        const char* doc;
        const char* data;
    };
    const Case cases[] = {
        {"<a>a&lt;b&amp;c&#65;</a>", "a<b&c&#65;"},
        {"<a>&gt;&apos;&quot;&lt;&amp;</a>", ">'\"<&"},
        {"<a>& &amp &unknown; &amp;lt;</a>", "& &amp &unknown; &lt;"},
        {"<a>  spaced \r\n</a>", "  spaced \r\n"},
        {"<a></a>", ""},
        {"<a/>", ""},
        {"<a />", ""},
        {"<a><![CDATA[x &lt; <y> & z]]></a>", "x &lt; <y> & z"},
        {"<a>\r\n  <![CDATA[kept]]>  </a>", "kept"},
        {"<a>before<![CDATA[x]]></a>", "before<![CDATA[x]]>"},
        {"<a><!-- note -->text</a>", "<!-- note -->text"},
        {"<Größe>Wärme &lt; 5 °C</Größe>", "Wärme < 5 °C"},
        // A start tag ends at the first ">", even inside a quoted value.
        {"<a x=\"1>2\">t</a>", "2\">t"},
        {"< a  x='1' >v</ a >", "v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        CXmlParser x(c.doc);
        ASSERT_TRUE(x.IsWellFormed()) << x.GetError();
        ASSERT_TRUE(x.FindElement());
        EXPECT_EQ(x.GetData(), c.data);
    }
}

TEST(XmlParser, NamesMatchWholeTags)
{
    CXmlParser x("<r><Control/><ControlX/><Cont/></r>");
    ASSERT_TRUE(x.FindElement("r"));
    ASSERT_TRUE(x.IntoElement());

    struct Case {
        const char* name;
        const char* found;  // null: none
    };
    const Case cases[] = {
        {"Cont", "Cont"},            // not Control
        {"Control", "Control"},      // not ControlX
        {"ControlX", "ControlX"},
        {"Control id=\"3\"", "Control"},  // a name may go on with " ", "=", "/" or "["
        {"Control/", "Control"},
        {"Control[2]", "Control"},
        {"Controls", nullptr},
        {"control", nullptr},        // case-sensitive
        {"Con", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x.ResetPosition();
        ASSERT_TRUE(x.FindElement("r"));
        ASSERT_TRUE(x.IntoElement());
        if (c.found) {
            ASSERT_TRUE(x.FindElement(c.name));
            EXPECT_EQ(x.GetTagName(), c.found);
        } else {
            EXPECT_FALSE(x.FindElement(c.name));
        }
    }
}

TEST(XmlParser, MalformedDocumentsAreRefusedWithReason)
{
    struct Case {
        std::string doc;
        const char* error;
        std::size_t offset;
    };
    const Case cases[] = {
        {"<a><b></a>", "End tag does not correspond to b", 6},
        {"<a>", "End tag of a element not found", 3},
        {"<a><b>text", "End tag of b element not found", 10},
        {"", "Document is empty", 0},
        {"just text", "Element tag not found", 0},
        {"<?xml version='1.0'?>", "Element tag not found", 21},
        {"<", "Abrupt end within tag", 0},
        {"  <  \r\n", "Abrupt end within tag", 2},
        {"<'a'>", "Tag starts with quote", 0},
        {"<!-- open", "Invalid node", 0},
        {"<? open", "Invalid node", 0},
        {"<![CDATA[ open", "Invalid node", 0},
        {"<!DOCTYPE a [ <!ELEMENT a ANY> ", "Invalid node", 0},
        {"<a><!-- open</a>", "Invalid node", 3},
        {"<a", "End of tag not found", 0},
        {"<a x='>'", "End tag of a element not found", 8},  // the quoted ">" ends the start tag
        {"<a></a", "End tag not completed for element a", 3},
        {"<a></", "End tag not completed for element a", 3},
        {"<a></>", "End tag does not correspond to a", 3},
        {"<a></ab>", "End tag does not correspond to a", 3},
        {"<ab></a>", "End tag does not correspond to ab", 4},
        {"</a>", "End tag before the top element", 0},
        {"<>x</>", "Tag name missing", 0},
        {"<=a/>", "Tag name missing", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        CXmlParser x;
        EXPECT_FALSE(x.SetDocument(c.doc));
        EXPECT_FALSE(x.IsWellFormed());
        EXPECT_EQ(x.GetError(), c.error);
        EXPECT_EQ(x.GetErrorOffset(), c.offset);
        EXPECT_FALSE(x.FindElement());
        EXPECT_FALSE(x.FindChildElement());
        EXPECT_EQ(x.GetDocument(), c.doc);
    }
}

TEST(XmlParser, ErrorNamesAreCutShort)
{
    const std::string name(10000, 'n');
    CXmlParser x("<" + name + ">");
    EXPECT_EQ(x.GetError(), "End tag of " + std::string(64, 'n') + " element not found");
}

TEST(XmlParser, ASuccessfulParseClearsTheError)
{
    CXmlParser x("<a>");
    EXPECT_FALSE(x.GetError().empty());
    ASSERT_TRUE(x.SetDocument("<a/>"));
    EXPECT_TRUE(x.GetError().empty());
    EXPECT_EQ(x.GetErrorOffset(), 0u);
    EXPECT_FALSE(x.SetDocument(static_cast<const char*>(nullptr)));
    EXPECT_EQ(x.GetDocument(), "");
}

TEST(XmlParser, NestingDepthIsBounded)
{
    const auto nested = [](int depth) {
        std::string doc;
        for (int i = 0; i < depth; ++i)
            doc += "<d>";
        doc += "x";
        for (int i = 0; i < depth; ++i)
            doc += "</d>";
        return doc;
    };
    CXmlParser deepest(nested(CXmlParser::kMaxDepth));
    ASSERT_TRUE(deepest.IsWellFormed()) << deepest.GetError();
    int levels = 0;
    while (deepest.FindElement()) {
        ++levels;
        if (deepest.GetData() == "x")
            break;
        deepest.IntoElement();
    }
    EXPECT_EQ(levels, CXmlParser::kMaxDepth);
    EXPECT_FALSE(deepest.AddChildElement("deeper"));  // would not parse again
    EXPECT_TRUE(deepest.AddElement("beside"));
    expectIndexMatchesText(deepest);

    CXmlParser tooDeep(nested(CXmlParser::kMaxDepth + 1));
    EXPECT_FALSE(tooDeep.IsWellFormed());
    EXPECT_EQ(tooDeep.GetError(), "Elements nested deeper than 1024 levels");

    // Far beyond any stack: refused, not crashed.
    CXmlParser hostile(std::string(3'000'000, '<').replace(0, 0, "<a>"));
    EXPECT_FALSE(hostile.IsWellFormed());
    std::string opens;
    for (int i = 0; i < 500'000; ++i)
        opens += "<a>";
    EXPECT_FALSE(CXmlParser(opens).IsWellFormed());
}

TEST(XmlParser, ElementIndexOutsideIndexThrows)
{
    CXmlParser x("<a>1</a>");
    EXPECT_EQ(x.GetElementData(1), "1");
    EXPECT_EQ(x.GetElementData(0), "");
    EXPECT_THROW(x.GetElementData(2), std::out_of_range);
    EXPECT_THROW(x.GetElementData(-1), std::out_of_range);
}

TEST(XmlParser, ChildAddedToEmptyElementOpensIt)
{
    CXmlParser x("<r>\r\n<p/>\r\n</r>");
    ASSERT_TRUE(x.FindElement("r"));
    ASSERT_TRUE(x.IntoElement());
    ASSERT_TRUE(x.FindElement("p"));
    ASSERT_TRUE(x.AddChildElement("c"));
    EXPECT_EQ(x.GetDocument(), "<r>\r\n<p>\r\n<c/>\r\n</p>\r\n</r>");
    EXPECT_EQ(x.GetTagName(), "p");
    expectIndexMatchesText(x);

    CXmlParser spaced("<p a='1' />");
    ASSERT_TRUE(spaced.FindElement());
    ASSERT_TRUE(spaced.AddChildElement("c", "1 < 2"));
    EXPECT_EQ(spaced.GetDocument(), "<p a='1' >\r\n<c>1 &lt; 2</c>\r\n</p>");
    EXPECT_EQ(spaced.GetChildData(), "1 < 2");
    expectIndexMatchesText(spaced);

    // "<p//>" would still end in "/>" with its last "/" replaced.
    CXmlParser doubled("<p//>");
    ASSERT_TRUE(doubled.FindElement());
    EXPECT_FALSE(doubled.AddChildElement("c"));
    EXPECT_EQ(doubled.GetDocument(), "<p//>");
}

TEST(XmlParser, AdditionsLandWhereAsked)
{
    struct Case {
        const char* what;
        const char* doc;
        // Steps before the addition: the element to make current under the top one (null: the top one itself).
        const char* current;
        const char* child;  // made the current child, when given
        bool asChild;
        bool insertBefore;
        const char* expected;
    };
    const Case cases[] = {
        {"sibling after current", "<r>\r\n  <a/>\r\n  <b/>\r\n</r>", "a", nullptr, false, false,
         "<r>\r\n  <a/>\r\n  <n>v</n>\r\n<b/>\r\n</r>"},
        {"sibling before current", "<r>\r\n  <a/>\r\n  <b/>\r\n</r>", "b", nullptr, false, true,
         "<r>\r\n  <a/>\r\n  <n>v</n>\r\n<b/>\r\n</r>"},
        {"sibling after last", "<r><a/></r>", "a", nullptr, false, false, "<r><a/><n>v</n>\r\n</r>"},
        {"last child", "<r>\r\n<a/>\r\n</r>", nullptr, nullptr, true, false,
         "<r>\r\n<a/>\r\n<n>v</n>\r\n</r>"},
        {"first child", "<r>\r\n<a/>\r\n</r>", nullptr, nullptr, true, true,
         "<r>\r\n<n>v</n>\r\n<a/>\r\n</r>"},
        {"child after current child", "<r><a/><b/></r>", nullptr, "a", true, false,
         "<r><a/><n>v</n>\r\n<b/></r>"},
        {"child before current child", "<r><a/><b/></r>", nullptr, "b", true, true,
         "<r><a/><n>v</n>\r\n<b/></r>"},
        {"child of element without content", "<r></r>", nullptr, nullptr, true, false,
         "<r>\r\n<n>v</n>\r\n</r>"},
        {"child after text", "<r>text</r>", nullptr, nullptr, true, false, "<r>text<n>v</n>\r\n</r>"},
        {"first child before text", "<r>text</r>", nullptr, nullptr, true, true, "<r><n>v</n>\r\ntext</r>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CXmlParser x(c.doc);
        ASSERT_TRUE(x.FindElement("r"));
        if (c.current) {
            ASSERT_TRUE(x.IntoElement());
            ASSERT_TRUE(x.FindElement(c.current));
        }
        if (c.child) {
            ASSERT_TRUE(x.FindChildElement(c.child));
        }
        ASSERT_TRUE(x.AddElement("n", "v", c.insertBefore, c.asChild));
        EXPECT_EQ(x.GetDocument(), c.expected);
        if (c.asChild) {
            EXPECT_EQ(x.GetTagName(), "r");
            EXPECT_EQ(x.GetChildData(), "v");
        } else {
            EXPECT_EQ(x.GetTagName(), "n");
            EXPECT_EQ(x.GetData(), "v");
        }
        expectIndexMatchesText(x);
    }
}

TEST(XmlParser, LastChildOfParentWhenNoCurrentElement)
{
    CXmlParser x("<r><a/></r>");
    ASSERT_TRUE(x.FindElement());
    ASSERT_TRUE(x.IntoElement());  // (r, none, none)
    ASSERT_TRUE(x.AddElement("n"));
    EXPECT_EQ(x.GetDocument(), "<r><a/><n/>\r\n</r>");
    EXPECT_EQ(x.GetTagName(), "n");
    expectIndexMatchesText(x);
}

TEST(XmlParser, TopElementOnlyOnce)
{
    CXmlParser x;
    EXPECT_FALSE(x.AddChildElement("c"));  // no current element
    ASSERT_TRUE(x.AddElement("page"));
    EXPECT_EQ(x.GetDocument(), "<page/>\r\n");
    EXPECT_TRUE(x.IsWellFormed());
    EXPECT_EQ(x.GetTagName(), "page");
    EXPECT_FALSE(x.AddElement("second"));
    ASSERT_TRUE(x.AddChildElement("item", "1"));
    EXPECT_EQ(x.GetDocument(), "<page>\r\n<item>1</item>\r\n</page>\r\n");
    expectIndexMatchesText(x);

    CXmlParser withProlog("<?xml version=\"1.0\"?>\r\n");
    ASSERT_TRUE(withProlog.AddElement("page", "x"));
    EXPECT_EQ(withProlog.GetDocument(), "<?xml version=\"1.0\"?>\r\n<page>x</page>\r\n");
    EXPECT_EQ(withProlog.GetData(), "x");

    // The text of a malformed document is not taken for whole by adding to it.
    CXmlParser broken("<a>");
    EXPECT_FALSE(broken.AddElement("b"));
    EXPECT_EQ(broken.GetDocument(), "<a>");
    EXPECT_FALSE(broken.IsWellFormed());
}

TEST(XmlParser, NamesThatWouldNotReadBackAreRefused)
{
    CXmlParser x("<r/>");
    ASSERT_TRUE(x.FindElement());
    for (const char* name : {"", "a b", "a>", "a/", "?x", "!x", "a=b", "\"q\"", "a&b", "a\tb", "<"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(x.AddChildElement(name));
    }
    EXPECT_FALSE(x.AddChildElement(nullptr));
    EXPECT_EQ(x.GetDocument(), "<r/>");
    EXPECT_TRUE(x.AddChildElement("Größe.1_x-y:z"));
}

// Many additions in random places: the index kept up by shifting positions
// always equals a fresh parse of the text.
TEST(XmlParser, RandomAdditionsKeepTheIndexTrue)
{
    std::mt19937 rng(11);
    const char* names[] = {"a", "bb", "ccc", "Control"};
    const char* data[] = {nullptr, "", "v", "x<y>&z", "  spaced  "};
    int added = 0;
    for (int round = 0; round < 40; ++round) {
        CXmlParser x("<?xml version=\"1.0\"?>\r\n<r>\r\n  <k>1</k>\r\n  <e/>\r\n  <t>text</t>\r\n</r>\r\n");
        for (int step = 0; step < 30; ++step) {
            // Wander: a few random moves from wherever we are.
            for (int move = rng() % 4; move > 0; --move) {
                switch (rng() % 4) {
                case 0: x.FindElement(); break;
                case 1: x.FindChildElement(); break;
                case 2: x.IntoElement(); break;
                case 3: x.OutOfElement(); break;
                }
            }
            added += x.AddElement(names[rng() % 4], data[rng() % 5], rng() % 2 == 0, rng() % 2 == 0);
        }
        SCOPED_TRACE(round);
        expectIndexMatchesText(x);
    }
    EXPECT_GT(added, 600);  // most of the 1200 attempts are allowed where they are made
}

}  // namespace

// What Qt's HTML view takes over a page, reckoned from its text: what each
// thing counts for, and for each shape a page just within the limit and one
// just past it.

#include "HtmlLayoutCost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

std::string CopiesOf(const std::string& text, std::size_t times)
{
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

double Bytes(const std::string& page)
{
    return kLayoutCostPerByte * static_cast<double>(page.size());
}

// A block holding what costs nothing else.
constexpr double kBlockElement = kLayoutCostPerElement + kLayoutCostPerBlock;

// What a block's characters cost besides, for their number.
double LongBlock(double characters)
{
    return kLayoutCostPerCharacterOfALongBlock * characters * std::min(characters, kLayoutCostLongBlock) /
           kLayoutCostLongBlock;
}

struct Shape {
    const char* what;
    // The page of n things, and what the rule says it costs.
    std::function<std::string(std::size_t n)> page;
    std::function<double(std::size_t n, const std::string& page)> cost;
};

const Shape kShapes[] = {
    {"paragraphs", [](std::size_t n) { return CopiesOf("<p>x</p>", n); },
     [](std::size_t n, const std::string& page) {
         return Bytes(page) + n * (kBlockElement + kLayoutCostPerCharacter + kLayoutCostPerRunSquared + LongBlock(1));
     }},
    {"words: a run of blanks counts once, each word's square",
     [](std::size_t n) { return "<p>" + CopiesOf("ab \n\t ", n) + "</p>"; },
     [](std::size_t n, const std::string& page) {
         return Bytes(page) + kBlockElement + 3.0 * n * kLayoutCostPerCharacter + 4.0 * n * kLayoutCostPerRunSquared +
                LongBlock(3.0 * n);
     }},
    {"a run without a blank, entities one character each",
     [](std::size_t n) { return "<p>" + CopiesOf("x&amp;&#x41;", n) + "</p>"; },
     [](std::size_t n, const std::string& page) {
         return Bytes(page) + kBlockElement + 3.0 * n * kLayoutCostPerCharacter +
                9.0 * n * n * kLayoutCostPerRunSquared + LongBlock(3.0 * n);
     }},
    {"formats: each change that something shown follows",
     [](std::size_t n) { return "<p>" + CopiesOf("<i>x</i> <b></b>", n) + "</p>"; },
     [](std::size_t n, const std::string& page) {
         const double formats = 2.0 * n;
         return Bytes(page) + kBlockElement + 2.0 * n * kLayoutCostPerElement +
                2.0 * n * kLayoutCostPerCharacter + n * kLayoutCostPerRunSquared +
                formats * formats * kLayoutCostPerFormatSquared + LongBlock(2.0 * n);
     }},
    {"pictures in one block, one name",
     [](std::size_t n) { return "<p>" + CopiesOf("<img src=a.png>", n) + "</p>"; },
     [](std::size_t n, const std::string& page) {
         return Bytes(page) + kBlockElement + n * (kLayoutCostPerElement + kLayoutCostPerAttribute + kLayoutCostPerPicture) +
                kLayoutCostPerPictureAndCharacter * n * (kLayoutCostPictureCharacters * n) + kLayoutCostPerPictureName;
     }},
    {"pictures of as many names, each in its block",
     [](std::size_t n) {
         std::string page;
         for (std::size_t i = 0; i < n; ++i)
             page += "<p><img src=p" + std::to_string(i) + ".png></p>";
         return page;
     },
     [](std::size_t n, const std::string& page) {
         return Bytes(page) + n * (kBlockElement + kLayoutCostPerElement + kLayoutCostPerAttribute +
                                   kLayoutCostPerPicture + kLayoutCostPerPictureName +
                                   kLayoutCostPerPictureAndCharacter * kLayoutCostPictureCharacters);
     }},
    {"a list's items", [](std::size_t n) { return "<ul>" + CopiesOf("<li>x", n) + "</ul>"; },
     [](std::size_t n, const std::string& page) {
         return Bytes(page) + kBlockElement +
                n * (kBlockElement + kLayoutCostPerCharacter + kLayoutCostPerRunSquared + LongBlock(1)) +
                kLayoutCostPerListItemSquared * n * n;
     }},
    {"a table's cells, a row each",
     [](std::size_t n) { return "<table>" + CopiesOf("<tr><td>x</td></tr>", n) + "</table>"; },
     [](std::size_t n, const std::string& page) {
         return Bytes(page) + kLayoutCostPerElement +
                n * (2 * kLayoutCostPerElement + kLayoutCostPerBlock + kLayoutCostPerCell + kLayoutCostPerCharacter +
                     kLayoutCostPerRunSquared + kLayoutCostPerGridPlace + LongBlock(1));
     }},
    {"cells spanning columns: as Qt takes them, 20480 at most",
     [](std::size_t n) { return "<table>" + CopiesOf("<tr><td colspan=\"+99999\"></td></tr>", n) + "</table>"; },
     [](std::size_t n, const std::string& page) {
         return Bytes(page) + kLayoutCostPerElement +
                n * (2 * kLayoutCostPerElement + kLayoutCostPerBlock + kLayoutCostPerCell + kLayoutCostPerAttribute) +
                kLayoutCostPerGridPlace * n * kHtmlMaxColumnSpan;
     }},
    {"a cell spanning rows takes its columns in each",
     [](std::size_t n) {
         return "<table><tr><td rowspan=99999 colspan=&#50;></td></tr>" + CopiesOf("<tr><td></td></tr>", n) +
                "</table>";
     },
     [](std::size_t n, const std::string& page) {
         const double rows = n + 1.0;
         return Bytes(page) + kLayoutCostPerElement + 2 * kLayoutCostPerAttribute +
                rows * (2 * kLayoutCostPerElement + kLayoutCostPerBlock + kLayoutCostPerCell) +
                kLayoutCostPerGridPlace * rows * (kHtmlMaxColumnSpan + 1.0);
     }},
    {"tables in tables: each level twice the one around it",
     [](std::size_t n) { return CopiesOf("<table><tr><td>", n) + "x" + CopiesOf("</td></tr></table>", n); },
     [](std::size_t n, const std::string& page) {
         double cost = Bytes(page);
         for (std::size_t level = 1; level <= n; ++level)
             cost += std::ldexp(1.0, static_cast<int>(level) - 1) *
                     (3 * kLayoutCostPerElement + kLayoutCostPerBlock + kLayoutCostPerCell + kLayoutCostPerGridPlace);
         const double inner = std::ldexp(1.0, static_cast<int>(n) - 1);
         return cost + inner * (kLayoutCostPerCharacter + kLayoutCostPerRunSquared + LongBlock(1));
     }},
    {"style selectors tried on each element",
     [](std::size_t n) { return "<style>" + CopiesOf(".c,.d{}", n) + "</style>" + CopiesOf("<b></b>", 1000); },
     [](std::size_t n, const std::string& page) {
         const double sheet = 7.0 * n;
         const double selectors = 2.0 * n;
         return Bytes(page) + 1001 * kLayoutCostPerElement + sheet * kLayoutCostPerStyleByte +
                kLayoutCostPerStyleMatch * 1001 * selectors;
     }},
    {"style attributes", [](std::size_t n) { return "<b style=\"" + CopiesOf("color:red;", n) + "\"></b>"; },
     [](std::size_t n, const std::string& page) {
         return Bytes(page) + kLayoutCostPerElement + kLayoutCostPerAttribute + 10.0 * n * kLayoutCostPerStyleByte;
     }},
    {"the lines of a \"pre\"", [](std::size_t n) { return "<pre>" + CopiesOf("x\n", n) + "</pre>"; },
     [](std::size_t n, const std::string& page) {
         return Bytes(page) + kBlockElement +
                n * (kBlockElement + kLayoutCostPerCharacter + kLayoutCostPerRunSquared + LongBlock(1));
     }},
    {"newlines anywhere where a style may keep white space",
     [](std::size_t n) { return "<p style=\"White-Space: pre\">" + CopiesOf("x\n", n) + "</p>"; },
     [](std::size_t n, const std::string& page) {
         return Bytes(page) + kBlockElement + kLayoutCostPerAttribute + 16 * kLayoutCostPerStyleByte +
                n * (kBlockElement + kLayoutCostPerCharacter + kLayoutCostPerRunSquared + LongBlock(1));
     }},
    {"what is not shown is read only",
     [](std::size_t n) { return "<head><title>" + CopiesOf("x", n) + "</title><script>" + CopiesOf("<p>", n) + "</script></head>"; },
     [](std::size_t n, const std::string& page) { return Bytes(page) + (3.0 + n) * kLayoutCostPerElement; }},
};

// The most things a page of that shape may hold; 0 when even one is too many.
std::size_t MostWithin(const Shape& shape)
{
    std::size_t low = 0;
    std::size_t high = 1;
    while (shape.cost(high, shape.page(high)) <= kHtmlLayoutCostLimit)
        high *= 2;
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        (shape.cost(middle, shape.page(middle)) <= kHtmlLayoutCostLimit ? low : high) = middle;
    }
    return low;
}

TEST(HtmlLayoutCost, EachThingCountsAsTheRuleSays)
{
    for (const Shape& shape : kShapes)
        for (const std::size_t n : {1u, 2u, 7u}) {
            const std::string page = shape.page(n);
            const double expected = shape.cost(n, page);
            EXPECT_NEAR(MeasureHtmlLayoutCost(page, HUGE_VAL), expected, expected * 1e-9) << shape.what << ", " << n;
        }
}

TEST(HtmlLayoutCost, APageJustWithinTheLimitIsSoAndOneMoreThingIsPastIt)
{
    for (const Shape& shape : kShapes) {
        const std::size_t most = MostWithin(shape);
        ASSERT_GT(most, 0u) << shape.what;
        const std::string within = shape.page(most);
        const std::string past = shape.page(most + 1);
        EXPECT_LE(MeasureHtmlLayoutCost(within), kHtmlLayoutCostLimit) << shape.what << ", " << most;
        EXPECT_GT(MeasureHtmlLayoutCost(past), kHtmlLayoutCostLimit) << shape.what << ", " << most + 1;
    }
}

// The reckoning stops once past the limit: it answers a cost past it,
// having read no further.
TEST(HtmlLayoutCost, TheReckoningStopsPastTheLimit)
{
    const std::string page = CopiesOf("<p>x</p>", 1'000'000);
    const double full = MeasureHtmlLayoutCost(page, HUGE_VAL);
    const double stopped = MeasureHtmlLayoutCost(page, 1000);
    EXPECT_GT(stopped, 1000);
    EXPECT_LT(stopped, full / 10);
}

TEST(HtmlLayoutCost, APlainTextPageCountsItsLinesCharactersAndRuns)
{
    const auto cost = [](std::size_t lines, std::size_t run) {
        const std::string text = CopiesOf(std::string(run, 'x') + " y\n", lines);
        const double expected = Bytes(text) + (lines + 1.0) * kBlockElement +
                                lines * ((run + 2.0) * kLayoutCostPerCharacter +
                                         (static_cast<double>(run) * run + 1) * kLayoutCostPerRunSquared +
                                         LongBlock(run + 2.0));
        EXPECT_NEAR(MeasurePlainTextLayoutCost(text, HUGE_VAL), expected, expected * 1e-9) << lines << ", " << run;
        return MeasurePlainTextLayoutCost(text);
    };
    cost(3, 5);
    // A line without a blank costs its square.
    const double longest = std::sqrt(kHtmlLayoutCostLimit / kLayoutCostPerRunSquared);
    EXPECT_LE(cost(1, static_cast<std::size_t>(0.95 * longest)), kHtmlLayoutCostLimit);
    EXPECT_GT(cost(1, static_cast<std::size_t>(longest)), kHtmlLayoutCostLimit);
    // Short lines cost each a block.
    EXPECT_LE(cost(100'000, 1), kHtmlLayoutCostLimit);
    EXPECT_GT(cost(200'000, 1), kHtmlLayoutCostLimit);
}

// A page of usual shape is far within the limit, and so is a logger's page
// listing 50,000 custom pages as the view gives it to Qt, cut into lists.
TEST(HtmlLayoutCost, UsualPagesAreWithinTheLimit)
{
    std::string list = "<html><head><title>Custom pages</title></head><body><h1>Custom pages</h1>";
    for (int i = 0; i < 50'000; ++i) {
        if (i % 100 == 0)
            list += std::string(i > 0 ? "</ul>" : "") + "<ul style=\"margin-top: 0px; margin-bottom: 0px;\">";
        const std::string n = std::to_string(i);
        list += "<li><a href=\"/custom/page" + n + ".xml\">Page " + n + "</a>\n";
    }
    list += "</ul></body></html>";
    EXPECT_LE(MeasureHtmlLayoutCost(list), kHtmlLayoutCostLimit);
    const std::string page = "<html><head><title>Plant</title><style>td { padding: 4px }</style></head><body>"
                             "<h1>Boiler room</h1><table border=1>" +
                             CopiesOf("<tr><td><img src=\"pump.gif\"></td><td><a href=\"custom/boiler.xml\">Boiler"
                                      "</a> <b>running</b></td></tr>",
                                      50) +
                             "</table></body></html>";
    EXPECT_LT(MeasureHtmlLayoutCost(page), kHtmlLayoutCostLimit / 100);
}

}  // namespace

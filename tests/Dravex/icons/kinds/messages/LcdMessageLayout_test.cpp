// The rules that keep an LCD message on the logger's display, as tables:
// the layout check with its wrap and reflow, the rendering of the preview
// and its line map, the widths of a number's field, the tidying of
// trailing blanks and the template rebuilt as exactly its lines.

#include "LcdMessageLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

LcdFieldWidths Widths(std::initializer_list<int> values)
{
    LcdFieldWidths widths{};
    std::size_t i = 0;
    for (const int v : values)
        widths[i++] = v;
    return widths;
}

std::string Repeat(char c, int n)
{
    return std::string(static_cast<std::size_t>(n), c);
}

TEST(LcdLayout, KeepsTheMessageWithinItsLinesAndOneInsertPerLine)
{
    struct Case {
        const char* label;
        std::string text;
        int lineCount;
        int selectCount;
        LcdFieldWidths widths;
        int selection;
        bool fits;
        std::string result;
        int resultSelection;
    };
    const std::string a20 = Repeat('a', 20);
    const Case cases[] = {
        {"forty characters fill a latched message", Repeat('a', 40), 2, 0, Widths({}), 40, true, a20 + "\r\n" + a20,
         42},
        {"the forty-first does not fit", Repeat('a', 41), 2, 0, Widths({}), 41, false, "", 0},
        {"a twenty-first character starts line 1 and the rest flows after it", Repeat('a', 21) + "\r\nbb\r\ncc", 3, 0,
         Widths({}), 21, true, a20 + "\r\nabbcc", 23},
        {"a second marker on a line starts the next one", "A^0B^1", 2, 0, Widths({2, 2}), 6, true, "A^0B\r\n^1", 8},
        {"a second marker with no line left", "A^0\r\nB^1C^0", 2, 0, Widths({2, 2}), -1, false, "", 0},
        {"a marker too wide for the rest of its line", Repeat('a', 18) + "^0", 2, 0, Widths({5}), -1, true,
         Repeat('a', 18) + "\r\n^0", -1},
        {"a caret before no input of a latched message goes, the digit stays", "x^7y", 2, 0, Widths({}), 4, true, "x7y",
         3},
        {"a caret at the end goes", "ab^", 2, 0, Widths({}), 3, true, "ab", 2},
        {"a conditional message names its inputs 0 to 3", "^3\r\nx^4", 3, 1, Widths({0, 4, 4, 4}), -1, true, "^3\r\nx4",
         -1},
        {"a line break past the last line", "a\r\nb\r\n", 2, 0, Widths({}), -1, false, "", 0},
        {"line feeds alone take no room", "a\nb", 2, 0, Widths({}), -1, true, "a\nb", -1},
        {"a wide field counts its width", "ab^1" + Repeat('c', 14), 2, 0, Widths({0, 5}), -1, true,
         "ab^1" + Repeat('c', 13) + "\r\nc", -1},
    };
    for (const Case& c : cases) {
        const LcdLayoutResult result = CheckLcdLayout(c.text, c.lineCount, c.selectCount, c.widths, c.selection);
        EXPECT_EQ(result.fits, c.fits) << c.label;
        if (!c.fits)
            continue;
        EXPECT_EQ(result.text, c.result) << c.label;
        EXPECT_EQ(result.selection, c.resultSelection) << c.label;
    }
}

TEST(LcdLayout, AReflowKeepsTheCaretOnItsCharacter)
{
    // The caret after "x" on line 2 moves with it when line 1 takes "x".
    const std::string text = Repeat('a', 21) + "\r\nb\r\nx";
    const LcdLayoutResult result = CheckLcdLayout(text, 3, 0, Widths({}), static_cast<int>(text.size()));
    ASSERT_TRUE(result.fits);
    EXPECT_EQ(result.text, Repeat('a', 20) + "\r\nabx");
    EXPECT_EQ(result.selection, static_cast<int>(result.text.size()));
}

LcdMessageArea Area(int lineCount, int selectCount, std::vector<LcdInputSlot> dataInputs, std::string text)
{
    LcdMessageArea area;
    area.lineCount = lineCount;
    area.selectCount = selectCount;
    area.dataInputs = std::move(dataInputs);
    area.text = std::move(text);
    return area;
}

TEST(LcdRendering, ShowsEachPresentInputAsItsValuePrints)
{
    const LcdInputSlot number{true, false, LoggerText::FromLoggersOwnBytes("Tank"), LoggerText::FromLoggersOwnBytes("mm")};
    const LcdInputSlot onOff{true, true, LoggerText::FromLoggersOwnBytes("Door"), {}};
    const LcdInputSlot absent{};
    struct Case {
        const char* label;
        LcdMessageArea area;
        LcdInputTexts texts0;
        LcdInputTexts texts1;
        bool names;
        std::string rendering;
        std::array<int, 4> lineMap;
    };
    const Case cases[] = {
        {"three digits and two decimals",
         Area(2, 0, {number}, "Lvl ^0 mm"),
         {"xxx", "xx"},
         {},
         false,
         "Lvl ###.## mm",
         {0, -1, -1, -1}},
        {"a whole number", Area(2, 0, {number}, "^0"), {"xxxx", ""}, {}, false, "####", {0, -1, -1, -1}},
        {"no integer digits give one", Area(2, 0, {number}, "^0"), {"", "xxx"}, {}, false, "#.###", {0, -1, -1, -1}},
        {"an on/off input prints its longer word",
         Area(2, 0, {number, onOff}, "A\r\nDoor ^1"),
         {},
         {"shut", "open!"},
         false,
         "A\r\nDoor open!",
         {-1, 1, -1, -1}},
        {"an on/off input without words prints nothing",
         Area(2, 0, {onOff}, "[^0]"),
         {},
         {},
         false,
         "[]",
         {0, -1, -1, -1}},
        {"the names of the inputs",
         Area(2, 0, {number, onOff}, "^0\r\n^1"),
         {"xx", "x"},
         {"no", "yes"},
         true,
         "Tank\r\nDoor",
         {0, 1, -1, -1}},
        {"a marker of an input not wired stays text",
         Area(2, 0, {number, absent}, "^1 x"),
         {},
         {},
         false,
         "^1 x",
         {-1, -1, -1, -1}},
        {"a conditional message's first data input is 1",
         Area(3, 1, {number}, "\r\n\r\nv^1"),
         {},
         {"xx", "x"},
         false,
         "\r\n\r\nv##.#",
         {-1, -1, 1, -1}},
        {"the select input is no value", Area(3, 1, {number}, "^0"), {}, {}, false, "^0", {-1, -1, -1, -1}},
        {"the display holds two lines of twenty",
         Area(2, 0, {}, Repeat('a', 45)),
         {},
         {},
         false,
         Repeat('a', 40),
         {-1, -1, -1, -1}},
    };
    for (Case c : cases) {
        c.area.inputs[0] = c.texts0;
        c.area.inputs[1] = c.texts1;
        const LcdRendering rendering = RenderLcdMessage(c.area, c.names);
        EXPECT_EQ(rendering.text, c.rendering) << c.label;
        EXPECT_EQ(rendering.lineMap, c.lineMap) << c.label;
    }
}

TEST(LcdNumberWidths, StayWithinElevenCharacters)
{
    struct Case {
        int low;
        int high;
        bool lowChangedLast;
        int expectedLow;
        int expectedHigh;
    };
    const Case cases[] = {
        {3, 2, false, 3, 2},  {3, 9, false, 1, 9},  {0, 2, false, 1, 2},  {0, 0, true, 0, 0},
        {11, 0, true, 11, 0}, {11, 0, false, 9, 1}, {5, 8, true, 5, 5},   {1, 11, false, 1, 9},
        {8, 5, false, 5, 5},  {12, 3, true, 11, 0}, {10, 0, true, 10, 0},
    };
    for (const Case& c : cases) {
        const LcdNumberWidths widths = LimitNumberWidths(c.low, c.high, c.lowChangedLast);
        EXPECT_EQ(widths.low, c.expectedLow) << c.low << "." << c.high << (c.lowChangedLast ? " low" : " high");
        EXPECT_EQ(widths.high, c.expectedHigh) << c.low << "." << c.high << (c.lowChangedLast ? " low" : " high");
    }
}

TEST(LcdFieldWidth, OnOffTakesTheLongerWordANumberItsDigitsAndPoint)
{
    EXPECT_EQ(LcdFieldWidth(true, 5, 4), 5);
    EXPECT_EQ(LcdFieldWidth(true, 0, 0), 0);
    EXPECT_EQ(LcdFieldWidth(false, 3, 2), 6);
    EXPECT_EQ(LcdFieldWidth(false, 4, 0), 4);
}

TEST(LcdTidy, TrailingBlanksAndBreaksGoOneBlankStaysBeforeABreak)
{
    const std::pair<std::string, std::string> cases[] = {
        {"ab   \r\ncd  \r\n\r\n  ", "ab \r\ncd"},
        {"a \r\nb", "a \r\nb"},
        {"\r\n\r\n", ""},
        {"   \r\nx", " \r\nx"},
        {"no change", "no change"},
    };
    for (const auto& [text, tidied] : cases)
        EXPECT_EQ(TidyLcdMessage(text), tidied) << text;
}

TEST(LcdTemplate, IsRebuiltAsExactlyItsLines)
{
    struct Case {
        std::string text;
        int lineCount;
        LcdFieldWidths widths;
        std::string rebuilt;
    };
    const Case cases[] = {
        {"one line", 3, Widths({}), "one line\r\n\r\n\r\n"},
        {"a\r\nb", 2, Widths({}), "a\r\nb\r\n"},
        {Repeat('a', 25), 2, Widths({}), Repeat('a', 20) + "\r\n" + Repeat('a', 5) + "\r\n"},
        // A marker counts its value's width, not its two characters.
        {Repeat('a', 20) + "^0", 2, Widths({0}), Repeat('a', 20) + "^0\r\n\r\n"},
        {Repeat('a', 18) + "^0", 2, Widths({3}), Repeat('a', 18) + "\r\n^0\r\n"},
        {"a\r\nb\r\nc", 2, Widths({}), "a\r\nb\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RebuildLcdTemplate(c.text, c.lineCount, 0, c.widths), c.rebuilt) << c.text;
}

}  // namespace

// The e-mail message's plain rules: the template cut at its markers, stored
// pieces read back, the test rendering, the width rules of a number
// format, the To list, and the file name base's characters.

#include "EmailMessage.h"
#include "TransferSettings.h"
#include "LoggerTextLiteral.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace email;

namespace {

TEST(EmailMessage, CutAtMarkersOfTheMapInOrder)
{
    struct Case {
        const char* label;
        std::string text;
        std::vector<int> map;
        std::vector<int> wired;
        std::vector<std::pair<std::string, int>> pieces;
        std::string rest;
    };
    const Case cases[] = {
        {"two markers", "Level ^0 is ^1", {0, 1}, {0, 1}, {{"Level ", 0}, {" is ", 1}}, ""},
        {"text after the last", "^3 mm today", {3}, {3}, {{"", 3}}, " mm today"},
        {"no markers", "Plain text", {}, {}, {}, "Plain text"},
        {"an unwired input stays text", "A ^0 B ^1", {0, 1}, {1}, {{"A ^0 B ", 1}}, ""},
        {"a marker not there is passed over", "A ^1 B", {0, 1}, {0, 1}, {{"A ", 1}}, " B"},
        {"searched from the previous piece", "^1 and ^1", {1, 1}, {1}, {{"", 1}, {" and ", 1}}, ""},
        {"two digits", "x^12y", {12}, {12}, {{"x", 12}}, "y"},
        {"no input", "A ^0", {-1, 30}, {0}, {}, "A ^0"},
    };
    for (const Case& c : cases) {
        const MessageCut cut = CutAtMarkers(c.text, c.map, [&](int input) {
            return std::find(c.wired.begin(), c.wired.end(), input) != c.wired.end();
        });
        std::vector<std::pair<std::string, int>> pieces;
        for (const auto& piece : cut.pieces)
            pieces.emplace_back(piece.text, piece.input);
        EXPECT_EQ(pieces, c.pieces) << c.label;
        EXPECT_EQ(cut.rest, c.rest) << c.label;
    }
}

TEST(EmailMessage, StoredPiecesReadBackAsMarkersAndWidths)
{
    struct Case {
        std::string piece;
        int input;
        std::string text;
        bool field;
        bool onOff;
        int low;
        int high;
    };
    const Case cases[] = {
        {"Level %5.2f", 0, "Level ^0", true, false, 3, 2},
        {" is %s", 1, " is ^1", true, true, 0, 0},
        {"%4ld", 7, "^7", true, false, 4, 0},
        {"5%% of %3.1g", 12, "5% of ^12", true, false, 2, 1},
        {"100%% and %% %s", 2, "100% and % ^2", true, true, 0, 0},
        // What a blank width was stored as elsewhere.
        {"Level %", 3, "Level ^3", true, false, 0, 0},
        {"No field", 4, "No field", false, false, 0, 0},
        {"bad %q then %2ld", 5, "bad %q then ^5", true, false, 2, 0},
        {"%s after %4ld", 6, "^6 after %4ld", true, true, 0, 0},
    };
    for (const Case& c : cases) {
        const StoredPiece read = ReadStoredPiece(c.piece, c.input);
        EXPECT_EQ(read.text, c.text) << c.piece;
        EXPECT_EQ(read.field, c.field) << c.piece;
        EXPECT_EQ(read.onOff, c.onOff) << c.piece;
        EXPECT_EQ(read.low, c.low) << c.piece;
        EXPECT_EQ(read.high, c.high) << c.piece;
    }
}

TEST(EmailMessage, MarkersAreACaretAndOneOrTwoDigits)
{
    struct Case {
        std::string text;
        Marker marker;
    };
    const Case cases[] = {{"^0", {0, 2}}, {"^05", {0, 2}}, {"^5", {5, 2}}, {"^5x", {5, 2}}, {"^12", {12, 3}},
                          {"^123", {12, 3}}, {"^x1", {0, 0}}, {"^", {0, 0}}, {"x", {0, 0}}};
    for (const Case& c : cases) {
        const Marker m = MarkerAt(c.text, 0);
        EXPECT_EQ(m.input, c.marker.input) << c.text;
        EXPECT_EQ(m.length, c.marker.length) << c.text;
    }
}

std::vector<RenderInput> Inputs(std::initializer_list<std::pair<int, bool>> present)
{
    std::vector<RenderInput> inputs(kDataInputs);
    for (const auto& [slot, onOff] : present)
        inputs[static_cast<std::size_t>(slot)] = {true, onOff, LoggerText::FromLoggersOwnBytes("Source" + std::to_string(slot))};
    return inputs;
}

TEST(EmailMessage, TheRenderingShowsFormatsOrNames)
{
    InputTexts texts;
    texts[0] = {"###"_lt, "##"_lt};
    texts[1] = {"OFF"_lt, "ON"_lt};
    texts[2] = {""_lt, "xxx"_lt};
    texts[3] = {"xx"_lt, ""_lt};
    texts[4] = {""_lt, ""_lt};
    const std::vector<RenderInput> inputs = Inputs({{0, false}, {1, true}, {2, false}, {3, false}, {4, true}});
    struct Case {
        const char* label;
        std::string text;
        bool names;
        std::string rendered;
        std::vector<int> map;
    };
    const Case cases[] = {
        {"number and state", "Level ^0 is ^1", false, "Level ###.## is OFF", {0, 1}},
        {"no integer width", "v=^2", false, "v=#.###", {2}},
        {"whole number", "n=^3", false, "n=##", {3}},
        {"a state without texts shows nothing", "[^4]", false, "[]", {4}},
        {"a slot without source is text", "^9 and ^0", false, "^9 and ###.##", {0}},
        {"a caret without digits", "5^x", false, "5^x", {}},
        {"names", "Level ^0 is ^1", true, "Level Source0 is Source1", {0, 1}},
    };
    for (const Case& c : cases) {
        const Rendering r = RenderMessage(c.text, inputs, texts, c.names, 36, 2880);
        EXPECT_EQ(r.text, c.rendered) << c.label;
        EXPECT_EQ(r.map, c.map) << c.label;
    }
    const Rendering names = RenderMessage("Level ^0 is ^1", inputs, texts, true, 36, 2880);
    EXPECT_EQ(names.count, 6 + 3 + 4 + 3) << "names count the field widths";
}

TEST(EmailMessage, TheRenderingBreaksLinesAndStopsWhenFull)
{
    InputTexts texts;
    const std::vector<RenderInput> inputs = Inputs({});
    const Rendering lines = RenderMessage("abcdefgh", inputs, texts, false, 3, 3);
    EXPECT_EQ(lines.text, "abc\r\ndef\r\ngh");
    EXPECT_EQ(lines.count, 8);
    EXPECT_EQ(lines.line, 2);

    const Rendering full = RenderMessage("abcdefghijkl", inputs, texts, false, 2, 3);
    EXPECT_EQ(full.text, "abc\r\ndef") << "no line end after the last line";
    EXPECT_EQ(full.count, 6);
    EXPECT_EQ(full.line, 2);

    const std::string longText(4000, 'a');
    EXPECT_EQ(RenderMessage(longText, inputs, texts, false, 2, 2880).count, 3227) << "the template's own limit";
}

TEST(EmailMessage, WidthRulesKeepANumberWithinElevenCharacters)
{
    struct Case {
        std::string low;
        std::string high;
        bool numeric;
        bool lowChanged;
        FormatEdit edit;
    };
    const Case cases[] = {
        {"xxx", "xx", true, true, {"xxx", "xx", false}},
        {"", "xx", true, false, {"", "xx", false}},
        {"xxxxxxxxxxx", "x", true, true, {"xxxxxxxxxxx", "", true}},
        {"xxxxxxxx", "xxx", true, true, {"xxxxxxxx", "xx", true}},
        {"x", "xxxxxxxxxxx", true, false, {"x", "xxxxxxxxx", true}},
        {"xxxxx", "xxxxxx", true, false, {"xxxx", "xxxxxx", true}},
        {"xx", "xxxxxxxxxx", true, false, {"", "xxxxxxxxxx", true}},
        {"xxxxxxxxxxx", "", true, false, {"xxxxxxxxx", "x", true}},
        {"xxxxxxxxxxx", "xxxxxxxxxxx", true, false, {"", "xxxxxxxxxxx", true}},
        {"LOW PRESSURE", "HIGH", false, true, {"LOW PRESSUR", "HIGH", false}},
    };
    for (const Case& c : cases) {
        const FormatEdit edit = ApplyWidthRules(c.low, c.high, c.numeric, c.lowChanged);
        const std::string label = c.low + "|" + c.high;
        EXPECT_EQ(edit.low, c.edit.low) << label;
        EXPECT_EQ(edit.high, c.edit.high) << label;
    }
}

TEST(EmailMessage, ToAddressesAreSplitAndJoinedWithoutEmptyOnes)
{
    EXPECT_EQ(SplitAddresses("a@b.c,d@e.f"), (std::vector<std::string>{"a@b.c", "d@e.f"}));
    EXPECT_EQ(SplitAddresses(",,a@b.c,"), (std::vector<std::string>{"a@b.c"}));
    EXPECT_TRUE(SplitAddresses("").empty());

    const std::vector<std::string> addresses{std::string(200, 'a'), std::string(50, 'b'), std::string(10, 'c')};
    EXPECT_EQ(JoinAddresses(addresses, 256), std::string(200, 'a') + "," + std::string(50, 'b'));
    EXPECT_EQ(JoinAddresses(addresses, 200), std::string(200, 'a'));
    EXPECT_EQ(JoinAddresses(std::vector<std::string>{"", "x@y.z"}, 256), "x@y.z");
}

TEST(TransferSettings, FileNameBasesAreCutToTheCharactersAllowed)
{
    struct Case {
        std::string name;
        std::uint16_t names;
        std::string cut;
        bool changed;
    };
    const Case cases[] = {
        {"ABCDEFGHI", transfer::kNamesDos, "ABCDEFGH", true},
        {"ABCD#EFG", transfer::kNamesDos, "ABCD", true},
        {"run-1_a", transfer::kNamesDos, "run-1_a", false},
        {"run.csv", transfer::kNamesDos, "run", true},
        {"run.1~+x", transfer::kNamesWin32, "run.1~+x", false},
        {"a b", transfer::kNamesWin32, "a", true},
        {"ABCDEFGHIJKL", 0x1800, "ABCDEFGHIJKL", false},
        {"a b#c/d", transfer::kNamesAll, "a b#c/d", false},
    };
    for (const Case& c : cases) {
        LoggerText name = LoggerText::FromLoggersOwnBytes(c.name);
        EXPECT_EQ(CutFileNameBase(name, c.names), c.changed) << c.name;
        EXPECT_EQ(name.Bytes(), c.cut) << c.name;
    }
}

}  // namespace

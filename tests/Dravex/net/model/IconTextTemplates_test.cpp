// Message templates: value fields read into markers and written back, the
// "left blank" notice, and bounded texts exchanged with a stored record.
// Texts are copied into buffers of their exact size, so that a read past
// their end shows under the address sanitizer.

#include "DravexIcon.h"
#include "MainWindowStandIn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

class TemplateIcon : public CDravexIcon {
public:
    explicit TemplateIcon(const std::string& name) { m_Name = LoggerText::FromLoggersOwnBytes(name); }
    int ConvertRecordHeader(RecordIo&) override { return 70; }
};

// A heap copy of text with its NUL and nothing after it.
std::unique_ptr<char[]> exactCString(const char* text)
{
    const std::size_t size = std::strlen(text) + 1;
    auto copy = std::make_unique<char[]>(size);
    std::memcpy(copy.get(), text, size);
    return copy;
}

// --- ParseFormatSpec ---

TEST(ParseFormatSpec, ReadsTheFieldsOfAnInputAndRefusesTheRest)
{
    constexpr int kUnchanged = 99;
    struct Case {
        const char* text;
        bool numeric;
        int input;
        int result;
        const char* output;   // what is appended to the output
        std::size_t consumed;  // characters the text position moves
        int width;
        int decimals;
    };
    const Case cases[] = {
        {"%7.2f", true, 3, 1, "^3", 5, 7, 2},
        {"%10ld", true, 4, 1, "^4", 5, 10, 0},
        {"%5ld mm", true, 0, 1, "^0", 4, 5, 0},
        {"%7.2g", true, 1, 1, "^1", 5, 7, 2},
        {"%12.10lf", true, 12, 1, "^12", 8, 12, 10},
        {"%8.05f", true, 2, 1, "^2", 6, 8, 5},
        {"%s", false, 2, 1, "^2", 2, 0, 0},
        {"%s%%", false, 23, 1, "^23", 2, 0, 0},
        // not fields of the input: the '%' alone is consumed and dropped
        {"%5d", true, 3, 0, "", 1, kUnchanged, kUnchanged},
        {"%.2f", true, 3, 0, "", 1, kUnchanged, kUnchanged},
        {"%0ld", true, 3, 0, "", 1, kUnchanged, kUnchanged},
        {"%05ld", true, 3, 0, "", 1, kUnchanged, kUnchanged},
        {"%123ld", true, 3, 0, "", 1, kUnchanged, kUnchanged},
        {"%10lu", true, 3, 0, "", 1, kUnchanged, kUnchanged},
        {"%7.0f", true, 3, 0, "", 1, kUnchanged, kUnchanged},
        {"%7.123f", true, 3, 0, "", 1, kUnchanged, kUnchanged},
        {"%7.2x", true, 3, 0, "", 1, kUnchanged, kUnchanged},
        {"%7.2 degrees of freedom", true, 3, 0, "", 1, kUnchanged, kUnchanged},
        {"%s", true, 3, 0, "", 1, kUnchanged, kUnchanged},
        {"%10s", false, 3, 0, "", 1, kUnchanged, kUnchanged},
        {"%ld", false, 3, 0, "", 1, kUnchanged, kUnchanged},
        {"%7.2f", true, -1, 0, "", 1, kUnchanged, kUnchanged},
        {"%s", false, -1, 0, "", 1, kUnchanged, kUnchanged},
        // "%%" is one percent sign, with or without an input
        {"%%", true, 3, 0, "%", 2, kUnchanged, kUnchanged},
        {"%%s", false, 3, 0, "%", 2, kUnchanged, kUnchanged},
        {"%%", false, -1, 0, "%", 2, kUnchanged, kUnchanged},
        // fields cut off by the end of the text
        {"%", true, 3, 0, "", 1, kUnchanged, kUnchanged},
        {"%1", true, 3, 0, "", 1, kUnchanged, kUnchanged},
        {"%10", true, 3, 0, "", 1, kUnchanged, kUnchanged},
        {"%10l", true, 3, 0, "", 1, kUnchanged, kUnchanged},
        {"%7.", true, 3, 0, "", 1, kUnchanged, kUnchanged},
        {"%7.2", true, 3, 0, "", 1, kUnchanged, kUnchanged},
        {"%7.2l", true, 3, 0, "", 1, kUnchanged, kUnchanged},
        {"%", false, 3, 0, "", 1, kUnchanged, kUnchanged},
    };
    for (const Case& c : cases) {
        const auto buffer = exactCString(c.text);
        const char* text = buffer.get();
        std::string output = "x";
        int width = kUnchanged;
        int decimals = kUnchanged;
        EXPECT_EQ(CDravexIcon::ParseFormatSpec(text, output, c.numeric, c.input, width, decimals), c.result)
            << c.text;
        EXPECT_EQ(output, std::string("x") + c.output) << c.text;
        EXPECT_EQ(static_cast<std::size_t>(text - buffer.get()), c.consumed) << c.text;
        EXPECT_EQ(width, c.width) << c.text;
        EXPECT_EQ(decimals, c.decimals) << c.text;
    }
}

// The loop a reader of a stored message runs: plain characters copied, each
// '%' handed to ParseFormatSpec. Every call moves on, so the loop ends.
std::string readStored(const char* stored, bool numeric, int input, int& width, int& decimals)
{
    const auto buffer = exactCString(stored);
    const char* text = buffer.get();
    std::string shown;
    while (*text) {
        if (*text == '%')
            CDravexIcon::ParseFormatSpec(text, shown, numeric, input, width, decimals);
        else
            shown += *text++;
    }
    return shown;
}

TEST(ParseFormatSpec, AStoredMessageReadsAsMarkersAndExpandsBackToItself)
{
    const TemplateIcon icon("Tank");
    struct Case {
        const char* stored;
        const char* shown;
        bool numeric;
        int input;
        int width;  // as read; with decimals it is the total
        int decimals;
    };
    const Case cases[] = {
        {"Level %5ld mm, 100%% full", "Level ^2 mm, 100% full", true, 2, 5, 0},
        {"Temp %7.2f C", "Temp ^12 C", true, 12, 7, 2},
        {"Door %s!", "Door ^0!", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int width = 0;
        int decimals = 0;
        EXPECT_EQ(readStored(c.stored, c.numeric, c.input, width, decimals), c.shown) << c.stored;
        EXPECT_EQ(width, c.width) << c.stored;
        EXPECT_EQ(decimals, c.decimals) << c.stored;
        // The total width read is the integer width plus the decimals when written.
        EXPECT_EQ(icon.ExpandTextTemplate(c.shown, false, c.input, width - decimals, decimals, c.numeric), c.stored);
    }
}

TEST(ParseFormatSpec, AFieldNotOfTheInputLeavesItsTextBehind)
{
    int width = 0;
    int decimals = 0;
    EXPECT_EQ(readStored("a %5d b %7.2f", true, 1, width, decimals), "a 5d b ^1");
    EXPECT_EQ(readStored("a %5ld %%", true, -1, width, decimals), "a 5ld %");
}

// --- ValueField ---

TEST(ValueField, TextNumberAndNumberWithDecimals)
{
    struct Case {
        bool numeric;
        int width;
        int decimals;
        const char* field;
    };
    const Case cases[] = {
        {false, 5, 2, "%s"},  {false, 0, 0, "%s"},   {true, 5, 2, "%7.2f"},  {true, 5, 0, "%5ld"},
        {true, 10, 0, "%10ld"}, {true, 3, 10, "%13.10f"},
        // no width: the field of width 1, which pads nothing
        {true, 0, 0, "%1ld"}, {true, 0, 2, "%3.2f"}, {true, -4, 0, "%1ld"}, {true, 5, -1, "%5ld"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDravexIcon::ValueField(c.numeric, c.width, c.decimals), c.field)
            << c.numeric << " " << c.width << " " << c.decimals;
}

// --- ExpandTextTemplate ---

TEST(ExpandTextTemplate, ReplacesMarkersDoublesPercentAndStopsAtTheLineEnd)
{
    FakeMainWindow notices;
    const TemplateIcon icon("Tank");
    struct Case {
        std::string_view text;
        bool toEnd;
        int input;
        int width;
        int decimals;
        bool numeric;
        const char* expanded;
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        {"Temp ^3 C", false, 3, 5, 2, true, "Temp %7.2f C"},
        {"Temp ^3 C", false, 3, 5, 0, true, "Temp %5ld C"},
        {"Door ^1", false, 1, 0, 0, false, "Door %s"},
        {"100% at ^2", false, 2, 4, 0, true, "100%% at %4ld"},
        {"line one ^1\r\nline two ^1", false, 1, 3, 0, true, "line one %3ld"},
        {"A ^x B", false, 4, 3, 0, true, "A %3ld B"},
        {"^1^1", false, 1, 2, 0, true, "%2ld%2ld"},
        {"^12 volts", false, 12, 3, 0, true, "%3ld volts"},
        {"^12 volts", false, 1, 3, 0, true, "%3ld2 volts"},
        {"^1x", false, 12, 3, 0, true, "%3ldx"},
        {"a ^3 50%", false, -1, 5, 0, true, "a ^3 50%%"},
        {"50% ^", false, 3, 5, 0, true, "50%% ^"},
        {"ends ^\r\nnext", false, 3, 5, 0, true, "ends ^"},
        {"\r\nsecond", false, 3, 5, 0, true, ""},
        {"", false, 2, 5, 0, true, ""},
        {"ab\0cd ^1"sv, false, 1, 5, 0, true, "ab"},
        {"To end ^3\r\n 5%", true, 3, 5, 0, true, "To end ^3\r\n 5%%%5ld"},
        {"To end %", true, 3, 5, 2, true, "To end %%%7.2f"},
        {"To end", true, -1, 5, 0, true, "To end"},
        {"", true, 2, 0, 0, false, "%s"},
        {"ab\0cd"sv, true, 2, 0, 0, false, "ab%s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(icon.ExpandTextTemplate(c.text, c.toEnd, c.input, c.width, c.decimals, c.numeric), c.expanded)
            << c.text;
    EXPECT_TRUE(notices.take().empty());
}

TEST(ExpandTextTemplate, ATextEndingAtAMarkerIsNotReadPastItsEnd)
{
    const TemplateIcon icon("Tank");
    // Buffers without a NUL: the view is all there is.
    for (const auto& [text, expanded] : {std::pair{"Temp ^3", "Temp %5ld"}, std::pair{"Temp ^", "Temp ^"}}) {
        const std::size_t size = std::strlen(text);
        const auto buffer = std::make_unique<char[]>(size);
        std::memcpy(buffer.get(), text, size);
        EXPECT_EQ(icon.ExpandTextTemplate({buffer.get(), size}, false, 3, 5, 0, true), expanded) << text;
    }
}

TEST(ExpandTextTemplate, ABlankWidthIsReportedAndTheExpansionGoesOn)
{
    FakeMainWindow notices;
    const TemplateIcon icon("Tank");
    const std::string blank = "The format for Tank input #2 was left blank";

    EXPECT_EQ(icon.ExpandTextTemplate("Level ^2 mm", false, 2, 0, 0, true), "Level %1ld mm");
    const auto first = notices.take();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].text, blank);
    EXPECT_EQ(first[0].wParam, kNoticeWarning);

    EXPECT_EQ(icon.ExpandTextTemplate("^2 and ^2, 5%", false, 2, 0, 2, true), "%3.2f and %3.2f, 5%%");
    EXPECT_EQ(notices.notices(), (std::vector<std::string>{blank, blank}));

    EXPECT_EQ(icon.ExpandTextTemplate("At end: ", true, 2, 0, 0, true), "At end: %1ld");
    EXPECT_EQ(notices.notices(), std::vector<std::string>{blank});

    // The name goes into the notice as the window shows it.
    const TemplateIcon cooler("K\xFChler \x80");
    cooler.ExpandTextTemplate("^2", false, 2, 0, 0, true);
    EXPECT_EQ(notices.notices(),
              std::vector<std::string>{"The format for K\xC3\xBChler \xE2\x82\xAC input #2 was left blank"});

    // No field written, or a text field: nothing to report.
    EXPECT_EQ(icon.ExpandTextTemplate("No marker", false, 2, 0, 0, true), "No marker");
    EXPECT_EQ(icon.ExpandTextTemplate("Level ^2", false, -1, 0, 0, true), "Level ^2");
    EXPECT_EQ(icon.ExpandTextTemplate("Door ^2", false, 2, 0, 0, false), "Door %s");
    EXPECT_TRUE(notices.take().empty());
}

TEST(ExpandTextTemplate, ABlankWidthWithNoMainWindowStillExpands)
{
    const TemplateIcon icon("Tank");
    SetMainWindowHandle(0);
    EXPECT_EQ(icon.ExpandTextTemplate("Level ^2", false, 2, 0, 0, true), "Level %1ld");
}

// --- ExchangeString ---

TEST(ExchangeString, WritesAtMostTheMaximumATerminatorAndThePad)
{
    struct Case {
        const char* text;
        int maximum;
        bool pad;
        std::vector<std::uint8_t> stored;
    };
    const Case cases[] = {
        {"abcd", 20, true, {'a', 'b', 'c', 'd', 0, 0}},
        {"abcd", 20, false, {'a', 'b', 'c', 'd', 0}},
        {"abc", 20, true, {'a', 'b', 'c', 0}},
        {"abc", 20, false, {'a', 'b', 'c', 0}},
        {"", 20, true, {0, 0}},
        {"", 20, false, {0}},
        {"abcdefgh", 5, true, {'a', 'b', 'c', 'd', 'e', 0}},
        {"abcdefgh", 4, true, {'a', 'b', 'c', 'd', 0, 0}},
        {"abcdefgh", 4, false, {'a', 'b', 'c', 'd', 0}},
        {"abc", 0, false, {0}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> buffer(10, 0xEE);
        RecordIo io = RecordIo::Writer(buffer);
        io.Seek(1);
        std::string text = c.text;
        const int written = CDravexIcon::ExchangeString(io, text, c.maximum, c.pad);
        EXPECT_EQ(written, static_cast<int>(c.stored.size())) << c.text << " " << c.maximum << " " << c.pad;
        EXPECT_FALSE(io.Failed());
        EXPECT_EQ(io.Position(), 1 + c.stored.size());
        std::vector<std::uint8_t> expected(10, 0xEE);
        std::copy(c.stored.begin(), c.stored.end(), expected.begin() + 1);
        EXPECT_EQ(buffer, expected) << c.text << " " << c.maximum << " " << c.pad;
        EXPECT_EQ(text, c.text);
    }
}

TEST(ExchangeString, AWriteThatDoesNotFitFailsAndWritesNothing)
{
    std::vector<std::uint8_t> buffer(5, 0xEE);
    RecordIo io = RecordIo::Writer(buffer);
    std::string text = "abcd";
    EXPECT_EQ(CDravexIcon::ExchangeString(io, text, 20, true), 0);  // 6 bytes wanted
    EXPECT_TRUE(io.Failed());
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(5, 0xEE));

    // Once failed, the writer takes nothing more, even what would fit.
    text = "a";
    EXPECT_EQ(CDravexIcon::ExchangeString(io, text, 20, false), 0);
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(5, 0xEE));
}

TEST(ExchangeString, ReadsUpToTheTerminatorOrTheMaximum)
{
    struct Case {
        std::vector<std::uint8_t> stored;
        int maximum;
        const char* text;  // nullptr: the read fails and the text is kept
        int result;
        std::size_t position;
    };
    const Case cases[] = {
        {{'a', 'b', 'c', 'd', 0, 0, 'x'}, 20, "abcd", 5, 5},
        {{'a', 'b', 'c', 0}, 20, "abc", 4, 4},
        {{0}, 20, "", 1, 1},
        {{0, 'a'}, 0, "", 1, 1},
        // a maximum reached: the byte in the terminator's place is taken with it
        {{'a', 'b', 'c', 'd', 'e', 'f', 'g', 0}, 5, "abcde", 6, 6},
        {{'a', 'b', 'c', 0}, 3, "abc", 4, 4},
        // the buffer ends first
        {{'a', 'b', 'c', 'd', 'e', 'f'}, 20, nullptr, 0, 0},
        {{'a', 'b', 'c'}, 3, nullptr, 0, 0},
        {{}, 20, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        // An exact copy of the stored bytes, so that a read past them shows.
        const auto bytes = std::make_unique<std::uint8_t[]>(c.stored.size());
        std::copy(c.stored.begin(), c.stored.end(), bytes.get());
        RecordIo io = RecordIo::Reader({bytes.get(), c.stored.size()});
        std::string text = "kept";
        const int result = CDravexIcon::ExchangeString(io, text, c.maximum, false);
        const std::string label = std::string(c.stored.begin(), c.stored.end()) + " max " + std::to_string(c.maximum);
        EXPECT_EQ(result, c.result) << label;
        EXPECT_EQ(text, c.text ? c.text : "kept") << label;
        EXPECT_EQ(io.Failed(), c.text == nullptr) << label;
        if (c.text) {
            EXPECT_EQ(io.Position(), c.position) << label;
        }
    }
}

TEST(ExchangeString, AWrittenTextReadsBackAndThePadIsTheCallersToPass)
{
    std::vector<std::uint8_t> buffer(8, 0xEE);
    RecordIo writer = RecordIo::Writer(buffer);
    std::string note = "abcd";
    ASSERT_EQ(CDravexIcon::ExchangeString(writer, note, 250, true), 6);
    std::uint16_t next = 0x1234;
    writer.U16(next);
    ASSERT_FALSE(writer.Failed());

    RecordIo reader = RecordIo::Reader(buffer);
    std::string read;
    EXPECT_EQ(CDravexIcon::ExchangeString(reader, read, 250, true), 5);
    EXPECT_EQ(read, "abcd");
    EXPECT_EQ(reader.Position(), 5u);
    reader.Seek(6);
    std::uint16_t after = 0;
    reader.U16(after);
    EXPECT_EQ(after, 0x1234);
    EXPECT_FALSE(reader.Failed());
}

}  // namespace

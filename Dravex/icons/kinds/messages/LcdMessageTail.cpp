/*
 * Converts an LCD message between the form the icon keeps and the bytes of its record.
 * ExchangeLcdTail moves an LcdStoredTail through the record in either direction; EncodeLcdTail
 * fills one for writing and DecodeLcdTail takes one apart after reading. Both conversions need the
 * same input for a given line, because it decides whether "%" in that line is interpreted or plain
 * text.
 */
#include "LcdMessageTail.h"

#include "DravexIcon.h"
#include "RecordIo.h"

#include <algorithm>

namespace {

// What the writer stores at most: 25 template characters, each "%"
// doubled or each marker a value field.
constexpr std::size_t kMaxStoredLine = 255;
constexpr std::size_t kMaxInputChars = LcdMessageArea::kMaxInputChars;

// Line k of the template, without its line break.
std::string_view TemplateLine(std::string_view text, int k)
{
    // A template with too few lines gives an empty view, so the missing lines are stored empty.
    // The view points into text and must not outlive it.
    std::size_t start = 0;
    for (int line = 0; line < k; ++line) {
        const std::size_t end = text.find('\r', start);
        if (end == std::string_view::npos)
            return {};
        start = end + 1;
        if (start < text.size() && text[start] == '\n')
            ++start;
    }
    const std::size_t end = text.find('\r', start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

std::string LcdMessageTailCut(const std::string& text)
{
    return text.substr(0, kMaxInputChars);
}

// The stored line back as the user typed it; a number's field gives its
// widths as "#" texts.
std::string DecodeLine(const std::string& stored, const LcdLineInput& input, LcdInputTexts& field)
{
    if (input.input < 0)
        return stored;
    std::string line;
    const char* p = stored.c_str();
    while (*p != '\0') {
        if (*p != '%') {
            line += *p++;
            continue;
        }
        int width = 0;
        int decimals = 0;
        if (CDravexIcon::ParseFormatSpec(p, line, !input.onOff, input.input, width, decimals) == 1 && !input.onOff) {
            // The integer part is what the decimals leave of the width: a reported width of 4 with
            // 1 decimal gives "###" and "#".
            field.low.assign(static_cast<std::size_t>(std::max(width - decimals, 0)), '#');
            field.high.assign(static_cast<std::size_t>(decimals), '#');
        }
    }
    return line;
}

void ExchangeText(RecordIo& io, std::string& text, std::size_t limit)
{
    if (io.Reading())
        io.ReadTerminatedText(text, limit);
    else
        CDravexIcon::ExchangeString(io, text, static_cast<int>(limit), false);
}

}  // namespace

LcdStoredTail EncodeLcdTail(const CDravexIcon& icon, const LcdMessage& message, int editableLines,
                            std::span<const LcdLineInput, LcdStoredTail::kLines> inputs)
{
    LcdStoredTail tail;
    for (int k = 0; k < LcdStoredTail::kLines; ++k) {
        const auto line = static_cast<std::size_t>(k);
        // With two editable lines the third is always the fixed text, whatever the template holds
        // there.
        if (k >= editableLines) {
            tail.lines[line] = LcdStoredTail::kClearLine;
            continue;
        }
        // The cut comes before the marker is expanded, so a marker counts as its two typed
        // characters and the stored line may grow longer than 25.
        const std::string_view typed = TemplateLine(message.text, k).substr(0, LcdStoredTail::kMaxLineChars);
        const LcdLineInput& input = inputs[line];
        if (input.input < 0) {
            tail.lines[line] = std::string(typed);
            continue;
        }
        const LcdInputTexts& texts = message.lines[line];
        const int width = static_cast<int>(std::min(texts.low.size(), kMaxInputChars));
        const int decimals = static_cast<int>(std::min(texts.high.size(), kMaxInputChars));
        tail.lines[line] = icon.ExpandTextTemplate(typed, false, input.input, width, decimals, !input.onOff);
        tail.texts[line] = {LcdMessageTailCut(texts.low), LcdMessageTailCut(texts.high)};
    }
    return tail;
}

void DecodeLcdTail(const LcdStoredTail& stored, int editableLines,
                   std::span<const LcdLineInput, LcdStoredTail::kLines> inputs, LcdMessage& message)
{
    message.text.clear();
    message.lines = {};
    // The fixed line of a latched message is not taken back into the template, so encoding again
    // does not duplicate it.
    for (int k = 0; k < std::min(editableLines, LcdStoredTail::kLines); ++k) {
        const auto line = static_cast<std::size_t>(k);
        const LcdLineInput& input = inputs[line];
        const LcdInputTexts& kept = stored.texts[line];
        LcdInputTexts& texts = message.lines[line];
        LcdInputTexts field;
        message.text += DecodeLine(stored.lines[line], input, field);
        message.text += "\r\n";
        if (input.input < 0)
            continue;
        if (input.onOff) {
            // The words of an on/off input come from the stored texts alone, as its value field
            // carries no widths.
            if (!kept.low.empty())
                texts.low = LcdMessageTailCut(kept.low);
            if (!kept.high.empty())
                texts.high = LcdMessageTailCut(kept.high);
        } else if (kept.low.size() == field.low.size() && kept.high.size() == field.high.size()) {
            // The texts the editor stored: the field's widths, in its own characters.
            texts = kept;
        } else {
            // The field in the line wins over texts that disagree with it: for widths 3 and 1,
            // stored "123" and "4" are kept, but "12" and "4" give way to "###" and "#".
            texts = field;
        }
    }
    // Until the message is rendered again the preview shows the bare template, markers included.
    message.preview = message.text;
}

int ExchangeLcdTail(RecordIo& io, LcdStoredTail& tail, int editableLines)
{
    const std::size_t start = io.Position();
    // All three lines go first, the fixed one too; only editable lines have texts behind them.
    // Reading relies on this order and on the same editableLines as writing.
    for (std::string& line : tail.lines)
        ExchangeText(io, line, kMaxStoredLine);
    for (int k = 0; k < std::min(editableLines, LcdStoredTail::kLines); ++k) {
        LcdInputTexts& texts = tail.texts[static_cast<std::size_t>(k)];
        ExchangeText(io, texts.low, kMaxInputChars);
        ExchangeText(io, texts.high, kMaxInputChars);
    }
    // Lines "A" and "B" with the fixed line take 2 + 2 + 21 bytes and four empty texts 4 more;
    // these 29 bytes are padded to 30.
    if ((io.Position() - start) % 2 != 0)
        io.Zeros(1);
    return io.Failed() ? 0 : static_cast<int>(io.Position() - start);
}

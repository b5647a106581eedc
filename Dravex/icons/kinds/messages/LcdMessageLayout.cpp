/*
 * Keeps a typed message template within the display's lines and turns it into a preview. The
 * functions share no state; what ties them together is the width of each input's field.
 * FieldWidthsOf measures it from the area's texts, and CheckLcdLayout and RebuildLcdTemplate then
 * count a marker as that many columns while they walk the text. RenderLcdMessage tells lines apart
 * by the carriage returns in the template alone, so wrapping has to be in the text before the line
 * map can come out right.
 */
#include "LcdMessageLayout.h"

#include <algorithm>

namespace {

constexpr int kLcdMessageLayoutLineLength = LcdMessageArea::kLineLength;
constexpr std::size_t kMaxNameChars = 22;
constexpr int kMaxFieldChars = static_cast<int>(LcdMessageArea::kMaxInputChars);

bool LcdMessageLayoutIsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A text longer than 11 characters counts as 11.
int Length(const std::string& text)
{
    return static_cast<int>(std::min(text.size(), LcdMessageArea::kMaxInputChars));
}

int WidthOf(const LcdFieldWidths& widths, int input)
{
    return input >= 0 && static_cast<std::size_t>(input) < widths.size() ? widths[static_cast<std::size_t>(input)] : 0;
}

}  // namespace

// Select inputs lead the numbering, so with selectCount 1 input 1 is dataInputs[0] and input 0
// gives null. The pointer reaches into dataInputs and does not outlive a change of that vector's
// size.
const LcdInputSlot* LcdMessageArea::SlotOf(int input) const
{
    const int slot = input - selectCount;
    return slot >= 0 && slot < static_cast<int>(dataInputs.size()) ? &dataInputs[static_cast<std::size_t>(slot)]
                                                                   : nullptr;
}

bool LcdMessageArea::IsPresent(int input) const
{
    const LcdInputSlot* slot = SlotOf(input);
    return slot && slot->present;
}

int LcdFieldWidth(bool onOff, int lowLength, int highLength)
{
    if (onOff)
        return std::max(lowLength, highLength);
    // The extra column is the decimal point: lengths 4 and 1 take 6 columns, 4 and 0 take 4.
    return highLength != 0 ? lowLength + highLength + 1 : lowLength;
}

LcdFieldWidths FieldWidthsOf(const LcdMessageArea& area)
{
    LcdFieldWidths widths{};
    for (std::size_t input = 0; input < widths.size(); ++input) {
        // A select input has no slot, so its texts are measured as a number's.
        const LcdInputSlot* slot = area.SlotOf(static_cast<int>(input));
        const LcdInputTexts& texts = area.inputs[input];
        widths[input] = LcdFieldWidth(slot && slot->onOff, Length(texts.low), Length(texts.high));
    }
    return widths;
}

int LcdMarkerAt(std::string_view text, std::size_t at, int lineCount, int selectCount)
{
    if (at + 1 >= text.size() || text[at] != '^' || !LcdMessageLayoutIsDigit(text[at + 1]))
        return -1;
    const int input = text[at + 1] - '0';
    // lineCount stands for the number of data inputs here: three lines and one select input accept
    // ^0 to ^3, while ^4 is no marker.
    return input < lineCount + selectCount ? input : -1;
}

LcdLayoutResult CheckLcdLayout(std::string text, int lineCount, int selectCount, const LcdFieldWidths& widths,
                               int selection)
{
    LcdLayoutResult result;
    std::vector<bool> holdsInsert(static_cast<std::size_t>(std::max(lineCount, 0)) + 1, false);
    int line = 0;
    int column = 0;
    bool fits = lineCount > 0;

    // A line break before text[at]; the later ones come out so that the
    // rest of the message flows on from there.
    const auto wrap = [&](std::size_t at) {
        // On the last line the text is left as it is and the caller gives up.
        if (line + 1 >= lineCount)
            return false;
        text.insert(at, "\r\n");
        // A caret right at the break moves too, so it stays in front of the character carried
        // down.
        if (selection >= static_cast<int>(at))
            selection += 2;
        // The search starts behind the new break, which therefore stays. After an erase it resumes
        // at the same p, since the next break may have slid there.
        for (std::size_t p = text.find("\r\n", at + 2); p != std::string::npos; p = text.find("\r\n", p)) {
            text.erase(p, 2);
            const int removed = static_cast<int>(p);
            if (selection >= removed + 2)
                selection -= 2;
            else if (selection > removed)
                selection = removed;
        }
        ++line;
        column = 0;
        return true;
    };

    for (std::size_t i = 0; fits && i < text.size();) {
        const char c = text[i];
        if (c == '^') {
            const int input = LcdMarkerAt(text, i, lineCount, selectCount);
            if (input < 0) {
                // i stays where it is, so the character that moved up is examined next: in "^^1"
                // the first "^" goes and ^1 is then read as a marker.
                text.erase(i, 1);
                if (selection > static_cast<int>(i))
                    --selection;
                continue;
            }
            const int width = WidthOf(widths, input);
            // A value is never split: at column 18 a field of 5 would end at 23, so the whole
            // marker moves down.
            if (holdsInsert[static_cast<std::size_t>(line)] || column + width > kLcdMessageLayoutLineLength) {
                if (!wrap(i)) {
                    fits = false;
                    break;
                }
                // Steps over the break just inserted. wrap has already counted that line, and
                // reading the carriage return here would count it twice.
                i += 2;
            }
            column += width;
            holdsInsert[static_cast<std::size_t>(line)] = true;
            i += 2;
        } else if (c == '\r') {
            ++i;
            if (i < text.size() && text[i] == '\n')
                ++i;
            ++line;
            column = 0;
        } else if (c == '\n') {
            ++i;
        } else {
            if (column + 1 > kLcdMessageLayoutLineLength) {
                if (!wrap(i)) {
                    fits = false;
                    break;
                }
                i += 2;
            }
            ++column;
            ++i;
        }
        // A break that ends the last line fails even with nothing behind it: for two lines
        // "A\r\nB" fits and "A\r\nB\r\n" does not. Stopping here also keeps line a valid index
        // into holdsInsert.
        if (line >= lineCount)
            fits = false;
    }
    result.fits = fits;
    result.text = std::move(text);
    result.selection = selection;
    return result;
}

LcdRendering RenderLcdMessage(const LcdMessageArea& area, bool names)
{
    LcdRendering rendering;
    std::string& out = rendering.text;
    const int lineCount = area.lineCount;
    const int full = lineCount * kLcdMessageLayoutLineLength;
    int count = 0;
    int line = 0;

    // count runs over the whole message, not over one line, so two lines stop at 40 characters
    // wherever the breaks are. Breaks themselves cost nothing, and a line feed is dropped because
    // the carriage return already wrote both.
    const auto put = [&](char c) {
        if (count / kLcdMessageLayoutLineLength >= lineCount)
            return;
        if (c == '\r') {
            out += "\r\n";
            ++line;
        } else if (c != '\n') {
            out += c;
            ++count;
        }
    };
    const auto putRun = [&](char c, int n) {
        for (int k = 0; k < n; ++k)
            put(c);
    };

    const std::size_t end = std::min(area.text.size(), LcdMessageArea::kMaxText);
    const std::string_view text(area.text.data(), end);
    for (std::size_t i = 0; i < end && count < full;) {
        const int input = text[i] == '^' && i + 1 < end && LcdMessageLayoutIsDigit(text[i + 1]) ? text[i + 1] - '0' : -1;
        // The marker of an input that is not present prints as typed, the "^" now and its digit on
        // the next turn, and leaves the line map alone.
        if (input < 0 || !area.IsPresent(input)) {
            put(text[i]);
            ++i;
            continue;
        }
        i += 2;
        // A second marker on the same line would replace the first one's entry.
        if (line < LcdMessageArea::kMaxLines)
            rendering.lineMap[static_cast<std::size_t>(line)] = input;
        const LcdInputSlot& slot = *area.SlotOf(input);
        const LcdInputTexts& texts = area.inputs[static_cast<std::size_t>(input)];
        const int low = static_cast<int>(texts.low.size());
        const int high = static_cast<int>(texts.high.size());
        if (names) {
            // The name stands where the value goes; the line keeps the value's width.
            out += slot.name.Left(kMaxNameChars).Bytes();
            count += LcdFieldWidth(slot.onOff, std::min(low, kMaxFieldChars), std::min(high, kMaxFieldChars));
            continue;
        }
        if ((low == 0 && high == 0 && slot.onOff) || low > kMaxFieldChars || high > kMaxFieldChars)
            continue;
        if (slot.onOff) {
            for (const char ch : low >= high ? texts.low : texts.high)
                put(ch);
            continue;
        }
        // A number without an integer width still shows one digit.
        putRun('#', std::max(low, 1));
        if (high != 0 && low <= 10) {
            put('.');
            // The digit shown for a blank integer width uses a column, so lengths 0 and 10 print
            // one "#", the point and nine "#": 11 characters, the width LcdFieldWidth gives them.
            putRun('#', low == 0 ? std::min(high, 9) : high);
        }
    }
    return rendering;
}

LcdNumberWidths LimitNumberWidths(int lowLength, int highLength, bool lowChangedLast)
{
    int low = std::min(lowLength, kMaxFieldChars);
    int high = std::min(highLength, kMaxFieldChars);
    if (high > 0 && low == 0)
        low = 1;
    // The point takes one of the 11 characters, which leaves 10 for both parts together.
    if (low + high + 1 > kMaxFieldChars) {
        if (lowChangedLast && low > 10) {
            low = 11;
            high = 0;
        } else if (low < 2 || lowChangedLast) {
            // With the integer width changed last, 8 and 5 become 8 and 2. An integer width of 1
            // is also kept when the decimals changed last: 1 and 11 become 1 and 9.
            high = 10 - low;
        } else {
            // With the decimals changed last, 8 and 5 become 5 and 5.
            low = 10 - high;
            // Happens only without decimals: 11 and 0 become 9 and 1.
            if (low > 9) {
                low = 9;
                high = 1;
            }
        }
    }
    return {std::max(low, 0), std::max(high, 0)};
}

std::string TidyLcdMessage(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    for (std::size_t p = text.find('\r'); p != std::string::npos; p = text.find('\r', p + 1)) {
        std::size_t blanks = 0;
        while (blanks < p && text[p - blanks - 1] == ' ')
            ++blanks;
        if (blanks > 1) {
            text.erase(p - blanks + 1, blanks - 1);
            // p has to follow the carriage return to its new place: in "AB", three blanks and a
            // break it moves from 5 to 3, and the search goes on behind it.
            p -= blanks - 1;
        }
    }
    return text;
}

std::string RebuildLcdTemplate(std::string_view text, int lineCount, int selectCount, const LcdFieldWidths& widths)
{
    std::string out;
    std::size_t i = 0;
    for (int line = 0; line < lineCount; ++line) {
        int column = 0;
        while (i < text.size() && text[i] != '\r') {
            if (text[i] == '\n') {
                ++i;
                continue;
            }
            const int input = LcdMarkerAt(text, i, lineCount, selectCount);
            const std::size_t chars = input >= 0 ? 2 : 1;
            const int width = input >= 0 ? WidthOf(widths, input) : 1;
            // An empty line takes its first item whatever its width. Without the column test a
            // field wider than 20 would never be consumed and would block all the text after it.
            if (column > 0 && column + width > kLcdMessageLayoutLineLength)
                break;
            out.append(text.substr(i, chars));
            i += chars;
            column += width;
        }
        // A line that ended because it was full has no break to consume here, and its remainder
        // opens the next line. Text left after the last line is dropped.
        if (i < text.size() && text[i] == '\r') {
            ++i;
            if (i < text.size() && text[i] == '\n')
                ++i;
        }
        out += "\r\n";
    }
    return out;
}

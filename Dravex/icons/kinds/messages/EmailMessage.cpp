/*
 * Turns message text between a template with "^<n>" markers, stored pieces and a test rendering,
 * and keeps number formats and address lists within their limits. The functions share no state and
 * return new values. CutAtMarkers and ReadStoredPiece are the two directions: one splits a
 * template at its markers, the other puts a marker back where a piece has its value field.
 * RenderMessage finds markers through MarkerAt and gathers their inputs in text order, the order
 * CutAtMarkers needs in its map.
 */
#include "EmailMessage.h"

#include "DravexIcon.h"

#include <algorithm>

namespace email {

namespace {

// Compares directly, since a Windows-1252 byte above 127 can be negative in a char, which
// std::isdigit does not accept.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int Clamp(int n, int most)
{
    return std::clamp(n, 0, most);
}

// An int, so that width differences that fall below zero stay signed.
constexpr int kMaxText = static_cast<int>(kMaxInputTextChars);

}  // namespace

MessageCut CutAtMarkers(std::string_view text, std::span<const int> map, const std::function<bool(int)>& wired)
{
    MessageCut cut;
    std::size_t from = 0;
    for (const int input : map) {
        if (input < 0 || input >= kDataInputs || !wired(input))
            continue;
        const std::string marker = "^" + std::to_string(input);
        const std::size_t at = text.find(marker, from);
        if (at == std::string_view::npos)
            continue;
        // With input 3 wired, map {3} and the text "T=^3 V" give the piece {"T=", 3} and the rest
        // " V".
        cut.pieces.push_back({std::string(text.substr(from, at - from)), input});
        // Later entries are searched behind this marker, so map {5, 3} on "^3 ^5" finds 5 and
        // passes over 3.
        from = at + marker.size();
    }
    cut.rest = std::string(text.substr(from));
    return cut;
}

StoredPiece ReadStoredPiece(std::string_view piece, int input)
{
    StoredPiece read;
    const std::string stored(piece);  // ends in the NUL the field parser stops at
    const std::string marker = "^" + std::to_string(input);
    const char* p = stored.c_str();
    while (*p) {
        // After the first value field the rest is copied byte for byte, "%%" included.
        if (*p != '%' || read.field) {
            read.text += *p++;
            continue;
        }
        if (p[1] == '%') {
            read.text += '%';
            p += 2;
            continue;
        }
        if (p[1] == '\0') {
            // What a number input without a width was stored as.
            read.text += marker;
            read.field = true;
            ++p;
            continue;
        }
        const bool onOff = p[1] == 's';
        const char* field = p;
        std::string shown;
        int width = 0;
        int decimals = 0;
        if (CDravexIcon::ParseFormatSpec(field, shown, !onOff, input, width, decimals) == 1) {
            read.text += shown;
            read.field = true;
            read.onOff = onOff;
            if (!onOff) {
                // A width of 5 with 2 decimals gives 3 and 2; more decimals than width would go
                // negative, which Clamp makes 0.
                read.low = Clamp(width - decimals, kMaxText);
                read.high = Clamp(decimals, kMaxText);
            }
            p = field;
        } else {
            // Not a format the parser takes: the "%" stays as text.
            read.text += *p++;
        }
    }
    return read;
}

Marker MarkerAt(std::string_view text, std::size_t at)
{
    if (at + 1 >= text.size() || text[at] != '^' || !IsDigit(text[at + 1]))
        return {};
    // No second digit is taken after 0, so "^05" is input 0 followed by the text "5".
    if (text[at + 1] == '0')
        return {0, 2};
    int input = text[at + 1] - '0';
    if (at + 2 < text.size() && IsDigit(text[at + 2]))
        input = input * 10 + (text[at + 2] - '0');
    // The number can reach 99, so the caller must check it against its inputs.
    return {input, input > 9 ? 3 : 2};
}

Rendering RenderMessage(std::string_view text, std::span<const RenderInput> inputs, const InputTexts& texts,
                        bool namesMode, int lines, int lineLength)
{
    Rendering r;
    lineLength = std::max(lineLength, 1);
    lines = std::max(lines, 1);
    // In long long, since the product could overflow an int.
    const long long most = static_cast<long long>(lines) * lineLength;
    text = text.substr(0, std::min(text.size(), kMaxTemplateChars));

    // False once the rendering is full: the pass ends.
    const auto put = [&](char c) {
        if (r.count / lineLength > lines)
            return false;
        r.text += c;
        ++r.count;
        // With 2 lines of 3, the third character brings a CR LF; the sixth is kept but ends the
        // pass without one.
        if (r.count % lineLength == 0) {
            r.line = r.count / lineLength;
            if (r.line >= lines)
                return false;
            r.text += "\r\n";
        }
        return true;
    };
    const auto putRun = [&](char c, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            if (!put(c))
                return false;
        return true;
    };
    const auto renderValue = [&](int input) {
        const RenderInput& slot = inputs[static_cast<std::size_t>(input)];
        const InputText& format = texts[static_cast<std::size_t>(input)];
        if (namesMode) {
            const int before = r.count;
            // A name counts as much as the longer format text, whatever its own length. At count
            // 18 with lines of 20, a format of 3 gives 21, so the line end goes before the name.
            r.count += static_cast<int>(std::max(format.low.size(), format.high.size()));
            if (r.count / lineLength != before / lineLength) {
                r.line = r.count / lineLength;
                r.text += "\r\n";
            }
            r.text += slot.sourceName.Left(kMaxSourceNameChars).Bytes();
            return r.count < most;
        }
        if ((format.low.empty() && format.high.empty() && slot.onOff) || format.low.size() > kMaxInputTextChars ||
            format.high.size() > kMaxInputTextChars)
            return true;
        if (slot.onOff) {
            // On equal lengths the low text is shown.
            const LoggerText& shown = format.high.size() > format.low.size() ? format.high : format.low;
            for (const char c : shown.Bytes())
                if (!put(c))
                    return false;
            return true;
        }
        // Lengths 3 and 2 give "###.##"; an empty low still gives one "#", then with at most 9
        // decimals.
        std::size_t decimals = format.high.size();
        if (format.low.empty()) {
            if (!put('#'))
                return false;
            decimals = std::min<std::size_t>(decimals, 9);
        } else if (!putRun('#', format.low.size())) {
            return false;
        }
        if (decimals != 0 && format.low.size() <= 10)
            return put('.') && putRun('#', decimals);
        return true;
    };

    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '^') {
            const Marker marker = MarkerAt(text, i);
            // Both bounds are checked before texts and inputs are indexed. A marker that fails
            // here is rendered as plain text.
            if (marker.length > 0 && marker.input < kDataInputs &&
                static_cast<std::size_t>(marker.input) < inputs.size() &&
                inputs[static_cast<std::size_t>(marker.input)].present) {
                i += static_cast<std::size_t>(marker.length);
                r.map.push_back(marker.input);
                if (!renderValue(marker.input))
                    break;
                continue;
            }
        }
        if (!put(text[i]))
            break;
        ++i;
    }
    return r;
}

FormatEdit ApplyWidthRules(std::string_view low, std::string_view high, bool numeric, bool lowChanged)
{
    int lowLength = static_cast<int>(std::min(low.size(), kMaxInputTextChars));
    int highLength = static_cast<int>(std::min(high.size(), kMaxInputTextChars));
    FormatEdit edit{std::string(low.substr(0, static_cast<std::size_t>(lowLength))),
                    std::string(high.substr(0, static_cast<std::size_t>(highLength))), false};
    if (!numeric)
        return edit;
    // Decimals need a digit before the point, so an empty low counts as 1; if the sum fits, low is
    // still returned empty.
    if (highLength > 0 && lowLength == 0)
        lowLength = 1;
    if (lowLength + highLength + 1 <= kMaxText)
        return edit;
    // Lengths 5 and 6 need 12 with the point. If low was changed it stands and high becomes 5;
    // otherwise high stands and low becomes 4.
    if (lowChanged && lowLength > 10) {
        lowLength = kMaxText;
        highLength = 0;
    } else if (lowLength < 2 || lowChanged) {
        highLength = 10 - lowLength;
    } else {
        lowLength = 10 - highLength;
        // Reached without decimals: 11 and 0 after a change of high give 10, which becomes 9 and
        // 1.
        if (lowLength > 9) {
            lowLength = 9;
            highLength = 1;
        }
    }
    edit.low.assign(static_cast<std::size_t>(std::max(lowLength, 0)), 'x');
    edit.high.assign(static_cast<std::size_t>(std::max(highLength, 0)), 'x');
    edit.rewritten = true;
    return edit;
}

std::vector<std::string> SplitAddresses(std::string_view text)
{
    std::vector<std::string> addresses;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        const std::string_view address = text.substr(from, comma == std::string_view::npos ? text.npos : comma - from);
        if (!address.empty())
            addresses.emplace_back(address);
        if (comma == std::string_view::npos)
            return addresses;
        // After a trailing comma this equals the text's size; substr then gives an empty address,
        // which is left out.
        from = comma + 1;
    }
}

std::string JoinAddresses(std::span<const std::string> addresses, std::size_t maxChars)
{
    std::string joined;
    for (const std::string& address : addresses) {
        if (address.empty())
            continue;
        const std::size_t length = joined.size() + (joined.empty() ? 0 : 1) + address.size();
        // Ends at the first address that does not fit, even if a later one is shorter: "ab" and
        // "cd" need 5, so a maxChars of 4 gives "ab".
        if (length > maxChars)
            break;
        if (!joined.empty())
            joined += ',';
        joined += address;
    }
    return joined;
}

}  // namespace email

// The message-template helpers of CDravexIcon. The user edits a message with
// markers ("^" and an input number); the record keeps it as printf-style
// pieces with one value field per input ("%s", "%5ld", "%7.2f"), so that
// the logger can format its values into it.

#include "DravexIcon.h"

#include "MainWindowHandle.h"

#include <algorithm>
#include <cstring>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One or two decimal digits at p, the first not '0' when noLeadingZero is
// set; their value, or 0 (p unmoved) when they are not there. A third digit
// refuses the number: widths and decimals above 99 mean nothing on the
// logger's display or in a message.
int readSmallNumber(const char*& p, bool noLeadingZero)
{
    if (!isDigit(p[0]) || (noLeadingZero && p[0] == '0'))
        return 0;
    int value = p[0] - '0';
    int digits = 1;
    if (isDigit(p[1])) {
        value = value * 10 + (p[1] - '0');
        digits = 2;
        if (isDigit(p[2]))
            return 0;
    }
    if (value != 0)
        p += digits;
    return value;
}

}  // namespace

// text points at the '%' of one field; it is only read up to its NUL.
//  - "%%": text moves past both, output gets one '%', answer 0.
//  - A field of the input: text moves past its last character ('d', 'f',
//    'g' or 's'), output gets "^" and the input number, width and decimals
//    get what was read (decimals 0 for "%<w>ld", both 0 for "%s"), answer 1.
//    Numeric fields are "%<w>ld" and "%<w>.<d>f" (also "g", "lf", "lg") with
//    w of 1 to 99 without a leading zero and d of 1 to 99; a text field is "%s".
//  - Anything else (no input, input -1, a field not of that form): text
//    moves past the '%' alone, which is dropped; output, width and decimals
//    are unchanged and the caller copies the rest of the field as text. 0.
//  - text not at a '%': nothing is read, 0.
int CDravexIcon::ParseFormatSpec(const char*& text, std::string& output, bool numeric, int inputNumber, int& width,
                                 int& decimals)
{
    if (*text != '%')
        return 0;
    if (text[1] == '%') {
        output += '%';
        text += 2;
        return 0;
    }
    ++text;
    if (inputNumber < 0)
        return 0;

    const char* p = text;
    int readWidth = 0;
    int readDecimals = 0;
    if (!numeric) {
        if (*p != 's')
            return 0;
        ++p;
    } else {
        readWidth = readSmallNumber(p, true);
        if (readWidth == 0)
            return 0;
        if (p[0] == 'l') {
            if (p[1] != 'd')
                return 0;
            p += 2;
        } else if (p[0] == '.') {
            ++p;
            readDecimals = readSmallNumber(p, false);
            if (readDecimals == 0)
                return 0;
            if (*p == 'l')
                ++p;
            if (*p != 'f' && *p != 'g')
                return 0;
            ++p;
        } else {
            return 0;
        }
    }
    text = p;
    width = readWidth;
    decimals = readDecimals;
    output += '^';
    output += std::to_string(inputNumber);
    return 1;
}

// A numeric input without a width gets the field of width 1: it prints
// exactly what a field without a width prints (a minimum width of 1 never
// pads), and reads back as a marker, where "%ld" or a bare "%" would not.
std::string CDravexIcon::ValueField(bool numeric, int width, int decimals)
{
    if (!numeric)
        return "%s";
    const long long integerWidth = width > 0 ? width : 1;
    if (decimals > 0)
        return "%" + std::to_string(integerWidth + decimals) + "." + std::to_string(decimals) + "f";
    return "%" + std::to_string(integerWidth) + "ld";
}

// The text ends at the end of the view or at a NUL. Without toEnd a marker
// is "^" and the character after it on the line; where the characters after
// the "^" spell the input number, all of them belong to the marker, so a
// two-digit marker ("^12") leaves no digit behind. A "^" that ends the text
// or its line stays as it is. Any negative input number means no input.
std::string CDravexIcon::ExpandTextTemplate(std::string_view text, bool toEnd, int inputNumber, int width,
                                            int decimals, bool numeric) const
{
    text = text.substr(0, text.find('\0'));
    const bool withField = inputNumber >= 0;
    const std::string number = std::to_string(inputNumber);

    auto valueField = [&] {
        if (numeric && width <= 0)
            PostNotice("The format for " + GetName().ToUtf8() + " input #" + number + " was left blank",
                       kNoticeWarning);
        return ValueField(numeric, width, decimals);
    };

    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!toEnd && c == '\r')
            break;
        if (c == '%') {
            out += "%%";
        } else if (!toEnd && withField && c == '^' && i + 1 < text.size() && text[i + 1] != '\r') {
            out += valueField();
            const std::string_view after = text.substr(i + 1);
            i += after.starts_with(number) ? number.size() : 1;
        } else {
            out += c;
        }
    }
    if (toEnd && withField)
        out += valueField();
    return out;
}

// Reading does not pass over a pad byte: the caller knows whether its field
// has one. A read or write that fails (also one already failed) answers 0
// and leaves text as it was.
int CDravexIcon::ExchangeString(RecordIo& io, std::string& text, int maximum, bool pad)
{
    if (io.Failed())
        return 0;
    const std::size_t limit = maximum > 0 ? static_cast<std::size_t>(maximum) : 0;

    if (io.Reading()) {
        std::string read;
        std::uint8_t c = 0;
        for (;;) {
            // Past the maximum, the byte in the terminator's place is taken whatever it holds.
            io.U8(c);
            if (io.Failed())
                return 0;
            if (c == 0 || read.size() == limit)
                break;
            read += static_cast<char>(c);
        }
        const int used = static_cast<int>(read.size()) + 1;
        text = std::move(read);
        return used;
    }

    const std::size_t count = std::min(std::strlen(text.c_str()), limit);
    const std::size_t zeros = pad && (count + 1) % 2 != 0 ? 2 : 1;
    if (io.Size() - io.Position() < count + zeros) {
        io.Seek(io.Size() + 1);  // marks the writer failed, nothing written
        return 0;
    }
    io.Bytes(const_cast<char*>(text.data()), count);
    io.Zeros(zeros);
    return static_cast<int>(count + zeros);
}

int CDravexIcon::ExchangeString(RecordIo& io, LoggerText& text, int maximum, bool pad)
{
    std::string bytes = text.Bytes();
    const int used = ExchangeString(io, bytes, maximum, pad);
    if (io.Reading() && used > 0)
        text = LoggerText::FromLoggersOwnBytes(bytes);
    return used;
}

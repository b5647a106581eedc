#include "PageCharset.h"

#include "AsciiCase.h"
#include "Cp1252.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace {

// How far into a page its own declaration is looked for, as browsers look.
constexpr std::size_t kDeclarationReach = 1024;

// The labels a browser reads as windows-1252.
constexpr std::array<std::string_view, 17> kCp1252Labels = {
    "ansi_x3.4-1968", "ascii",       "cp1252",     "cp819",           "csisolatin1", "ibm819",
    "iso-8859-1",     "iso-ir-100",  "iso8859-1",  "iso88591",        "iso_8859-1",  "iso_8859-1:1987",
    "l1",             "latin1",      "us-ascii",   "windows-1252",    "x-cp1252"};

bool IsUtf8Label(std::string_view label)
{
    return label == "utf-8" || label == "utf8" || label == "unicode-1-1-utf-8";
}

bool IsCp1252Label(std::string_view label)
{
    return std::find(kCp1252Labels.begin(), kCp1252Labels.end(), label) != kCp1252Labels.end();
}

// The value after "charset" at `at` in text ("charset=x", blanks and quotes
// about it); empty when none follows.
std::string CharsetValueAt(std::string_view text, std::size_t at)
{
    const auto skipBlanks = [&] {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
            ++at;
    };
    at += 7;
    skipBlanks();
    if (at >= text.size() || text[at] != '=')
        return {};
    ++at;
    skipBlanks();
    if (at < text.size() && (text[at] == '"' || text[at] == '\''))
        ++at;
    const std::size_t end = text.find_first_of("\"'; \t\r\n>", at);
    return AsciiLowerCopy(text.substr(at, (end == std::string_view::npos ? text.size() : end) - at));
}

// The first "charset=" within text, any case.
std::string FirstCharsetIn(std::string_view text)
{
    const std::string lower = AsciiLowerCopy(text);
    for (std::size_t at = lower.find("charset"); at != std::string::npos; at = lower.find("charset", at + 1))
        if (std::string value = CharsetValueAt(lower, at); !value.empty())
            return value;
    return {};
}

// The charset a <meta> tag among the page's first bytes declares.
std::string MetaCharset(std::string_view bytes)
{
    const std::string head = AsciiLowerCopy(bytes.substr(0, kDeclarationReach));
    for (std::size_t at = head.find("<meta"); at != std::string::npos; at = head.find("<meta", at + 1)) {
        const std::size_t end = head.find('>', at);
        if (std::string value = FirstCharsetIn(std::string_view(head).substr(at, end == std::string::npos
                                                                                     ? std::string::npos
                                                                                     : end - at));
            !value.empty())
            return value;
    }
    return {};
}

QString Utf8Text(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes);
}

QString Cp1252Text(const QByteArray& bytes)
{
    return QString::fromStdString(Cp1252ToUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
}

// The text by a declared label; false when the label is none known.
bool DecodeByLabel(const QByteArray& bytes, const std::string& label, QString& text)
{
    if (IsUtf8Label(label)) {
        text = Utf8Text(bytes);
        return true;
    }
    if (IsCp1252Label(label)) {
        text = Cp1252Text(bytes);
        return true;
    }
    QStringDecoder decoder(label.c_str());
    if (!decoder.isValid())
        return false;
    text = decoder(bytes);
    return true;
}

}  // namespace

QString PageText(const QByteArray& bytes, const QByteArray& contentType, bool html)
{
    // A byte order mark says it all.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Utf8Text(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return decoder(bytes.mid(2));
    }
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const std::string_view type(contentType.constData(), static_cast<std::size_t>(contentType.size()));
    QString text;
    if (const std::string fromReply = FirstCharsetIn(type); !fromReply.empty() && DecodeByLabel(bytes, fromReply, text))
        return text;
    // A page's own declaration of UTF-16 is read as UTF-8: the bytes that
    // declare it could not be UTF-16.
    if (std::string own = html ? MetaCharset(view) : std::string(); !own.empty()) {
        if (own.starts_with("utf-16"))
            own = "utf-8";
        if (DecodeByLabel(bytes, own, text))
            return text;
    }
    return IsUtf8(view) ? Utf8Text(bytes) : Cp1252Text(bytes);
}

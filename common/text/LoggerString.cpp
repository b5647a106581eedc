#include "LoggerString.h"

#include "Cp1252.h"

QString FromLoggerText(const LoggerText& text)
{
    const std::string& bytes = text.Bytes();
    QString shown(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    // Every character of the code page lies in the Basic Multilingual Plane.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        shown[static_cast<qsizetype>(i)] = QChar(static_cast<char16_t>(Cp1252Char(static_cast<unsigned char>(bytes[i]))));
    return shown;
}

std::optional<LoggerText> ToLoggerText(QStringView text, char32_t* refused)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        // A lone surrogate has no byte either: Cp1252Byte refuses it.
        const auto b = Cp1252Byte(c);
        if (!b) {
            if (refused)
                *refused = c;
            return std::nullopt;
        }
        bytes += static_cast<char>(*b);
    }
    return LoggerText::FromLoggersOwnBytes(bytes);
}

QString NameCharacter(char32_t c)
{
    const QString code = QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
    const bool shown = c > 0x20 && !(c >= 0x7F && c <= 0xA0) && !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF;
    if (!shown)
        return code;
    return QStringLiteral("\u201C%1\u201D (%2)").arg(QString::fromUcs4(&c, 1), code);
}

QString LoggerCannotKeepMessage(char32_t c)
{
    return QStringLiteral("The logger cannot keep the character %1: its texts hold only the "
                          "Western European characters of the Windows-1252 code page.")
        .arg(NameCharacter(c));
}

#pragma once
// Runs part of a test under a locale of the C library and puts the previous
// one back afterwards. A test stands in this way for the user's locale that
// Qt's application object hands the C library (setlocale(LC_ALL, "")), so
// that it checks a number's road under a decimal comma whatever locale the
// suite runs under.

#include <clocale>
#include <cstring>
#include <string>

// Writes "1,5" for 1.5 and reads "1.5" as 1; scripts/setup generates it.
inline constexpr const char* kDecimalCommaLocale = "de_DE.UTF-8";

class ScopedLocale {
public:
    explicit ScopedLocale(const char* name = kDecimalCommaLocale, int category = LC_ALL)
        : m_Category(category), m_Previous(std::setlocale(category, nullptr))
    {
        m_Set = std::setlocale(category, name) != nullptr;
    }
    ~ScopedLocale() { std::setlocale(m_Category, m_Previous.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    // False when the locale is not installed; the test then says so:
    //   ASSERT_TRUE(comma.IsSet()) << kMissingLocale;
    bool IsSet() const { return m_Set; }

private:
    int m_Category;
    std::string m_Previous;
    bool m_Set = false;
};

inline constexpr const char* kMissingLocale = "the locale de_DE.UTF-8 is missing: scripts/setup generates it";

// Has "i" and "I" as two letters, whose other cases are "İ" and "ı", and a
// decimal comma: the C library's case functions no longer make "width" and
// "WIDTH" one name under it. scripts/setup generates it.
inline constexpr const char* kTurkishLocale = "tr_TR.UTF-8";
inline constexpr const char* kMissingTurkishLocale = "the locale tr_TR.UTF-8 is missing: scripts/setup generates it";

// German in ISO-8859-1, a character set other than UTF-8: the C library's
// messages come in its bytes, a byte a character ("groß" ends in 0xDF).
// scripts/setup generates it.
inline constexpr const char* kLatin1Locale = "de_DE.ISO-8859-1";
inline constexpr const char* kMissingLatin1Locale =
    "the locale de_DE.ISO-8859-1 is missing: scripts/setup generates it";

// The C library's messages in German and its character set ISO-8859-1
// (LC_MESSAGES and LC_CTYPE), the rest of the locale as it was: the
// program's numbers stay as it keeps them.
class ScopedLatin1Messages {
public:
    bool IsSet() const { return m_Ctype.IsSet() && m_Messages.IsSet(); }

private:
    ScopedLocale m_Ctype{kLatin1Locale, LC_CTYPE};
    ScopedLocale m_Messages{kLatin1Locale, LC_MESSAGES};
};

// What the C library says of an error number in German, in UTF-8: what a
// message under kLatin1Locale says once read in its character set.
inline std::string GermanErrorText(int errorNumber)
{
    const ScopedLocale german(kDecimalCommaLocale);
    return german.IsSet() ? std::string(std::strerror(errorNumber)) : std::string(kMissingLocale);
}

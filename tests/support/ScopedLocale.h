#pragma once
// Runs part of a test under a locale of the C library and puts the previous
// one back afterwards. A test stands in this way for the user's locale that
// Qt's application object hands the C library (setlocale(LC_ALL, "")), so
// that it checks a number's road under a decimal comma whatever locale the
// suite runs under.

#include <clocale>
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

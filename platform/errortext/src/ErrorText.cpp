#include "plat/ErrorText.h"

#include <clocale>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <optional>

// strerror answers in the locale's language and in its character set: a
// German user reads "Die Datei ist zu groß" under de_DE.UTF-8 and the same
// words in ISO-8859-1 bytes under de_DE.ISO-8859-1, which read as UTF-8 are
// broken. The user keeps the words of the language chosen: the text is
// converted from the locale's own character set, the one gettext gave it
// in. Only a text that cannot be converted falls back to the C locale's
// English, which is ASCII and so UTF-8 as it stands.

namespace plat {
namespace {

locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

std::string englishText(int errorNumber)
{
    const locale_t c = cLocale();
    return c ? strerror_l(errorNumber, c) : "error " + std::to_string(errorNumber);
}

// text from codeset to UTF-8; none where a byte is not of it (iconv checks
// UTF-8 itself the same way).
std::optional<std::string> toUtf8(std::string text, const char* codeset)
{
    const iconv_t cd = iconv_open("UTF-8", codeset);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    // No character set takes fewer than a byte for a character UTF-8 writes in four.
    std::string out(text.size() * 4, '\0');
    char* in = text.data();
    std::size_t inLeft = text.size();
    char* at = out.data();
    std::size_t outLeft = out.size();
    const std::size_t done = iconv(cd, &in, &inLeft, &at, &outLeft);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1) || inLeft != 0)
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

std::string errorText(int errorNumber)
{
    // The thread's locale, which the C library's own text follows.
    const locale_t current = uselocale(static_cast<locale_t>(nullptr));
    const char* codeset = current == LC_GLOBAL_LOCALE ? nl_langinfo(CODESET) : nl_langinfo_l(CODESET, current);
    char buffer[256];
    const char* text = strerror_r(errorNumber, buffer, sizeof buffer);
    if (std::optional<std::string> utf8 = toUtf8(text, codeset))
        return *utf8;
    return englishText(errorNumber);
}

}  // namespace plat

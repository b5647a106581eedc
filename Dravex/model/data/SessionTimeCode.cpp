#include "SessionTimeCode.h"

#include "AsciiCase.h"

#include <ctime>

int timeCodeValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    return 0;
}

std::int64_t fileCodeToTime(std::string_view code)
{
    int v[kTimeCodeLength] = {};
    for (std::size_t i = 0; i < kTimeCodeLength && i < code.size(); ++i)
        v[i] = timeCodeValue(code[i]);
    std::tm fields {};
    fields.tm_year = 100 + v[0];
    fields.tm_mon = v[1] - 1;
    fields.tm_mday = v[2];
    fields.tm_hour = v[3];
    fields.tm_min = 10 * v[4] + v[5];
    fields.tm_sec = 10 * v[6] + v[7];
    return static_cast<std::int64_t>(timegm(&fields));
}

bool timeToFileCode(std::int64_t seconds, char out[kTimeCodeLength + 1])
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm fields {};
    if (!gmtime_r(&t, &fields) || fields.tm_year < 100 || fields.tm_year > 135)
        return false;
    static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const int v[kTimeCodeLength] = {fields.tm_year - 100, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour,
                                    fields.tm_min / 10,   fields.tm_min % 10, fields.tm_sec / 10, fields.tm_sec % 10};
    for (std::size_t i = 0; i < kTimeCodeLength; ++i)
        out[i] = kDigits[v[i]];
    out[kTimeCodeLength] = '\0';
    return true;
}

int compareNoCase(const char* a, const char* b, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        const int ca = static_cast<unsigned char>(AsciiLower(a[i]));
        const int cb = static_cast<unsigned char>(AsciiLower(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
    return 0;
}

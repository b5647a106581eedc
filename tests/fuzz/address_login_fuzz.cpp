#include "AddressLogin.h"
#include "HexDigit.h"
#include "LoginUrl.h"

#include <QString>
#include <QUrl>

#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

// A part of a login as a server is sent it: escapes decoded, a '%' that
// starts none kept as it is.
std::string Decoded(std::string_view text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 && HexDigitValue(text[i + 2]) >= 0) {
            plain += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
            i += 2;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

// One part curl reads from an address, decoded as its transfer decodes it
// (an http login may hold a control); nullopt where it reads none.
std::optional<std::string> CurlPart(CURLU* handle, CURLUPart part)
{
    char* text = nullptr;
    if (curl_url_get(handle, part, &text, 0) != CURLUE_OK || !text)
        return std::nullopt;
    std::string value(text);
    curl_free(text);
    return Decoded(value);
}

}  // namespace

// Any text as an address typed: the name and password the one reader takes
// out of it, set on the address kept by the URL's own setters, are what
// curl reads from the request's address and sends; the request's address
// less them is the address kept as the URL reader reads it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const AddressLogin read = ReadAddressLogin(text);
    if (read.kind != AddressLogin::Kind::Login)
        return 0;
    QUrl url(QString::fromStdString(read.address));
    const QUrl bare = url;
    SetUrlLogin(url, read.login);
    // Without a host no request goes out, and nothing is set.
    if (bare.host().isEmpty() && url != bare)
        std::abort();
    if (!url.isValid() || !bare.isValid() || bare.host().isEmpty())
        return 0;
    if (url.adjusted(QUrl::RemoveUserInfo) != bare.adjusted(QUrl::RemoveUserInfo))
        std::abort();
    const std::string request = url.toString(QUrl::FullyEncoded).toStdString();
    const LoginParts parts = SplitLogin(read.login);
    // Nothing of the login stays outside its place: the request less it is
    // the address kept.
    if (QUrl(QString::fromStdString(request)).adjusted(QUrl::RemoveUserInfo).toString(QUrl::FullyEncoded) !=
        bare.adjusted(QUrl::RemoveUserInfo).toString(QUrl::FullyEncoded))
        std::abort();
    CURLU* handle = curl_url();
    if (curl_url_set(handle, CURLUPART_URL, request.c_str(), 0) == CURLUE_OK) {
        const std::optional<std::string> user = CurlPart(handle, CURLUPART_USER);
        const std::optional<std::string> password = CurlPart(handle, CURLUPART_PASSWORD);
        if (user.value_or(std::string()) != Decoded(parts.name))
            std::abort();
        if (parts.hasPassword ? password.value_or(std::string()) != Decoded(parts.password) : password.has_value())
            std::abort();
    }
    curl_url_cleanup(handle);
    return 0;
}

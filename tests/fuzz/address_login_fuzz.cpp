#include "AddressLogin.h"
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

// Text decoded by curl's own decoder, as its transfer decodes a name and
// password (an http login may hold a control, which CURLU_URLDECODE
// refuses): each "%XX" escape its byte, a '%' that starts none itself.
std::string CurlDecoded(std::string_view text)
{
    int length = 0;
    char* plain = curl_easy_unescape(nullptr, text.data(), static_cast<int>(text.size()), &length);
    if (!plain)
        std::abort();
    std::string value(plain, static_cast<std::size_t>(length));
    curl_free(plain);
    return value;
}

// One part curl reads from an address, decoded; nullopt where it reads none.
std::optional<std::string> CurlPart(CURLU* handle, CURLUPart part)
{
    char* text = nullptr;
    if (curl_url_get(handle, part, &text, 0) != CURLUE_OK || !text)
        return std::nullopt;
    std::string value = CurlDecoded(text);
    curl_free(text);
    return value;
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
        if (user.value_or(std::string()) != CurlDecoded(parts.name))
            std::abort();
        if (parts.hasPassword ? password.value_or(std::string()) != CurlDecoded(parts.password) : password.has_value())
            std::abort();
    }
    curl_url_cleanup(handle);
    return 0;
}

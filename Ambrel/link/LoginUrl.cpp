#include "LoginUrl.h"

#include "AddressLogin.h"

#include <QByteArray>
#include <QString>

void SetUrlLogin(QUrl& url, std::string_view login)
{
    // Without a host (Qt reads "http:\\host" so) no request goes out:
    // the login has no place.
    if (login.empty() || url.host().isEmpty())
        return;
    const LoginParts parts = SplitLogin(login);
    // The bytes the reader takes, every one but the unreserved escaped: the
    // URL keeps them as they are, and curl reads them back.
    const auto escaped = [](std::string_view part) {
        return QString::fromLatin1(QByteArray::fromStdString(DecodeLoginPart(part)).toPercentEncoding());
    };
    url.setUserName(escaped(parts.name), QUrl::TolerantMode);
    if (parts.hasPassword)
        url.setPassword(escaped(parts.password), QUrl::TolerantMode);
}

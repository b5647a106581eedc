// The session's logins: one for each web server, its scheme, host (any
// case) and port (the scheme's own written out or not) alike, taken by an
// address without a login of its own, never by one of another server; a
// refusal lets go of the login it carried alone.

#include "ServerLogins.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The login a request of that address carries as it starts.
std::string Carried(const CServerLogins& logins, const char* address)
{
    return logins.Asking(QUrl(QString::fromLatin1(address))).userInfo(QUrl::FullyEncoded).toStdString();
}

TEST(ServerLogins, ALoginGoesToItsServerAloneUntilRefused)
{
    CServerLogins logins;
    logins.Keep(QUrl(QStringLiteral("http://op:pw%23s@Logger.example:8080/a.htm")));
    logins.Keep(QUrl(QStringLiteral("https://tls:pw@logger.example/a.htm")));
    logins.Keep(QUrl(QStringLiteral("http://logger.example/none.htm")));
    logins.Keep(QUrl(QStringLiteral("ftp://ftp:pw@logger.example/a.htm")));
    const struct {
        const char* address;
        const char* login;
    } rows[] = {
        {"http://logger.example:8080/b.htm", "op:pw%23s"},
        {"HTTP://LOGGER.EXAMPLE:8080/custom/pump.png", "op:pw%23s"},
        {"http://own:x@logger.example:8080/b.htm", "own:x"},
        {"https://logger.example/b.htm", "tls:pw"},
        {"https://logger.example:443/b.htm", "tls:pw"},
        {"http://logger.example/b.htm", ""},
        {"http://logger.example:80/b.htm", ""},
        {"https://logger.example:8080/b.htm", ""},
        {"http://logger.example:8081/b.htm", ""},
        {"http://other.example:8080/b.htm", ""},
        {"ftp://logger.example/b.htm", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Carried(logins, row.address), row.login) << row.address;

    // A refusal of a login replaced since leaves the new one; of the one
    // kept, lets it go, that server's alone.
    logins.Keep(QUrl(QStringLiteral("http://op:new@logger.example:8080/")));
    logins.Refused(QUrl(QStringLiteral("http://op:pw%23s@logger.example:8080/b.htm")));
    EXPECT_EQ(Carried(logins, "http://logger.example:8080/b.htm"), "op:new");
    logins.Refused(QUrl(QStringLiteral("http://op:new@logger.example:8080/custom/a.xml")));
    EXPECT_EQ(Carried(logins, "http://logger.example:8080/b.htm"), "");
    EXPECT_EQ(Carried(logins, "https://logger.example/b.htm"), "tls:pw");
}

}  // namespace

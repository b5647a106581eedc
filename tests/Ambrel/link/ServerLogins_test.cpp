// The session's logins: one for each web server, its scheme, host (any
// case) and port (the scheme's own written out or not) alike, taken by an
// address without a login of its own, never by one of another server; a
// refusal lets go of the login it carried alone. A login given with an
// address is kept once its server answers it with anything but a refusal.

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

// The answer to a request that carried a login: a login given with the
// address is kept by any status but 401, a redirect's and a failure's
// alike, replacing the one kept; refused, it leaves the one kept as it was.
// The login kept, carried again and refused, is let go; carried and
// answered, it stays.
TEST(ServerLogins, AGivenLoginIsKeptOnceItsServerAnswersItWithAnythingButARefusal)
{
    const struct {
        const char* name;
        const char* sent;
        bool given;
        int status;
        const char* after;
    } rows[] = {
        {"given, taken", "op:new", true, 200, "op:new"},
        {"given, redirected", "op:new", true, 302, "op:new"},
        {"given, not found", "op:new", true, 404, "op:new"},
        {"given, a server error", "op:new", true, 500, "op:new"},
        {"given, refused", "op:new", true, 401, "op:old"},
        {"the kept one given again, refused", "op:old", true, 401, ""},
        {"the kept one, taken", "op:old", false, 200, "op:old"},
        {"the kept one, refused", "op:old", false, 401, ""},
        {"another not given, taken", "op:new", false, 200, "op:old"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CServerLogins logins;
        logins.Keep(QUrl(QStringLiteral("http://op:old@logger.example:8080/")));
        logins.Answered(QUrl(QStringLiteral("http://%1@logger.example:8080/custom/a.xml").arg(QLatin1String(row.sent))),
                        row.status, row.given);
        EXPECT_EQ(Carried(logins, "http://logger.example:8080/b.htm"), row.after);
        EXPECT_EQ(Carried(logins, "http://logger.example:8081/b.htm"), "");
    }
}

}  // namespace

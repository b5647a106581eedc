// The session's logins: one for each web server, its scheme, host (any
// case) and port (the scheme's own written out or not) alike, taken by an
// address without a login of its own, never by one of another server; a
// refusal lets go of the login it carried alone. A login given with an
// address is kept once its server answers it with anything but a refusal,
// on trial where it replaces another, which a refusal of it gives back.

#include "ServerLogins.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// The answers to requests that carried a login, in turn, op:old kept before
// them (answered as given with an address) or none. A login given with an
// address is kept by any status but 401, a redirect's, a failure's and a
// page's the server does not guard alike, none of which judges the login:
// the one it replaced stays beside it, and is what later requests carry
// once the new one is refused; one given in turn after it puts it beside
// in place of the older one, which is never carried again. A given login
// refused at once leaves the one kept as it was; the login kept, carried
// and refused, is let go; a refused login is never carried again; a login
// not given (a redirect's) is never kept. A refusal tells whether it gave
// a login back.
TEST(ServerLogins, AGivenLoginKeptCostsNothingTheLoginItReplacedWasTaken)
{
    struct Answer {
        const char* sent;
        bool given;
        int status;
    };
    const struct {
        const char* name;
        bool keptBefore;
        std::vector<Answer> answers;
        const char* after;
        // The login kept is on trial, the one it replaced beside it.
        bool onTrial;
        // The last answer gave a login back.
        bool back = false;
    } rows[] = {
        {"given, taken", true, {{"op:new", true, 200}}, "op:new", true},
        {"given, redirected", true, {{"op:new", true, 302}}, "op:new", true},
        {"given, not found", true, {{"op:new", true, 404}}, "op:new", true},
        {"given, a server error", true, {{"op:new", true, 500}}, "op:new", true},
        {"given, refused", true, {{"op:new", true, 401}}, "op:old", false},
        {"the kept one given again, refused", true, {{"op:old", true, 401}}, "", false},
        {"the kept one, taken", true, {{"op:old", false, 200}}, "op:old", false},
        {"the kept one, refused", true, {{"op:old", false, 401}}, "", false},
        {"another not given, taken", true, {{"op:new", false, 200}}, "op:old", false},
        {"given and kept, then refused", true, {{"op:new", true, 200}, {"op:new", false, 401}}, "op:old", false, true},
        {"given and kept, taken again", true, {{"op:new", true, 404}, {"op:new", false, 200}}, "op:new", true},
        {"given and kept, taken again, then refused", true,
         {{"op:new", true, 404}, {"op:new", false, 200}, {"op:new", true, 200}, {"op:new", false, 401}}, "op:old", false,
         true},
        {"given and kept, given again and refused", true, {{"op:new", true, 301}, {"op:new", true, 401}}, "op:old", false,
         true},
        {"given and kept, refused twice", true,
         {{"op:new", true, 200}, {"op:new", false, 401}, {"op:new", false, 401}}, "op:old", false},
        {"given and kept, the one before refused late", true, {{"op:new", true, 200}, {"op:old", false, 401}},
         "op:new", false},
        {"given and kept, the one before refused late, then it", true,
         {{"op:new", true, 200}, {"op:old", false, 401}, {"op:new", false, 401}}, "", false},
        {"given and kept, the one before back, then refused", true,
         {{"op:new", true, 200}, {"op:new", false, 401}, {"op:old", false, 401}}, "", false},
        {"two given in turn", true, {{"op:new", true, 200}, {"op:newer", true, 404}}, "op:newer", true},
        {"two given in turn, the last refused", true,
         {{"op:new", true, 200}, {"op:newer", true, 404}, {"op:newer", false, 401}}, "op:new", false, true},
        {"two given in turn, the last refused, then the one back", true,
         {{"op:new", true, 200}, {"op:newer", true, 404}, {"op:newer", false, 401}, {"op:new", false, 401}}, "",
         false},
        {"two given in turn, the first refused late", true,
         {{"op:new", true, 200}, {"op:newer", true, 404}, {"op:new", false, 401}}, "op:newer", false},
        // The server's password changed: a new one given and taken, then a
        // typo with a page it does not guard; the typo's refusal gives back
        // the new one, never the old, which goes no more.
        {"a new one taken, then a typo refused", true,
         {{"op:new", true, 200}, {"op:typo", true, 200}, {"op:typo", false, 401}}, "op:new", false, true},
        {"a new one taken, then a typo refused, then the new one", true,
         {{"op:new", true, 200}, {"op:typo", true, 200}, {"op:typo", false, 401}, {"op:new", false, 401}}, "", false},
        {"given and kept, the one before given again", true, {{"op:new", true, 200}, {"op:old", true, 200}},
         "op:old", false},
        {"given and kept, the one before given again, then refused", true,
         {{"op:new", true, 200}, {"op:old", true, 200}, {"op:old", false, 401}}, "", false},
        {"none before, given and kept", false, {{"op:new", true, 404}}, "op:new", false},
        {"none before, given and kept, then refused", false, {{"op:new", true, 404}, {"op:new", false, 401}}, "", false},
        {"none before, given, refused", false, {{"op:new", true, 401}}, "", false},
        // A login a redirect names is no login given.
        {"a redirect's, taken", true, {{"op:planted", false, 200}}, "op:old", false},
        {"a redirect's, none before, taken", false, {{"op:planted", false, 200}}, "", false},
        {"a redirect's, taken beside one on trial", true, {{"op:new", true, 404}, {"op:planted", false, 200}},
         "op:new", true},
        {"a redirect's, refused beside one on trial", true, {{"op:new", true, 404}, {"op:planted", false, 401}},
         "op:new", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CServerLogins logins;
        if (row.keptBefore)
            logins.Answered(QUrl(QStringLiteral("http://op:old@logger.example:8080/")), 200, true);
        bool back = false;
        for (const Answer& answer : row.answers)
            back = logins.Answered(
                QUrl(QStringLiteral("http://%1@logger.example:8080/custom/a.xml").arg(QLatin1String(answer.sent))),
                answer.status, answer.given);
        EXPECT_EQ(back, row.back);
        EXPECT_EQ(Carried(logins, "http://logger.example:8080/b.htm"), row.after);
        EXPECT_EQ(logins.IsOnTrial(logins.Asking(QUrl(QStringLiteral("http://logger.example:8080/b.htm")))),
                  row.onTrial);
        EXPECT_EQ(Carried(logins, "http://logger.example:8081/b.htm"), "");
        EXPECT_EQ(Carried(logins, "https://logger.example:8080/b.htm"), "");
    }
}

}  // namespace

// A name and password written in an address: the address opened and kept
// (a login written without a scheme is http's, left out), the login the
// requests carry, and the addresses that read two ways or as no login,
// refused; every other address as it was.

#include "AddressLogin.h"
#include "CustomPageAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

struct LoginRow {
    const char* address;
    const char* kept;   // AddressWithoutLogin: opened and kept; empty when refused
    const char* login;  // AddressLoginOf
};

TEST(AddressLogin, ALoginReadsOneWayAndIsNeverKept)
{
    const LoginRow rows[] = {
        // Without a scheme: a web address, http's, however the host is written.
        {"plant:s3cretPW@127.0.0.1:18310/p20k.htm", "http://127.0.0.1:18310/p20k.htm", "plant:s3cretPW"},
        {"plant:s3cretPW@logger/custom/boiler.xml", "http://logger/custom/boiler.xml", "plant:s3cretPW"},
        {"op:123@10.0.0.5", "http://10.0.0.5", "op:123"},
        {"op@10.0.0.5:8080/", "http://10.0.0.5:8080/", "op"},
        {"op:pw@[::1]:80/a.htm", "http://[::1]:80/a.htm", "op:pw"},
        {"op:pw@logger\\custom\\a.xml", "http://logger\\custom\\a.xml", "op:pw"},
        {"op:pw@logger?x=1", "http://logger?x=1", "op:pw"},
        // Several '@': the host follows the last, as browsers read it.
        {"op:p@ss@logger/a.htm", "http://logger/a.htm", "op:p@ss"},
        {"http://op:p@ss@logger/a.htm", "http://logger/a.htm", "op:p@ss"},
        {"op:a:b@logger/", "http://logger/", "op:a:b"},
        // A password holding what ends an authority, where what comes
        // before it is no host and port.
        {"plant:Pa#s3cretPW@host/a.htm", "http://host/a.htm", "plant:Pa#s3cretPW"},
        {"plant:Pa#s3c@retPW@host/a.htm#top", "http://host/a.htm#top", "plant:Pa#s3c@retPW"},
        {"http://plant:s3cretPW/x@host/a.htm", "http://host/a.htm", "plant:s3cretPW/x"},
        {"http://plant:s3c?ret\\PW@host:81?q=1", "http://host:81?q=1", "plant:s3c?ret\\PW"},
        {"op:p%40ss@logger/a.htm", "http://logger/a.htm", "op:p%40ss"},
        // With a scheme: kept without the login.
        {"http://op:s3cret@10.0.0.5/index.htm", "http://10.0.0.5/index.htm", "op:s3cret"},
        {"HTTPS://op:s3cret@10.0.0.5:8443/plant.htm", "HTTPS://10.0.0.5:8443/plant.htm", "op:s3cret"},
        {"ftp://op:s3cret@10.0.0.5/", "ftp://10.0.0.5/", "op:s3cret"},
        {"http:\\\\op:s3cret@10.0.0.5\\a.htm", "http:\\\\10.0.0.5\\a.htm", "op:s3cret"},
        // An '@' past the host is the path's, after a port too.
        {"http://10.0.0.5/a@b.htm", "http://10.0.0.5/a@b.htm", ""},
        {"10.0.0.5/a@b.htm", "10.0.0.5/a@b.htm", ""},
        {"http://10.0.0.5:8080/a@b.htm", "http://10.0.0.5:8080/a@b.htm", ""},
        {"http://logger#a@b c", "http://logger#a@b c", ""},
        {"http://logger:8080#a@b c", "http://logger:8080#a@b c", ""},
        // No login: a scheme whose address holds an '@', a path of this
        // computer, an address without '@'.
        {"mailto:op@plant.example", "mailto:op@plant.example", ""},
        {"MAILTO:op@plant.example", "MAILTO:op@plant.example", ""},
        {"c:/custom/a@b.xml", "c:/custom/a@b.xml", ""},
        {"c:\\custom\\a.xml", "c:\\custom\\a.xml", ""},
        {"/home/op@plant/custom/a.xml", "/home/op@plant/custom/a.xml", ""},
        {"plant:s3cretPW", "plant:s3cretPW", ""},
        {"logger:8080/custom/a.xml", "logger:8080/custom/a.xml", ""},
        {"", "", ""},
        // Refused: no one reading.
        {"data:s3cret@10.0.0.5/index.htm", "", ""},
        {"DATA:s3cret@10.0.0.5/index.htm", "", ""},
        {"file:op@host/a.xml", "", ""},
        {"http:s3cret@host/", "", ""},
        {"op:pw@logger:/a.htm", "", ""},
        {"http://op:pw@[::1]:/a.htm", "", ""},
        {":pw@host/a.htm", "", ""},
        {"http://:pw@host/a.htm", "", ""},
        {"@logger/a.htm", "", ""},
        {"op:pw@/a.htm", "", ""},
        {"op:pw@log ger/a.htm", "", ""},
        {"op:pw@logger:web/a.htm", "", ""},
        {"op:p w@logger/a.htm", "", ""},
        {"plant:2468#s3cret@host/a.htm", "", ""},
        {"http://plant:2468?s3cret@host:80", "", ""},
        {"http://plant:s3cretPW/x@ho st/", "", ""},
        // A URL reader reads no '\\' as '/': an '@' after one in the host
        // would end a login there.
        {"http://logger\\x:s3cret@host/a.htm", "", ""},
        {"op:pw@lg\\:s3cret@host/", "", ""},
    };
    for (const LoginRow& row : rows) {
        const AddressLogin read = ReadAddressLogin(row.address);
        EXPECT_EQ(AddressWithoutLogin(row.address), row.kept) << row.address;
        EXPECT_EQ(AddressLoginOf(row.address), row.login) << row.address;
        EXPECT_EQ(read.kind, *row.kept == 0 && *row.address != 0 ? AddressLogin::Kind::Refused
                             : *row.login != 0                  ? AddressLogin::Kind::Login
                                                                : AddressLogin::Kind::None)
            << row.address;
        // What the user is told names no part of the password.
        EXPECT_EQ(read.why.empty(), read.kind != AddressLogin::Kind::Refused) << row.address;
        for (const char* secret : {"s3cret", "pw", "p w"})
            EXPECT_EQ(read.why.find(secret), std::string::npos) << row.address << ": " << read.why;
    }
    // The name is what comes before the first ':'.
    EXPECT_EQ(SplitLogin("op:a:b").name, "op");
    EXPECT_EQ(SplitLogin("op:a:b").password, "a:b");
    EXPECT_TRUE(SplitLogin("op:").hasPassword);
    EXPECT_FALSE(SplitLogin("op").hasPassword);
}

// A name or password as the server is sent it: each escape its byte, up to
// one that ends the text, and a '%' that starts none, short or not hex,
// itself.
TEST(AddressLogin, ALoginPartsEscapesAreItsBytes)
{
    const struct {
        std::string_view written;
        std::string_view sent;
    } rows[] = {
        {"", ""},
        {"%41", "A"},
        {"pw%41", "pwA"},
        {"pw%4", "pw%4"},
        {"pw%", "pw%"},
        {"%", "%"},
        {"%zz%4z%z4", "%zz%4z%z4"},
        {"%%41", "%A"},
        {"%2541", "%41"},
        {"%c3%BC", "\xC3\xBC"},
        {"a%00b", std::string_view("a\0b", 3)},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DecodeLoginPart(row.written), row.sent) << row.written;
    // Far past any length a login is written with.
    std::string written;
    for (int i = 0; i < 200000; ++i)
        written += "%41";
    EXPECT_EQ(DecodeLoginPart(written + "%4"), std::string(200000, 'A') + "%4");
}

// A custom page's address that gives a name and password, with a scheme
// or without: its host, port and path are read past them, they go to the
// page's requests, and what keeps it from being fetched never names them.
TEST(AddressLogin, ACustomPagesLoginIsNoPartOfItsHostOrPort)
{
    using Fault = CustomPageAddress::Fault;
    const struct {
        const char* url;
        const char* host;
        int webPort;
        const char* login;
        Fault fault;
        const char* text;
    } rows[] = {
        {"http://plant:s3cretPW@127.0.0.1:18310/custom/boiler.xml", "127.0.0.1", 18310, "plant:s3cretPW", Fault::None,
         ""},
        {"plant:s3cretPW@127.0.0.1:18310/custom/boiler.xml", "127.0.0.1", 18310, "plant:s3cretPW", Fault::None, ""},
        {"plant:123@logger/custom/boiler.xml", "LOGGER", 80, "plant:123", Fault::None, ""},
        {"plant@logger\\custom\\boiler.xml", "LOGGER", 80, "plant", Fault::None, ""},
        {"http:\\\\plant:s3cretPW@logger\\custom\\boiler.xml", "LOGGER", 80, "plant:s3cretPW", Fault::None, ""},
        {"http://plant:s3cretPW@logger:99999/custom/boiler.xml", "LOGGER", 80, "plant:s3cretPW", Fault::Port, "99999"},
        {"https://plant:s3cretPW@logger/custom/boiler.xml", "LOGGER", 80, "plant:s3cretPW", Fault::Scheme, "https"},
        {"plant:Pa#s3cretPW@logger/custom/boiler.xml", "LOGGER", 80, "plant:Pa#s3cretPW", Fault::None, ""},
        {"http://plant:s3cretPW/x@logger:81/custom/boiler.xml", "LOGGER", 81, "plant:s3cretPW/x", Fault::None, ""},
        {"op:p@ss@logger/custom/boiler.xml", "LOGGER", 80, "op:p@ss", Fault::None, ""},
    };
    for (const auto& row : rows) {
        const CustomPageAddress page = ReadCustomPageAddress(row.url);
        EXPECT_TRUE(page.isCustomPage) << row.url;
        EXPECT_EQ(page.host, row.host) << row.url;
        EXPECT_EQ(page.webPort, row.webPort) << row.url;
        EXPECT_EQ(page.serverPath, "/custom/boiler.xml") << row.url;
        EXPECT_EQ(page.login, row.login) << row.url;
        EXPECT_EQ(page.fault, row.fault) << row.url;
        EXPECT_EQ(page.text, row.text) << row.url;
    }
    // An address of no custom page gives no login either; nor is an '@'
    // that makes no login the host's.
    EXPECT_EQ(ReadCustomPageAddress("http://plant:s3cretPW@logger/index.htm").login, "");
    for (const char* url : {"plant:pw@log ger/custom/a.xml", "h0.@/custom/a.xml", "plant:pw@logger:web/custom/a.xml",
                            "data:pw@logger/custom/a.xml", "plant:80#pw@logger/custom/a.xml"})
        EXPECT_FALSE(ReadCustomPageAddress(url).isCustomPage) << url;
}

}  // namespace

// The longest address the program carries is read as any other, its login
// too; one a byte longer, or far longer, is refused, saying so: it is never
// cut to fit.
TEST(AddressLogin, AnAddressPastTheLongestIsRefusedNotCut)
{
    const std::string login = "user25:" + std::string(230, 'p');
    const std::string head = "http://" + login + "@127.0.0.1:18441/auth/la.htm?r=";
    const auto sized = [&](std::size_t bytes) { return head + std::string(bytes - head.size(), 'a'); };
    for (const std::size_t bytes : {kMaxAddressBytes - 1, kMaxAddressBytes}) {
        const AddressLogin read = ReadAddressLogin(sized(bytes));
        EXPECT_EQ(read.kind, AddressLogin::Kind::Login) << bytes;
        EXPECT_EQ(read.login, login) << bytes;
        EXPECT_EQ(read.address, "http://127.0.0.1:18441/auth/la.htm?r=" + std::string(bytes - head.size(), 'a'));
        const std::string plain = "http://127.0.0.1:18441/a.htm?r=";
        EXPECT_EQ(AddressWithoutLogin(plain + std::string(bytes - plain.size(), 'b')).size(), bytes);
    }
    for (const std::size_t bytes : {kMaxAddressBytes + 1, 2 * kMaxAddressBytes, 8 * kMaxAddressBytes}) {
        for (const std::string& address : {sized(bytes), "http://127.0.0.1/a.htm?r=" + std::string(bytes - 25, 'b')}) {
            const AddressLogin read = ReadAddressLogin(address);
            EXPECT_EQ(read.kind, AddressLogin::Kind::Refused) << bytes;
            EXPECT_EQ(read.why, "it is " + std::to_string(bytes) + " bytes long, longer than the 262144 bytes an "
                                "address may be.");
            EXPECT_TRUE(read.address.empty());
            EXPECT_TRUE(read.login.empty());
            EXPECT_TRUE(AddressWithoutLogin(address).empty());
        }
    }
}

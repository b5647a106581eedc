// A name and password written in an address: the address opened (a login
// written without a scheme is http's), the address kept and shown (without
// them), and the login the requests carry; every other address as it was.

#include "AddressLogin.h"
#include "CustomPageAddress.h"

#include <gtest/gtest.h>

namespace {

struct LoginRow {
    const char* address;
    const char* opened;  // WebAddressOf
    const char* kept;    // AddressWithoutLogin
    const char* login;   // AddressLoginOf
};

TEST(AddressLogin, ALoginWithoutASchemeIsOpenedAsHttpAndNoLoginIsKept)
{
    const LoginRow rows[] = {
        // Without a scheme: a web address, http's, however the host is written.
        {"plant:s3cretPW@127.0.0.1:18310/p20k.htm", "http://plant:s3cretPW@127.0.0.1:18310/p20k.htm",
         "http://127.0.0.1:18310/p20k.htm", "plant:s3cretPW"},
        {"plant:s3cretPW@logger/custom/boiler.xml", "http://plant:s3cretPW@logger/custom/boiler.xml",
         "http://logger/custom/boiler.xml", "plant:s3cretPW"},
        {"op:123@10.0.0.5", "http://op:123@10.0.0.5", "http://10.0.0.5", "op:123"},
        {"op@10.0.0.5:8080/", "http://op@10.0.0.5:8080/", "http://10.0.0.5:8080/", "op"},
        {"op:pw@[::1]:80/a.htm", "http://op:pw@[::1]:80/a.htm", "http://[::1]:80/a.htm", "op:pw"},
        {"op:p@ss@logger/a.htm", "http://op:p@ss@logger/a.htm", "http://logger/a.htm", "op:p@ss"},
        {"op:pw@logger\\custom\\a.xml", "http://op:pw@logger\\custom\\a.xml", "http://logger\\custom\\a.xml",
         "op:pw"},
        {"op:pw@logger?x=1", "http://op:pw@logger?x=1", "http://logger?x=1", "op:pw"},
        // With a scheme: as written, kept without the login.
        {"http://op:s3cret@10.0.0.5/index.htm", "http://op:s3cret@10.0.0.5/index.htm", "http://10.0.0.5/index.htm",
         "op:s3cret"},
        {"HTTPS://op:s3cret@10.0.0.5:8443/plant.htm", "HTTPS://op:s3cret@10.0.0.5:8443/plant.htm",
         "HTTPS://10.0.0.5:8443/plant.htm", "op:s3cret"},
        {"ftp://op:s3cret@10.0.0.5/", "ftp://op:s3cret@10.0.0.5/", "ftp://10.0.0.5/", "op:s3cret"},
        {"http:\\\\op:s3cret@10.0.0.5\\a.htm", "http:\\\\op:s3cret@10.0.0.5\\a.htm", "http:\\\\10.0.0.5\\a.htm",
         "op:s3cret"},
        // An '@' past the host is the path's.
        {"http://10.0.0.5/a@b.htm", "http://10.0.0.5/a@b.htm", "http://10.0.0.5/a@b.htm", ""},
        {"10.0.0.5/a@b.htm", "10.0.0.5/a@b.htm", "10.0.0.5/a@b.htm", ""},
        // Not a login: a scheme whose address holds an '@', a path of this
        // computer, a host with a blank or no port digits, nothing before '@'.
        {"mailto:op@plant.example", "mailto:op@plant.example", "mailto:op@plant.example", ""},
        {"MAILTO:op@plant.example", "MAILTO:op@plant.example", "MAILTO:op@plant.example", ""},
        {"file:op@host/a.xml", "file:op@host/a.xml", "file:op@host/a.xml", ""},
        {"c:/custom/a@b.xml", "c:/custom/a@b.xml", "c:/custom/a@b.xml", ""},
        {"c:\\custom\\a.xml", "c:\\custom\\a.xml", "c:\\custom\\a.xml", ""},
        {"/home/op@plant/custom/a.xml", "/home/op@plant/custom/a.xml", "/home/op@plant/custom/a.xml", ""},
        {"op:pw@log ger/a.htm", "op:pw@log ger/a.htm", "op:pw@log ger/a.htm", ""},
        {"op:pw@logger:web/a.htm", "op:pw@logger:web/a.htm", "op:pw@logger:web/a.htm", ""},
        {"op:pw@logger:/a.htm", "op:pw@logger:/a.htm", "op:pw@logger:/a.htm", ""},
        {"op:pw@/a.htm", "op:pw@/a.htm", "op:pw@/a.htm", ""},
        {"@logger/a.htm", "@logger/a.htm", "@logger/a.htm", ""},
        {"plant:s3cretPW", "plant:s3cretPW", "plant:s3cretPW", ""},
        {"logger:8080/custom/a.xml", "logger:8080/custom/a.xml", "logger:8080/custom/a.xml", ""},
        {"", "", "", ""},
    };
    for (const LoginRow& row : rows) {
        EXPECT_EQ(WebAddressOf(row.address), row.opened) << row.address;
        EXPECT_EQ(AddressWithoutLogin(row.address), row.kept) << row.address;
        EXPECT_EQ(AddressLoginOf(row.address), row.login) << row.address;
    }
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
    for (const char* url : {"plant:pw@log ger/custom/a.xml", "h0.@/custom/a.xml", "plant:pw@logger:web/custom/a.xml"})
        EXPECT_FALSE(ReadCustomPageAddress(url).isCustomPage) << url;
}

}  // namespace

// The one rule for a logger's custom page: which addresses name one, its
// host, web port and server path, and what keeps one from being fetched.

#include "CustomPageAddress.h"

#include <gtest/gtest.h>

namespace {

using Fault = CustomPageAddress::Fault;

struct PageRow {
    const char* url;
    bool isCustomPage;
    const char* host;
    int webPort;
    const char* serverPath;
    Fault fault;
    const char* text;
};

TEST(CustomPageAddress, AnAddressNamesACustomPageByOneRule)
{
    const PageRow rows[] = {
        {"http://10.0.0.5/custom/boiler.xml", true, "10.0.0.5", 80, "/custom/boiler.xml", Fault::None, ""},
        {"http://logger:8080/Custom/Page1.XML", true, "LOGGER", 8080, "/Custom/Page1.XML", Fault::None, ""},
        {"HTTP://logger/custom/a.xml", true, "LOGGER", 80, "/custom/a.xml", Fault::None, ""},
        // No scheme: a host, perhaps with a port.
        {"10.0.0.5/custom/a.xml", true, "10.0.0.5", 80, "/custom/a.xml", Fault::None, ""},
        {"logger:8080/custom/a.xml", true, "LOGGER", 8080, "/custom/a.xml", Fault::None, ""},
        // An empty port is the scheme's own.
        {"http://logger:/custom/a.xml", true, "LOGGER", 80, "/custom/a.xml", Fault::None, ""},
        // '\' count as '/', in the test and in the path fetched alike.
        {"http://logger\\custom\\a.xml", true, "LOGGER", 80, "/custom/a.xml", Fault::None, ""},
        {"http:\\\\logger\\Custom\\a.XML\\", true, "LOGGER", 80, "/Custom/a.XML/", Fault::None, ""},
        // Trailing separators count only for the test of the end.
        {"http://logger/custom/a.xml/", true, "LOGGER", 80, "/custom/a.xml/", Fault::None, ""},
        // The custom folder is the path's, never the host's.
        {"http://custom/custom/a.xml", true, "CUSTOM", 80, "/custom/a.xml", Fault::None, ""},
        {"http://logger/pages/custom/sub/a.xml", true, "LOGGER", 80, "/custom/sub/a.xml", Fault::None, ""},
        // A scheme Ambrel does not speak to a logger, named as written.
        {"https://10.0.0.5/custom/boiler.xml", true, "10.0.0.5", 80, "/custom/boiler.xml", Fault::Scheme, "https"},
        {"file://logger/custom/a.xml", true, "LOGGER", 80, "/custom/a.xml", Fault::Scheme, "file"},
        {"FTP://logger:21/custom/a.xml", true, "LOGGER", 80, "/custom/a.xml", Fault::Scheme, "FTP"},
        // No port a web server can have.
        {"http://logger:99999/custom/a.xml", true, "LOGGER", 80, "/custom/a.xml", Fault::Port, "99999"},
        {"http://logger:0/custom/a.xml", true, "LOGGER", 80, "/custom/a.xml", Fault::Port, "0"},
        {"http://logger:-1/custom/a.xml", true, "LOGGER", 80, "/custom/a.xml", Fault::Port, "-1"},
        {"10.0.0.5:web/custom/a.xml", true, "10.0.0.5", 80, "/custom/a.xml", Fault::Port, "web"},
        // A folder that would take the request out of the custom pages.
        {"http://logger/custom\\..\\..\\x.xml", true, "LOGGER", 80, "/custom/../../x.xml", Fault::DotSegment, ".."},
        {"http://logger/custom/./a.xml", true, "LOGGER", 80, "/custom/./a.xml", Fault::DotSegment, "."},
        {"http://logger/custom/%2e%2E/a.xml", true, "LOGGER", 80, "/custom/%2e%2E/a.xml", Fault::DotSegment,
         "%2e%2E"},
        {"http://logger/x/../custom/a.xml", true, "LOGGER", 80, "/custom/a.xml", Fault::DotSegment, ".."},
        // Not a logger's custom page.
        {"http://logger/custom/a.htm", false, "", 80, "", Fault::None, ""},
        {"http://logger/customs/a.xml", false, "", 80, "", Fault::None, ""},
        {"http://logger/custom/a.xml?x=1", false, "", 80, "", Fault::None, ""},
        {"http://logger/a.xml", false, "", 80, "", Fault::None, ""},
        {"/custom/a.xml", false, "", 80, "", Fault::None, ""},
        {"//logger/custom/a.xml", false, "", 80, "", Fault::None, ""},
        {"file:///home/user/custom/a.xml", false, "", 80, "", Fault::None, ""},
        {"c:\\pages\\custom\\a.xml", false, "", 80, "", Fault::None, ""},
        {"c:/custom/a.xml", false, "", 80, "", Fault::None, ""},
        {"logger", false, "", 80, "", Fault::None, ""},
        {"logger:8080", false, "", 80, "", Fault::None, ""},
        {"", false, "", 80, "", Fault::None, ""},
    };
    for (const PageRow& row : rows) {
        const CustomPageAddress page = ReadCustomPageAddress(row.url);
        EXPECT_EQ(page.isCustomPage, row.isCustomPage) << row.url;
        EXPECT_EQ(page.host, row.host) << row.url;
        EXPECT_EQ(page.webPort, row.webPort) << row.url;
        EXPECT_EQ(page.serverPath, row.serverPath) << row.url;
        EXPECT_EQ(page.fault, row.fault) << row.url;
        EXPECT_EQ(page.text, row.text) << row.url;
    }
}

}  // namespace

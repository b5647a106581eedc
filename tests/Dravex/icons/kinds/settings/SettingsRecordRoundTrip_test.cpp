// Stored records of the global settings and web page kinds, read through the
// kind registry and written back to the very bytes they came from
// (RecordRoundTrip.h).

#include "RecordRoundTrip.h"
#include "GlobalIcon.h"
#include "WebIcon.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

using namespace recordtest;

namespace {

std::vector<RoundTripRow> SettingsRoundTripRows()
{
    std::vector<RoundTripRow> rows;

    GlobalFields plain;
    plain.description = "North pump station 1";
    plain.modelWord = {0x03, 0x01, 0x01, 0x02};

    rows.push_back({"GlobalSettingsWithNothingInItsTailAndAPadByte",
                    {.id = 1,
                     .typeWord = 1,
                     .x = 8,
                     .y = 8,
                     .name = "Boiler house",
                     .kindHeader = GlobalHeader(plain),
                     .tail = {0}},
                    [](CDravexIcon& icon) {
                        auto& global = As<CGlobalIcon>(icon);
                        EXPECT_EQ(global.GetRecord().length, 368) << "366 + one zero byte + the pad";
                        EXPECT_EQ(global.GetLoggerModelWord(), CGlobalIcon::kModelWordVu);
                        EXPECT_EQ(global.GetDescription().Bytes(), "North pump station 1");
                        EXPECT_EQ(global.GetFlags(), 0x8C80);
                        EXPECT_FALSE(global.IsDeletable());
                    }});

    GlobalFields modules;
    modules.flags = 0x8C80 | CGlobalIcon::kMarkersStored | 0x2003;
    modules.presentMask = 0x0024;  // a TSIM-7 at 2, a TSIM-3 at 5 (no entry)
    modules.path = "/home/user/nets/boiler.nt2";

    rows.push_back({"GlobalSettingsWithModulesAndMarkers",
                    {.id = 1,
                     .typeWord = 1,
                     .x = 8,
                     .y = 8,
                     .name = "Global Settings",
                     .kindHeader = GlobalHeader(modules),
                     .tail = Join({{0x06, 0x00, 0x00, 0x3C, 0x01, 0x02},
                                   RecordRoundTripText("Start"),
                                   RecordRoundTripText("End"),
                                   RecordRoundTripText("Nineteen characters"),
                                   {0}})},
                    [](CDravexIcon& icon) {
                        auto& global = As<CGlobalIcon>(icon);
                        EXPECT_EQ(global.GetRecord().length % 2, 0);
                        EXPECT_EQ(global.GetModuleSettings(2), (ModuleSettingsEntry{6, 0, 60, 0x0102}));
                        EXPECT_EQ(global.GetModuleSettings(5), ModuleSettingsEntry{});
                        EXPECT_EQ(global.GetMarker(0).Bytes(), "Start");
                        EXPECT_EQ(global.GetMarker(2).Bytes(), "Nineteen characters");
                        EXPECT_EQ(global.GetMarker(3).Bytes(), "");
                        EXPECT_EQ(global.GetNetFilePath(), "/home/user/nets/boiler.nt2");
                        EXPECT_EQ(global.GetLoggerModelWord(), CGlobalIcon::kModelWordVe);
                    }});

    // A web icon's record names its page only while the icon holds page
    // text, which a record never brings: stored, its three strings are empty.
    rows.push_back({"WebPageWithItsThreeEmptyStringsAndAPadByte",
                    {.id = 9, .typeWord = 69, .x = 300, .y = 20, .name = "Web9", .kindHeader = WebHeader(0),
                     .tail = {0, 0, 0}},
                    [](CDravexIcon& icon) {
                        auto& web = As<CWebIcon>(icon);
                        EXPECT_EQ(web.GetRecord().length, 78) << "74 + three zero bytes + the pad";
                        EXPECT_EQ(web.GetPageFileName(), "Web9.xml") << "no page file: the icon's name";
                        EXPECT_EQ(web.GetPagePath(), "");
                        EXPECT_EQ(web.GetPageText(), "");
                        EXPECT_EQ(web.GetDisplayTypeId(), 10038);
                        EXPECT_EQ(web.GetDataInputCount() + web.GetOutputCount(), 0);
                    }});

    rows.push_back({"WebPageCarryingItsByte71",
                    {.id = 0x0102, .typeWord = 69, .x = 16, .y = 400, .name = "Boiler page",
                     .kindHeader = WebHeader(0xA5), .tail = {0, 0, 0}},
                    [](CDravexIcon& icon) {
                        auto& web = As<CWebIcon>(icon);
                        EXPECT_EQ(web.GetName().Bytes(), "Boiler page");
                        EXPECT_EQ(web.GetPageFileName(), "Boiler page.xml");
                        EXPECT_EQ(web.GetPosition(), (CRect{16, 400, 48, 432}));
                    }});

    return rows;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Settings, IconRecordRoundTrip, testing::ValuesIn(SettingsRoundTripRows()), RoundTripRowName);

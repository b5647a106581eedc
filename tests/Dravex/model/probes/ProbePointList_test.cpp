// The probe-point check of a page: the controls that name a probe point
// read from a page text (element names in any case), and the two warning
// texts against the net's probe points.

#include "ProbePointList.h"

#include "LoggerTextCases.h"
#include "ScopedLocale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kUnassignedHeader = "The following controls were not assigned to receive icon data:\n";
constexpr const char* kMissingHeader = "These controls are assigned to icons that do not exist now:\n";

// A control element whose settings document holds values (escaped as a
// page file holds it).
std::string Control(const std::string& values, const char* control = "Control", const char* settings = "Settings")
{
    std::string escaped;
    for (char c : "<VALUES>" + values + "</VALUES>") {
        if (c == '<')
            escaped += "&lt;";
        else if (c == '>')
            escaped += "&gt;";
        else
            escaped += c;
    }
    return std::string("<") + control + "><ControlType>3</ControlType><" + settings + ">" + escaped + "</" +
           settings + "></" + control + ">\r\n";
}

std::string Page(const std::string& controls)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<WebtallyPage>\r\n" + controls +
           "<PageSetup><Width>640</Width></PageSetup>\r\n</WebtallyPage>\r\n";
}

std::string Named(int probe, const std::string& name)
{
    return "<ProbePoint>" + std::to_string(probe) + "</ProbePoint><ProbePointName>" + name + "</ProbePointName>";
}

struct Checked {
    int count;
    std::string unassigned;
    std::string missing;
};

Checked Check(const CProbePointList& list)
{
    Checked result{0, kUnassignedHeader, kMissingHeader};
    result.count = list.CheckAssignments(result.unassigned, result.missing);
    return result;
}

TEST(ProbePointList, ListsTheUnassignedAndTheMissingUnderTheirHeaders)
{
    CProbePointList list;
    ASSERT_EQ(list.ReadPageProbePoints(Page(Control(Named(0, "Boiler")) + Control(Named(12, "Flow")) +
                                            Control(Named(5, "Level")))),
              0);
    list.AddNetProbePoint(5, LoggerText::FromLoggersOwnBytes("Level"), LoggerText::FromLoggersOwnBytes("m"), 1);

    const Checked checked = Check(list);
    EXPECT_EQ(checked.count, 2);
    EXPECT_EQ(checked.unassigned, std::string(kUnassignedHeader) + "Boiler\r\n");
    EXPECT_EQ(checked.missing, std::string(kMissingHeader) + "Flow\r\n");
}

// Element names in any case of their ASCII letters, under a Turkish locale
// too, whose "I" is not "i" in the other case.
TEST(ProbePointList, ReadsOnlyControlsThatNameAProbePoint)
{
    const ScopedLocale turkish(kTurkishLocale);
    ASSERT_TRUE(turkish.IsSet()) << kMissingTurkishLocale;
    struct Row {
        const char* what;
        std::string page;
        std::vector<std::uint32_t> ids;
        std::vector<std::string> names;
    };
    const Row rows[] = {
        {"element names in any case", Page(Control("<probepoint>7</probepoint><PROBEPOINTNAME>Tank</PROBEPOINTNAME>",
                                                   "CONTROL", "settings")),
         {7}, {"Tank"}},
        {"any one of the five elements", Page(Control("<ProbePointIOType>1</ProbePointIOType>")), {0}, {""}},
        {"capitals with an I", Page(Control("<PROBEPOINTIOTYPE>1</PROBEPOINTIOTYPE>", "CONTROL", "SETTINGS")), {0}, {""}},
        {"no probe element: not read", Page(Control("<ThresholdValue>1</ThresholdValue>")), {}, {}},
        {"a control without settings", Page("<Control><ControlType>5</ControlType></Control>"), {}, {}},
        {"settings that are not a document", Page("<Control><Settings>plain</Settings></Control>"), {}, {}},
        {"another root", "<Page>" + Control(Named(3, "A")) + "</Page>", {}, {}},
        {"not XML", "<<<", {}, {}},
        {"a probe id that is no number", Page(Control(Named(0, "X").replace(12, 1, "abc"))), {0}, {"X"}},
    };
    for (const Row& row : rows) {
        CProbePointList list;
        EXPECT_EQ(list.ReadPageProbePoints(row.page), 0) << row.what;
        std::vector<std::uint32_t> ids;
        std::vector<std::string> names;
        for (const PageProbePoint& info : list.GetPageList()) {
            ids.push_back(info.m_Number);
            names.push_back(info.m_Name);
        }
        EXPECT_EQ(ids, row.ids) << row.what;
        EXPECT_EQ(names, row.names) << row.what;
    }
    CProbePointList list;
    EXPECT_EQ(list.ReadPageProbePoints(""), 2);
}

TEST(ProbePointList, ListsEveryNameCutTo32CharactersAndSkipsTheUnnamed)
{
    CProbePointList list;
    std::string controls = Control(Named(0, "")) + Control(Named(9, ""));
    for (int i = 0; i < 40; ++i)
        controls += Control(Named(0, "Control number " + std::to_string(i) + " with a name far too long"));
    // A name counts in characters, not in the bytes of its UTF-8.
    controls += Control(Named(0, std::string(31, 'w') + "\xC3\xBC" "berlauf"));
    ASSERT_EQ(list.ReadPageProbePoints(Page(controls)), 0);

    const Checked checked = Check(list);
    EXPECT_EQ(checked.count, 41) << "controls without a name are never listed";
    EXPECT_NE(checked.unassigned.find("\n" + std::string(31, 'w') + "\xC3\xBC\r\n"), std::string::npos);
    EXPECT_TRUE(checked.missing.empty()) << "an unused text comes back without its header";
    // Every name is there, beyond what a 1024-byte text would hold.
    EXPECT_NE(checked.unassigned.find("Control number 39 with a name fa\r\n"), std::string::npos);
    EXPECT_EQ(checked.unassigned.find("far too long"), std::string::npos);
}

// A page names its probe points in UTF-8; one written before held the
// logger's bytes (Windows-1252) as they were registered: both list the
// names as the logger means them, and a 22-character name of the logger
// is listed whole, however many bytes its UTF-8 takes.
TEST(ProbePointList, ListsTheNamesOfNewAndOldPagesAsTheLoggerMeansThem)
{
    const std::string high = loggertext::HighBytes();
    for (const bool old : {false, true}) {
        std::string controls;
        std::string expected = kUnassignedHeader;
        for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
            controls += Control(Named(0, std::string(old ? c.bytes : c.utf8)));
            expected += std::string(c.utf8) + "\r\n";
        }
        // A whole name of a logger's 22 bytes, every one of them high.
        const LoggerText longName = LoggerText::FromLoggersOwnBytes(high.substr(0x60, 22));
        controls += Control(Named(0, old ? longName.Bytes() : longName.ToUtf8()));
        expected += longName.ToUtf8() + "\r\n";
        // A line the older program wrote in UTF-8 beside them stays as it is.
        controls += Control(Named(0, "Gr\xC3\xBC\xC3\x9F" "e"));
        expected += "Gr\xC3\xBC\xC3\x9F" "e\r\n";
        CProbePointList list;
        ASSERT_EQ(list.ReadPageProbePoints(Page(controls)), 0);
        const Checked checked = Check(list);
        EXPECT_EQ(checked.unassigned, expected) << (old ? "old page" : "page");
    }
}

TEST(ProbePointList, ClearsEachListOnItsOwn)
{
    CProbePointList list;
    ASSERT_EQ(list.ReadPageProbePoints(Page(Control(Named(4, "A")))), 0);
    list.AddNetProbePoint(4, LoggerText::FromLoggersOwnBytes("A"), {}, 0);
    EXPECT_TRUE(list.IsNetProbePoint(4));
    EXPECT_EQ(Check(list).count, 0);

    EXPECT_EQ(list.ClearList(2), 1);
    EXPECT_EQ(list.ClearList(-1), 1);
    EXPECT_EQ(list.ClearList(CProbePointList::kNetList), 0);
    EXPECT_FALSE(list.IsNetProbePoint(4));
    EXPECT_EQ(list.GetPageList().size(), 1u);
    EXPECT_EQ(Check(list).count, 1);
    EXPECT_EQ(list.ClearList(CProbePointList::kPageList), 0);
    EXPECT_EQ(Check(list).count, 0);
}

}  // namespace

// The flat boundary, called in-process on the library's one object.

#include "TSControls.h"

#include "Cp1252.h"
#include "LoggerTextCases.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>

namespace {

template <class F>
struct IsNoexceptFunction : std::false_type {};
template <class R, class... A>
struct IsNoexceptFunction<R(A...) noexcept> : std::true_type {};
template <class F>
struct ReturnsInt : std::false_type {};
template <class... A>
struct ReturnsInt<int(A...) noexcept> : std::true_type {};

#define TSC_CHECK(name)                                                                 \
    static_assert(IsNoexceptFunction<decltype(name)>::value, #name " may throw");      \
    static_assert(ReturnsInt<decltype(name)>::value, #name " must answer an int");
TSC_EXPORT_LIST(TSC_CHECK)
#undef TSC_CHECK

#define TSC_COUNT(name) +1
static_assert(0 TSC_EXPORT_LIST(TSC_COUNT) == 43, "the boundary has 43 functions");
#undef TSC_COUNT

TEST(Exports, AnyExportMayComeFirstAndAnswersAsTheLibraryObject)
{
    int count = -1;
    EXPECT_EQ(TSC_GetMaxKnownControls(&count), 0);
    EXPECT_EQ(count, 34);
    EXPECT_EQ(TSC_GetMaxKnownControls(nullptr), 0);

    char name[32];
    EXPECT_EQ(TSC_GetControlName(13, name, sizeof name), 0);
    EXPECT_STREQ(name, "SpiralBar LED");
    EXPECT_EQ(TSC_GetControlName(33, name, sizeof name), 4);
    EXPECT_STREQ(name, "");

    const intptr_t key = 0x7777;
    EXPECT_EQ(TSC_AttachWindow(key, 2), 0);
    EXPECT_EQ(TSC_AttachWindow(key, 2), 7);
    int index = 9;
    EXPECT_EQ(TSC_AddControlToWindow(key, 22, 5, 5, &index), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(TSC_AddProbePoint(8, "Level", "m", 2, 1), 0);
    unsigned type = 0;
    EXPECT_EQ(TSC_GetProbePointInfoByIconNo(8, name, 4, &type), 0);
    EXPECT_STREQ(name, "Lev");
    EXPECT_EQ(type, 2u);
    EXPECT_EQ(TSC_GetProbePointInfoByIconNo(9, name, sizeof name, &type), 4);

    int length = 0;
    EXPECT_EQ(TSC_GetLengthOfWindowControlXmlString(key, 0, &length), 0);
    EXPECT_GT(length, 1);
    EXPECT_EQ(TSC_GetLengthOfWindowControlXmlString(key, 1, &length), 4);
    EXPECT_EQ(TSC_GetLengthOfWindowControlXmlString(key + 1, 0, &length), 5);
    EXPECT_EQ(TSC_RefreshControlData(0, 0, 0), 0);

    EXPECT_EQ(TSC_StartOfProbeData(0, 50, 1), 0);
    EXPECT_EQ(TSC_StartOfProbeData(0, 50, 1), 4);
    EXPECT_EQ(TSC_AddProbeData(8, 5), 0);
    EXPECT_EQ(TSC_EndOfProbeData(0), 0);
    EXPECT_EQ(TSC_EndOfProbeData(0), 4);
    EXPECT_EQ(TSC_UpdateControlValues(50), 0);

    EXPECT_EQ(TSC_DetachAllWindows(), 0);
    EXPECT_EQ(TSC_DetachWindow(key), 5);
    EXPECT_EQ(TSC_RemoveAllProbePoints(), 0);
    EXPECT_EQ(TSC_FlushProbeData(), 0);
}

std::string ProbeName(int id)
{
    char name[64] = {};
    unsigned type = 0;
    EXPECT_EQ(TSC_GetProbePointInfoByIconNo(id, name, sizeof name, &type), 0) << id;
    return name;
}

std::string SettingsOf(intptr_t key, int index)
{
    int length = 0;
    EXPECT_EQ(TSC_GetLengthOfWindowControlXmlString(key, index, &length), 0);
    std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
    EXPECT_EQ(TSC_GetWindowControlXmlSettingsString(key, index, text.data(), length), 0);
    return text.c_str();
}

// Every text crosses in UTF-8. A host that hands over a logger's bytes as
// they are (Windows-1252, not UTF-8) has them taken as that code page: the
// library's lists, settings and answers hold UTF-8 alone.
TEST(Exports, TextsAreUtf8AndATextInTheWindowsCodePageIsTakenAsIt)
{
    int id = 1;
    for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
        EXPECT_EQ(TSC_AddProbePoint(id, std::string(c.utf8).c_str(), "\xC2\xB0" "C", 2, 0), 0);
        EXPECT_EQ(ProbeName(id), c.utf8) << c.name;
        EXPECT_EQ(TSC_AddProbePoint(id + 100, std::string(c.bytes).c_str(), "\xB0" "C", 2, 0), 0);
        EXPECT_EQ(ProbeName(id + 100), c.utf8) << c.name;
        ++id;
    }
    const std::string high = loggertext::HighBytes();
    for (std::size_t at = 0; at < high.size(); at += 20, ++id) {
        const std::string bytes = high.substr(at, 20);
        EXPECT_EQ(TSC_AddProbePoint(id, bytes.c_str(), "", 2, 0), 0);
        EXPECT_EQ(ProbeName(id), Cp1252ToUtf8(bytes)) << at;
    }
    // A buffer too short for a name takes the whole characters that fit.
    char name[4] = {};
    unsigned type = 0;
    EXPECT_EQ(TSC_GetProbePointInfoByIconNo(101, name, 3, &type), 0);
    EXPECT_STREQ(name, "K");

    // A chart made now lists them all as its columns, names and units in UTF-8.
    const intptr_t key = 0x7778;
    ASSERT_EQ(TSC_AttachWindow(key, 2), 0);
    int index = -1;
    ASSERT_EQ(TSC_AddControlToWindow(key, 29, 0, 0, &index), 0);
    const std::string chart = SettingsOf(key, index);
    EXPECT_TRUE(IsUtf8(chart)) << chart;
    EXPECT_NE(chart.find("<ColumnName>K\xC3\xBChler</ColumnName>\r\n<UnitsString>\xC2\xB0" "C</UnitsString>"),
              std::string::npos)
        << chart;

    // Settings written in the Windows code page read as meant.
    const std::string old = "<Control><Settings>&lt;VALUES&gt;\r\n&lt;BelowThresholdMessage&gt;K\xFChler "
                            "\x80/h&lt;/BelowThresholdMessage&gt;\r\n&lt;/VALUES&gt;</Settings></Control>";
    ASSERT_EQ(TSC_AddControlFromSettings(key, 9, old.c_str(), &index), 0);
    EXPECT_NE(SettingsOf(key, index).find("<BelowThresholdMessage>K\xC3\xBChler \xE2\x82\xAC/h<"), std::string::npos)
        << SettingsOf(key, index);
    // Line by line, as a page file is read: a line in UTF-8 beside one in
    // the code page keeps its own.
    const std::string mixed = "<Control><Settings>&lt;VALUES&gt;\r\n&lt;BelowThresholdMessage&gt;K\xC3\xBChler"
                              "&lt;/BelowThresholdMessage&gt;\r\n&lt;AboveThresholdMessage&gt;\x80/h"
                              "&lt;/AboveThresholdMessage&gt;\r\n&lt;/VALUES&gt;</Settings></Control>";
    ASSERT_EQ(TSC_AddControlFromSettings(key, 9, mixed.c_str(), &index), 0);
    EXPECT_NE(SettingsOf(key, index).find("<BelowThresholdMessage>K\xC3\xBChler<"), std::string::npos)
        << SettingsOf(key, index);
    EXPECT_NE(SettingsOf(key, index).find("<AboveThresholdMessage>\xE2\x82\xAC/h<"), std::string::npos)
        << SettingsOf(key, index);
    // A picture's path is no text but the bytes the file system names the
    // file by (a folder in the Windows code page): it goes in and comes back
    // as it was given.
    ASSERT_EQ(TSC_AddControlToWindow(key, 25, 0, 0, &index), 0);
    for (const char* path : {"/Seiten/K\xFChlhalle/bild.gif", "/Seiten/K\xC3\xBChlhalle/bild.gif"}) {
        char file[64] = {};
        ASSERT_EQ(TSC_SetFilename(key, index, path), 0);
        ASSERT_EQ(TSC_GetFilename(key, index, file, sizeof file), 0);
        EXPECT_STREQ(file, path);
        ASSERT_EQ(TSC_SetOriginalFileLocation(key, index, path), 0);
        ASSERT_EQ(TSC_GetOriginalFileLocation(key, index, file, sizeof file), 0);
        EXPECT_STREQ(file, path);
    }
    // Its name in the settings is a text.
    ASSERT_EQ(TSC_SetFilename(key, index, "/Seiten/K\xFChlhalle/K\xFChler.gif"), 0);
    EXPECT_NE(SettingsOf(key, index).find("<Filename>K\xC3\xBChler.gif</Filename>"), std::string::npos)
        << SettingsOf(key, index);

    EXPECT_EQ(TSC_ReleaseWindowControls(key), 0);
    EXPECT_EQ(TSC_DetachAllWindows(), 0);
    EXPECT_EQ(TSC_RemoveAllProbePoints(), 0);
}

}  // namespace

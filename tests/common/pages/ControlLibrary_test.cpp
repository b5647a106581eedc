// The binding against stand-ins for libTSControls.so: one that records every
// call and answers as told, and one that lacks a function.

#include "ControlLibrary.h"
#include "Cp1252.h"

#include "LoggerTextCases.h"
#include "StubLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::intptr_t kWindow = 0x5100;

// Every wrapper but GetMaxKnownControls (which answers a count), with the
// window it is given, and whether it refuses a null window itself.
struct Wrapper {
    const char* name;
    bool needsWindow;
    std::function<int(CControlLibrary&, std::intptr_t)> call;
};

const std::vector<Wrapper>& Wrappers()
{
    static int i = 0;
    static std::intptr_t bitmap = 0;
    static char buffer[64];
    static std::string text;
    static const double values[2] = {1.0, 2.0};
    static const std::vector<Wrapper> wrappers = {
        {"AddControlToWindow", true, [](CControlLibrary& l, std::intptr_t w) { return l.AddControlToWindow(w, 1, 2, 3, &i); }},
        {"GetNumberOfWindowControls", true, [](CControlLibrary& l, std::intptr_t w) { return l.GetNumberOfWindowControls(w, &i); }},
        {"GetControlName", false, [](CControlLibrary& l, std::intptr_t) { return l.GetControlName(0, text); }},
        {"GetWindowControlName", true, [](CControlLibrary& l, std::intptr_t w) { return l.GetWindowControlName(w, 0, text); }},
        {"ReleaseWindowControls", true, [](CControlLibrary& l, std::intptr_t w) { return l.ReleaseWindowControls(w); }},
        {"GetWindowControlType", true, [](CControlLibrary& l, std::intptr_t w) { return l.GetWindowControlType(w, 0, &i); }},
        {"AddControlFromSettings", true, [](CControlLibrary& l, std::intptr_t w) { return l.AddControlFromSettings(w, 1, "<Control/>", &i); }},
        {"GetWindowControlLocationAndSize", true, [](CControlLibrary& l, std::intptr_t w) { return l.GetWindowControlLocationAndSize(w, 0, &i, &i, &i, &i); }},
        {"SetWindowControlLocationAndSize", true, [](CControlLibrary& l, std::intptr_t w) { return l.SetWindowControlLocationAndSize(w, 0, 1, 2, 3, 4); }},
        {"RemoveWindowControl", true, [](CControlLibrary& l, std::intptr_t w) { return l.RemoveWindowControl(w, 0); }},
        {"GetLengthOfWindowControlXmlString", true, [](CControlLibrary& l, std::intptr_t w) { return l.GetLengthOfWindowControlXmlString(w, 0, &i); }},
        {"GetWindowControlXmlSettingsString", true, [](CControlLibrary& l, std::intptr_t w) { return l.GetWindowControlXmlSettingsString(w, 0, buffer, sizeof buffer); }},
        {"DisplayControlProperties", true, [](CControlLibrary& l, std::intptr_t w) { return l.DisplayControlProperties(w, 0, 0); }},
        {"RepaintControl", false, [](CControlLibrary& l, std::intptr_t w) { return l.RepaintControl(w, 0); }},
        {"IsControlResizable", true, [](CControlLibrary& l, std::intptr_t w) { return l.IsControlResizable(w, 0, &i); }},
        {"IsControlSymmetric", true, [](CControlLibrary& l, std::intptr_t w) { return l.IsControlSymmetric(w, 0, &i); }},
        {"GetExtendedSettingsStringSize", true, [](CControlLibrary& l, std::intptr_t w) { return l.GetExtendedSettingsStringSize(w, 0, &i); }},
        {"GetExtendedSettingsString", true, [](CControlLibrary& l, std::intptr_t w) { return l.GetExtendedSettingsString(w, 0, buffer, sizeof buffer); }},
        {"AddProbePoint", false, [](CControlLibrary& l, std::intptr_t) { return l.AddProbePoint(3, "Flow", "l/s", 2, 1); }},
        {"RemoveAllProbePoints", false, [](CControlLibrary& l, std::intptr_t) { return l.RemoveAllProbePoints(); }},
        {"SetProbePointValue", false, [](CControlLibrary& l, std::intptr_t) { return l.SetProbePointValue(3, 1.5); }},
        {"UpdateControlValues", false, [](CControlLibrary& l, std::intptr_t) { return l.UpdateControlValues(100); }},
        {"SetEditMode", false, [](CControlLibrary& l, std::intptr_t) { return l.SetEditMode(1); }},
        {"GetHBitmap", false, [](CControlLibrary& l, std::intptr_t) { return l.GetHBitmap(-1, &bitmap); }},
        {"SetOriginalFileLocation", true, [](CControlLibrary& l, std::intptr_t w) { return l.SetOriginalFileLocation(w, 0, "/p"); }},
        {"GetOriginalFileLocation", true, [](CControlLibrary& l, std::intptr_t w) { return l.GetOriginalFileLocation(w, 0, buffer, sizeof buffer); }},
        {"SetFilename", true, [](CControlLibrary& l, std::intptr_t w) { return l.SetFilename(w, 0, "f.csv"); }},
        {"GetFilename", true, [](CControlLibrary& l, std::intptr_t w) { return l.GetFilename(w, 0, buffer, sizeof buffer); }},
        {"AddDataArray", true, [](CControlLibrary& l, std::intptr_t w) { return l.AddDataArray(w, 0, 1.0, values, 2); }},
        {"AddPlotterChannel", true, [](CControlLibrary& l, std::intptr_t w) { return l.AddPlotterChannel(w, 0, &i, "A"); }},
        {"GetLibVersion", false, [](CControlLibrary& l, std::intptr_t) { return l.GetLibVersion(buffer, sizeof buffer); }},
        {"FlushProbeData", false, [](CControlLibrary& l, std::intptr_t) { return l.FlushProbeData(); }},
        {"AddProbeData", false, [](CControlLibrary& l, std::intptr_t) { return l.AddProbeData(3, 7); }},
        {"UpdateLatestValueForProbe", false, [](CControlLibrary& l, std::intptr_t) { return l.UpdateLatestValueForProbe(3, 7, 2); }},
        {"GetProbePointInfoByIconNo", false, [](CControlLibrary& l, std::intptr_t) { return l.GetProbePointInfoByIconNo(3, &text, &i); }},
        {"StartOfProbeData", false, [](CControlLibrary& l, std::intptr_t) { return l.StartOfProbeData(1, 2, 3); }},
        {"EndOfProbeData", false, [](CControlLibrary& l, std::intptr_t) { return l.EndOfProbeData(20000); }},
        {"RefreshControlData", false, [](CControlLibrary& l, std::intptr_t) { return l.RefreshControlData(0, 0, 0); }},
        {"AttachWindow", false, [](CControlLibrary& l, std::intptr_t w) { return l.AttachWindow(w, 0x2003); }},
        {"DetachWindow", false, [](CControlLibrary& l, std::intptr_t w) { return l.DetachWindow(w); }},
        {"DetachAllWindows", false, [](CControlLibrary& l, std::intptr_t) { return l.DetachAllWindows(); }},
        {"MoveWindowControl", true, [](CControlLibrary& l, std::intptr_t w) { return l.MoveWindowControl(w, 0, 5, 6); }},
    };
    return wrappers;
}

// The name of the library function a journal line records.
std::string CalledName(const std::string& line)
{
    return line.substr(0, line.find('('));
}

class ControlLibraryTest : public StubLibraryTest {};

TEST_F(ControlLibraryTest, UnboundEveryWrapperAnswersThreeWithoutCalling)
{
    CControlLibrary never(kRecordingStub);  // not loaded
    CControlLibrary lacking(kLackingStub);  // one function missing
    EXPECT_EQ(lacking.Load(), 1);
    EXPECT_EQ(lacking.Load(kWindow), 1);
    for (CControlLibrary* library : {&never, &lacking}) {
        EXPECT_EQ(library->GetStatus(), CControlLibrary::kNotLoaded);
        EXPECT_EQ(library->GetMaxKnownControls(), 0);
        for (const Wrapper& w : Wrappers())
            EXPECT_EQ(w.call(*library, kWindow), 3) << w.name;
        EXPECT_EQ(library->GetProbePointCount(), 0);
    }
    EXPECT_EQ(LackingStub().calls, std::vector<std::string>{});
    EXPECT_EQ(Stub().calls, std::vector<std::string>{});

    CControlLibrary missing("/nonexistent/libTSControls.so");
    EXPECT_EQ(missing.Load(kWindow), 1);
    EXPECT_EQ(missing.GetStatus(), 3);
}

TEST_F(ControlLibraryTest, BoundEveryWrapperCallsItsFunctionAndAnswersWhatItDid)
{
    CControlLibrary library(kRecordingStub);
    ASSERT_EQ(library.Load(), 0);
    EXPECT_EQ(library.GetStatus(), CControlLibrary::kBound);
    Stub().probeTypes[3] = 2;
    for (const Wrapper& w : Wrappers()) {
        Stub().calls.clear();
        const std::string function = w.name == std::string("MoveWindowControl") ? "GetWindowControlLocationAndSize" : w.name;
        Stub().answers[function] = 42;
        EXPECT_EQ(w.call(library, kWindow), 42) << w.name;
        ASSERT_FALSE(Stub().calls.empty()) << w.name;
        EXPECT_EQ(CalledName(Stub().calls.back()), function);
        Stub().answers.clear();
    }
    EXPECT_EQ(library.GetMaxKnownControls(), 34);
    Stub().answers["GetMaxKnownControls"] = 4;
    EXPECT_EQ(library.GetMaxKnownControls(), 0);
}

TEST_F(ControlLibraryTest, ANullWindowIsRefusedBeforeTheCallWhereTheWrapperNeedsOne)
{
    CControlLibrary library(kRecordingStub);
    ASSERT_EQ(library.Load(), 0);
    Stub().probeTypes[3] = 2;
    for (const Wrapper& w : Wrappers()) {
        Stub().calls.clear();
        const int r = w.call(library, 0);
        if (w.needsWindow) {
            EXPECT_EQ(r, CControlLibrary::kNoWindow) << w.name;
            EXPECT_TRUE(Stub().calls.empty()) << w.name;
        } else {
            EXPECT_EQ(r, 0) << w.name;
            EXPECT_EQ(Stub().calls.size(), 1u) << w.name;
        }
    }
    // These three take a null window to the library.
    Stub().calls.clear();
    library.RepaintControl(0, 2);
    library.AttachWindow(0, 0x2003);
    library.DetachWindow(0);
    EXPECT_EQ(Stub().calls, (std::vector<std::string>{"RepaintControl(0,2)", "AttachWindow(0,8195)", "DetachWindow(0)"}));
}

TEST_F(ControlLibraryTest, LoadBindsThenConnectsOnceToTheFirstWindow)
{
    CControlLibrary library(kRecordingStub);
    EXPECT_EQ(library.Load(), 0);
    EXPECT_EQ(Stub().calls, std::vector<std::string>{});  // bound, not connected
    EXPECT_EQ(library.Load(kWindow), 0);
    EXPECT_EQ(library.Load(kWindow + 1), 0);
    EXPECT_EQ(library.Load(), 0);
    EXPECT_EQ(Stub().calls, std::vector<std::string>{"InitializeDllConnection(" + std::to_string(kWindow) + ")"});
}

TEST_F(ControlLibraryTest, ARefusedConnectionLeavesTheLibraryBoundAndIsTriedAgain)
{
    CControlLibrary library(kRecordingStub);
    Stub().answers["InitializeDllConnection"] = 2;
    EXPECT_EQ(library.Load(kWindow), 1);
    EXPECT_EQ(library.GetStatus(), CControlLibrary::kBound);
    EXPECT_EQ(library.FlushProbeData(), 0);
    Stub().answers.clear();
    EXPECT_EQ(library.Load(kWindow), 0);
    EXPECT_EQ(library.Load(kWindow), 0);
    EXPECT_EQ(std::count(Stub().calls.begin(), Stub().calls.end(),
                         "InitializeDllConnection(" + std::to_string(kWindow) + ")"),
              2);
}

TEST_F(ControlLibraryTest, AConnectionThatThrowsLeavesEveryWrapperAnsweringMinusOneUntilBoundAgain)
{
    CControlLibrary library(kRecordingStub);
    Stub().throwing = {"InitializeDllConnection"};
    EXPECT_EQ(library.Load(kWindow), -1);
    EXPECT_EQ(library.GetStatus(), CControlLibrary::kConnectionThrew);
    Stub().calls.clear();
    for (const Wrapper& w : Wrappers())
        EXPECT_EQ(w.call(library, kWindow), -1) << w.name;
    EXPECT_EQ(library.GetMaxKnownControls(), 0);
    EXPECT_TRUE(Stub().calls.empty());

    // A later load binds again; with a window it tries the connection again.
    EXPECT_EQ(library.Load(), 0);
    EXPECT_EQ(library.FlushProbeData(), 0);
    Stub().throwing.clear();
    EXPECT_EQ(library.Load(kWindow), 0);
}

TEST_F(ControlLibraryTest, EveryProbePointAddedCountsAndRemovingAllStartsAgain)
{
    CControlLibrary library(kRecordingStub);
    ASSERT_EQ(library.Load(), 0);
    EXPECT_EQ(library.AddProbePoint(3, "Flow", "l/s", 2, 1), 0);
    Stub().answers["AddProbePoint"] = 7;  // already registered: still counted
    EXPECT_EQ(library.AddProbePoint(3, "Flow", "l/s", 2, 1), 7);
    EXPECT_EQ(library.GetProbePointCount(), 2);
    Stub().answers["RemoveAllProbePoints"] = -1;
    EXPECT_EQ(library.RemoveAllProbePoints(), -1);
    EXPECT_EQ(library.GetProbePointCount(), 0);
    EXPECT_EQ(Stub().calls.front(), "AddProbePoint(3,\"Flow\",\"l/s\",2,1)");
}

// The logger's names and units (Windows-1252) go to the library in its
// UTF-8; a probe point's name comes back whole, a logger's 22 characters at
// three bytes each.
TEST_F(ControlLibraryTest, TheLoggersNamesGoOverInUtf8AndComeBackWhole)
{
    CControlLibrary library(kRecordingStub);
    ASSERT_EQ(library.Load(), 0);
    std::vector<std::string> expected;
    int id = 1;
    for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
        EXPECT_EQ(library.AddProbePoint(id, LoggerText::FromLoggersOwnBytes(c.bytes), LoggerText::FromLoggersOwnBytes("\xB0" "C"), 2, 1),
                  0);
        expected.push_back("AddProbePoint(" + std::to_string(id) + ",\"" + std::string(c.utf8) +
                           "\",\"\xC2\xB0" "C\",2,1)");
        ++id;
    }
    const std::string high = loggertext::HighBytes();
    EXPECT_EQ(library.AddProbePoint(id, LoggerText::FromLoggersOwnBytes(high), {}, 2, 1), 0);
    expected.push_back("AddProbePoint(" + std::to_string(id) + ",\"" + Cp1252ToUtf8(high) + "\",\"\",2,1)");
    EXPECT_EQ(Stub().calls, expected);

    Stub().probeTypes[3] = 2;
    Stub().name = Cp1252ToUtf8(std::string(22, '\x80'));  // 22 euro signs, 66 bytes
    std::string name;
    EXPECT_EQ(library.GetProbePointInfoByIconNo(3, &name, nullptr), 0);
    EXPECT_EQ(name, Stub().name);
}

TEST_F(ControlLibraryTest, TextsComeBackWholeAndTerminated)
{
    CControlLibrary library(kRecordingStub);
    ASSERT_EQ(library.Load(), 0);
    // Names through 50-byte buffers: 49 characters at most.
    Stub().name = std::string(80, 'N');
    std::string name;
    EXPECT_EQ(library.GetControlName(4, name), 0);
    EXPECT_EQ(name, std::string(49, 'N'));
    EXPECT_EQ(library.GetWindowControlName(kWindow, 0, name), 0);
    EXPECT_EQ(name, std::string(49, 'N'));
    EXPECT_EQ(Stub().calls[0], "GetControlName(4,&,50)");

    // The library writes the version without a terminator: the buffer is
    // zeroed first, whatever it held.
    char version[60];
    std::memset(version, 'x', sizeof version);
    EXPECT_EQ(library.GetLibVersion(version, sizeof version), 0);
    EXPECT_STREQ(version, "9.8.7.6");
}

TEST_F(ControlLibraryTest, TheTwoValueCallsOfAPushAnswerZeroWhenTheyThrow)
{
    CControlLibrary library(kRecordingStub);
    ASSERT_EQ(library.Load(), 0);
    Stub().probeTypes[3] = 2;
    std::string name = "kept";
    int type = -5;
    EXPECT_EQ(library.GetProbePointInfoByIconNo(4, &name, &type), 4);
    EXPECT_EQ(name, "kept");  // not found: nothing written
    EXPECT_EQ(type, -5);
    EXPECT_EQ(library.GetProbePointInfoByIconNo(3, &name, &type), 0);
    EXPECT_EQ(name, "Stub control");
    EXPECT_EQ(type, 2);
    EXPECT_EQ(library.GetProbePointInfoByIconNo(3, nullptr, nullptr), 0);

    Stub().throwing = {"GetProbePointInfoByIconNo", "UpdateLatestValueForProbe"};
    type = -5;
    EXPECT_EQ(library.GetProbePointInfoByIconNo(3, &name, &type), 0);
    EXPECT_EQ(type, -5);
    EXPECT_EQ(library.UpdateLatestValueForProbe(3, 7, 2), 0);
}

TEST_F(ControlLibraryTest, MoveWindowControlKeepsTheSizeAndStopsWhenTheControlIsNotThere)
{
    CControlLibrary library(kRecordingStub);
    ASSERT_EQ(library.Load(), 0);
    EXPECT_EQ(library.MoveWindowControl(kWindow, 2, 70, 80), 0);
    const std::string w = std::to_string(kWindow);
    EXPECT_EQ(Stub().calls, (std::vector<std::string>{"GetWindowControlLocationAndSize(" + w + ",2,&,&,&,&)",
                                                      "SetWindowControlLocationAndSize(" + w + ",2,70,80,30,40)"}));
    Stub().calls.clear();
    Stub().answers["GetWindowControlLocationAndSize"] = 4;
    EXPECT_EQ(library.MoveWindowControl(kWindow, 9, 70, 80), 4);
    EXPECT_EQ(Stub().calls.size(), 1u);
}

}  // namespace

// libTSControls.so as the hosts use it: loaded by name, bound by name,
// driven through the flat functions only.

#include "HostRunner.h"
#include "QtTestApp.h"
#include "Screenshot.h"
#include "TestPaths.h"
#include "TscLibrary.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cstdio>
#include <set>
#include <string>

namespace {

// Opens the shared library by its path at run time and judges it from outside, first by its symbol
// table and then by the answers of its functions. The in-process tests keep one TscLibrary each
// and use plain integers as window keys, either a made-up number or the address of a Qt widget. A
// window has to be attached before controls go on it, and Unload drops what the library holds, so
// each Load begins again. The last test leaves the process altogether: it hands a script to
// RunHost and reads only the text that comes back.
const std::string kLibrary = std::string(testpaths::kLibraryDir) + "/libTSControls.so";

TEST(SharedLibrary, ExportsTheFortyThreeFunctionsAndNothingElse)
{
    TscLibrary lib;
    ASSERT_TRUE(lib.Load(kLibrary)) << lib.Error();

    // With -D nm reads the dynamic symbols, the ones a loader can bind, and --defined-only leaves
    // out those the library itself imports. The quotes keep a path with spaces in one piece for
    // the shell.
    FILE* nm = ::popen(("nm -D --defined-only '" + kLibrary + "' 2>/dev/null").c_str(), "r");
    ASSERT_NE(nm, nullptr);
    std::set<std::string> names;
    char line[1024];
    while (std::fgets(line, sizeof line, nm)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        // The name is what follows the last space: "0000000000001139 T TSC_SetEditMode" gives
        // "TSC_SetEditMode".
        const auto space = text.rfind(' ');
        names.insert(space == std::string::npos ? text : text.substr(space + 1));
    }
    // Checked before the sets are compared, since a missing nm prints nothing and would otherwise
    // look like a library without exports.
    ASSERT_EQ(::pclose(nm), 0) << "nm (binutils, beside the compiler) did not list the library's symbols";
    std::set<std::string> expected;
// The list macro applies TSC_NAME to each entry and # turns the entry into a string. Comparing
// whole sets fails for a missing export as well as for an additional one.
#define TSC_NAME(name) expected.insert(#name);
    TSC_EXPORT_LIST(TSC_NAME)
#undef TSC_NAME
    EXPECT_EQ(names, expected);
}

TEST(SharedLibrary, AReloadedLibraryStartsAfresh)
{
    TscLibrary lib;
    ASSERT_TRUE(lib.Load(kLibrary)) << lib.Error();
    // No widget is needed here: 42 serves as a mere key.
    EXPECT_EQ(lib.TSC_AttachWindow(42, 2), 0);
    EXPECT_EQ(lib.TSC_AddProbePoint(3, "A", "", 2, 0), 0);
    EXPECT_EQ(lib.TSC_SetEditMode(1), 0);
    char version[21] = {};
    EXPECT_EQ(lib.TSC_GetLibVersion(version, sizeof version), 0);
    EXPECT_STRNE(version, "");
    // The search is for either character, so the version is one word without comma or space.
    EXPECT_EQ(std::string(version).find_first_of(", "), std::string::npos);
    lib.Unload();

    ASSERT_TRUE(lib.Load(kLibrary)) << lib.Error();
    // The same window and the same probe point are taken again. Within one load a second attach of
    // a window answers 7, as the host test below shows, so a 0 here means that the first load left
    // nothing behind.
    EXPECT_EQ(lib.TSC_AttachWindow(42, 2), 0);
    EXPECT_EQ(lib.TSC_AddProbePoint(3, "A", "", 2, 0), 0);
}

// The library goes while the page still shows every control type, the motor
// and the pipe running: what it destroys at unload must not need what it
// destroyed before.
TEST(SharedLibrary, UnloadsWithEveryControlTypeLeftOnAPage)
{
    // Qt needs its application object before the first widget is made.
    qtTestApp();
    QWidget page;
    page.resize(640, 480);
    page.show();
    const auto key = reinterpret_cast<std::intptr_t>(&page);
    // Declared after the page and so destroyed before it: the widget outlives the library on every
    // way out, a failed ASSERT included.
    TscLibrary lib;
    ASSERT_TRUE(lib.Load(kLibrary)) << lib.Error();
    ASSERT_EQ(lib.TSC_InitializeDllConnection(key), 0);
    ASSERT_EQ(lib.TSC_AttachWindow(key, 0x2003), 0);
    // One past the last type number.
    int known = 0;
    ASSERT_EQ(lib.TSC_GetMaxKnownControls(&known), 0);
    // Type numbers start at 1 and the count is one past the last, so a count of 34 gives types 1
    // to 33, the last placed at x = 330.
    for (int type = 1; type < known; ++type) {
        int index = -1;
        ASSERT_EQ(lib.TSC_AddControlToWindow(key, type, 10 * type, 10, &index), 0) << type;
    }
    int count = 0;
    ASSERT_EQ(lib.TSC_GetNumberOfWindowControls(key, &count), 0);
    EXPECT_EQ(count, known - 1);
    // Lets the pending show and paint events run, so that the controls are in use when the library
    // goes.
    QApplication::processEvents();
    lib.Unload();
    // A child widget left on the page would still point to code that is no longer in memory.
    EXPECT_TRUE(page.findChildren<QWidget*>().isEmpty());

    ASSERT_TRUE(lib.Load(kLibrary)) << lib.Error();
    EXPECT_EQ(lib.TSC_AttachWindow(key, 0x2003), 0);
}

// Every type the library counts, by its own count: named, pictured, put on
// a page and answering its number; the next number is refused.
TEST(SharedLibrary, EveryTypeItCountsIsNamedPicturedAndMade)
{
    qtTestApp();
    QWidget page;
    page.resize(640, 480);
    page.show();
    const auto key = reinterpret_cast<std::intptr_t>(&page);
    TscLibrary lib;
    ASSERT_TRUE(lib.Load(kLibrary)) << lib.Error();
    ASSERT_EQ(lib.TSC_InitializeDllConnection(key), 0);
    ASSERT_EQ(lib.TSC_AttachWindow(key, 0x2003), 0);
    int known = 0;
    ASSERT_EQ(lib.TSC_GetMaxKnownControls(&known), 0);
    ASSERT_GT(known, 1);
    for (int type = 1; type < known; ++type) {
        char name[64] = {};
        // Names and pictures are counted from 0 but types from 1, so type 33 is asked for as 32.
        EXPECT_EQ(lib.TSC_GetControlName(type - 1, name, sizeof name), 0) << type;
        EXPECT_STRNE(name, "") << type;
        intptr_t picture = 0;
        EXPECT_EQ(lib.TSC_GetHBitmap(type - 1, &picture), 0) << type;
        EXPECT_NE(picture, 0) << type;
        int index = -1, answered = 0;
        ASSERT_EQ(lib.TSC_AddControlToWindow(key, type, 10, 10, &index), 0) << type;
        EXPECT_EQ(lib.TSC_GetWindowControlType(key, index, &answered), 0) << type;
        EXPECT_EQ(answered, type);
    }
    int index = 0;
    // The first number past the types is refused with 4. The index starts as 0 here, so the -1
    // shows that the refused call wrote it.
    EXPECT_EQ(lib.TSC_AddControlToWindow(key, known, 10, 10, &index), 4);
    EXPECT_EQ(index, -1);
    lib.Unload();
}

TEST(SharedLibrary, AHostDrivesPagesThroughTheFlatFunctions)
{
    const std::string shot = ShotPath("tscontrols_host_page.png");
    // The settings are XML carried as text inside the control's own XML, hence the escaped angle
    // brackets. The script runs from top to bottom: the probe is defined before the scan that
    // gives it 120, and the update follows the scan.
    const std::string out = RunHost("window W 380 180\n"
                                "init\n"
                                "types\n"
                                "attach W 2003\n"
                                "attach W 1001\n"
                                "load W 1 <Control><X>10</X><Y>10</Y><Width>160</Width><Height>160</Height>"
                                "<Settings>&lt;VALUES&gt;&lt;ProbePoint&gt;5&lt;/ProbePoint&gt;&lt;PositionMax&gt;"
                                "200&lt;/PositionMax&gt;&lt;AutoScaleEnabled&gt;0&lt;/AutoScaleEnabled&gt;&lt;/VALUES&gt;</Settings>"
                                "</Control>\n"
                                "add W 2 200 20\n"
                                "add W 22 200 100\n"
                                "move W 2 190 100 170 60\n"
                                "probe 5 3 Flow l/s\n"
                                "scan 0 100 5=120\n"
                                "update 100\n"
                                "count W\n"
                                "rect W 2\n"
                                "type W 0\n"
                                "settings W 0\n"
                                "shot W " + shot + "\n"
                                "remove W 5\n"
                                "detach W\n"
                                "detach W\n");
    EXPECT_NE(out.find("types: 0 34\n  0 0 Angular Gauge\n"), std::string::npos) << out;
    // Index 33 is one past the last name: answer 4 and an empty name.
    EXPECT_NE(out.find("  33 4 \n"), std::string::npos) << out;
    EXPECT_NE(out.find("attach: 0\nattach: 7\nload: 0 0\nadd: 0 1\nadd: 0 2\nmove: 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("update: 0\ncount: 0 3\nrect: 0 190 100 170 60\ntype: 0 1\n"), std::string::npos) << out;
    // The loaded settings gave only the probe number, the maximum and the auto scale switch. The
    // units and the name come from the probe line, and the minimum is filled in.
    EXPECT_NE(out.find("<ProbePoint>5</ProbePoint>\r\n<ProbePointUnits>l/s</ProbePointUnits>\r\n"
                       "<ProbePointName>Flow</ProbePointName>\r\n<PositionMin>0</PositionMin>\r\n"
                       "<PositionMax>200</PositionMax>"),
              std::string::npos)
        << out;
    // The scanned value has reached property 65 of the gauge, which the saved set writes as id,
    // kind letter and value.
    EXPECT_NE(out.find("\n65 d 120\n"), std::string::npos) << out;
    // Three controls have indexes 0 to 2, so removing 5 is refused with 4; the second detach finds
    // no window and answers 5.
    EXPECT_NE(out.find("shot: 0\nremove: 4\ndetach: 0\ndetach: 5\n"), std::string::npos) << out;
}

}  // namespace

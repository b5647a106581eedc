// The binding and the store with the real libTSControls.so, loaded by name
// through the test's run path, driving real controls in a window.

#include "ControlLibrary.h"
#include "ProbeDataStore.h"

#include "QtTestApp.h"
#include "ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>

namespace {

// Drives real controls through CControlLibrary in one shown widget per test, whose address is the
// window key the library knows it by. SetUp makes only the window, so each test loads the library
// and attaches the window itself before it adds controls. One test checks the binding's answers.
// The other sends blocks through a CProbeDataStore and finds their values in the gauge's settings
// text. The library's state outlasts a test, so TearDown clears it while the window still exists.
class PagesWithTSControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtTestApp();
        m_Window = std::make_unique<QWidget>();
        m_Window->resize(400, 300);
        m_Window->show();
    }
    void TearDown() override
    {
        // The library is the process's: leave it as it was found.
        library.DetachAllWindows();
        // Both tests register number 5 and expect 0; a point left behind would turn that answer
        // into 7.
        library.RemoveAllProbePoints();
    }

    std::intptr_t key() const { return reinterpret_cast<std::intptr_t>(m_Window.get()); }

    // The settings text of control index of the window.
    std::string Settings(int index)
    {
        // The length is asked first, because the caller supplies the buffer. A failed call or a
        // length of 0 gives an empty string, in which no search finds anything.
        int length = 0;
        if (library.GetLengthOfWindowControlXmlString(key(), index, &length) != 0 || length <= 0)
            return {};
        std::string text(static_cast<std::size_t>(length), '\0');
        if (library.GetWindowControlXmlSettingsString(key(), index, text.data(), length) != 0)
            return {};
        // Going through c_str() ends the result at the first null, so a terminator counted in the
        // length stays out of it.
        return text.c_str();
    }

    CControlLibrary library;

private:
    std::unique_ptr<QWidget> m_Window;
};

TEST_F(PagesWithTSControls, TheBindingLoadsTheLibraryByNameAndPlacesControls)
{
    EXPECT_EQ(library.Load(), 0);
    EXPECT_EQ(library.Load(key()), 0);
    EXPECT_EQ(library.Load(key()), 0);
    EXPECT_EQ(library.GetStatus(), CControlLibrary::kBound);

    char version[60];
    // Filled with 'x', the buffer compares equal only if the call writes both the text and its
    // terminating null.
    std::memset(version, 'x', sizeof version);
    EXPECT_EQ(library.GetLibVersion(version, sizeof version), 0);
    EXPECT_STREQ(version, TSC_VERSION_TEXT);
    EXPECT_EQ(library.GetMaxKnownControls(), 34);
    std::string name;
    // Names count from 0 but control types from 1: name 0 and type 1 are both the Angular Gauge.
    EXPECT_EQ(library.GetControlName(0, name), 0);
    EXPECT_EQ(name, "Angular Gauge");

    int index = -1;
    EXPECT_EQ(library.AddControlToWindow(key(), 1, 10, 10, &index), 5);  // not attached yet
    ASSERT_EQ(library.AttachWindow(key(), 0x2003), 0);
    ASSERT_EQ(library.AddControlToWindow(key(), 1, 10, 10, &index), 0);
    EXPECT_EQ(library.GetWindowControlName(key(), index, name), 0);
    EXPECT_EQ(name, "Angular Gauge");
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_EQ(library.GetWindowControlLocationAndSize(key(), index, &x, &y, &width, &height), 0);
    // A move changes the position only: the size read before it must come back.
    EXPECT_EQ(library.MoveWindowControl(key(), index, 50, 60), 0);
    int x2 = 0, y2 = 0, width2 = 0, height2 = 0;
    ASSERT_EQ(library.GetWindowControlLocationAndSize(key(), index, &x2, &y2, &width2, &height2), 0);
    EXPECT_EQ(std::make_tuple(x2, y2, width2, height2), std::make_tuple(50, 60, width, height));
    // One past the only control there is no control, which answers 4.
    EXPECT_EQ(library.MoveWindowControl(key(), index + 1, 50, 60), 4);

    EXPECT_EQ(library.AddProbePoint(5, "Flow", "l/s", 3, 0), 0);
    // A number already registered is refused with 7 and the first entry stays.
    EXPECT_EQ(library.AddProbePoint(5, "Flow", "l/s", 3, 0), 7);
    EXPECT_EQ(library.GetProbePointCount(), 2);
    int type = 0;
    EXPECT_EQ(library.GetProbePointInfoByIconNo(5, &name, &type), 0);
    EXPECT_EQ(name, "Flow");
    EXPECT_EQ(type, 3);
    EXPECT_EQ(library.RemoveAllProbePoints(), 0);
    EXPECT_EQ(library.GetProbePointCount(), 0);
    EXPECT_EQ(library.GetProbePointInfoByIconNo(5, &name, &type), 4);
}

TEST_F(PagesWithTSControls, StreamedBlocksDriveTheControlsOfAnAttachedWindow)
{
    ScopedTimeZone zone("UTC0");
    ASSERT_EQ(library.Load(key()), 0);
    ASSERT_EQ(library.AttachWindow(key(), 0x2003), 0);
    int index = -1;
    // The settings are XML escaped inside XML. They name probe point 5 before it is registered,
    // and a PositionMax of 200 leaves room for the 120 sent below.
    ASSERT_EQ(library.AddControlFromSettings(key(), 1,
                                             "<Control><X>10</X><Y>10</Y><Width>160</Width><Height>160</Height>"
                                             "<Settings>&lt;VALUES&gt;&lt;ProbePoint&gt;5&lt;/ProbePoint&gt;"
                                             "&lt;PositionMax&gt;200&lt;/PositionMax&gt;&lt;/VALUES&gt;</Settings>"
                                             "</Control>",
                                             &index),
              0);
    ASSERT_EQ(library.AddProbePoint(5, "Flow", "l/s", 3, 0), 0);

    CProbeDataStore store;
    store.SetLibrary(&library);
    store.Start();
    store.Release();
    // Builds a block with one entry: stream at byte 0, time at 4, block number at 8, probe at 10,
    // value at 12, all in the machine's own byte order.
    auto add = [&](std::uint32_t time, std::uint16_t number, std::uint32_t value) {
        std::uint8_t block[kProbeHeaderSize + kProbeEntrySize] = {};
        const std::uint32_t stream = 9;
        const std::uint16_t probe = 5;
        std::memcpy(block, &stream, 4);
        std::memcpy(block + 4, &time, 4);
        std::memcpy(block + 8, &number, 2);
        std::memcpy(block + 10, &probe, 2);
        std::memcpy(block + 12, &value, 4);
        return store.AddValues(block, sizeof block, 1);
    };
    // A new angular gauge shows 50: the first block's value is another.
    EXPECT_EQ(add(1'700'000'000, 0, 30), 0);
    EXPECT_EQ(Settings(index).find("\n65 d 30\n"), std::string::npos);  // the first block waits
    EXPECT_EQ(add(1'700'000'001, 1, 120), 0);
    // The newlines on both sides make the search match the whole line, so 1200 would not pass for
    // 120.
    EXPECT_NE(Settings(index).find("\n65 d 120\n"), std::string::npos) << Settings(index);
    // Pushing the held block sets the gauge to its 30, although the later 120 was already shown.
    EXPECT_EQ(store.PushFirstBlock(), 0);
    EXPECT_NE(Settings(index).find("\n65 d 30\n"), std::string::npos) << Settings(index);
    store.ForgetLibrary(&library);
}

}  // namespace

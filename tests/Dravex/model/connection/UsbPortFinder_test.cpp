#include "UsbPortFinder.h"

#include "ScopedLocale.h"
#include "SerialTestSupport.h"

#include <gtest/gtest.h>

namespace {


// A machine with two loggers (the second without a device node, so without
// a COM port), another FTDI converter, an Arduino, and a converter with the
// loggers' ids but no serial number.
class UsbPortFinderTest : public ::testing::Test {
protected:
    UsbPortFinderTest()
    {
        serialtest::addUsbTty(tmp, "ttyUSB0", "usb1/1-1", "0403", "cd20", "FT1234Z");
        serialtest::addUsbTty(tmp, "ttyUSB1", "usb1/1-2", "0403", "CD20", "FT5678A", false);
        serialtest::addUsbTty(tmp, "ttyUSB2", "usb1/1-3", "0403", "6001", "");
        serialtest::addUsbTty(tmp, "ttyACM0", "usb2/2-1", "2341", "0043", "");
        serialtest::addUsbTty(tmp, "ttyUSB3", "usb2/2-2", "0403", "cd20", "");
    }

    plat::SerialDeviceRoots roots() const { return {(tmp.path() / "dev").string(), (tmp.path() / "sys").string()}; }

    void writeMap(const std::string& lines) { tmp.file("ports.conf", lines); }

    serialtest::TempDir tmp;
    serialtest::ScopedEnv mapFile{"BRACKWEN_SERIAL_PORT_MAP", (tmp.path() / "ports.conf").string()};
};

TEST_F(UsbPortFinderTest, ListsTheLoggersWithTheirComPorts)
{
    CUsbPortFinder finder(roots());
    finder.FindDevices();
    ASSERT_EQ(finder.GetDeviceCount(), 2);
    std::string serial;
    EXPECT_EQ(finder.GetDeviceSerial(0, serial), 0);
    EXPECT_EQ(serial, "FT1234Z");
    EXPECT_EQ(finder.GetDeviceSerial(1, serial), 0);
    EXPECT_EQ(serial, "FT5678A");
    // By default the logger comes first among the USB devices (it has a
    // serial number); the one without a node has no port.
    EXPECT_EQ(finder.GetPortNumber(0), 1u);
    EXPECT_EQ(finder.GetPortNumber(1), CUsbPortFinder::kUnknownPort);

    // The map can pin a logger to a number.
    writeMap("COM12=usb:ft1234z\n");
    finder.FindDevices();
    EXPECT_EQ(finder.GetPortNumber(0), 12u);
}

// A serial number is found in any case of its letters, under a Turkish
// locale too, whose "i" is not "I" in the other case.
TEST_F(UsbPortFinderTest, ASerialNumberIsFoundInAnyCaseUnderALocaleWithOtherLetterCases)
{
    serialtest::addUsbTty(tmp, "ttyUSB4", "usb2/2-3", "0403", "cd20", "FTI9K2Z");
    const ScopedLocale turkish(kTurkishLocale);
    ASSERT_TRUE(turkish.IsSet()) << kMissingTurkishLocale;
    CUsbPortFinder finder(roots());
    finder.FindDevices();
    std::string serial;
    for (const char* asked : {"FTI9K2Z", "fti9k2z", "Fti9K2z"}) {
        const int index = finder.FindDevice(asked);
        EXPECT_EQ(finder.GetDeviceSerial(index, serial), 0) << asked;
        EXPECT_EQ(serial, "FTI9K2Z") << asked;
    }
}

TEST_F(UsbPortFinderTest, LookUps)
{
    CUsbPortFinder finder(roots());
    finder.FindDevices();
    EXPECT_EQ(finder.FindDevice("FT5678A"), 1);
    EXPECT_EQ(finder.FindDevice("ft1234z"), 0);
    EXPECT_EQ(finder.FindDevice(""), -1);
    EXPECT_EQ(finder.FindDevice("FT0000X"), -1);
    EXPECT_EQ(finder.FindDevice("FT1234"), -1);

    std::string serial = "unchanged";
    EXPECT_EQ(finder.GetDeviceSerial(2, serial), 1);
    EXPECT_EQ(finder.GetDeviceSerial(-1, serial), 1);
    EXPECT_EQ(serial, "unchanged");
    EXPECT_EQ(finder.GetPortNumber(2), 0u);
    EXPECT_EQ(finder.GetPortNumber(-1), 0u);
}

TEST_F(UsbPortFinderTest, EachSearchReplacesTheLists)
{
    CUsbPortFinder finder(roots());
    finder.FindDevices();
    ASSERT_EQ(finder.GetDeviceCount(), 2);

    // The first logger is unplugged.
    std::filesystem::remove_all(tmp.path() / "sys/class/tty/ttyUSB0");
    std::filesystem::remove(tmp.path() / "dev/ttyUSB0");
    finder.FindDevices();
    ASSERT_EQ(finder.GetDeviceCount(), 1);
    EXPECT_EQ(finder.FindDevice("FT1234Z"), -1);
    EXPECT_EQ(finder.FindDevice("FT5678A"), 0);
}

TEST_F(UsbPortFinderTest, NoLoggersNoEntries)
{
    serialtest::TempDir empty;
    CUsbPortFinder finder(plat::SerialDeviceRoots{(empty.path() / "dev").string(), (empty.path() / "sys").string()});
    finder.FindDevices();
    EXPECT_EQ(finder.GetDeviceCount(), 0);
    EXPECT_EQ(finder.FindDevice("FT1234Z"), -1);
    EXPECT_EQ(finder.GetPortNumber(0), 0u);
}

TEST_F(UsbPortFinderTest, RootsFromTheEnvironmentAndTheConnectedPort)
{
    serialtest::ScopedEnv dev("BRACKWEN_DEV_ROOT", roots().dev);
    serialtest::ScopedEnv sys("BRACKWEN_SYSFS_ROOT", roots().sys);
    CUsbPortFinder finder;
    EXPECT_EQ(finder.GetConnectedPort(), 0);
    finder.FindDevices();
    EXPECT_EQ(finder.GetDeviceCount(), 2);
    finder.SetConnectedPort(finder.GetPortNumber(0));
    EXPECT_EQ(finder.GetConnectedPort(), 1);
}

}  // namespace

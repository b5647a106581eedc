/*
 * Checks how COM numbers are tied to device paths. Most tests build a map from explicit entries
 * and an invented device list, so the expected numbers do not depend on the machine, then query it
 * by number, name and path. The later tests cover the text file that supplies such entries, the
 * environment variables that locate it, and load(), which joins that file with a scan of a fake
 * device tree.
 */
#include "plat/serial/ComPortMap.h"

#include "ScopedLocale.h"
#include "SerialTestSupport.h"

#include <gtest/gtest.h>

namespace {

using plat::ComPortEntry;
using plat::ComPortMap;
using plat::SerialDevice;

SerialDevice node(const std::string& name, const std::string& usbSerial = {})
{
    SerialDevice d;
    d.name = name;
    d.path = "/fake/dev/" + name;
    // rfind with position 0 is a prefix test. A serial number passed for any other name is
    // dropped, so UART nodes carry no USB facts.
    if (name.rfind("ttyUSB", 0) == 0 || name.rfind("ttyACM", 0) == 0) {
        d.usbVendor = 0x0403;
        d.usbProduct = 0xCD20;
        d.usbSerial = usbSerial;
    }
    return d;
}

// The two converters' serial numbers run against their names, so an order by name would show up as
// a failure. A test also swaps entries 2 and 3 by index, so their places matter.
const std::vector<SerialDevice> kDevices = {
    node("ttyS0"), node("ttyS3"), node("ttyUSB0", "FT9B"), node("ttyUSB1", "FT1A"), node("ttyACM0"),
};

TEST(ComPortMap, DefaultsFromTheDevicesFound)
{
    const ComPortMap map({}, kDevices);
    // UARTs keep COM<k+1>; USB devices with a serial number follow in the
    // order of their serial numbers, then the others, in the free numbers.
    EXPECT_EQ(map.devicePath(1), "/fake/dev/ttyS0");
    EXPECT_EQ(map.devicePath(2), "/fake/dev/ttyUSB1");  // FT1A
    EXPECT_EQ(map.devicePath(3), "/fake/dev/ttyUSB0");  // FT9B
    // ttyS3 has k = 3 and so holds COM4. That leaves 2 and 3 to the converters with serial
    // numbers, and ttyACM0, which has none, gets 5.
    EXPECT_EQ(map.devicePath(4), "/fake/dev/ttyS3");
    EXPECT_EQ(map.devicePath(5), "/fake/dev/ttyACM0");
    EXPECT_EQ(map.presentPorts(), (std::vector<unsigned>{1, 2, 3, 4, 5}));
    EXPECT_EQ(map.numberOf("/fake/dev/ttyUSB0"), 3u);

    // The plug order does not change a logger's number.
    std::vector<SerialDevice> swapped = kDevices;
    std::swap(swapped[2].usbSerial, swapped[3].usbSerial);
    const ComPortMap other({}, swapped);
    EXPECT_EQ(other.devicePath(2), "/fake/dev/ttyUSB0");  // now FT1A
}

TEST(ComPortMap, ExplicitEntriesComeFirst)
{
    const ComPortMap map(
        {
            {1, "/fake/dev/ttyACM0"},   // takes ttyS0's number
            {9, "usb:ft9b"},            // serial numbers compare without case
            {12, "/fake/dev/gone"},     // not there now
            {20, "usb:NOTPLUGGED"},
        },
        kDevices);
    EXPECT_EQ(map.devicePath(1), "/fake/dev/ttyACM0");
    EXPECT_EQ(map.devicePath(9), "/fake/dev/ttyUSB0");
    // ttyS0 lost COM1 to an explicit entry and takes 2 before ttyUSB1 is placed, which then gets
    // 3; ttyS3 still has its own number, 4.
    EXPECT_EQ(map.devicePath(2), "/fake/dev/ttyS0");  // first free number
    EXPECT_EQ(map.devicePath(3), "/fake/dev/ttyUSB1");
    EXPECT_EQ(map.devicePath(4), "/fake/dev/ttyS3");
    EXPECT_EQ(map.devicePath(12), "/fake/dev/gone");  // mapped, so it can be tried
    EXPECT_EQ(map.devicePath(20), "");                // nothing to open
    // 12 and 20 are mapped but match no device found, so they are left out here.
    EXPECT_EQ(map.presentPorts(), (std::vector<unsigned>{1, 2, 3, 4, 9}));
    EXPECT_EQ(map.numberOf("/fake/dev/ttyUSB0"), 9u);

    // A device is never listed twice.
    for (const auto& p : map.ports()) {
        if (p.path == "/fake/dev/ttyUSB0") {
            EXPECT_EQ(p.number, 9u);
        }
    }
    // The five devices once each, plus the two entries without a device, 12 and 20.
    EXPECT_EQ(map.ports().size(), 7u);
}

// A serial number and a COM name are ASCII: their case is ASCII's under a
// Turkish locale too, whose "i" is not "I" in the other case.
TEST(ComPortMap, SerialNumbersAndNamesCompareWithoutCaseUnderALocaleWithOtherLetterCases)
{
    const ScopedLocale turkish(kTurkishLocale);
    ASSERT_TRUE(turkish.IsSet()) << kMissingTurkishLocale;
    // Tries both directions: a lower-case entry against an upper-case serial number, and the
    // reverse.
    const ComPortMap map({{9, "usb:fti7"}, {5, "usb:FTI8"}}, {node("ttyUSB0", "FTI7"), node("ttyUSB1", "fti8")});
    EXPECT_EQ(map.devicePath(9), "/fake/dev/ttyUSB0");
    EXPECT_EQ(map.devicePath(5), "/fake/dev/ttyUSB1");
    EXPECT_EQ(ComPortMap::comNumber("com9"), 9u);
}

TEST(ComPortMap, UnknownNumbersAndNames)
{
    const ComPortMap map({{7, "/fake/dev/ttyS0"}}, kDevices);
    EXPECT_EQ(map.devicePath(0), "");
    EXPECT_EQ(map.devicePath(77), "");
    EXPECT_EQ(map.resolve("COM77"), "");
    EXPECT_EQ(map.resolve("com7"), "/fake/dev/ttyS0");
    // A path passes through although no entry names it, whereas LPT1 is neither a COM name nor a
    // path and gives nothing.
    EXPECT_EQ(map.resolve("/dev/pts/4"), "/dev/pts/4");
    EXPECT_EQ(map.resolve("LPT1"), "");
    EXPECT_EQ(map.resolve(""), "");
    EXPECT_EQ(map.numberOf("/fake/dev/ttyS9"), 0u);
}

TEST(ComPortMap, ComNames)
{
    // 0 stands for "no COM name", which works because COM0 is itself refused. Digits must follow
    // the prefix directly and run to the end.
    const struct {
        const char* name;
        unsigned number;
    } cases[] = {
        {"COM1", 1}, {"com10", 10}, {"Com255", 255}, {"COM", 0},  {"COM0", 0},
        {"COM1a", 0}, {"COM 1", 0}, {"LPT1", 0},    {"", 0},     {"COM123456", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComPortMap::comNumber(c.name), c.number) << c.name;
}

TEST(ComPortMap, MapFile)
{
    serialtest::TempDir tmp;
    const std::string path = tmp.file("serial-ports.conf",
                                      "# ports of the bench\n"
                                      "\n"
                                      "  COM3 = /dev/ttyUSB0  \n"
                                      "COM7=usb:FT1234Z\n"
                                      "; an older comment style\n"
                                      "COM3=/dev/ttyUSB2\n"  // a later line wins
                                      "COM0=/dev/ttyS0\n"
                                      "COM256=/dev/ttyS0\n"
                                      "COM4=ttyS0\n"
                                      "COM5=usb:\n"
                                      "garbage\n"
                                      "[ports]\n");
    std::vector<ComPortEntry> entries;
    std::vector<std::string> problems;
    ASSERT_TRUE(ComPortMap::readMapFile(path, entries, &problems));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].number, 3u);
    EXPECT_EQ(entries[0].target, "/dev/ttyUSB2");
    EXPECT_EQ(entries[1].number, 7u);
    EXPECT_EQ(entries[1].target, "usb:FT1234Z");
    // The last six lines, 7 to 12, are each refused: two numbers out of range, a target that is no
    // path, an empty usb: target, and two lines that are no assignment. The repeated COM3 is not
    // reported.
    ASSERT_EQ(problems.size(), 6u);
    EXPECT_NE(problems[0].find(":7:"), std::string::npos) << problems[0];

    // No file: an empty map, not an error.
    entries.push_back({1, "/x"});
    // The entry pushed just before proves that the call clears the list instead of adding to it.
    EXPECT_TRUE(ComPortMap::readMapFile((tmp.path() / "none.conf").string(), entries));
    EXPECT_TRUE(entries.empty());
}

TEST(ComPortMap, MapFileLocation)
{
    {
        serialtest::ScopedEnv map("BRACKWEN_SERIAL_PORT_MAP", "/tmp/test-ports.conf");
        EXPECT_EQ(ComPortMap::mapFilePath(), "/tmp/test-ports.conf");
    }
    // An empty value counts as not set, so the search moves on to XDG_CONFIG_HOME and, when that
    // is empty too, to .config below HOME.
    serialtest::ScopedEnv noMap("BRACKWEN_SERIAL_PORT_MAP", "");
    {
        serialtest::ScopedEnv xdg("XDG_CONFIG_HOME", "/home/u/.cfg");
        EXPECT_EQ(ComPortMap::mapFilePath(), "/home/u/.cfg/Brackwen/serial-ports.conf");
    }
    serialtest::ScopedEnv noXdg("XDG_CONFIG_HOME", "");
    serialtest::ScopedEnv home("HOME", "/home/u");
    EXPECT_EQ(ComPortMap::mapFilePath(), "/home/u/.config/Brackwen/serial-ports.conf");
}

TEST(ComPortMap, LoadReadsTheFileAndTheMachine)
{
    serialtest::TempDir tmp;
    tmp.file("dev/ttyS0");
    tmp.file("dev/ttyUSB0");
    tmp.file("dev/ttyUSB1");
    tmp.dir("sys");
    // A stable name for a converter, as udev makes them.
    tmp.link("../../ttyUSB1", "dev/serial/by-id/usb-FTDI_bench");
    const std::string byId = (tmp.path() / "dev/serial/by-id/usb-FTDI_bench").string();
    serialtest::ScopedEnv mapFile("BRACKWEN_SERIAL_PORT_MAP", tmp.file("ports.conf", "COM4=" + byId + "\n"));
    serialtest::ScopedEnv dev("BRACKWEN_DEV_ROOT", (tmp.path() / "dev").string());
    serialtest::ScopedEnv sys("BRACKWEN_SYSFS_ROOT", (tmp.path() / "sys").string());

    // All three variables must be in force by now, since load() takes no arguments.
    const ComPortMap map = ComPortMap::load();
    EXPECT_EQ(map.presentPorts(), (std::vector<unsigned>{1, 2, 4}));
    EXPECT_EQ(map.devicePath(4), byId);
    // The entry names the link, yet asking by the node's own path finds it. For the same reason
    // ttyUSB1 gets no second, default number: 3 is absent above.
    EXPECT_EQ(map.numberOf((tmp.path() / "dev/ttyUSB1").string()), 4u);  // the same node
    EXPECT_EQ(map.devicePath(2), (tmp.path() / "dev/ttyUSB0").string());
}

}  // namespace

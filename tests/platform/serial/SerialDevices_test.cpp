#include "plat/serial/SerialDevices.h"

#include "SerialTestSupport.h"

#include <gtest/gtest.h>

namespace {

using plat::SerialDevice;

// A fake /dev and /sys: two UART slots (one with hardware), a USB serial
// converter (tty → port → interface → device), a CDC-ACM device (tty →
// interface → device), a UART node sysfs knows nothing of, and a tty whose
// device link leads out of the sysfs root.
class FakeMachine {
public:
    FakeMachine()
    {
        for (const char* node : {"ttyS0", "ttyS1", "ttyS10", "ttyS2", "ttyUSB0", "ttyUSB1", "ttyACM0", "ttyUSB7",
                                 "tty0", "ttyprintk", "console", "ttyUSBx"})
            tmp.file(std::string("dev/") + node);
        uart("ttyS0", "4");
        uart("ttyS1", "0");  // a slot without a UART
        uart("ttyS10", "4");
        serialtest::addUsbTty(tmp, "ttyUSB0", "pci0000:00/usb1/1-1", "0403", "cd20", "FT1234Z", false);
        serialtest::addUsbTty(tmp, "ttyUSB1", "pci0000:00/usb1/1-3", "0403", "6001", "", false);
        serialtest::addUsbTty(tmp, "ttyACM0", "pci0000:00/usb2/2-1", "2341", "0043", "ACM55", false);
        tmp.file("elsewhere/usbdev/idVendor", "0403\n");
        tmp.file("elsewhere/usbdev/idProduct", "cd20\n");
        tmp.dir("elsewhere/usbdev/1-9:1.0/ttyUSB7");
        tmp.link((tmp.path() / "elsewhere/usbdev/1-9:1.0/ttyUSB7").string(), "sys/class/tty/ttyUSB7/device");
        tmp.dir("sys/class/tty/tty0");
    }

    plat::SerialDeviceRoots roots() const { return {(tmp.path() / "dev").string(), (tmp.path() / "sys").string()}; }
    std::string dev(const std::string& name) const { return (tmp.path() / "dev" / name).string(); }

    serialtest::TempDir tmp;

private:
    void uart(const std::string& name, const std::string& type)
    {
        tmp.file("sys/class/tty/" + name + "/type", type + "\n");
        tmp.dir("sys/devices/pnp0/" + name);
        tmp.link((tmp.path() / "sys/devices/pnp0" / name).string(), "sys/class/tty/" + name + "/device");
    }
};

std::vector<std::string> names(const std::vector<SerialDevice>& devices)
{
    std::vector<std::string> out;
    for (const SerialDevice& d : devices)
        out.push_back(d.name);
    return out;
}

TEST(SerialDevices, NodesInAStableOrderWithTheirUsbFacts)
{
    FakeMachine m;
    const auto found = plat::findSerialDevices(m.roots());
    EXPECT_EQ(names(found), (std::vector<std::string>{"ttyS0", "ttyS2", "ttyS10", "ttyUSB0", "ttyUSB1", "ttyUSB7",
                                                      "ttyACM0"}));
    ASSERT_EQ(found.size(), 7u);
    EXPECT_EQ(found[0].path, m.dev("ttyS0"));
    EXPECT_FALSE(found[0].isUsb());
    EXPECT_FALSE(found[1].isUsb());  // no sysfs entry: kept, as a plain port

    const SerialDevice& logger = found[3];
    EXPECT_EQ(logger.usbVendor, 0x0403);
    EXPECT_EQ(logger.usbProduct, 0xCD20);
    EXPECT_EQ(logger.usbSerial, "FT1234Z");

    EXPECT_EQ(found[4].usbProduct, 0x6001);
    EXPECT_EQ(found[4].usbSerial, "");

    EXPECT_FALSE(found[5].isUsb());  // its device lies outside the sysfs root

    const SerialDevice& acm = found[6];
    EXPECT_EQ(acm.usbVendor, 0x2341);
    EXPECT_EQ(acm.usbProduct, 0x0043);
    EXPECT_EQ(acm.usbSerial, "ACM55");
}

TEST(SerialDevices, UsbTtysFromSysfs)
{
    FakeMachine m;
    // A USB tty whose node is missing from /dev is still found in sysfs.
    std::filesystem::remove(m.dev("ttyUSB1"));
    const auto usb = plat::findUsbSerialDevices(m.roots());
    EXPECT_EQ(names(usb), (std::vector<std::string>{"ttyUSB0", "ttyUSB1", "ttyACM0"}));
    ASSERT_EQ(usb.size(), 3u);
    EXPECT_EQ(usb[1].path, m.dev("ttyUSB1"));
}

TEST(SerialDevices, MissingRootsFindNothing)
{
    serialtest::TempDir empty;
    const plat::SerialDeviceRoots roots{(empty.path() / "dev").string(), (empty.path() / "sys").string()};
    EXPECT_TRUE(plat::findSerialDevices(roots).empty());
    EXPECT_TRUE(plat::findUsbSerialDevices(roots).empty());
}

TEST(SerialDevices, RootsFromTheEnvironment)
{
    {
        serialtest::ScopedEnv dev("BRACKWEN_DEV_ROOT", "/tmp/fake-dev");
        serialtest::ScopedEnv sys("BRACKWEN_SYSFS_ROOT", "/tmp/fake-sys");
        const auto r = plat::SerialDeviceRoots::fromEnvironment();
        EXPECT_EQ(r.dev, "/tmp/fake-dev");
        EXPECT_EQ(r.sys, "/tmp/fake-sys");
    }
    serialtest::ScopedEnv dev("BRACKWEN_DEV_ROOT", "");
    EXPECT_EQ(plat::SerialDeviceRoots::fromEnvironment().dev, "/dev");
}

}  // namespace

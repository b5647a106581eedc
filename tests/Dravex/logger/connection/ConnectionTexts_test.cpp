// How the Logger Connection dialog describes each directory entry.

#include "ConnectionTexts.h"
#include "UsbPortFinder.h"

#include "SerialTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

LoggerDirectoryEntry Entry(std::int32_t type)
{
    LoggerDirectoryEntry e = MakeNewLoggerDirectoryEntry();
    e.ConnectionType = type;
    return e;
}

TEST(ConnectionTexts, TypesAndRates)
{
    const struct {
        std::int32_t type;
        const char* text;
    } types[] = {{0, "RS-232"}, {1, "Network"}, {2, "USB"}, {3, "Telephone Modem"}, {4, "Unknown"}, {-1, "Unknown"}};
    for (const auto& t : types)
        EXPECT_EQ(GetConnectionTypeText(t.type), t.text) << t.type;
    // Paired by position with the indexes below: 0 to 3 give the modem rates, while 4 and -1, just
    // outside on either side, give 0.
    const std::uint32_t rates[] = {19200, 38400, 57600, 115200, 0, 0};
    const std::int32_t indexes[] = {0, 1, 2, 3, 4, -1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(BaudRateFromIndex(indexes[i]), rates[i]) << indexes[i];
}

TEST(ConnectionTexts, DetailsByType)
{
    serialtest::TempDir tmp;
    serialtest::addUsbTty(tmp, "ttyUSB0", "usb1/1-1", "0403", "cd20", "FT1234Z");
    // The map has to be in place before FindDevices runs below. This line ties COM7 to the
    // logger's serial number instead of to a device path.
    serialtest::ScopedEnv map("BRACKWEN_SERIAL_PORT_MAP", tmp.file("ports.conf", "COM7=usb:FT1234Z\n"));
    CUsbPortFinder usb({(tmp.path() / "dev").string(), (tmp.path() / "sys").string()});
    usb.FindDevices();

    LoggerDirectoryEntry rs232 = Entry(0);
    // Port indexes start at 0, so 2 reads as COM3.
    rs232.ComPortIndex = 2;
    rs232.BaudRateIndex = 3;  // not used: RS-232 always runs at 38400
    EXPECT_EQ(GetConnectionDetailsText(rs232, usb).Bytes(), "COM3  38400 bps");

    EXPECT_EQ(GetConnectionDetailsText(Entry(1), usb).Bytes(), "192.168.0.111:4660");

    LoggerDirectoryEntry plugged = Entry(2);
    std::strcpy(plugged.UsbSerial, "ft1234z");  // serial numbers match in any case
    EXPECT_EQ(GetConnectionDetailsText(plugged, usb).Bytes(), "Virtual Port:  COM7");
    // A serial that no plugged-in device has gives "Unconnected" in place of a port.
    std::strcpy(plugged.UsbSerial, "FT9999X");
    EXPECT_EQ(GetConnectionDetailsText(plugged, usb).Bytes(), "Virtual Port: Unconnected");

    LoggerDirectoryEntry modem = Entry(3);
    std::strcpy(modem.PhoneNumber, "555-0100");
    EXPECT_EQ(GetConnectionDetailsText(modem, usb).Bytes(), "555-0100:     COM1  19200 bps");
    // Only the rate changes, from index 0 to 3, so the text goes from 19200 to 115200 bps.
    modem.BaudRateIndex = 3;
    EXPECT_EQ(GetConnectionDetailsText(modem, usb).Bytes(), "555-0100:     COM1  115200 bps");

    // A type outside 0 to 3 gets a plain text, with no detail taken from the entry's fields.
    EXPECT_EQ(GetConnectionDetailsText(Entry(9), usb).Bytes(), "Unknown");

    // The entry's texts as the directory holds them, in the logger's text.
    LoggerDirectoryEntry abroad = Entry(1);
    std::strcpy(abroad.Address, "k\xFChlhaus.example");
    EXPECT_EQ(GetConnectionDetailsText(abroad, usb).Bytes(), "k\xFChlhaus.example:4660");
    // The modem entry still has rate index 3 from above, hence 115200 bps in the expected text.
    std::strcpy(modem.PhoneNumber, "+47 \xD8st");
    EXPECT_EQ(GetConnectionDetailsText(modem, usb).Bytes(), "+47 \xD8st:     COM1  115200 bps");
}

}  // namespace

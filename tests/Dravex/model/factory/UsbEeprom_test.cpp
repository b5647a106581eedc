// Programming and verifying the logger's USB chip through an in-memory chip
// whose EEPROM image is what is read back.

#include "MemoryEeprom.h"
#include "UsbEeprom.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

TEST(UsbEeprom, TheRecordWrittenIsTheLoggersTable)
{
    MemoryEeprom chip;
    ASSERT_EQ(ProgramUsbEeprom(chip, "10518016").code, 0);
    ASSERT_TRUE(chip.received.has_value());
    const FtProgramData& d = *chip.received;
    EXPECT_EQ(d.Signature1, 0u);
    EXPECT_EQ(d.Signature2, 0xFFFFFFFFu);
    EXPECT_EQ(d.Version, 2u);
    EXPECT_EQ(d.VendorId, 0x0403);
    EXPECT_EQ(d.ProductId, 0xCD20);
    EXPECT_EQ(d.Manufacturer, "Brackwen");
    EXPECT_EQ(d.ManufacturerId, "00");
    EXPECT_EQ(d.Description, "Tallisor");
    EXPECT_EQ(d.SerialNumber, "10518016");
    EXPECT_EQ(d.MaxPower, 100);
    EXPECT_EQ(d.PnP, 1);
    EXPECT_EQ(d.SelfPowered, 0);
    EXPECT_EQ(d.RemoteWakeup, 0);
    EXPECT_EQ(d.Rev4, 1);
    EXPECT_EQ(d.IsoIn + d.IsoOut + d.PullDownEnable, 0);
    EXPECT_EQ(d.SerNumEnable, 1);
    EXPECT_EQ(d.USBVersionEnable, 1);
    EXPECT_EQ(d.USBVersion, 0x0200);
    EXPECT_EQ(d.Rev5, 0);
    for (std::uint8_t b : {d.IsoInA, d.IsoInB, d.IsoOutA, d.IsoOutB})
        EXPECT_EQ(b, 0xCC);
    EXPECT_EQ(d.PullDownEnable5 + d.SerNumEnable5 + d.USBVersionEnable5 + d.USBVersion5, 0);
    for (std::uint8_t b : {d.AIsHighCurrent, d.BIsHighCurrent, d.IFAIsFifo, d.IFAIsFifoTar, d.IFAIsFastSer, d.AIsVCP,
                           d.IFBIsFifo, d.IFBIsFifoTar, d.IFBIsFastSer, d.BIsVCP})
        EXPECT_EQ(b, 0);
    int extension = 0;
    for (std::uint8_t b : {d.UseExtOsc, d.HighDriveIOs, d.EndpointSize, d.PullDownEnableR, d.SerNumEnableR,
                           d.InvertTXD, d.InvertRXD, d.InvertRTS, d.InvertCTS, d.InvertDTR, d.InvertDSR, d.InvertDCD,
                           d.InvertRI, d.Cbus0, d.Cbus1, d.Cbus2, d.Cbus3, d.Cbus4, d.RIsD2XX}) {
        EXPECT_EQ(b, 0xCC);
        ++extension;
    }
    EXPECT_EQ(extension, 19);
    EXPECT_FALSE(chip.open);
    EXPECT_EQ(VerifyUsbEeprom(chip, "10518016"), 0);
    EXPECT_FALSE(chip.open);
}

TEST(UsbEeprom, ProgrammingFailuresGiveTheirCodes)
{
    struct Case {
        const char* what;
        std::function<void(MemoryEeprom&)> arrange;
        int code;
        int several;
        int programCalls;
    };
    const Case cases[] = {
        {"no USB context", [](MemoryEeprom& c) { c.noContext = true; }, 1, 0, 0},
        {"no chip", [](MemoryEeprom& c) { c.candidates = 0; }, 5, 0, 0},
        {"two chips", [](MemoryEeprom& c) { c.candidates = 2; }, 5, 2, 0},
        {"open fails", [](MemoryEeprom& c) { c.failOpen = true; }, 5, 0, 0},
        {"write fails", [](MemoryEeprom& c) { c.failProgram = true; }, 6, 0, 1},
        {"close fails", [](MemoryEeprom& c) { c.failClose = true; }, 7, 0, 1},
    };
    for (const Case& c : cases) {
        MemoryEeprom chip;
        c.arrange(chip);
        const UsbProgramOutcome outcome = ProgramUsbEeprom(chip, "123456789");
        EXPECT_EQ(outcome.code, c.code) << c.what;
        EXPECT_EQ(outcome.severalCandidates, c.several) << c.what;
        EXPECT_EQ(chip.programCalls, c.programCalls) << c.what;
        EXPECT_FALSE(chip.open) << c.what;
    }
}

TEST(UsbEeprom, VerificationComparesInOrderALaterFailureReplacingAnEarlier)
{
    struct Case {
        const char* what;
        std::function<void(MemoryEeprom&)> change;
        int code;
    };
    const Case cases[] = {
        {"as written", [](MemoryEeprom&) {}, 0},
        {"serial", [](MemoryEeprom& c) { c.PutText(MemoryEeprom::kSerialAt, 16, "999"); }, 6},
        {"description", [](MemoryEeprom& c) { c.PutText(MemoryEeprom::kDescriptionAt, 64, "FT232R USB UART"); }, 7},
        {"manufacturer", [](MemoryEeprom& c) { c.PutText(MemoryEeprom::kManufacturerAt, 32, "FTDI"); }, 8},
        {"vendor", [](MemoryEeprom& c) { c.PutWord(MemoryEeprom::kVendorAt, 0x1234); }, 9},
        {"product", [](MemoryEeprom& c) { c.PutWord(MemoryEeprom::kProductAt, 0x6001); }, 10},
        {"description and product",
         [](MemoryEeprom& c) {
             c.PutText(MemoryEeprom::kDescriptionAt, 64, "other");
             c.PutWord(MemoryEeprom::kProductAt, 0x6001);
         },
         10},
        {"serial and close", [](MemoryEeprom& c) {
             c.PutText(MemoryEeprom::kSerialAt, 16, "1");
             c.failClose = true;
         }, 11},
        {"close", [](MemoryEeprom& c) { c.failClose = true; }, 11},
        {"read", [](MemoryEeprom& c) { c.failRead = true; }, 5},
        {"open", [](MemoryEeprom& c) { c.failOpen = true; }, 5},
        {"gone", [](MemoryEeprom& c) { c.candidates = 0; }, 5},
        {"no context", [](MemoryEeprom& c) { c.noContext = true; }, 1},
    };
    for (const Case& c : cases) {
        MemoryEeprom chip;
        ASSERT_EQ(ProgramUsbEeprom(chip, "123456789").code, 0) << c.what;
        c.change(chip);
        EXPECT_EQ(VerifyUsbEeprom(chip, "123456789"), c.code) << c.what;
        EXPECT_FALSE(chip.open) << c.what;
    }
}

} // namespace

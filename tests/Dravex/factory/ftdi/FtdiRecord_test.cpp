// The logger's record in libftdi1's EEPROM image, built and decoded with no
// chip attached, and the chip seam on a machine without the chip.

#include "FtdiRecord.h"
#include "LibFtdiEeprom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

struct FtdiContextFree {
    void operator()(ftdi_context* ftdi) const { ftdi_free(ftdi); }
};
using FtdiContextPtr = std::unique_ptr<ftdi_context, FtdiContextFree>;

TEST(FtdiRecord, TheSettingsAreTheLoggersAndLeaveTheUnsetFillOffTheChip)
{
    const FtProgramData data = LoggerProgramData("123456789");
    const auto settings = FtdiEepromSettings(data);
    const std::vector<std::pair<ftdi_eeprom_value, int>> expected = {
        {VENDOR_ID, 0x0403},     {PRODUCT_ID, 0xCD20},      {MAX_POWER, 100},        {IS_NOT_PNP, 0},
        {SELF_POWERED, 0},       {REMOTE_WAKEUP, 0},        {USE_SERIAL, 1},         {USE_USB_VERSION, 1},
        {USB_VERSION, 0x0200},   {IN_IS_ISOCHRONOUS, 0},    {OUT_IS_ISOCHRONOUS, 0}, {SUSPEND_PULL_DOWNS, 0},
    };
    EXPECT_EQ(settings, expected);
    for (ftdi_eeprom_value inverting : {INVERT, CBUS_FUNCTION_0, CHIP_TYPE})
        EXPECT_TRUE(std::none_of(settings.begin(), settings.end(),
                                 [&](const auto& s) { return s.first == inverting; }));
}

TEST(FtdiRecord, TheImageBuiltFromTheSettingsDecodesToTheRecordsNumbers)
{
    FtdiContextPtr ftdi(ftdi_new());
    ASSERT_TRUE(ftdi);
    // The logger's chip as it ships.
    ftdi->type = TYPE_R;
    const FtProgramData written = LoggerProgramData("105180160");
    // The strings need an open chip; the settings do not.
    EXPECT_NE(BuildFtdiEepromImage(ftdi.get(), written), 0);
    ASSERT_EQ(BuildFtdiEepromSettings(ftdi.get(), written), 0);

    FtProgramData read;
    ASSERT_EQ(DecodeFtdiEepromImage(ftdi.get(), read), 0);
    EXPECT_EQ(read.VendorId, 0x0403);
    EXPECT_EQ(read.ProductId, 0xCD20);
    EXPECT_EQ(read.MaxPower, 100);
    int usbVersion = 0;
    ASSERT_GE(ftdi_get_eeprom_value(ftdi.get(), USB_VERSION, &usbVersion), 0);
    EXPECT_EQ(usbVersion, 0x0200);
    int invert = -1;
    ASSERT_GE(ftdi_get_eeprom_value(ftdi.get(), INVERT, &invert), 0);
    EXPECT_EQ(invert, 0);
}

TEST(FtdiRecord, WithoutTheChipNothingIsProgrammed)
{
    LibFtdiEeprom chip;
    const UsbProgramOutcome outcome = ProgramUsbEeprom(chip, "123456789");
    // 1 where the machine has no USB at all, 5 where it has USB but no chip.
    EXPECT_TRUE(outcome.code == 1 || outcome.code == 5) << outcome.code;
    EXPECT_EQ(outcome.severalCandidates, 0);
    const int verified = VerifyUsbEeprom(chip, "123456789");
    EXPECT_TRUE(verified == 1 || verified == 5) << verified;
}

} // namespace

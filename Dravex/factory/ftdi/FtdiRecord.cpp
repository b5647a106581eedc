/*
 * Translates between FtProgramData and the EEPROM image held in a libftdi context. Building sets
 * the strings, then the settings, and lets libftdi assemble the image; decoding takes the strings,
 * the ids and the power back out. The build and decode functions work on the context alone,
 * without writing the chip, and return 0 for success and 1 for any libftdi failure.
 */
#include "FtdiRecord.h"

#include <array>
#include <string>

std::vector<std::pair<ftdi_eeprom_value, int>> FtdiEepromSettings(const FtProgramData& data)
{
    // IS_NOT_PNP is the one inverted entry: PnP set gives 0, PnP clear gives 1.
    return {
        {VENDOR_ID, data.VendorId},
        {PRODUCT_ID, data.ProductId},
        {MAX_POWER, data.MaxPower},
        {IS_NOT_PNP, data.PnP ? 0 : 1},
        {SELF_POWERED, data.SelfPowered},
        {REMOTE_WAKEUP, data.RemoteWakeup},
        {USE_SERIAL, data.SerNumEnable},
        {USE_USB_VERSION, data.USBVersionEnable},
        {USB_VERSION, data.USBVersion},
        {IN_IS_ISOCHRONOUS, data.IsoIn},
        {OUT_IS_ISOCHRONOUS, data.IsoOut},
        {SUSPEND_PULL_DOWNS, data.PullDownEnable},
    };
}

int BuildFtdiEepromImage(ftdi_context* ftdi, const FtProgramData& data)
{
    std::string manufacturer = data.Manufacturer;
    std::string description = data.Description;
    std::string serial = data.SerialNumber;
    // Has to come before the settings: it resets the context's EEPROM values to defaults and would
    // undo them.
    if (ftdi_eeprom_initdefaults(ftdi, manufacturer.data(), description.data(), serial.data()) < 0)
        return 1;
    return BuildFtdiEepromSettings(ftdi, data);
}

int BuildFtdiEepromSettings(ftdi_context* ftdi, const FtProgramData& data)
{
    for (const auto& [value, setting] : FtdiEepromSettings(data))
        if (ftdi_set_eeprom_value(ftdi, value, setting) < 0)
            return 1;
    return ftdi_eeprom_build(ftdi) < 0 ? 1 : 0;
}

int DecodeFtdiEepromImage(ftdi_context* ftdi, FtProgramData& data)
{
    if (ftdi_eeprom_decode(ftdi, 0) < 0)
        return 1;
    // The read buffers' sizes: manufacturer, manufacturer id, description,
    // serial number.
    std::array<char, 32> manufacturer{};
    std::array<char, 16> manufacturerId{};
    std::array<char, 64> description{};
    std::array<char, 16> serial{};
    if (ftdi_eeprom_get_strings(ftdi, manufacturer.data(), static_cast<int>(manufacturer.size()), description.data(),
                                static_cast<int>(description.size()), serial.data(),
                                static_cast<int>(serial.size())) < 0)
        return 1;
    // A failure before this point leaves the caller's record untouched. From here it is
    // overwritten, and fields not read below keep the defaults of FtProgramData.
    data = FtProgramData{};
    data.Manufacturer = manufacturer.data();
    data.ManufacturerId = manufacturerId.data();
    data.Description = description.data();
    data.SerialNumber = serial.data();
    int vendor = 0;
    int product = 0;
    int power = 0;
    if (ftdi_get_eeprom_value(ftdi, VENDOR_ID, &vendor) < 0 || ftdi_get_eeprom_value(ftdi, PRODUCT_ID, &product) < 0 ||
        ftdi_get_eeprom_value(ftdi, MAX_POWER, &power) < 0)
        return 1;
    data.VendorId = static_cast<std::uint16_t>(vendor);
    data.ProductId = static_cast<std::uint16_t>(product);
    data.MaxPower = static_cast<std::uint16_t>(power);
    return 0;
}

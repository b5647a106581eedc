/*
 * Builds the identity record for a logger's USB chip, writes it and checks it by reading it back.
 * Writing and checking take the same path through IUsbEeprom: count the candidates, go on only
 * with exactly one, open it, make one transfer and close it, also when the transfer failed.
 * Verification compares five fields of what it read with the constants that the record is built
 * from and with the given serial number.
 */
#include "UsbEeprom.h"

namespace {

// Codes of the programming and the verification beyond kUsbNotOpened.
constexpr int kUsbWriteFailed = 6;
constexpr int kUsbProgramCloseFailed = 7;
// These numbers overlap those of programming: 6 and 7 are a failed write or close from
// ProgramUsbEeprom, but a differing serial number or description from VerifyUsbEeprom. A code has
// a meaning only together with the call that gave it.
constexpr int kUsbSerialDiffers = 6;
constexpr int kUsbDescriptionDiffers = 7;
constexpr int kUsbManufacturerDiffers = 8;
constexpr int kUsbVendorDiffers = 9;
constexpr int kUsbProductDiffers = 10;
constexpr int kUsbVerifyCloseFailed = 11;

constexpr const char* kUsbManufacturer = "Brackwen";
constexpr const char* kUsbDescription = "Tallisor";

// What the record holds where the chip vendor's tool left memory unset;
// kept in the record as written, never put on a chip.
constexpr std::uint8_t kUsbUnsetFill = 0xCC;

} // namespace

FtProgramData LoggerProgramData(const std::string& serialNumber)
{
    FtProgramData d;
    d.Signature1 = 0;
    d.Signature2 = 0xFFFFFFFFu;
    d.Version = 2;
    d.VendorId = kUsbChipVendorId;
    d.ProductId = kUsbChipLoggerProductId;
    d.Manufacturer = kUsbManufacturer;
    d.ManufacturerId = "00";
    d.Description = kUsbDescription;
    d.SerialNumber = serialNumber;
    d.MaxPower = 100;
    d.PnP = 1;
    d.Rev4 = 1;
    d.SerNumEnable = 1;
    d.USBVersionEnable = 1;
    d.USBVersion = 0x0200;
    d.IsoInA = d.IsoInB = d.IsoOutA = d.IsoOutB = kUsbUnsetFill;
    for (std::uint8_t* b : {&d.UseExtOsc, &d.HighDriveIOs, &d.EndpointSize, &d.PullDownEnableR, &d.SerNumEnableR,
                            &d.InvertTXD, &d.InvertRXD, &d.InvertRTS, &d.InvertCTS, &d.InvertDTR, &d.InvertDSR,
                            &d.InvertDCD, &d.InvertRI, &d.Cbus0, &d.Cbus1, &d.Cbus2, &d.Cbus3, &d.Cbus4, &d.RIsD2XX})
        *b = kUsbUnsetFill;
    return d;
}

UsbProgramOutcome ProgramUsbEeprom(IUsbEeprom& chip, const std::string& serialNumber)
{
    UsbProgramOutcome outcome;
    int count = 0;
    if (chip.CountCandidates(count) != 0) {
        outcome.code = kUsbNoContext;
        return outcome;
    }
    // Only the one chip: a USB serial adapter on the bench must not get the
    // logger's identity.
    if (count != 1) {
        outcome.code = kUsbNotOpened;
        // Tells the two cases of code 5 apart: three chips attached give 3 here, none gives 0.
        outcome.severalCandidates = count > 1 ? count : 0;
        return outcome;
    }
    if (chip.Open() != 0) {
        outcome.code = kUsbNotOpened;
        return outcome;
    }
    if (chip.Program(LoggerProgramData(serialNumber)) != 0) {
        // The result of this close is not looked at, so the failed write stays the reported cause.
        chip.Close();
        outcome.code = kUsbWriteFailed;
        return outcome;
    }
    if (chip.Close() != 0)
        outcome.code = kUsbProgramCloseFailed;
    return outcome;
}

int VerifyUsbEeprom(IUsbEeprom& chip, const std::string& serialNumber)
{
    int count = 0;
    if (chip.CountCandidates(count) != 0)
        return kUsbNoContext;
    if (count != 1 || chip.Open() != 0)
        return kUsbNotOpened;
    FtProgramData read;
    if (chip.Read(read) != 0) {
        chip.Close();
        return kUsbNotOpened;
    }
    // Every check runs and the last mismatch stands: a wrong serial number together with a wrong
    // product id gives 10.
    int result = kUsbOk;
    if (read.SerialNumber != serialNumber)
        result = kUsbSerialDiffers;
    if (read.Description != kUsbDescription)
        result = kUsbDescriptionDiffers;
    if (read.Manufacturer != kUsbManufacturer)
        result = kUsbManufacturerDiffers;
    if (read.VendorId != kUsbChipVendorId)
        result = kUsbVendorDiffers;
    if (read.ProductId != kUsbChipLoggerProductId)
        result = kUsbProductDiffers;
    if (chip.Close() != 0)
        return kUsbVerifyCloseFailed;
    return result;
}

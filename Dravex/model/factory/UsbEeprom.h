#pragma once
// The logger's USB serial chip and its EEPROM as the USB dialog programs
// it: the program-data record in the chip vendor's version-2 layout, the
// seam to the chip, and programming and verification with their result
// codes.

#include <cstdint>
#include <string>

struct FtProgramData {
    std::uint32_t Signature1 = 0;
    std::uint32_t Signature2 = 0xFFFFFFFFu;
    std::uint32_t Version = 2;
    std::uint16_t VendorId = 0;
    std::uint16_t ProductId = 0;
    std::string Manufacturer;
    std::string ManufacturerId;
    std::string Description;
    std::string SerialNumber;
    std::uint16_t MaxPower = 0;
    std::uint16_t PnP = 0;
    std::uint16_t SelfPowered = 0;
    std::uint16_t RemoteWakeup = 0;
    std::uint8_t Rev4 = 0;
    std::uint8_t IsoIn = 0;
    std::uint8_t IsoOut = 0;
    std::uint8_t PullDownEnable = 0;
    std::uint8_t SerNumEnable = 0;
    std::uint8_t USBVersionEnable = 0;
    std::uint16_t USBVersion = 0;
    std::uint8_t Rev5 = 0;
    std::uint8_t IsoInA = 0;
    std::uint8_t IsoInB = 0;
    std::uint8_t IsoOutA = 0;
    std::uint8_t IsoOutB = 0;
    std::uint8_t PullDownEnable5 = 0;
    std::uint8_t SerNumEnable5 = 0;
    std::uint8_t USBVersionEnable5 = 0;
    std::uint16_t USBVersion5 = 0;
    std::uint8_t AIsHighCurrent = 0;
    std::uint8_t BIsHighCurrent = 0;
    std::uint8_t IFAIsFifo = 0;
    std::uint8_t IFAIsFifoTar = 0;
    std::uint8_t IFAIsFastSer = 0;
    std::uint8_t AIsVCP = 0;
    std::uint8_t IFBIsFifo = 0;
    std::uint8_t IFBIsFifoTar = 0;
    std::uint8_t IFBIsFastSer = 0;
    std::uint8_t BIsVCP = 0;
    // The version-2 extension: UseExtOsc through RIsD2XX.
    std::uint8_t UseExtOsc = 0;
    std::uint8_t HighDriveIOs = 0;
    std::uint8_t EndpointSize = 0;
    std::uint8_t PullDownEnableR = 0;
    std::uint8_t SerNumEnableR = 0;
    std::uint8_t InvertTXD = 0;
    std::uint8_t InvertRXD = 0;
    std::uint8_t InvertRTS = 0;
    std::uint8_t InvertCTS = 0;
    std::uint8_t InvertDTR = 0;
    std::uint8_t InvertDSR = 0;
    std::uint8_t InvertDCD = 0;
    std::uint8_t InvertRI = 0;
    std::uint8_t Cbus0 = 0;
    std::uint8_t Cbus1 = 0;
    std::uint8_t Cbus2 = 0;
    std::uint8_t Cbus3 = 0;
    std::uint8_t Cbus4 = 0;
    std::uint8_t RIsD2XX = 0;

    bool operator==(const FtProgramData&) const = default;
};

constexpr std::uint16_t kUsbChipVendorId = 0x0403;
constexpr std::uint16_t kUsbChipShippedProductId = 0x6001;
constexpr std::uint16_t kUsbChipLoggerProductId = 0xCD20;

// The record the USB dialog writes for a logger's typed serial number.
FtProgramData LoggerProgramData(const std::string& serialNumber);

// The chip, one call at a time. Each call answers 0 on success.
class IUsbEeprom {
public:
    virtual ~IUsbEeprom() = default;
    // Counts the candidate chips attached into count; nonzero when no USB
    // context can be made.
    virtual int CountCandidates(int& count) = 0;
    // Opens the one candidate found.
    virtual int Open() = 0;
    virtual int Program(const FtProgramData& data) = 0;
    virtual int Read(FtProgramData& data) = 0;
    virtual int Close() = 0;
};

// Result codes of programming and verification.
enum UsbEepromResult : int {
    kUsbOk = 0,
    kUsbNoContext = 1,
    kUsbNotOpened = 5,
};

// What programming found when it did not open a chip: none, or several.
struct UsbProgramOutcome {
    int code = kUsbOk;
    // The candidates attached when there were more than one; 0 otherwise.
    int severalCandidates = 0;
};

// Programs the one candidate chip: 5 when none or several are attached
// (nothing written), 6 when writing failed (the chip closed), 7 when
// closing failed, 1 without a USB context, 0 on success.
UsbProgramOutcome ProgramUsbEeprom(IUsbEeprom& chip, const std::string& serialNumber);

// Reads the chip back: 5 when it cannot be opened or read (closed after a
// failed read), then in order 6 serial, 7 description, 8 manufacturer,
// 9 vendor id, 10 product id, a later failure replacing an earlier; 11 when
// closing failed, in place of any of those.
int VerifyUsbEeprom(IUsbEeprom& chip, const std::string& serialNumber);

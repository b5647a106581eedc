#include "ConnectionTexts.h"

#include "UsbPortFinder.h"

#include <cstdio>
#include <iterator>
#include <string>

namespace {

// The program's own part of a text: ASCII, the same in the logger's text.
template <class... Args>
LoggerText Format(const char* format, Args... args)
{
    const int n = std::snprintf(nullptr, 0, format, args...);
    std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return LoggerText::FromLoggersOwnBytes(text);
}

}  // namespace

std::string GetConnectionTypeText(std::int32_t type)
{
    switch (type) {
    case kConnectionRs232: return "RS-232";
    case kConnectionNetwork: return "Network";
    case kConnectionUsb: return "USB";
    case kConnectionModem: return "Telephone Modem";
    default: return "Unknown";
    }
}

std::uint32_t BaudRateFromIndex(std::int32_t index)
{
    return index >= 0 && index < static_cast<std::int32_t>(std::size(kModemBaudRates)) ? kModemBaudRates[index] : 0;
}

LoggerText GetConnectionDetailsText(const LoggerDirectoryEntry& entry, const CUsbPortFinder& usbFinder)
{
    switch (entry.ConnectionType) {
    case kConnectionRs232:
        // A logger's RS-232 port always runs at 38400.
        return Format("COM%d  %d bps", entry.ComPortIndex + 1, 38400);
    case kConnectionNetwork:
        return FixedStringText(entry.Address) + Format(":%d", entry.TcpPort);
    case kConnectionUsb: {
        const int device = usbFinder.FindDevice(FixedStringText(entry.UsbSerial).ToUtf8());
        if (device < 0)
            return LoggerText::FromAscii("Virtual Port: Unconnected");
        return Format("Virtual Port:  COM%u", usbFinder.GetPortNumber(device));
    }
    case kConnectionModem:
        return FixedStringText(entry.PhoneNumber) + Format(":     COM%d  %u bps", entry.ComPortIndex + 1,
                                                          BaudRateFromIndex(entry.BaudRateIndex));
    default:
        return LoggerText::FromAscii("Unknown");
    }
}

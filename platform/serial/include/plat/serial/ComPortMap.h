#pragma once
// "COMn" is the name users and callers see; this map ties each n to a device.
//
// Explicit entries come from a small text file in the user's config folder
// ($BRACKWEN_SERIAL_PORT_MAP, else $XDG_CONFIG_HOME/Brackwen/serial-ports.conf,
// else ~/.config/Brackwen/serial-ports.conf), one per line:
//
//     # comment
//     COM3=/dev/ttyUSB0          a device path
//     COM7=usb:FT1234Z           the USB device with this serial number
//
// Every device found and not named by an entry gets a number by default:
// ttyS<k> is COM<k+1> (as COM1 is the first UART); the rest take the lowest
// free numbers in turn: a UART whose number an entry took, then the USB
// devices with a serial number in the order of their serial numbers (so a
// logger keeps its number whichever socket it was plugged into first), then
// the others in name order.

#include "plat/serial/SerialDevices.h"

#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct ComPortEntry {
    unsigned number = 0;  // 1 to kMaxComPort
    std::string target;   // device path, or "usb:" and a serial number
};

class ComPortMap {
public:
    static constexpr unsigned kMaxComPort = 255;

    struct Port {
        unsigned number = 0;
        std::string path;       // device node; empty for a USB entry whose device is absent
        std::string usbSerial;  // of the device, when known
        bool present = false;   // the device is there now
        bool isExplicit = false;
    };

    ComPortMap(std::vector<ComPortEntry> entries, std::vector<SerialDevice> devices);

    // The user's map file and the devices present now (roots from the
    // environment, or the given ones).
    static ComPortMap load();
    static ComPortMap load(const SerialDeviceRoots& roots);
    static std::string mapFilePath();

    // Reads a map file. A missing file is an empty map (true); a line that is
    // not "COMn=target" with n in 1..kMaxComPort is skipped and described in
    // problems, and a later line for the same n replaces an earlier one.
    static bool readMapFile(const std::string& path, std::vector<ComPortEntry>& entries,
                            std::vector<std::string>* problems = nullptr);

    // "COM5" (any case) → 5; 0 when the text is not such a name.
    static unsigned comNumber(std::string_view name);

    // Device path of COMn; empty when n is not mapped or its USB device is absent.
    std::string devicePath(unsigned number) const;
    // A "COMn" name through the map; a text starting with '/' is a path already.
    std::string resolve(std::string_view portName) const;
    // COM number of a device path (compared after resolving links); 0 when none.
    unsigned numberOf(const std::string& devicePath) const;
    // Numbers whose device is present, ascending.
    std::vector<unsigned> presentPorts() const;

    const std::vector<Port>& ports() const { return m_ports; }

private:
    const Port* find(unsigned number) const;

    std::vector<Port> m_ports;  // ascending by number
};

}  // namespace plat

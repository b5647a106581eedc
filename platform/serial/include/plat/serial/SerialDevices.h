#pragma once
// The serial devices of the machine: device nodes in /dev (ttyS*, ttyUSB*,
// ttyACM*) and what sysfs says about each (/sys/class/tty/<name>/device, up
// to the USB device with idVendor, idProduct and serial). Both roots can be
// moved, so tests build a fake /dev and a fake sysfs in a temporary folder.

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct SerialDeviceRoots {
    std::string dev = "/dev";
    std::string sys = "/sys";

    // The real roots, unless BRACKWEN_DEV_ROOT or BRACKWEN_SYSFS_ROOT name others.
    static SerialDeviceRoots fromEnvironment();
};

struct SerialDevice {
    std::string name;  // "ttyUSB0"
    std::string path;  // device node: dev root + "/" + name
    // From sysfs, for a device on USB; 0 and empty otherwise.
    std::uint16_t usbVendor = 0;
    std::uint16_t usbProduct = 0;
    std::string usbSerial;

    bool isUsb() const { return usbVendor != 0 || usbProduct != 0; }
};

// Device nodes present in the dev root, in a stable order: ttyS by number,
// then ttyUSB, then ttyACM. A ttyS whose sysfs "type" is 0 is a UART slot
// without hardware and is left out.
std::vector<SerialDevice> findSerialDevices(const SerialDeviceRoots& roots);

// Every tty that sysfs places on a USB device (whether or not its node is in
// the dev root), in the same order.
std::vector<SerialDevice> findUsbSerialDevices(const SerialDeviceRoots& roots);

}  // namespace plat

#pragma once
// Finds the loggers attached by USB: each logger's USB interface is an FTDI
// converter (vendor 0403, product CD20) that appears as a serial tty. sysfs
// gives each converter's serial number, and the COM port map its COM number.

#include "plat/serial/SerialDevices.h"

#include <string>
#include <vector>


class CUsbPortFinder {
public:
    static constexpr std::uint16_t kVendorId = 0x0403;
    static constexpr std::uint16_t kProductId = 0xCD20;
    // The COM number of a logger whose port is not known.
    static constexpr unsigned kUnknownPort = 999;

    // Reads sysfs and /dev where the environment says (the real ones unless
    // BRACKWEN_SYSFS_ROOT or BRACKWEN_DEV_ROOT name others), or the given roots.
    CUsbPortFinder();
    explicit CUsbPortFinder(plat::SerialDeviceRoots roots);
    virtual ~CUsbPortFinder() = default;

    // Lists the loggers present now, replacing the earlier lists.
    void FindDevices();
    int GetDeviceCount() const;
    // COM number of device index; 0 when the index is out of range.
    unsigned GetPortNumber(int index) const;
    // 0 and the serial number as sysfs gives it (UTF-8, the host's text),
    // or 1 when the index is out of range.
    int GetDeviceSerial(int index, std::string& serial) const;
    // Index of the first device with this serial number (UTF-8, any case); -1 for
    // an empty text or when absent.
    int FindDevice(const std::string& serial) const;

    // COM port of the current USB connection; 0 when there is none.
    void SetConnectedPort(int port) { m_nConnectedPort = port; }
    int GetConnectedPort() const { return m_nConnectedPort; }

private:
    plat::SerialDeviceRoots m_roots;
    std::vector<std::string> m_serials;
    std::vector<unsigned> m_ports;  // parallel to m_serials
    int m_nConnectedPort = 0;
};


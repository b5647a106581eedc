#include "UsbPortFinder.h"

#include "AsciiCase.h"
#include "plat/serial/ComPortMap.h"

#include <algorithm>


CUsbPortFinder::CUsbPortFinder() : m_roots(plat::SerialDeviceRoots::fromEnvironment()) {}

CUsbPortFinder::CUsbPortFinder(plat::SerialDeviceRoots roots) : m_roots(std::move(roots)) {}

void CUsbPortFinder::FindDevices()
{
    m_serials.clear();
    m_ports.clear();
    const plat::ComPortMap map = plat::ComPortMap::load(m_roots);
    for (const plat::SerialDevice& dev : plat::findUsbSerialDevices(m_roots)) {
        if (dev.usbVendor != kVendorId || dev.usbProduct != kProductId || dev.usbSerial.empty())
            continue;
        const unsigned port = map.numberOf(dev.path);
        m_serials.push_back(dev.usbSerial);
        m_ports.push_back(port != 0 ? port : kUnknownPort);
    }
}

int CUsbPortFinder::GetDeviceCount() const
{
    return static_cast<int>(std::min(m_serials.size(), m_ports.size()));
}

unsigned CUsbPortFinder::GetPortNumber(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_ports.size())
        return 0;
    return m_ports[static_cast<std::size_t>(index)];
}

int CUsbPortFinder::GetDeviceSerial(int index, std::string& serial) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_serials.size())
        return 1;
    serial = m_serials[static_cast<std::size_t>(index)];
    return 0;
}

int CUsbPortFinder::FindDevice(const std::string& serial) const
{
    if (serial.empty())
        return -1;
    const auto same = [&](const std::string& s) { return EqualsAsciiNoCase(s, serial); };
    const auto it = std::find_if(m_serials.begin(), m_serials.end(), same);
    return it == m_serials.end() ? -1 : static_cast<int>(it - m_serials.begin());
}


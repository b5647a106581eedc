#include "plat/serial/ComPortMap.h"

#include "AsciiCase.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace plat {
namespace {

constexpr std::string_view kUsbPrefix = "usb:";

std::string trim(std::string_view s)
{
    const auto notSpace = [](char c) { return !IsAsciiSpace(c); };
    const auto b = std::find_if(s.begin(), s.end(), notSpace);
    const auto e = std::find_if(s.rbegin(), s.rend(), notSpace).base();
    return b < e ? std::string(b, e) : std::string();
}

// Same device node, also through symbolic links such as /dev/serial/by-id.
std::string canonicalPath(const std::string& p)
{
    std::error_code ec;
    const fs::path c = fs::canonical(p, ec);
    return ec ? p : c.string();
}

unsigned ttySNumber(const std::string& name)
{
    // ttyS<k> is COM<k+1>; 0 for anything else.
    if (name.size() < 5 || name.compare(0, 4, "ttyS") != 0)
        return 0;
    const std::string digits = name.substr(4);
    if (digits.size() > 3 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return static_cast<unsigned>(std::stoul(digits)) + 1;
}

}  // namespace

ComPortMap::ComPortMap(std::vector<ComPortEntry> entries, std::vector<SerialDevice> devices)
{
    std::map<unsigned, Port> ports;
    std::vector<bool> claimed(devices.size(), false);

    for (const ComPortEntry& e : entries) {
        if (e.number == 0 || e.number > kMaxComPort)
            continue;
        Port p;
        p.number = e.number;
        p.isExplicit = true;
        if (e.target.compare(0, kUsbPrefix.size(), kUsbPrefix) == 0) {
            const std::string serial = e.target.substr(kUsbPrefix.size());
            p.usbSerial = serial;
            for (std::size_t i = 0; i < devices.size(); ++i) {
                if (!claimed[i] && devices[i].isUsb() && EqualsAsciiNoCase(devices[i].usbSerial, serial)) {
                    claimed[i] = true;
                    p.path = devices[i].path;
                    p.present = true;
                    break;
                }
            }
        } else {
            p.path = e.target;
            const std::string wanted = canonicalPath(e.target);
            for (std::size_t i = 0; i < devices.size(); ++i) {
                if (!claimed[i] && (devices[i].path == e.target || canonicalPath(devices[i].path) == wanted)) {
                    claimed[i] = true;
                    p.usbSerial = devices[i].usbSerial;
                    p.present = true;
                    break;
                }
            }
            std::error_code ec;
            p.present = p.present || fs::exists(e.target, ec);
        }
        ports[p.number] = std::move(p);
    }

    const auto addDefault = [&](unsigned number, const SerialDevice& d) {
        Port p;
        p.number = number;
        p.path = d.path;
        p.usbSerial = d.usbSerial;
        p.present = true;
        ports[number] = std::move(p);
    };

    // UARTs keep their fixed numbers where no entry took them.
    std::vector<std::size_t> rest;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        if (claimed[i])
            continue;
        const unsigned n = ttySNumber(devices[i].name);
        if (n != 0 && n <= kMaxComPort && !ports.count(n))
            addDefault(n, devices[i]);
        else
            rest.push_back(i);
    }
    // UARTs whose number was taken, then devices by serial number, then the
    // others; each group keeps the device order.
    const auto rank = [&](std::size_t i) {
        if (devices[i].name.compare(0, 4, "ttyS") == 0)
            return 0;
        return devices[i].usbSerial.empty() ? 2 : 1;
    };
    std::stable_sort(rest.begin(), rest.end(), [&](std::size_t a, std::size_t b) {
        if (rank(a) != rank(b))
            return rank(a) < rank(b);
        return rank(a) == 1 && devices[a].usbSerial < devices[b].usbSerial;
    });
    unsigned next = 1;
    for (std::size_t i : rest) {
        while (next <= kMaxComPort && ports.count(next))
            ++next;
        if (next > kMaxComPort)
            break;
        addDefault(next, devices[i]);
    }

    for (auto& [n, p] : ports)
        m_ports.push_back(std::move(p));
}

ComPortMap ComPortMap::load()
{
    return load(SerialDeviceRoots::fromEnvironment());
}

ComPortMap ComPortMap::load(const SerialDeviceRoots& roots)
{
    std::vector<ComPortEntry> entries;
    readMapFile(mapFilePath(), entries);
    return ComPortMap(std::move(entries), findSerialDevices(roots));
}

std::string ComPortMap::mapFilePath()
{
    if (const char* p = std::getenv("BRACKWEN_SERIAL_PORT_MAP"); p && *p)
        return p;
    fs::path config;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        config = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        config = fs::path(h) / ".config";
    else
        config = ".config";
    return (config / "Brackwen" / "serial-ports.conf").string();
}

bool ComPortMap::readMapFile(const std::string& path, std::vector<ComPortEntry>& entries,
                             std::vector<std::string>* problems)
{
    entries.clear();
    std::error_code ec;
    if (!fs::exists(path, ec))
        return true;
    std::ifstream in(path);
    if (!in) {
        if (problems)
            problems->push_back(path + ": cannot be read");
        return false;
    }
    std::map<unsigned, std::string> byNumber;
    std::string raw;
    for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        const auto eq = line.find('=');
        const unsigned n = eq == std::string::npos ? 0 : comNumber(trim(std::string_view(line).substr(0, eq)));
        const std::string target = eq == std::string::npos ? std::string() : trim(std::string_view(line).substr(eq + 1));
        const bool usb = target.compare(0, kUsbPrefix.size(), kUsbPrefix) == 0;
        const bool targetOk = usb ? target.size() > kUsbPrefix.size() : (!target.empty() && target[0] == '/');
        if (n == 0 || n > kMaxComPort || !targetOk) {
            if (problems)
                problems->push_back(path + ":" + std::to_string(lineNo) + ": not COMn=/device/path or COMn=usb:serial");
            continue;
        }
        byNumber[n] = target;
    }
    for (auto& [n, target] : byNumber)
        entries.push_back({n, std::move(target)});
    return true;
}

unsigned ComPortMap::comNumber(std::string_view name)
{
    if (name.size() < 4 || !EqualsAsciiNoCase(name.substr(0, 3), "COM") || name.size() > 8)
        return 0;
    unsigned n = 0;
    for (char c : name.substr(3)) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + static_cast<unsigned>(c - '0');
    }
    return n;
}

const ComPortMap::Port* ComPortMap::find(unsigned number) const
{
    for (const Port& p : m_ports)
        if (p.number == number)
            return &p;
    return nullptr;
}

std::string ComPortMap::devicePath(unsigned number) const
{
    const Port* p = find(number);
    return p ? p->path : std::string();
}

std::string ComPortMap::resolve(std::string_view portName) const
{
    if (!portName.empty() && portName[0] == '/')
        return std::string(portName);
    const unsigned n = comNumber(portName);
    return n == 0 ? std::string() : devicePath(n);
}

unsigned ComPortMap::numberOf(const std::string& devicePath) const
{
    const std::string wanted = canonicalPath(devicePath);
    for (const Port& p : m_ports)
        if (!p.path.empty() && (p.path == devicePath || canonicalPath(p.path) == wanted))
            return p.number;
    return 0;
}

std::vector<unsigned> ComPortMap::presentPorts() const
{
    std::vector<unsigned> out;
    for (const Port& p : m_ports)
        if (p.present)
            out.push_back(p.number);
    return out;
}

}  // namespace plat

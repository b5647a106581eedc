/*
 * Lists serial devices in two ways: by the names in the device directory, or by the sysfs tty
 * class, keeping those that count as USB. Both walks fill in the USB facts by climbing from the
 * tty's sysfs entry to its USB device, then sort by kind and number. No device node is opened, and
 * a directory error ends a walk quietly with what was found so far.
 */
#include "plat/serial/SerialDevices.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace fs = std::filesystem;

namespace plat {
namespace {

// Kinds in their listing order; the number follows the prefix.
constexpr std::string_view kPrefixes[] = {"ttyS", "ttyUSB", "ttyACM"};

// kind is an index into kPrefixes and so also the sort rank; -1 marks a name that did not parse.
struct TtyName {
    int kind = -1;
    unsigned long number = 0;
};

TtyName parseTtyName(std::string_view name)
{
    // Longest prefix first: "ttyS" must not take "ttyUSB0".
    for (int k : {1, 2, 0}) {
        const std::string_view p = kPrefixes[k];
        if (name.size() <= p.size() || name.substr(0, p.size()) != p)
            continue;
        const std::string_view digits = name.substr(p.size());
        // At most six digits, so std::stoul cannot overflow and throw. "ttyUSB12" gives kind 1 and
        // number 12; "ttyS1a" gives kind -1.
        if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return {};
        return {k, std::stoul(std::string(digits))};
    }
    return {};
}

// Compares numbers as numbers, so ttyUSB2 comes before ttyUSB10. Names that do not parse have kind
// -1 and come first; the name itself settles ties such as ttyS1 and ttyS01.
bool ttyOrder(const SerialDevice& a, const SerialDevice& b)
{
    const TtyName x = parseTtyName(a.name);
    const TtyName y = parseTtyName(b.name);
    if (x.kind != y.kind)
        return x.kind < y.kind;
    if (x.number != y.number)
        return x.number < y.number;
    return a.name < b.name;
}

std::string readFirstLine(const fs::path& p)
{
    std::ifstream in(p);
    std::string line;
    if (!in || !std::getline(in, line))
        return {};
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    return line;
}

bool readHex16(const fs::path& p, std::uint16_t& out)
{
    const std::string text = readFirstLine(p);
    // Four hex digits at most keep the value within 16 bits, so the cast below loses nothing. out
    // is written only on success.
    if (text.empty() || text.size() > 4)
        return false;
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 16);
    if (*end != '\0')
        return false;
    out = static_cast<std::uint16_t>(v);
    return true;
}

// Walks up from the tty's device to the USB device that holds idVendor and
// idProduct (usb-serial: port → interface → device; cdc-acm: interface →
// device), staying inside the sysfs root.
void readUsbFacts(const std::string& sysRoot, SerialDevice& dev)
{
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(sysRoot, ec);
    // Resolves the sysfs links, so that parent_path below climbs the real device tree and not the
    // class directory. A tty without a device entry fails here and dev stays as it was.
    fs::path p = fs::canonical(fs::path(sysRoot) / "class" / "tty" / dev.name / "device", ec);
    if (ec)
        return;
    for (int level = 0; level < 5 && !p.empty(); ++level) {
        // Compared component by component, so /sys2 does not pass for a path inside /sys. Reaching
        // the root itself also ends the climb.
        const auto [rootEnd, pEnd] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
        if (rootEnd != root.end() || pEnd == p.end())
            return;  // left the sysfs root
        std::uint16_t vendor = 0;
        std::uint16_t product = 0;
        if (readHex16(p / "idVendor", vendor) && readHex16(p / "idProduct", product)) {
            dev.usbVendor = vendor;
            dev.usbProduct = product;
            dev.usbSerial = readFirstLine(p / "serial");
            return;
        }
        p = p.parent_path();
    }
}

// sysfs "type" of a serial-core port: 0 is PORT_UNKNOWN, a slot with no UART.
bool isEmptyUartSlot(const std::string& sysRoot, const std::string& name)
{
    // A missing type file reads as an empty string, so such a port is kept.
    const std::string type = readFirstLine(fs::path(sysRoot) / "class" / "tty" / name / "type");
    return type == "0";
}

std::string envOr(const char* name, const char* fallback)
{
    // A variable set to nothing counts as unset.
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

}  // namespace

SerialDeviceRoots SerialDeviceRoots::fromEnvironment()
{
    return {envOr("BRACKWEN_DEV_ROOT", "/dev"), envOr("BRACKWEN_SYSFS_ROOT", "/sys")};
}

std::vector<SerialDevice> findSerialDevices(const SerialDeviceRoots& roots)
{
    std::vector<SerialDevice> found;
    std::error_code ec;
    for (fs::directory_iterator it(roots.dev, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const TtyName tty = parseTtyName(name);
        if (tty.kind < 0)
            continue;
        if (tty.kind == 0 && isEmptyUartSlot(roots.sys, name))
            continue;
        SerialDevice dev;
        dev.name = name;
        dev.path = (fs::path(roots.dev) / name).string();
        readUsbFacts(roots.sys, dev);
        found.push_back(std::move(dev));
    }
    std::sort(found.begin(), found.end(), ttyOrder);
    return found;
}

std::vector<SerialDevice> findUsbSerialDevices(const SerialDeviceRoots& roots)
{
    std::vector<SerialDevice> found;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(roots.sys) / "class" / "tty", ec), end; !ec && it != end;
         it.increment(ec)) {
        SerialDevice dev;
        dev.name = it->path().filename().string();
        readUsbFacts(roots.sys, dev);
        if (!dev.isUsb())
            continue;
        // The path is put together from the sysfs name; whether the node exists is not checked.
        dev.path = (fs::path(roots.dev) / dev.name).string();
        found.push_back(std::move(dev));
    }
    std::sort(found.begin(), found.end(), ttyOrder);
    return found;
}

}  // namespace plat

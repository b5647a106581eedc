#pragma once
// Aids for tests of serial code: a real pseudo-terminal pair, a temporary
// folder, environment settings that end with the test, and a call run with
// the manual clock moved to each deadline it waits for.

#include "ScopedEnvironment.h"
#include "plat/Clock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace serialtest {

using Bytes = std::vector<std::uint8_t>;

class TempDir {
public:
    TempDir()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "brackwen-serial-XXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            throw std::runtime_error("mkdtemp failed");
        m_path = tmpl;
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // Writes a file (making its folders); answers its path.
    std::string file(const std::string& relative, const std::string& content = {}) const
    {
        const auto p = m_path / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << content;
        return p.string();
    }
    std::string dir(const std::string& relative) const
    {
        const auto p = m_path / relative;
        std::filesystem::create_directories(p);
        return p.string();
    }
    // A symbolic link at relative pointing to target (as written).
    void link(const std::string& target, const std::string& relative) const
    {
        const auto p = m_path / relative;
        std::filesystem::create_directories(p.parent_path());
        std::filesystem::create_symlink(target, p);
    }

private:
    std::filesystem::path m_path;
};

// Sets an environment variable for the lifetime of the object.
using ScopedEnv = ScopedEnvironment;

// A port map file with the given lines, in force for the test; the fake
// device roots keep the machine's own serial ports out of it.
class ScopedPortMap {
public:
    explicit ScopedPortMap(const std::string& lines)
        : m_file(m_dir.file("serial-ports.conf", lines)),
          m_map("BRACKWEN_SERIAL_PORT_MAP", m_file),
          m_dev("BRACKWEN_DEV_ROOT", m_dir.dir("dev")),
          m_sys("BRACKWEN_SYSFS_ROOT", m_dir.dir("sys"))
    {
    }

private:
    TempDir m_dir;
    std::string m_file;
    ScopedEnv m_map;
    ScopedEnv m_dev;
    ScopedEnv m_sys;
};

// Adds a USB serial tty to a fake machine under tmp ("sys" and "dev"): the
// USB device (idVendor, idProduct, serial when not empty) at
// sys/devices/<usbDevice>, the tty below its first interface (usb-serial:
// interface/<name>; CDC-ACM: the interface itself), the class link
// sys/class/tty/<name>/device, and the node dev/<name> when asked.
inline void addUsbTty(const TempDir& tmp, const std::string& name, const std::string& usbDevice,
                      const std::string& vendor, const std::string& product, const std::string& serial,
                      bool withNode = true)
{
    const std::string dev = "sys/devices/" + usbDevice;
    tmp.file(dev + "/idVendor", vendor + "\n");
    tmp.file(dev + "/idProduct", product + "\n");
    if (!serial.empty())
        tmp.file(dev + "/serial", serial + "\n");
    const std::string interface = dev + "/" + std::filesystem::path(usbDevice).filename().string() + ":1.0";
    const std::string ttyDevice = name.rfind("ttyACM", 0) == 0 ? interface : interface + "/" + name;
    tmp.dir(ttyDevice);
    tmp.link((tmp.path() / ttyDevice).string(), "sys/class/tty/" + name + "/device");
    if (withNode)
        tmp.file("dev/" + name);
}

// A pseudo-terminal: the code under test opens the slave path as its serial
// device; the test plays the peer on the master side.
class PseudoTerminal {
public:
    PseudoTerminal()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            throw std::runtime_error("no pseudo-terminal");
        char name[128];
        if (::ptsname_r(m_master, name, sizeof name) != 0)
            throw std::runtime_error("ptsname_r failed");
        m_slavePath = name;
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
    ~PseudoTerminal() { closeMaster(); }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int master() const { return m_master; }
    const std::string& slavePath() const { return m_slavePath; }

    void write(const Bytes& bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                throw std::runtime_error("write to master failed");
            pollfd p{m_master, POLLOUT, 0};
            ::poll(&p, 1, kGuardMs);
        }
    }

    // Waits for count bytes from the code under test. The real-time limit
    // only keeps a failing test from hanging.
    Bytes read(std::size_t count)
    {
        Bytes out;
        while (out.size() < count) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, kGuardMs) <= 0)
                break;
            std::uint8_t buf[4096];
            const ssize_t n = ::read(m_master, buf, std::min(sizeof buf, count - out.size()));
            if (n <= 0) {
                if (n < 0 && (errno == EAGAIN || errno == EINTR))
                    continue;
                break;
            }
            out.insert(out.end(), buf, buf + n);
        }
        return out;
    }

    // What has arrived by now, without waiting.
    Bytes readAvailable()
    {
        Bytes out;
        std::uint8_t buf[4096];
        ssize_t n;
        while ((n = ::read(m_master, buf, sizeof buf)) > 0)
            out.insert(out.end(), buf, buf + n);
        return out;
    }

    void closeMaster()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

private:
    static constexpr int kGuardMs = 60000;  // only a guard against a hang
    int m_master = -1;
    std::string m_slavePath;
};

// Runs a call that waits on the platform clock, moving the manual clock to
// each deadline the call waits for as soon as it waits (plat::AdvanceOnWait):
// its time-outs come exactly, however slowly the machine runs. Whatever the
// call is to read has been written before.
template <class F>
auto runAdvancing(plat::ManualClock& clock, F&& call)
{
    plat::AdvanceOnWait moving(clock);
    return call();
}

}  // namespace serialtest

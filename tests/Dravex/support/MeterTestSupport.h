#pragma once
// The bench meter's tests: a private settings folder whose "BKW.ini" names
// the meter peer (or any address), a port map for a pty as "COM9", and the
// manual clock moved while a blocking meter call runs on another thread.

#include "ScopedStartFolder.h"

#include "metersim/MeterPeer.h"
#include "plat/Clock.h"
#include "plat/PrivateProfile.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>

class MeterSettingsFolder {
public:
    MeterSettingsFolder() : m_Folder("meter")
    {
        setenv("BRACKWEN_PROFILE_DIR", m_Folder.Root().c_str(), 1);
        setenv("BRACKWEN_SERIAL_PORT_MAP", PortMapPath().c_str(), 1);
        std::ofstream(PortMapPath()) << "";
    }
    ~MeterSettingsFolder()
    {
        unsetenv("BRACKWEN_PROFILE_DIR");
        unsetenv("BRACKWEN_SERIAL_PORT_MAP");
    }
    MeterSettingsFolder(const MeterSettingsFolder&) = delete;
    MeterSettingsFolder& operator=(const MeterSettingsFolder&) = delete;

    std::string PortMapPath() const { return m_Folder.Root() + "/serial-ports.conf"; }

    // [BenchMeter] "Address" (null: the key removed) and "Baud".
    bool SetAddress(const char* address, const char* baud = nullptr)
    {
        return plat::WritePrivateProfileString("BenchMeter", "Address", address, "BKW.ini") &&
               plat::WritePrivateProfileString("BenchMeter", "Baud", baud, "BKW.ini");
    }
    bool UsePeerTcp(const metersim::MeterPeer& peer)
    {
        return SetAddress(("127.0.0.1:" + std::to_string(peer.TcpPort())).c_str());
    }
    // The peer's pty as COM9.
    bool UsePeerPty(const metersim::MeterPeer& peer)
    {
        std::ofstream(PortMapPath()) << "COM9=" << peer.PtyPath() << "\n";
        return SetAddress("COM9");
    }

private:
    ScopedStartFolder m_Folder;
};

// Runs call on another thread and moves the clock in steps of stepMs while
// it blocks; its answer.
template <class F>
auto RunMeterAdvancing(plat::ManualClock& clock, F&& call, std::int64_t stepMs = 100)
{
    auto result = std::async(std::launch::async, std::forward<F>(call));
    while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        clock.advance(stepMs);
    return result.get();
}

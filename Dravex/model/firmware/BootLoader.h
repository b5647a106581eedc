#pragma once
// One programming run of a logger controller through its serial boot loader:
// the boot mode woken at 19200 baud, the loader program sent byte by byte
// and echoed, then at 115200 baud the loader's DLE commands erase the
// external flash region and copy the image into it (blank pages skipped),
// and the controller's own programmer is started and followed to its end.
// Every step is a line handed to the sink as it happens; no widgets.

#include "BootImage.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

class CSerialPort;

// The pauses between steps and the read time-outs of the two speeds.
struct BootTimings {
    std::int64_t stepPauseMs = 2;
    std::int64_t speedPauseMs = 50;  // before and after the change to the loader's speed
    std::uint32_t slowReadMs = 100;
    std::uint32_t fastReadMs = 8000;
};

// The loader program of the controller, as the build carries it; empty when
// the build names no loader file.
std::span<const std::uint8_t> ControllerLoaderImage();

class CBootLoader {
public:
    using LogSink = std::function<void(const std::string&)>;

    CBootLoader(LogSink sink, std::span<const std::uint8_t> loader, const BootTimings& timings = {});

    // One whole run on a port already open. False on success, true on
    // failure, after logging why.
    bool Program(const std::filesystem::path& imagePath, CSerialPort& port);

private:
    bool ReadImage(const std::filesystem::path& imagePath);
    bool Sync();
    bool Continuation();
    bool LoadLoader();
    bool WaitForErase();
    bool EraseRegion();
    bool CopyImage();
    bool StartProgrammer();
    bool FollowProgress();

    // Each true when it failed, after its report.
    bool Command(std::uint8_t letter);
    bool Completion();
    bool SetAddress(std::uint32_t address);
    bool EraseSector();
    bool WritePage(std::size_t offset);
    void Report(int code, std::uint8_t expected);

    void Log(const std::string& line);
    void Pause(std::int64_t ms);

    std::vector<std::uint8_t> m_image;
    BootHeader m_Header;
    LogSink m_Sink;
    std::vector<std::uint8_t> m_loader;
    BootTimings m_timings;
    CSerialPort* m_pPort = nullptr;
};

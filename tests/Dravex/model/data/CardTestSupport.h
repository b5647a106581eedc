#pragma once
// A Compact Flash card in a temporary folder: a mounted card reader's
// folder with "Log" and its session folders written by the logger peer's
// session writer, the mount table, sysfs and map file that make drive "F:"
// stand for it, a target window that records what the card worker posts, as
// it is posted, and one that holds the worker until the test lets it go.

#include "SessionTestSupport.h"

#include "plat/Message.h"
#include "plat/PrivateProfile.h"
#include "plat/Window.h"

#include "loggersim/SessionWriter.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace cardtest {

namespace fs = std::filesystem;

class Card {
public:
    static constexpr const char* kEnvironment[] = {"BRACKWEN_CARD_DRIVE_MAP", "BRACKWEN_MOUNT_TABLE",
                                                   "BRACKWEN_SYSFS_ROOT", "BRACKWEN_MEDIA_ROOTS"};

    Card()
    {
        const fs::path root = m_Root.path();
        m_Folder = root / "media/user/CARD";
        fs::create_directories(m_Folder / "Log");
        const fs::path disk = root / "sys/devices/usb1/block/sdz";
        fs::create_directories(disk / "sdz1");
        std::ofstream(disk / "removable") << "1\n";
        std::ofstream(disk / "sdz1/partition") << "1\n";
        fs::create_directories(root / "sys/class/block");
        fs::create_symlink(disk / "sdz1", root / "sys/class/block/sdz1");
        // The mount table writes a blank as \040, as in a TMPDIR that has one.
        std::string mountPoint;
        for (char c : m_Folder.string())
            mountPoint += c == ' ' ? std::string("\\040") : std::string(1, c);
        std::ofstream(root / "mounts") << "/dev/sdz1 " << mountPoint << " vfat rw 0 0\n";
        setenv("BRACKWEN_CARD_DRIVE_MAP", (root / "card-drives.conf").string().c_str(), 1);
        setenv("BRACKWEN_MOUNT_TABLE", (root / "mounts").string().c_str(), 1);
        setenv("BRACKWEN_SYSFS_ROOT", (root / "sys").string().c_str(), 1);
        setenv("BRACKWEN_MEDIA_ROOTS", (root / "media/user").string().c_str(), 1);
    }
    ~Card()
    {
        for (const char* v : kEnvironment)
            unsetenv(v);
    }
    Card(const Card&) = delete;
    Card& operator=(const Card&) = delete;

    const fs::path& Folder() const { return m_Folder; }
    fs::path Log() const { return m_Folder / "Log"; }
    fs::path Root() const { return m_Root.path(); }
    // Card taken out: the mount table no longer lists it.
    void Unmount() { std::ofstream(m_Root.path() / "mounts") << "proc /proc proc rw 0 0\n"; }

    // A session folder named by its start time; with stop non-zero, an
    // event file named by the stop time. Answers the folder's name.
    std::string AddSession(const loggersim::SessionDescription& d, std::uint32_t stop = 0)
    {
        const std::string name = loggersim::SessionTimeCode(d.startSeconds);
        const fs::path folder = Log() / name;
        loggersim::WriteSessionFolder(folder, d);
        if (stop)
            std::ofstream(folder / (loggersim::SessionTimeCode(stop) + ".TSE"), std::ios::binary) << "event";
        return name;
    }

    // A session of channels logged every second for scans.
    static loggersim::SessionDescription Session(std::uint32_t start, std::uint32_t scans, std::uint8_t kind = 0)
    {
        loggersim::SessionDescription d;
        d.startSeconds = start;
        d.ticks = false;
        d.interval = 1;
        d.scans = scans;
        d.sessionKind = kind;
        d.channels = {{1, 0, "Flow", "degC", loggersim::SessionValueKind::Float, 20.5, 0.25},
                      {2, 0, "Return", "degC", loggersim::SessionValueKind::Float, 18.0, 0.125},
                      {3, 0, "Burner", "", loggersim::SessionValueKind::Digital, 0, 1}};
        return d;
    }

private:
    sessiontest::TempFolder m_Root;
    fs::path m_Folder;
};

// [CFCard] keys of the settings file of the test's profile folder.
inline void SetCardSetting(const char* key, const char* value)
{
    plat::WritePrivateProfileString("CFCard", key, value, "BKW.ini");
}

struct Posted {
    std::uint32_t message;
    plat::WPARAM wParam;
    plat::LPARAM lParam;
    std::string name;   // the name a message carries
};

// A window whose messages are recorded on the poster's thread, so that a
// test sees them in order, and can act (cancel) between two of them.
class RecordingWindow {
public:
    using Hook = std::function<void(const Posted&)>;

    RecordingWindow() : m_Sink(std::make_shared<Sink>()) { m_Handle = plat::createWindow(m_Sink); }
    ~RecordingWindow() { Destroy(); }

    plat::WindowHandle Handle() const { return m_Handle; }
    void Destroy()
    {
        if (m_Handle)
            plat::destroyWindow(m_Handle);
        m_Handle = 0;
    }
    void OnPosted(Hook hook) { m_Sink->hook = std::move(hook); }
    std::vector<Posted> Messages() const
    {
        std::lock_guard lock(m_Sink->mutex);
        return m_Sink->messages;
    }
    std::vector<std::uint32_t> Codes() const
    {
        std::vector<std::uint32_t> codes;
        for (const Posted& p : Messages())
            if (p.message != 0x68D)   // progress
                codes.push_back(p.message);
        return codes;
    }
    std::vector<int> Progress() const
    {
        std::vector<int> values;
        for (const Posted& p : Messages())
            if (p.message == 0x68D)
                values.push_back(static_cast<int>(p.lParam));
        return values;
    }
    void Clear()
    {
        std::lock_guard lock(m_Sink->mutex);
        m_Sink->messages.clear();
    }

private:
    struct Sink : plat::WindowSink {
        bool deliver(plat::Message&& m) override
        {
            Posted p{m.message, m.wParam, m.lParam, {}};
            if (m.ownsPayload() && m.lParam) {
                // Each payload opens with a session name; the message
                // frees it, as the dialog's do.
                p.name = reinterpret_cast<const char*>(m.lParam);
                p.lParam = 0;
            }
            {
                std::lock_guard lock(mutex);
                messages.push_back(p);
            }
            if (hook)
                hook(p);
            return true;
        }
        void handle(plat::Message&) override {}

        std::mutex mutex;
        std::vector<Posted> messages;
        Hook hook;
    };

    std::shared_ptr<Sink> m_Sink;
    plat::WindowHandle m_Handle = 0;
};

// A target window that holds the worker at the first message the worker
// posts to it (a card that is slow to read, for as long as the test wants)
// until the test opens it; what it is sent goes no further.
class GateWindow {
public:
    GateWindow() : m_Sink(std::make_shared<Sink>()) { m_Handle = plat::createWindow(m_Sink); }
    ~GateWindow()
    {
        Open();
        plat::destroyWindow(m_Handle);
    }
    GateWindow(const GateWindow&) = delete;
    GateWindow& operator=(const GateWindow&) = delete;

    plat::WindowHandle Handle() const { return m_Handle; }
    // True once the worker is held; guard only ends a wait for a worker
    // that never comes.
    bool WaitHeld(std::chrono::milliseconds guard)
    {
        std::unique_lock lock(m_Sink->mutex);
        return m_Sink->changed.wait_for(lock, guard, [&] { return m_Sink->held; });
    }
    void Open()
    {
        const std::lock_guard lock(m_Sink->mutex);
        m_Sink->open = true;
        m_Sink->changed.notify_all();
    }

private:
    struct Sink : plat::WindowSink {
        bool deliver(plat::Message&&) override
        {
            std::unique_lock lock(mutex);
            if (!held) {
                held = true;
                changed.notify_all();
            }
            changed.wait(lock, [&] { return open; });
            return true;
        }
        void handle(plat::Message&) override {}

        std::mutex mutex;
        std::condition_variable changed;
        bool held = false;
        bool open = false;
    };

    std::shared_ptr<Sink> m_Sink;
    plat::WindowHandle m_Handle = 0;
};

inline std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace cardtest

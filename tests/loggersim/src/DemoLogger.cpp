/*
 * Fills a LoggerModel with a believable working unit: a user, two modules, identity, network
 * settings, a running clock and three recorded sessions. SetUpDemoLogger works out its times from
 * `now`, and hands the calibration time it derives to DemoSessions, so the configuration and the
 * sessions show the same one. Sessions reach the model by way of the disk: WriteSessionFolder
 * writes each description under a ScratchFolder, LoadSessionFolder reads it back with its start
 * and stop times, and the scratch folder goes when the setup returns. Configuration numbers are
 * packed in host byte order, as LoggerModel keeps them.
 */
#include "loggersim/DemoLogger.h"

#include "loggersim/SessionService.h"
#include "loggersim/SessionWriter.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace loggersim {
namespace {

constexpr std::uint32_t kDay = 86400;
constexpr std::uint32_t kHour = 3600;

// A private folder that goes with its owner.
class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp overwrites the X's in place, so the string must be writable and holds the real
        // path only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "loggersim-demo-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a folder for the demo sessions in " + pattern);
        m_Path = pattern;
    }
    ~ScratchFolder()
    {
        // The overload with an error code does not throw on a failed removal; an exception leaving
        // a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    // A copy would delete the folder while the other owner still uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

SessionChannelDescription DemoChannel(std::uint16_t id, std::string name, std::string units, SessionValueKind kind,
                                      double first, double step)
{
    SessionChannelDescription c;
    c.id = id;
    c.name = std::move(name);
    c.units = std::move(units);
    c.kind = kind;
    c.first = first;
    c.step = step;
    return c;
}

// Three sessions on the three days before `now`: a boiler warm-up scanned
// every second, tank levels every 10 seconds over a day shift, and the
// supply checked every minute.
std::vector<SessionDescription> DemoSessions(std::uint32_t now, std::uint32_t calibrated)
{
    // Rounds down to midnight: 200000 gives 172800. `now` must be at least three days, or the
    // subtractions below wrap round. Each session ends before this midnight, so none reaches into
    // the future.
    const std::uint32_t today = now - now % kDay;
    SessionDescription warmUp;
    warmUp.startSeconds = today - 3 * kDay + 6 * kHour + 15 * 60;
    warmUp.ticks = true;
    warmUp.interval = 200;  // 5 ms ticks: one second
    warmUp.scans = 1800;
    warmUp.channels = {DemoChannel(101, "Flow Temp", "degC", SessionValueKind::Float, 18.5, 0.03),
                       DemoChannel(102, "Return Temp", "degC", SessionValueKind::Float, 17.9, 0.024),
                       DemoChannel(103, "Burner", "", SessionValueKind::Digital, 1, 0)};
    warmUp.events = {{0, "Burner on"}, {1500, "Flow at setpoint"}};

    SessionDescription tanks;
    tanks.startSeconds = today - 2 * kDay + 8 * kHour;
    tanks.ticks = false;
    tanks.interval = 10;
    // 4320 scans of 10 seconds make 43200 seconds, 12 hours from 08:00.
    tanks.scans = 4320;
    tanks.channels = {DemoChannel(201, "Tank 1 Level", "m", SessionValueKind::Float, 2.40, -0.0002),
                      DemoChannel(202, "Tank 2 Level", "m", SessionValueKind::Float, 1.85, 0.0001),
                      DemoChannel(203, "Pump Starts", "", SessionValueKind::Integer, 0, 0.005)};

    SessionDescription supply;
    supply.startSeconds = today - kDay + 9 * kHour + 30 * 60;
    supply.ticks = false;
    supply.interval = 60;
    supply.scans = 600;
    supply.channels = {DemoChannel(301, "Supply Voltage", "V", SessionValueKind::Float, 24.1, -0.0004),
                       DemoChannel(302, "Cold Junction", "degC", SessionValueKind::Float, 21.4, 0.002)};
    supply.gaps = {{300, 1800}};  // half an hour off while the supply was worked on

    std::vector<SessionDescription> sessions = {warmUp, tanks, supply};
    // The unit's identity comes from DemoIdentity, the source of the configuration items too, so a
    // session names the unit it is loaded into.
    for (SessionDescription& d : sessions) {
        d.unit = SessionUnitIdentity{static_cast<std::int32_t>(DemoIdentity::kSerial), DemoIdentity::kUnitName,
                                     DemoIdentity::kUnitId};
        d.calibration = SessionCalibration{calibrated, calibrated + DemoIdentity::kCalibrationValidDays * kDay,
                                           DemoIdentity::kCalibrationNote};
        d.programName = "boiler-room";
        d.blocksPerFile = 8;
    }
    return sessions;
}

// Copies in host order, because ConfigValueSwapped expects that and turns the fields itself when
// the wire order differs.
Bytes HostU32Pair(std::uint32_t a, std::uint32_t b)
{
    Bytes bytes(8);
    std::memcpy(bytes.data(), &a, 4);
    std::memcpy(bytes.data() + 4, &b, 4);
    return bytes;
}

Bytes HostU16Pair(std::uint16_t a, std::uint16_t b)
{
    Bytes bytes(4);
    std::memcpy(bytes.data(), &a, 2);
    std::memcpy(bytes.data() + 2, &b, 2);
    return bytes;
}

}  // namespace

void SetUpDemoLogger(LoggerModel& model, std::uint32_t now, const Bytes& net)
{
    model.users.push_back({"demo", "demo"});
    model.passwordStatus = {0, 0, 0};

    // Types 0 isolated inputs and 1 digital I/O, firmware 1.4.0 and 1.2.0.
    model.AddModule(DemoModules::kInputSlot, 0, {1, 4, 0}, 30512, "Tank Inputs", DemoModules::kInputSwitches);
    model.AddModule(DemoModules::kDigitalSlot, 1, {1, 2, 0}, 30877, "Pump Control");

    model.SetConfigU32(0, DemoIdentity::kSerial);
    model.SetConfigBytes(1, Bytes(std::begin(DemoIdentity::kMac), std::end(DemoIdentity::kMac)));
    // This has to follow AddModule, which writes its own model word into item 2.
    model.SetConfigU16(2, DemoIdentity::kModelWord);
    model.SetConfigText(16, DemoIdentity::kUnitId);
    model.SetConfigText(17, DemoIdentity::kUnitName);
    // Two times, then the note, in the item's 30 bytes; calibrated at noon.
    const std::uint32_t calibrated = now - now % kDay - DemoIdentity::kCalibratedDaysAgo * kDay + 12 * kHour;
    Bytes calibration = HostU32Pair(calibrated, calibrated + DemoIdentity::kCalibrationValidDays * kDay);
    const Bytes note = FixedName(DemoIdentity::kCalibrationNote, 22);
    calibration.insert(calibration.end(), note.begin(), note.end());
    model.SetConfigBytes(22, calibration);
    // On the plant's network: HTTP and link ports, address, mask, gateway
    // and name servers (the first dotted number in the top byte).
    model.SetConfigBytes(7, HostU16Pair(80, 4660));
    model.SetConfigU32(8, DemoNetwork::kAddress);
    model.SetConfigU32(9, DemoNetwork::kMask);
    model.SetConfigU32(10, DemoNetwork::kGateway);
    // The gateway is also the first name server.
    model.SetConfigU32(11, DemoNetwork::kGateway);
    model.SetConfigU32(12, DemoNetwork::kSecondaryServer);
    model.SetConfigText(13, DemoNetwork::kDomain);

    // Set before ReadProbesFromNet, which does nothing for a model that does not run on its own.
    model.runsOnItsOwn = true;
    model.SetClock(now);
    model.memorySize = DemoIdentity::kMemoryBytes;
    model.supplyVoltage = DemoIdentity::kSupplyVoltage;
    model.probeStreamId = DemoIdentity::kStreamId;
    model.streamIntervalMs = DemoIdentity::kStreamIntervalMs;
    // Without a net the model keeps the image it has, and the enabled bit is not set here.
    if (!net.empty()) {
        model.netImage = net;
        model.ReadProbesFromNet();
        model.state.status |= LoggerStateRecord::kEnabledBit;
    }

    // Declared outside the loop so that the folders last until every session is loaded.
    const ScratchFolder scratch;
    int number = 0;
    for (const SessionDescription& d : DemoSessions(now, calibrated)) {
        const std::filesystem::path folder = scratch.Path() / std::to_string(++number);
        WriteSessionFolder(folder, d);
        // The last scan has index scans - 1, so a description needs at least one scan. For the
        // warm-up that is scan 1799.
        const std::uint32_t stop = SessionScanAt(d, d.scans - 1).seconds;
        model.sessions.push_back(LoadSessionFolder(folder, d.startSeconds, stop));
    }
}

}  // namespace loggersim

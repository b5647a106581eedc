#pragma once
// The contents of the simulated logger that the default replies read and
// change: its state record, passwords, configuration items, program net,
// logged sessions and files, firmware and web file system uploads, and the
// modules on its bus. A plain record: tests set what they need before a
// request arrives (through LoggerPeer::WithModel while the peer runs).

#include "loggersim/ModbusSlaves.h"
#include "loggersim/ModuleFlash.h"
#include "loggersim/StreamLogin.h"
#include "loggersim/WireBytes.h"

#include <array>
#include <bit>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace loggersim {

// The fields of the 120-byte state record the programs read; every other
// byte goes out as it stands in `bytes`.
struct LoggerStateRecord {
    static constexpr std::size_t kLength = 120;
    static constexpr std::uint32_t kEnabledBit = 0x80000000u;  // in `status`

    // Family 1 (bits 24-31), firmware 0.0.0: the firmware's first number
    // matches the programs' minor version 0, so no version warning.
    std::uint32_t version = 0x01000000u;  // offset 44
    std::uint32_t status = 0;             // offset 48; bit 31 set while the logger is enabled
    std::uint32_t clock = 0;              // offset 52: the logger's clock, seconds since 1970 of its wall time
    std::uint32_t time56 = 0;             // offset 56: a second time, same unit
    std::uint32_t word104 = 0;
    std::uint32_t word108 = 0;
    std::uint32_t word112 = 0;
    std::array<std::uint8_t, kLength> bytes{};

    Bytes Encode(bool bigEndian) const;
};

// The 10-byte password status: a non-zero word or open access means the
// programs connect without a login.
struct PasswordStatus {
    std::uint32_t wordA = 0;
    std::uint32_t wordB = 0;
    std::uint16_t openAccess = 1;
};

// A user account: the login request carries name and password as Base64
// text in 24-byte fields; a login answers with the two rights masks.
struct LoggerUser {
    std::string name;
    std::string password;
    std::uint32_t rightsA = 0xFFFFFFFFu;
    std::uint32_t rightsB = 0;
};

// A 42-byte module record of the module-bus list, as the logger sends it.
using ModuleRecord = std::array<std::uint8_t, 42>;
// type 0 isolated inputs, 1 digital I/O, 2 wireless; firmware {0xFF, 0xFF,
// 0xFF} means none; the name fills at most 32 bytes.
ModuleRecord MakeModuleRecord(std::uint8_t slot, std::uint8_t type, std::array<std::uint8_t, 3> firmware,
                              std::uint32_t serial, std::string_view name);

struct LoggedFile {
    std::string name;       // 12 characters on the wire
    std::uint32_t time = 0; // start of the file, seconds since 1970
    Bytes data;
    std::string iconName;   // special-icon files: 22 characters on the wire
};

struct LoggedSession {
    std::string name;              // 8 characters on the wire
    std::uint32_t startTime = 0;
    std::uint32_t stopTime = 0;    // 0 while still logging
    std::uint32_t specialSize = 0;
    std::uint16_t flags = 0;       // bit 0 rotary, bit 1 histogram
    std::vector<LoggedFile> files;         // HEADER first, then the data files
    std::vector<LoggedFile> specialFiles;  // listed by the special-icon list

    std::uint32_t Size() const;    // bytes of all files
};

// One line of the custom folder's page list: a page or a picture, and the
// name it lists, the bytes as the bundle held them.
struct PageListEntry {
    bool page = false;
    std::string name;
    friend bool operator==(const PageListEntry&, const PageListEntry&) = default;
};

struct LoggerModel {
    LoggerModel();

    // --- state, clock, run control
    LoggerStateRecord state;
    int resetCount = 0;
    // The payload of every reset request (kind, then the password field).
    std::vector<Bytes> resetRequests;
    // After a reset: the next pings that go unanswered while the logger
    // restarts, and whether the reset cuts the TCP connection instead of
    // answering.
    int resetSilentPings = 0;
    bool resetCutsConnection = false;
    int silentPingsLeft = 0;
    // The argument of every run request received (1 run, 0 stop), in order.
    std::vector<std::uint16_t> runRequests;
    // Run requests answered with the word 1 ("ask again") and no effect
    // before the next one takes effect; a run request that takes effect
    // answers the word 2 when `runAnswersWord` is set, else nothing.
    int runBusyReplies = 0;
    bool runAnswersWord = false;
    // No room for a new session: a request to run is refused.
    bool logMemoryFull = false;
    // The logger's clock cannot be set while it is enabled.
    bool refuseClockWhileRunning = true;

    // --- passwords: the status, and the rights masks a login answers with
    PasswordStatus passwordStatus;
    // False: a logger without password support, which refuses the status
    // request with kErrorNoPasswords.
    bool passwordCapability = true;
    // Without users any login succeeds with the two masks below; with users
    // a login must name one of them with its password (else
    // kErrorNotAuthenticated), and a third field changes that password.
    std::vector<LoggerUser> users;
    std::uint32_t rightsMaskA = 0xFFFFFFFFu;
    std::uint32_t rightsMaskB = 0xFFFFFFFFu;
    Bytes lastLogin;  // the 72-byte payload of the last login request
    int loginCount = 0;
    // The function of every user-management request, in order. Adding the
    // first user turns passwords on; deleting the last one, or writing item
    // 19 with two rights words, turns them off (UserAdmin.cpp).
    std::vector<std::uint8_t> userRequests;
    // The value stream's login: its challenge, the verdict given, and the
    // ticks and answers that came.
    StreamLogin streamLogin;

    // --- the running net: its probe points, served in parts of
    // `probePartSize` by the probe list and value requests, whose "from"
    // is the position in `probes`; and its remote constants and switches,
    // listed in parts of `remoteIconPartSize` and set by icon messages of
    // type 260 (each request's payload kept in `iconMessages`).
    struct ProbePoint {
        std::uint16_t id = 0;
        std::string name;     // 22 bytes on the wire
        std::string units;    // 10 bytes
        std::uint8_t ioType = 0;
        std::uint8_t dataType = 2;  // 0 digital, 1 integer, else float
        std::uint32_t time = 0;     // of the last reading, 0 for none
        std::uint32_t value = 0;    // a float's bits for a float probe
    };
    std::vector<ProbePoint> probes;
    std::size_t probePartSize = 8;
    // The second word of each value list part: the id of the value stream.
    std::uint32_t probeStreamId = 0;
    struct RemoteIcon {
        std::uint16_t id = 0;
        bool isSwitch = false;
        std::uint32_t value = 0;  // a constant's float bits, a switch's state
        std::string name;         // 22 bytes on the wire
    };
    std::vector<RemoteIcon> remoteIcons;
    std::size_t remoteIconPartSize = 8;
    std::vector<Bytes> iconMessages;

    // --- a logger that runs on its own (the demo's): its probe points are
    // the probe icons of the net it holds (read again after every net block
    // written) with values that move with the time since `startedAt`
    // (NetImageProbes.h); its clock runs on from when it was last set; and
    // its state record names it by configuration items 17 (unit name) and 16
    // (unit id), names the program and its description as the net's global
    // settings icon does, and tells its memory (the sessions' bytes of
    // `memorySize`), the net's size and `supplyVoltage`.
    bool runsOnItsOwn = false;
    std::chrono::steady_clock::time_point startedAt = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point clockSetAt = startedAt;
    std::uint32_t memorySize = 0;
    float supplyVoltage = 0;
    // `state.clock`, run on since it was set when the logger runs on its own.
    std::uint32_t ClockNow() const;
    // The state record as a request reads it now.
    LoggerStateRecord StateNow() const;
    // Sets the clock (the clock request).
    void SetClock(std::uint32_t clock);
    // For a logger that runs on its own: the probe points of its net, or
    // their values moved on to now.
    void ReadProbesFromNet();
    void MoveProbes();

    // --- configuration items, values with their integer fields in host
    // order (as the programs keep them); an item without a value answers
    // with its number alone. `listedItems` is what the item list reports.
    std::map<unsigned, Bytes> configItems;
    Bytes listedItems;
    // Faults on demand, by item number: a read or write of the item is
    // refused with an error reply, answered with the item number alone, with
    // an empty reply (nothing stored), or not answered at all.
    enum class ConfigFault { Refuse, Short, Empty, Silent };
    std::map<unsigned, ConfigFault> configGetFaults;
    std::map<unsigned, ConfigFault> configSetFaults;

    void SetConfigBytes(unsigned item, Bytes value) { configItems[item] = std::move(value); }
    void SetConfigU16(unsigned item, std::uint16_t value);
    void SetConfigU32(unsigned item, std::uint32_t value);
    // A text item: the text, zero-filled to the item's width (kept when the
    // item already has a value, else the text's length plus one).
    void SetConfigText(unsigned item, std::string_view text);
    std::optional<std::uint16_t> ConfigU16(unsigned item, std::size_t offset = 0) const;
    std::optional<std::uint32_t> ConfigU32(unsigned item, std::size_t offset = 0) const;
    // The integer fields of an item as offsets and widths (2 or 4 bytes).
    static std::vector<std::pair<std::size_t, std::size_t>> ConfigFields(unsigned item);
    // An item value turned between host and wire order (the same swap both ways).
    static Bytes ConfigValueSwapped(unsigned item, Bytes value, bool bigEndian);
    // The width of an item's field as the logger keeps it (0: none, any
    // value is kept as written). A write shorter than the field is
    // zero-filled to it; a longer one is refused.
    static std::size_t ConfigWidth(unsigned item);

    // --- value stream: switched on and off by the stream request. While it
    // is on, a scan of every probe's value goes out every `streamIntervalMs`
    // (0: none on its own), as blocks (message 71) of stream `probeStreamId`
    // of at most kStreamEntriesPerBlock values each, all timed `state.clock`
    // plus the whole seconds since the stream began and numbered on from
    // `streamBlockNumber`. `streamScansSent` counts the scans.
    static constexpr std::size_t kStreamEntriesPerBlock = 169;
    bool streaming = false;
    // The scans go out whether a stream request switched the stream on or
    // not, as from a logger still streaming to a login before.
    bool streamsUnasked = false;
    std::uint32_t streamIntervalMs = 0;
    std::uint16_t streamBlockNumber = 0;
    int streamScansSent = 0;

    // --- diagnostic log (DiagnosticLog.cpp): the 64 KB area read in 1024-byte
    // blocks, the category mask, the roll position in KB, whether a flush
    // has paused it, and every control request as (operation, value).
    Bytes diagnosticLog = Bytes(65536, 0);
    std::uint32_t diagnosticMask = 0;
    std::uint8_t diagnosticRoll = 0;
    bool diagnosticPaused = false;
    std::vector<std::pair<std::uint8_t, std::uint32_t>> diagnosticControls;
    int diagnosticReads = 0;

    // --- program net: the image the logger holds, written by net uploads at
    // the offsets they give (a pad byte the library adds to an odd last block
    // is written as data), read by net downloads in blocks of netBlockLength.
    Bytes netImage;
    std::size_t netBlockLength = 1000;
    int netInitCount = 0;

    // --- logged data
    std::vector<LoggedSession> sessions;
    std::string currentDataFile;  // answer to the log-current-data request
    // Files served by path ("/custom/page.xml"), matched without regard to case.
    std::map<std::string, Bytes> files;
    std::size_t fileBlockLength = 1000;
    // Records per list reply; 0 fills each reply as far as 1024 bytes allow.
    std::size_t listRecordsPerReply = 0;

    LoggedSession* FindSession(std::string_view name);
    const Bytes* FindFile(std::string_view path) const;

    // --- firmware: the guard words, the image written by address, the
    // number of reprogramming requests and the verify answer
    std::array<std::uint32_t, 2> flashInitWords{};
    std::array<std::uint32_t, 2> flashExecWords{};
    Bytes flashImage;
    int flashInitCount = 0;
    int flashExecCount = 0;
    std::uint16_t flashVerifyResult = 0;

    // --- web file system: the access value, the image written by offset and
    // whether the last verify matched it
    std::uint16_t vfsSelector = 0;
    Bytes vfsAccess;
    Bytes vfsImage;
    std::optional<bool> vfsVerified;
    // Puts the files of a verified web bundle where a logger serves them:
    // "/custom" and each file's listed name ("/custom/page.xml"), replacing
    // files of the same name. False, and nothing served, when the bundle's
    // directory does not hold together.
    bool ServeWebBundle(const Bytes& bundle);
    // The entries of the page list served as "/custom/pagelist.xml", in its
    // order, as its bytes give them; none without one.
    std::vector<PageListEntry> PageListEntries() const;

    // --- module bus: the model word of the base configuration and the
    // 42-byte module records as they go on the wire; a status word per slot.
    // The programs ask for the list only when configuration item 2 (the
    // model word) is 257, 258 or 259.
    std::uint16_t baseConfigWord = 0;
    std::vector<ModuleRecord> modules;
    std::array<std::uint16_t, 16> moduleStatus{};
    // Module firmware requests by module address (ModuleFlash.h).
    std::map<std::uint8_t, ModuleFlash> moduleFlash;
    // A module in its slot, and item 2 set to 257 so that the bus is polled.
    void AddModule(std::uint8_t slot, std::uint8_t type, std::array<std::uint8_t, 3> firmware,
                   std::uint32_t serial, std::string_view name, std::uint16_t status = 0);
    // Wireless modules (type 2 in their module record): their mesh node
    // records (51 bytes, byte 0 the node number) by module address and node
    // number. Operation 18 with {n, 0} answers {module, 18, record n} when
    // node n is set, else nothing; {0, 3} and operation 21 get {module,
    // operation} alone. Every module-bus transaction's payload is kept in
    // order, as it came.
    std::map<std::uint8_t, std::map<std::uint8_t, Bytes>> meshNodes;
    std::vector<Bytes> moduleTransactions;
    void SetMeshNode(std::uint8_t module, const Bytes& record);

    // --- module transactions (payload: module, operation, data). The answer
    // is the module and the operation, then: for operation 0 bytes 2-41 of
    // the slot's record (42 bytes); for 28 the slot's 30-byte calibration
    // record and two zero bytes (34 bytes); 6 (4 bytes, big-endian) and 7 (the name) are stored
    // in the record and echoed (after the data Comweave ends requests with a
    // zero byte); any other the slot's status word. A module
    // fault makes an operation answer with an error reply, or not at all.
    using ModuleCalibration = std::array<std::uint8_t, 30>;
    std::array<ModuleCalibration, 16> moduleCalibration{};
    struct ModuleFault {
        bool silent = false;
        std::uint16_t errorCode = 0;
        std::string text;
    };
    std::map<std::uint8_t, ModuleFault> moduleFaults;  // by operation
    // Times least significant byte first, as the module hands them over to
    // a PC; the comment fills at most 22 bytes.
    void SetModuleCalibration(std::uint8_t slot, std::uint32_t last, std::uint32_t due, std::string_view comment);
    ModuleRecord* FindModule(std::uint8_t slot);

    // --- the Modbus slaves on the logger's Modbus link (ModbusSlaves.h)
    ModbusLink modbus;

    // --- factory tools: the value of the last debug-mask request (the
    // factory pages send all ones to switch the trace text on), and every
    // hardware test command in order. After the reply to a hardware test
    // command the logger sends the trace lines scripted for it, in order.
    std::optional<std::uint32_t> debugMask;
    std::vector<std::uint16_t> hardwareTests;
    std::map<std::uint16_t, std::vector<std::string>> hardwareTestTraces;
    // A command of `refusedTests` gets an error reply (kErrorTestRefused),
    // one of `silentTests` no answer; neither sends its trace lines. Both
    // are kept in hardwareTests.
    std::set<std::uint16_t> refusedTests;
    std::set<std::uint16_t> silentTests;

    // --- engine calibration (CalibrationReplies.cpp): the calibrated reading
    // request (TSM_READCAL) names a channel (0 A, 1 B, 2 C) and a range. The
    // readings set for a channel and range are answered in turn, the last one
    // again and again (0 when none is set); one of `refusedReadings` gets an
    // error reply instead. Every request is kept, in order.
    using ChannelRange = std::pair<std::uint8_t, std::uint8_t>;
    std::map<ChannelRange, std::vector<float>> calibratedReadings;
    std::set<ChannelRange> refusedReadings;
    std::vector<ChannelRange> readCalRequests;

    // Session list records are 26 bytes when the first firmware number
    // (bits 16-23 of the version) is above 2, else 18.
    std::size_t SessionRecordLength() const;
};

}  // namespace loggersim

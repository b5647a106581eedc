#pragma once
// A module firmware file on its way to an input module through the logger:
// a 32-byte header that names the module type, then the payload, sent in
// blocks of up to 1020 bytes with the module firmware request. Plain C++:
// the window that sends it decides what to show.

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::size_t kModuleFirmwareHeaderSize = 32;
inline constexpr std::size_t kModuleFirmwareBlockSize = 1020;

// The operation byte of a module firmware request, in the order a reflash
// sends them.
enum class ModuleFlashOperation : std::uint8_t {
    Start = 4,    // first: the module drops any image it holds
    Prepare = 0,  // second
    Block = 1,    // one payload block, with its bytes
    Program = 2,  // after the last block: the module programs itself
    Status = 3,   // programming status query
};

struct ModuleFirmwareHeader {
    static constexpr char kMagic[] = "TBUSMODULE";
    static constexpr std::size_t kMagicLength = sizeof kMagic - 1;
    static constexpr std::size_t kTypeOffset = 28;

    std::array<std::uint8_t, kModuleFirmwareHeaderSize> bytes{};

    // The magic compared over exactly its ten characters.
    bool HasMagic() const;
    std::uint8_t ModuleType() const { return bytes[kTypeOffset]; }
};

enum ModuleFirmwareCheck : int {
    kModuleFirmwareOk = 0,
    kModuleFirmwareTooShort = 1,     // fewer than 32 bytes: no whole header
    kModuleFirmwareNotModule = 2,    // magic not "TBUSMODULE"
    kModuleFirmwareWrongType = 3,    // built for another module type
};

// The first fault of a whole file, in the order the header is read: length,
// magic, type byte against the window's module type.
int CheckModuleFirmware(std::span<const std::uint8_t> file, std::uint8_t moduleType);
// The header of a file that holds one.
ModuleFirmwareHeader ReadModuleFirmwareHeader(std::span<const std::uint8_t> file);

// The payload is what follows the header; a file shorter than the header
// has none.
std::size_t ModuleFirmwarePayloadLength(std::size_t fileSize);
// Blocks from file offset 32: every one but the last holds 1020 bytes; an
// empty payload has no block.
std::size_t ModuleFirmwareBlockCount(std::size_t fileSize);
// index in 0 .. ModuleFirmwareBlockCount - 1: the block's bytes within file.
std::span<const std::uint8_t> ModuleFirmwareBlockAt(std::span<const std::uint8_t> file, std::size_t index);

// A programming status, which the logger returns as the code of an error
// reply to the status query.
enum ModuleFlashStatus : std::uint16_t {
    kModuleFlashProgrammed = 0,
    kModuleFlashNotStarted = 5,  // did not start after programming
    kModuleFlashBusy = 9,
    kModuleFlashRetry = 10,      // failed; may be retried
};

struct ModuleStatusOutcome {
    enum Kind { Success, PollAgain, Failed };
    Kind kind = Failed;
    // For Failed: the "Reflash Error" box's text.
    QString text;
};
// What a status (the reply's code, as the logger sent it) and the reply's
// text mean for the run.
ModuleStatusOutcome ReadModuleStatus(std::uint16_t status, const QString& text);

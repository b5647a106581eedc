#pragma once
// The replies of the module-bus poll as Comweave hands them over: the base
// configuration, the module list and a module's status; and the module
// transactions of the module property windows: identity, calibration, the
// data of renaming and of setting the serial number.

#include "TbusModuleRecord.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The base configuration: the logger's model word first, in host order;
// none for a payload shorter than the word.
std::optional<std::uint16_t> ReadBaseConfigReply(std::span<const std::uint8_t> payload);

// The module list: its whole 42-byte records, at most 16, in list order and
// each as the logger sent it. Comweave turns the 16-bit word at offset 6 of
// each record into host order; over a big-endian link that word goes back.
constexpr std::size_t kMaxListedModules = 16;
std::vector<TbusModuleRecord> ReadModuleListReply(std::span<const std::uint8_t> payload, bool bigEndianLink);

// A module's status, the reply to its read-status transaction: byte 0 not
// used, byte 1 the operation, then the status word, most significant byte
// first; none for a payload shorter than 4 bytes.
std::optional<std::uint16_t> ReadModuleStatusReply(std::span<const std::uint8_t> payload);

// The answers of a module transaction carry the operation in payload byte 1
// (byte 0 is not used); none for a payload shorter than 2 bytes.
std::optional<std::uint8_t> ReadModuleReplyOperation(std::span<const std::uint8_t> payload);

// A module's identity, payload bytes 2-41 of the answer to its read-info
// transaction: the same fields as bytes 2-41 of its module record.
struct TbusModuleInfo {
    static constexpr std::size_t kReplySize = 42;

    std::uint8_t type = 0;
    std::array<std::uint8_t, 3> firmware{};  // major, minor, patch; FF FF FF: none valid
    std::uint32_t serialNumber = 0;          // big-endian on the wire
    LoggerText name;                         // up to the first zero byte, at most 32

    bool HasValidFirmware() const { return !(firmware[0] == 0xFF && firmware[1] == 0xFF && firmware[2] == 0xFF); }
    // The isolated input module takes new firmware from version 1.5.2 on;
    // a module without valid firmware always does.
    bool Tsim7AcceptsReflash() const;
};
// None unless the payload is exactly 42 bytes.
std::optional<TbusModuleInfo> ReadModuleInfoReply(std::span<const std::uint8_t> payload);

// An isolated input module's calibration, payload bytes 2-31 of the answer
// to its read-calibration transaction: two unsigned 32-bit times, seconds
// since 1970 in host order as Comweave hands them over, then a comment of
// 22 characters.
struct TbusModuleCalibration {
    static constexpr std::size_t kReplySize = 34;
    static constexpr std::size_t kCommentLength = 22;
    static constexpr std::uint32_t kNoCalibration = 0xFFFFFFFFu;  // as the due time

    std::uint32_t lastCalibration = 0;
    std::uint32_t calibrationDue = 0;
    LoggerText comment;  // up to the first zero byte, at most 22

    bool IsRecorded() const { return calibrationDue != kNoCalibration; }
    // A time the module holds as none: 0, never set, or 0xFFFFFFFF, erased
    // (and the due time's mark of no calibration).
    static bool IsDate(std::uint32_t seconds) { return seconds != 0 && seconds != kNoCalibration; }
};
// None unless the payload is exactly 34 bytes.
std::optional<TbusModuleCalibration> ReadModuleCalibrationReply(std::span<const std::uint8_t> payload);

// The data of a set-name transaction: padded with zero bytes to 32, or
// (unpadded) its characters only; a longer name is cut to 32 characters.
std::vector<std::uint8_t> ModuleNameData(const LoggerText& name, bool padded);

// The data of a set-serial-number transaction: 4 bytes, big-endian.
std::array<std::uint8_t, 4> ModuleSerialNumberData(std::uint32_t serialNumber);

#pragma once
// The saved Modbus slave-register icon (.mbi): a 16-bit header word, then
// the icon's stored record (big-endian, at most 256 bytes). The file comes
// from outside: its length and the record's own length are checked before
// the record is used.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CDravexIcon;

namespace plat {
struct AtomicWriteFailure;
}

inline constexpr std::uint16_t kModbusServerRecordType = 7;
inline constexpr std::size_t kModbusIconRecordSize = 256;

// The record of the file at path, trimmed to its own length. False with a
// message for the user when the file cannot be read, is shorter than a
// record header, longer than a header word and one record, names a record
// length it does not hold, or holds another kind of icon.
bool ReadModbusIconFile(const std::string& path, std::vector<std::uint8_t>& record, std::string& error);

// The same checks on the bytes of a file (at most 2 + kModbusIconRecordSize
// + 1 of them are looked at); path only names the file in the message.
bool ParseModbusIconFile(std::span<const std::uint8_t> bytes, const std::string& path,
                         std::vector<std::uint8_t>& record, std::string& error);

// Replaces the file at path with the header word 257 and the icon's record
// as the net image holds it. False when the file could not be written, with
// where it failed in failure; an old file is then as it was.
bool WriteModbusIconFile(CDravexIcon& icon, const std::string& path, plat::AtomicWriteFailure* failure = nullptr);

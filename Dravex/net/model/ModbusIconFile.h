#pragma once
// The saved Modbus slave-register icon (.mbi): a 16-bit header word, then
// the icon's stored record (big-endian, at most 256 bytes). The file comes
// from outside: its length and the record's own length are checked before
// the record is used.

#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::uint16_t kModbusServerRecordType = 7;
inline constexpr std::size_t kModbusIconRecordSize = 256;

// The record of the file at path, trimmed to its own length. False with a
// message for the user when the file cannot be read, is shorter than a
// record header, longer than a header word and one record, names a record
// length it does not hold, or holds another kind of icon.
bool ReadModbusIconFile(const std::string& path, std::vector<std::uint8_t>& record, std::string& error);

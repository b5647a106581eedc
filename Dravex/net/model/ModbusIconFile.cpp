#include "ModbusIconFile.h"

#include "ByteOrder.h"
#include "IconRecord.h"

#include <fstream>
#include <iterator>

bool ReadModbusIconFile(const std::string& path, std::vector<std::uint8_t>& record, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "Error";
        return false;
    }
    // One byte more than the largest file tells an oversized one.
    std::vector<std::uint8_t> bytes(2 + kModbusIconRecordSize + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() < 2 + IconRecord::kHeaderLength) {
        error = path + " is too short to hold a Modbus icon.";
        return false;
    }
    if (bytes.size() > 2 + kModbusIconRecordSize) {
        error = path + " is longer than a Modbus icon file and was not read.";
        return false;
    }
    const std::size_t length = LoadBigEndian16(&bytes[2]);
    if (length < IconRecord::kHeaderLength || length > bytes.size() - 2) {
        error = path + " is damaged: its icon record does not fit the file.";
        return false;
    }
    record.assign(bytes.begin() + 2, bytes.begin() + 2 + static_cast<std::ptrdiff_t>(length));
    if (StoredRecordType(record) != kModbusServerRecordType) {
        error = path + " does not hold a Modbus slave register icon.";
        record.clear();
        return false;
    }
    return true;
}

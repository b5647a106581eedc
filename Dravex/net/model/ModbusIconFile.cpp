#include "ModbusIconFile.h"

#include "ByteOrder.h"
#include "DravexIcon.h"
#include "IconRecord.h"

#include "plat/AtomicFile.h"

#include <fstream>
#include <iterator>

namespace {

constexpr std::uint16_t kFileHeaderWord = 257;

}  // namespace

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
    return ParseModbusIconFile(bytes, path, record, error);
}

bool ParseModbusIconFile(std::span<const std::uint8_t> bytes, const std::string& path,
                         std::vector<std::uint8_t>& record, std::string& error)
{
    record.clear();
    if (bytes.size() < 2 + IconRecord::kHeaderLength) {
        error = path + " is too short to hold a Modbus icon.";
        return false;
    }
    if (bytes.size() > 2 + kModbusIconRecordSize) {
        error = path + " is longer than a Modbus icon file and was not read.";
        return false;
    }
    // The header word is passed over unchecked: files of every version carry 257.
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

bool WriteModbusIconFile(CDravexIcon& icon, const std::string& path, plat::AtomicWriteFailure* failure)
{
    std::vector<std::uint8_t> bytes(2 + kModbusIconRecordSize, 0);
    StoreBigEndian16(bytes.data(), kFileHeaderWord);
    const int length = icon.ExchangeRecord(false, std::span(bytes).subspan(2), false);
    if (length < 0) {
        if (failure)
            *failure = {plat::AtomicWriteFailure::Write, 0};
        return false;
    }
    bytes.resize(2 + static_cast<std::size_t>(length));
    return plat::writeFileAtomically(path, bytes.data(), bytes.size(), 0644, nullptr, failure);
}

/*
 * Splits a net file into views of its records by following each record's own length, and joins
 * records into such a file with a checksum at the end.
 */
#include "NetFile.h"

#include "ByteOrder.h"
#include "Crc32.h"

namespace {

constexpr std::size_t kCommonHeaderLength = 70;
constexpr std::size_t kTrailerLength = 4;

}  // namespace

bool ParseNetFile(std::span<const std::uint8_t> file, NetFileContents& contents, std::string& error)
{
    contents = {};
    std::size_t at = 0;
    // at never passes the file's size, so the subtraction cannot wrap. Records of 70 and 72 bytes
    // in a 146-byte file leave 4, too few for another header, and the loop ends.
    while (file.size() - at >= kCommonHeaderLength) {
        const std::size_t length = LoadBigEndian16(file.data() + at);
        if (length < kCommonHeaderLength || length % 2 != 0 || length > file.size() - at) {
            error = "The record at byte " + std::to_string(at) + " has a length of " + std::to_string(length) +
                    " bytes, which the file cannot hold.";
            return false;
        }
        contents.records.push_back(file.subspan(at, length));
        at += length;
    }
    const std::size_t rest = file.size() - at;
    if (rest == kTrailerLength) {
        contents.hasTrailer = true;
        // A wrong checksum or stray bytes still give true; the caller must look at the flags.
        contents.trailerMatches = ComputeCrc32(file.data(), at) == LoadBigEndian32(file.data() + at);
    } else {
        contents.strayBytes = rest;
    }
    return true;
}

std::vector<std::uint8_t> BuildNetFile(const std::vector<std::vector<std::uint8_t>>& records)
{
    std::vector<std::uint8_t> file;
    for (const auto& record : records)
        file.insert(file.end(), record.begin(), record.end());
    const std::size_t end = file.size();
    // Growing may move the buffer, so data() is taken only afterwards; the checksum covers just
    // the first end bytes.
    file.resize(end + kTrailerLength);
    StoreBigEndian32(file.data() + end, ComputeCrc32(file.data(), end));
    return file;
}

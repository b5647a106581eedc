/*
 * Splits a net image into its records and joins records into an image. Each record opens with its
 * own total length, two bytes high byte first, and a CRC-32 of everything before it closes the
 * file. The parsed records are views into the caller's bytes, which must outlive them.
 */
#include "NetFile.h"

#include "Crc32.h"

namespace {

constexpr std::size_t kCommonHeaderLength = 70;
constexpr std::size_t kTrailerLength = 4;

std::uint32_t LoadBigEndian32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

}  // namespace

bool ParseNetFile(std::span<const std::uint8_t> file, NetFileContents& contents, std::string& error)
{
    contents = {};
    std::size_t at = 0;
    // A length of at least 70 moves the loop on, and one within the remaining bytes keeps the
    // subtraction from wrapping.
    while (file.size() - at >= kCommonHeaderLength) {
        const std::size_t length = static_cast<std::size_t>(file[at] << 8 | file[at + 1]);
        if (length < kCommonHeaderLength || length % 2 != 0 || length > file.size() - at) {
            error = "The record at byte " + std::to_string(at) + " has a length of " + std::to_string(length) +
                    " bytes, which the file cannot hold.";
            return false;
        }
        contents.records.push_back(file.subspan(at, length));
        at += length;
    }
    const std::size_t rest = file.size() - at;
    // Two 70-byte records in a 144-byte file leave 4 bytes, the trailer; in a 150-byte file they
    // leave 10 stray ones. A wrong checksum still returns true, so callers must test
    // trailerMatches.
    if (rest == kTrailerLength) {
        contents.hasTrailer = true;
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
    const std::uint32_t crc = ComputeCrc32(file.data(), file.size());
    // High byte first, as LoadBigEndian32 reads it back.
    for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back(static_cast<std::uint8_t>(crc >> shift));
    return file;
}

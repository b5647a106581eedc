#pragma once
// The .nt2 program-net file: the icons' stored records back to back (each
// starts with its big-endian length, even, at least the 70-byte common
// header), then the CRC-32 of all of them, most significant byte first.
// No header, version or count. Plain bytes in and out; the net document
// turns records into icons and back.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct NetFileContents {
    // The records in file order, pointing into the parsed bytes.
    std::vector<std::span<const std::uint8_t>> records;
    bool hasTrailer = false;
    bool trailerMatches = false;
    // Bytes after the last record that are neither nothing nor a CRC.
    std::size_t strayBytes = 0;
};

// Splits a file into its records. False, with the reason in error, when a
// record's length is below 70, odd, or runs past the end of the file.
bool ParseNetFile(std::span<const std::uint8_t> file, NetFileContents& contents, std::string& error);

// The records back to back with the CRC-32 trailer.
std::vector<std::uint8_t> BuildNetFile(const std::vector<std::vector<std::uint8_t>>& records);

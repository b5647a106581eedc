#pragma once
// What the serial boot road's tests share: firmware images with a chosen
// header and layout, a loader of the tests' own, and the controller peer on
// a pseudo-terminal mapped as COM1.

#include "SerialTestSupport.h"

#include "bootsim/ControllerPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace boottest {

using BootBytes = std::vector<std::uint8_t>;

constexpr std::size_t kImageBytes = 0xE0000;
constexpr std::size_t kHeaderAt = 0x10006;
constexpr std::size_t kLoaderBytes = 4116;

// The loader's bytes: every value, DLE and 0x00 among them.
inline BootBytes TestLoader(std::size_t size = kLoaderBytes)
{
    BootBytes loader(size);
    for (std::size_t i = 0; i < size; ++i)
        loader[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    return loader;
}

inline void PutHeaderWord(BootBytes& image, int k, std::uint32_t value)
{
    const std::size_t at = kHeaderAt + 4 * static_cast<std::size_t>(k);
    for (int i = 0; i < 4; ++i)
        image[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// A blank image with the start address, the copy address and sectors
// sectors to copy in its header; the header's own words keep their pages
// written.
inline BootBytes BlankImage(std::uint32_t start, std::uint32_t copyAt, std::uint32_t sectors)
{
    BootBytes image(kImageBytes, 0xFF);
    for (int k = 0; k < 9; ++k)
        PutHeaderWord(image, k, 0);
    PutHeaderWord(image, 1, start);
    PutHeaderWord(image, 6, copyAt);
    // Split over the three words that are summed.
    const std::uint32_t size = (sectors - 1) << 16;
    PutHeaderWord(image, 2, size / 2);
    PutHeaderWord(image, 5, size - size / 2 - 0x100);
    PutHeaderWord(image, 8, 0x1FF);
    return image;
}

// Fills pages [first, first + count) with bytes that differ page by page,
// DLE among them; the header's words stay.
inline void WritePages(BootBytes& image, std::size_t first, std::size_t count)
{
    for (std::size_t p = first; p < first + count; ++p)
        for (std::size_t i = 0; i < 256; ++i) {
            const std::size_t at = p * 256 + i;
            if (at < kHeaderAt || at >= kHeaderAt + 36)
                image[at] = static_cast<std::uint8_t>((p * 31 + i * 5) % 251);
        }
}

inline std::string WriteImageFile(const std::filesystem::path& path, const BootBytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

// Whether the bytes hold part as a run.
inline bool HasByteRun(const BootBytes& bytes, const BootBytes& part)
{
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

// The controller peer on a pty that the port map calls COM1.
struct PeerOnCom1 {
    explicit PeerOnCom1(bootsim::ControllerSettings settings = {}) : peer(std::move(settings))
    {
        opened = peer.Open();
        if (opened)
            map = std::make_unique<serialtest::ScopedPortMap>("COM1=" + peer.PtyPath() + "\n");
    }
    bootsim::ControllerPeer peer;
    bool opened = false;
    std::unique_ptr<serialtest::ScopedPortMap> map;
};

}  // namespace boottest

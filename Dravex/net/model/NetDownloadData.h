#pragma once
// The plain parts of reading a net back from a logger: the payload of the
// net parameters reply, how a block of the net image or of a file by path
// (ReadTransferBlock) joins the bytes received so far, and the files that
// the web icons' pages need, found in the page texts.
//
// Payloads are as Comweave hands them over: integers in host order, and a
// zero byte after an odd payload (the link's pad byte) counted in.

#include "TransferBlock.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Reply 34: u16 net status, u32 size of the net image.
struct NetParameters {
    static constexpr std::size_t kLength = 6;
    static constexpr std::uint16_t kNetPresent = 4;

    std::uint16_t status = 0;
    std::uint32_t size = 0;
};
// None when the payload is shorter than 6 bytes.
std::optional<NetParameters> ReadNetParameters(std::span<const std::uint8_t> payload);


// The bytes of block that belong to a transfer of which received bytes have
// come, and which may not grow past limit: all of its data, or all but the
// zero byte that the link pads an odd payload with, where the offsets show
// that byte to be one too many (a block before the last ends where the next
// offset says; the last cannot pass limit). None when the block does not
// fit: a block before the last without data or ending elsewhere than at its
// next offset, or any block that passes limit.
std::optional<std::span<const std::uint8_t>> JoinBlock(const TransferBlock& block, std::uint32_t received,
                                                       std::uint32_t limit);

// The last block of a text file (a page) without the link's pad byte: the
// zero that an odd block arrives with. A block of any length arrives even
// when padded, and a text never ends in a zero byte. Files of other kinds
// keep it: their lengths are not known.
std::span<const std::uint8_t> WithoutTextPad(std::span<const std::uint8_t> lastBlock);

// The largest web file taken from a logger: the most that the web bundle
// of a net can hold in pictures.
constexpr std::uint32_t kMaxWebFileBytes = 0x180000;

// The pictures a page names, in page order: the Filename of each image
// control's settings (a CONTROL of Style "Image Control" whose Settings text
// is a VALUES document) and the BackgroundImage of each PAGESETUP, empty
// ones left out. Names are as the page writes them. A page that is not
// well formed, or whose top element is not WebtallyPage, names none.
std::vector<std::string> FindPagePictures(std::string_view pageText);

// The first background picture the page names (PAGESETUP's
// BackgroundImage); empty when it names none.
std::string FindPageBackground(std::string_view pageText);

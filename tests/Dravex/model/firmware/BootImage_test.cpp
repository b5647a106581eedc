// The boot image's header words, the copy region's bounds, the copy plan and
// the programmer's progress messages, from byte vectors.

#include "BootImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using ImageBytes = std::vector<std::uint8_t>;

void PutImageWord(ImageBytes& image, int k, std::uint32_t value)
{
    const std::size_t at = kBootHeaderOffset + 4 * static_cast<std::size_t>(k);
    image[at] = static_cast<std::uint8_t>(value >> 24);
    image[at + 1] = static_cast<std::uint8_t>(value >> 16);
    image[at + 2] = static_cast<std::uint8_t>(value >> 8);
    image[at + 3] = static_cast<std::uint8_t>(value);
}

BootHeader HeaderOf(std::uint32_t w1, std::uint32_t copyAt, std::uint32_t sizeWord)
{
    BootHeader h;
    h.w[1] = w1;
    h.w[6] = copyAt;
    h.w[2] = sizeWord;
    return h;
}

TEST(BootImageTest, HeaderWordsAreBigEndianFromTheirOffsets)
{
    ImageBytes image(kBootImageSize, 0xFF);
    for (int k = 0; k < 9; ++k)
        PutImageWord(image, k, 0x01020304u * static_cast<std::uint32_t>(k + 1));
    const BootHeader h = ReadBootHeader(image);
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(h.w[static_cast<std::size_t>(k)], 0x01020304u * static_cast<std::uint32_t>(k + 1)) << k;
    EXPECT_EQ(h.StartAddress(), h.w[1]);
    EXPECT_EQ(h.CopyAddress(), h.w[6]);
    // The offsets the controller's image puts them at.
    EXPECT_EQ(image[0x1001E], 0x07);
    EXPECT_EQ(image[0x10026 + 3], static_cast<std::uint8_t>(0x04 * 9));
}

TEST(BootImageTest, SectorCountSumsThreeWordsUnsigned)
{
    struct Case {
        std::uint32_t w2, w5, w8, sectors;
    };
    for (const Case c : {Case{0, 0, 0, 1}, Case{0xFFFF, 0, 0, 1}, Case{0x10000, 0, 0, 2},
                         Case{0x8000, 0x8000, 0, 2}, Case{0x50000, 0x40000, 0x3FFFF, 13},
                         Case{0xFFFFFFFF, 1, 0, 1}, Case{0xFFFFFFFF, 0, 0, 0x10000}}) {
        BootHeader h;
        h.w[2] = c.w2;
        h.w[5] = c.w5;
        h.w[8] = c.w8;
        EXPECT_EQ(h.SectorCount(), c.sectors) << std::hex << c.w2 << " " << c.w5 << " " << c.w8;
    }
}

TEST(BootImageTest, AHeaderFitsWithinTheImageTheFlashAndThePageNumbers)
{
    struct Case {
        BootHeader header;
        bool fits;
    };
    const Case cases[] = {
        {HeaderOf(0x000000, 0x000000, 0x0DFFFF), true},   // 14 sectors
        {HeaderOf(0x000000, 0x000000, 0x0E0000), false},  // 15
        {HeaderOf(0xFFFFFF, 0xF20000, 0x0DFFFF), true},   // ends at 0x1000000 exactly
        {HeaderOf(0x000000, 0xF30000, 0x0DFFFF), false},  // ends past it
        {HeaderOf(0x000000, 0xFFFFFFFF, 0), false},
        {HeaderOf(0x1000000, 0x100000, 0), false},        // start past 16-bit page numbers
        {HeaderOf(0xFFFFFFFF, 0x100000, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.header.Fits(), c.fits) << BootHeaderRangeText(c.header);
    EXPECT_EQ(BootHeaderRangeText(HeaderOf(0x123, 0xF30000, 0x0DFFFF)),
              "*** Image header out of range: 14 sectors at 0x00F30000, start 0x00000123 ***");
}

// Pages of one sector written (true) or blank, the rest of the image blank.
ImageBytes ImageWithPages(const std::vector<std::pair<std::size_t, std::uint8_t>>& pages)
{
    ImageBytes image(kBootImageSize, 0xFF);
    for (const auto& [page, value] : pages)
        std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(page * kBootPageSize), kBootPageSize, value);
    return image;
}

TEST(BootImageTest, TheCopySetsTheAddressAtSectorsAndAfterBlankRunsOnly)
{
    using S = BootCopyStep;
    constexpr std::uint32_t at = 0x200000;
    struct Case {
        const char* name;
        ImageBytes image;
        std::uint32_t copyAt;
        std::uint32_t sizeWord;
        std::vector<BootCopyStep> plan;
    };
    const Case cases[] = {
        {"all blank", ImageWithPages({}), at, 0x1FFFF, {{S::kSector, at, 0}, {S::kSector, at + 0x10000, 0x10000}}},
        {"first pages, a gap, one more",
         ImageWithPages({{0, 0x00}, {1, 0x11}, {5, 0x55}}),
         at,
         0,
         {{S::kSector, at, 0},
          {S::kSetAddress, at, 0},
          {S::kWritePage, at, 0},
          {S::kWritePage, at + 0x100, 0x100},
          {S::kSetAddress, at + 0x500, 0x500},
          {S::kWritePage, at + 0x500, 0x500}}},
        // At address 0 the loader's own start is the first page's.
        {"from address 0", ImageWithPages({{0, 0x01}}), 0, 0, {{S::kSector, 0, 0}, {S::kWritePage, 0, 0}}},
        {"a sector ending written, the next starting written",
         ImageWithPages({{255, 0x01}, {256, 0x02}, {258, 0x03}}),
         at,
         0x10000,
         {{S::kSector, at, 0},
          {S::kSetAddress, at + 0xFF00, 0xFF00},
          {S::kWritePage, at + 0xFF00, 0xFF00},
          {S::kSector, at + 0x10000, 0x10000},
          {S::kWritePage, at + 0x10000, 0x10000},
          {S::kSetAddress, at + 0x10200, 0x10200},
          {S::kWritePage, at + 0x10200, 0x10200}}},
        {"a page with one byte other than 0xFF is written",
         [] {
             ImageBytes image = ImageWithPages({});
             image[3 * kBootPageSize + 255] = 0xFE;
             return image;
         }(),
         at,
         0,
         {{S::kSector, at, 0}, {S::kSetAddress, at + 0x300, 0x300}, {S::kWritePage, at + 0x300, 0x300}}},
    };
    for (const Case& c : cases) {
        BootHeader h;
        h.w[6] = c.copyAt;
        h.w[2] = c.sizeWord;
        EXPECT_EQ(BootCopyPlan(c.image, h), c.plan) << c.name;
    }
}

TEST(BootImageTest, NoPlanForAHeaderThatDoesNotFitOrAnImageOfAnotherSize)
{
    BootHeader fits;
    fits.w[2] = 0x0DFFFF;
    const ImageBytes image(kBootImageSize, 0x00);
    const std::vector<BootCopyStep> whole = BootCopyPlan(image, fits);
    // Every page of all 14 sectors, the last one ending at the image's end;
    // from address 0 the first page needs no address of its own.
    ASSERT_EQ(whole.size(), 14u + 14u * 256u);
    EXPECT_EQ(whole.back().offset + kBootPageSize, kBootImageSize);

    BootHeader tooMany = fits;
    tooMany.w[8] = 0x10000;
    EXPECT_TRUE(BootCopyPlan(image, tooMany).empty());
    EXPECT_TRUE(BootCopyPlan(ImageBytes(kBootImageSize - 1, 0x00), fits).empty());
}

TEST(BootImageTest, ProgressMessagesByTheirLetters)
{
    using enum BootProgressEnd;
    struct Case {
        ImageBytes received;
        const char* line;
        BootProgressEnd end;
    };
    const Case cases[] = {
        {{0x10, '1'}, "- Start external sector erase", kGoOn},
        {{0x10, '2'}, "- Start external sector write", kGoOn},
        {{0x10, '3'}, "- Start internal sector erase", kGoOn},
        {{0x10, '4'}, "- Start internal sector write", kGoOn},
        {{0x10, '5'}, "- Start CRC Check", kGoOn},
        {{0x10, 'C'}, "- Complete", kGoOn},
        {{0x10, 'p'}, "- Programming complete\r\n", kSucceeded},
        {{0x10, 'E'}, "- Controller flash erase error", kFailed},
        {{0x10, 'F'}, "- External flash erase/write error", kFailed},
        {{0x10, 'W'}, "- Controller flash write error", kFailed},
        {{0x10, 'X'}, "- CRC Check failure", kFailed},
        {{0x10, 'P'}, "- Unexpected character in progress message", kGoOn},
        {{0x10, 0x00}, "- Unexpected character in progress message", kGoOn},
        {{0x11, 'p'}, "- Missing DLE as first character of progress message", kGoOn},
        {{0x10}, "- Missing second byte of expected 2-byte message", kGoOn},
    };
    for (const Case& c : cases) {
        CBootProgress progress;
        const BootProgressStep step = progress.Take(c.received);
        EXPECT_EQ(step.line, c.line);
        EXPECT_EQ(step.end, c.end) << c.line;
    }
    CBootProgress gone;
    EXPECT_EQ(gone.ReadFailed().end, kFailed);
}

TEST(BootImageTest, TimeOutsEndTheRunAtOnceBeforeTheInternalWriteAndAtTheSixthAfterIt)
{
    const ImageBytes nothing;
    CBootProgress early;
    EXPECT_EQ(early.Take(ImageBytes{0x10, '1'}).end, BootProgressEnd::kGoOn);
    const BootProgressStep first = early.Take(nothing);
    EXPECT_EQ(first.line, "- Timeout waiting for progress message");
    EXPECT_EQ(first.end, BootProgressEnd::kFailed);

    CBootProgress writing;
    writing.Take(ImageBytes{0x10, '4'});
    for (int round = 0; round < 2; ++round) {
        // Any message after '4' leaves the count where the time-outs left it.
        for (int i = 0; i < (round == 0 ? 3 : 2); ++i) {
            const BootProgressStep wait = writing.Take(nothing);
            EXPECT_EQ(wait.line, "- Waiting...");
            EXPECT_EQ(wait.end, BootProgressEnd::kGoOn);
        }
        if (round == 0) {
            EXPECT_EQ(writing.Take(ImageBytes{0x10, '5'}).end, BootProgressEnd::kGoOn);
        }
    }
    EXPECT_EQ(writing.Take(nothing).end, BootProgressEnd::kFailed);
}

}  // namespace

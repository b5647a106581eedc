#pragma once
// A USB serial chip in memory for the factory's USB programming: its EEPROM
// is a byte image that programming fills and reading decodes, so what is
// read back is what the image holds. Each step can be made to fail, and the
// image can be changed behind the program's back.

#include "UsbEeprom.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class MemoryEeprom : public IUsbEeprom {
public:
    // The image: vendor id and product id (little-endian), max power, then
    // the strings in slots of the read buffers' sizes, zero-terminated.
    static constexpr std::size_t kVendorAt = 0;
    static constexpr std::size_t kProductAt = 2;
    static constexpr std::size_t kMaxPowerAt = 4;
    static constexpr std::size_t kManufacturerAt = 8;
    static constexpr std::size_t kManufacturerIdAt = kManufacturerAt + 32;
    static constexpr std::size_t kDescriptionAt = kManufacturerIdAt + 16;
    static constexpr std::size_t kSerialAt = kDescriptionAt + 64;
    static constexpr std::size_t kImageSize = kSerialAt + 16;

    int candidates = 1;
    bool noContext = false;
    bool failOpen = false;
    bool failProgram = false;
    bool failRead = false;
    bool failClose = false;

    std::array<std::uint8_t, kImageSize> image{};
    // The record as the last Program call received it.
    std::optional<FtProgramData> received;
    bool open = false;
    int programCalls = 0;

    int CountCandidates(int& count) override
    {
        count = candidates;
        return noContext ? 1 : 0;
    }

    int Open() override
    {
        if (failOpen || open)
            return 1;
        open = true;
        return 0;
    }

    int Program(const FtProgramData& data) override
    {
        if (!open)
            return 1;
        ++programCalls;
        received = data;
        if (failProgram)
            return 1;
        image.fill(0xFF);
        PutWord(kVendorAt, data.VendorId);
        PutWord(kProductAt, data.ProductId);
        PutWord(kMaxPowerAt, data.MaxPower);
        PutText(kManufacturerAt, 32, data.Manufacturer);
        PutText(kManufacturerIdAt, 16, data.ManufacturerId);
        PutText(kDescriptionAt, 64, data.Description);
        PutText(kSerialAt, 16, data.SerialNumber);
        return 0;
    }

    int Read(FtProgramData& data) override
    {
        if (!open || failRead)
            return 1;
        data = FtProgramData{};
        data.VendorId = Word(kVendorAt);
        data.ProductId = Word(kProductAt);
        data.MaxPower = Word(kMaxPowerAt);
        data.Manufacturer = Text(kManufacturerAt, 32);
        data.ManufacturerId = Text(kManufacturerIdAt, 16);
        data.Description = Text(kDescriptionAt, 64);
        data.SerialNumber = Text(kSerialAt, 16);
        return 0;
    }

    int Close() override
    {
        if (!open)
            return 1;
        open = false;
        return failClose ? 1 : 0;
    }

    void PutWord(std::size_t at, std::uint16_t value)
    {
        image[at] = static_cast<std::uint8_t>(value & 0xFF);
        image[at + 1] = static_cast<std::uint8_t>(value >> 8);
    }

    void PutText(std::size_t at, std::size_t slot, const std::string& text)
    {
        const std::size_t n = std::min(text.size(), slot - 1);
        for (std::size_t i = 0; i < slot; ++i)
            image[at + i] = i < n ? static_cast<std::uint8_t>(text[i]) : 0;
    }

private:
    std::uint16_t Word(std::size_t at) const
    {
        return static_cast<std::uint16_t>(image[at] | (image[at + 1] << 8));
    }

    std::string Text(std::size_t at, std::size_t slot) const
    {
        std::string out;
        for (std::size_t i = 0; i < slot && image[at + i] != 0; ++i)
            out.push_back(static_cast<char>(image[at + i]));
        return out;
    }
};

#pragma once
// Reads or writes the fields of a stored icon record, big-endian, at a
// moving position, in one function for both directions. Nothing is read or
// written past the buffer: the first access that would is refused and the
// exchange is marked failed.

#include "LoggerText.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

class RecordIo {
public:
    // Reading: the buffer is never written.
    static RecordIo Reader(std::span<const std::uint8_t> stored)
    {
        return RecordIo(true, const_cast<std::uint8_t*>(stored.data()), stored.size());
    }
    static RecordIo Writer(std::span<std::uint8_t> buffer) { return RecordIo(false, buffer.data(), buffer.size()); }
    // Writing the compact record (the net image's, which the logger is
    // sent), not the full one a net file and the clipboard hold: a kind
    // leaves out there what only the net's own file keeps.
    static RecordIo CompactWriter(std::span<std::uint8_t> buffer)
    {
        RecordIo io(false, buffer.data(), buffer.size());
        io.m_Compact = true;
        return io;
    }

    bool Reading() const { return m_Reading; }
    bool Compact() const { return m_Compact; }
    bool Failed() const { return m_Failed; }
    std::size_t Position() const { return m_Position; }
    std::size_t Size() const { return m_Size; }
    void Seek(std::size_t position)
    {
        if (position > m_Size)
            m_Failed = true;
        else
            m_Position = position;
    }

    void U8(std::uint8_t& value)
    {
        if (std::uint8_t* at = Take(1)) {
            if (m_Reading)
                value = at[0];
            else
                at[0] = value;
        }
    }
    void U16(std::uint16_t& value)
    {
        if (std::uint8_t* at = Take(2)) {
            if (m_Reading) {
                value = static_cast<std::uint16_t>(at[0] << 8 | at[1]);
            } else {
                at[0] = static_cast<std::uint8_t>(value >> 8);
                at[1] = static_cast<std::uint8_t>(value);
            }
        }
    }
    void I16(std::int16_t& value)
    {
        std::uint16_t raw = static_cast<std::uint16_t>(value);
        U16(raw);
        value = static_cast<std::int16_t>(raw);
    }
    void U32(std::uint32_t& value)
    {
        std::uint16_t high = static_cast<std::uint16_t>(value >> 16);
        std::uint16_t low = static_cast<std::uint16_t>(value);
        U16(high);
        U16(low);
        value = static_cast<std::uint32_t>(high) << 16 | low;
    }
    void I32(std::int32_t& value)
    {
        std::uint32_t raw = static_cast<std::uint32_t>(value);
        U32(raw);
        value = static_cast<std::int32_t>(raw);
    }
    // An IEEE single, stored big-endian like the other numbers.
    void F32(float& value)
    {
        std::uint32_t raw = std::bit_cast<std::uint32_t>(value);
        U32(raw);
        value = std::bit_cast<float>(raw);
    }
    // Raw bytes, copied as they are.
    void Bytes(void* data, std::size_t count)
    {
        // An empty field may come with no buffer at all.
        if (std::uint8_t* at = Take(count); at && count != 0) {
            if (m_Reading)
                std::memcpy(data, at, count);
            else
                std::memcpy(at, data, count);
        }
    }
    // Zero bytes written; skipped when reading.
    void Zeros(std::size_t count)
    {
        if (std::uint8_t* at = Take(count); at && !m_Reading)
            std::memset(at, 0, count);
    }
    // Reading: one zero-terminated text of at most limit characters; a
    // longer one (no terminator where the stored form has one) fails.
    void ReadTerminatedText(LoggerText& text, std::size_t limit)
    {
        std::string bytes;
        ReadTerminatedText(bytes, limit);
        text = LoggerText::FromLoggersOwnBytes(bytes);
    }
    void ReadTerminatedText(std::string& text, std::size_t limit)
    {
        text.clear();
        for (;;) {
            std::uint8_t c = 0;
            U8(c);
            if (m_Failed || c == 0)
                return;
            if (text.size() == limit) {
                m_Failed = true;
                return;
            }
            text += static_cast<char>(c);
        }
    }

private:
    RecordIo(bool reading, std::uint8_t* data, std::size_t size) : m_Reading(reading), m_Data(data), m_Size(size) {}

    std::uint8_t* Take(std::size_t count)
    {
        if (m_Failed || count > m_Size - m_Position) {
            m_Failed = true;
            return nullptr;
        }
        std::uint8_t* at = m_Data + m_Position;
        m_Position += count;
        return at;
    }

    bool m_Reading;
    bool m_Compact = false;
    std::uint8_t* m_Data;
    std::size_t m_Size;
    std::size_t m_Position = 0;
    bool m_Failed = false;
};

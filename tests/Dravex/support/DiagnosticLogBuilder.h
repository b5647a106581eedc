#pragma once
// Builds .DLF contents for tests: records in the short or long form placed
// in 1024-byte blocks, zero bytes between them and after them, a record that
// runs past its block's end, and a time with bit 31 set.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dlftest {

class DiagnosticLogBuilder {
public:
    // A short-form record: time, sub-second byte, description, zero byte.
    DiagnosticLogBuilder& Short(std::uint32_t time, std::uint8_t subSecond, const std::string& text)
    {
        Time(time);
        m_Block.push_back(subSecond);
        Text(text);
        return *this;
    }
    // A long-form record: the microsecond stamp with its bit 31 set.
    DiagnosticLogBuilder& Long(std::uint32_t time, std::uint8_t subSecond, std::uint32_t microseconds,
                               const std::string& text)
    {
        Time(time);
        m_Block.push_back(subSecond);
        Word(microseconds | 0x80000000u);
        Text(text);
        return *this;
    }
    DiagnosticLogBuilder& Zeros(std::size_t count)
    {
        m_Block.insert(m_Block.end(), count, 0);
        return *this;
    }
    // Zeros up to offset within the block.
    DiagnosticLogBuilder& To(std::size_t offset)
    {
        if (m_Block.size() < offset)
            Zeros(offset - m_Block.size());
        return *this;
    }
    // A short record placed so that its text ends at the block's end, with
    // no zero byte after it.
    DiagnosticLogBuilder& CutAtBlockEnd(std::uint32_t time, const std::string& text)
    {
        To(1024 - 5 - text.size());
        Time(time);
        m_Block.push_back(0);
        m_Block.insert(m_Block.end(), text.begin(), text.end());
        return *this;
    }
    // Fills the block with zeros and starts the next one.
    DiagnosticLogBuilder& EndBlock()
    {
        To(1024);
        m_File.insert(m_File.end(), m_Block.begin(), m_Block.end());
        m_Block.clear();
        return *this;
    }
    // The file: the whole blocks, then what the last block holds (unpadded).
    std::vector<std::uint8_t> Bytes() const
    {
        std::vector<std::uint8_t> file = m_File;
        file.insert(file.end(), m_Block.begin(), m_Block.end());
        return file;
    }

private:
    void Word(std::uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            m_Block.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    void Time(std::uint32_t time) { Word(time); }
    void Text(const std::string& text)
    {
        m_Block.insert(m_Block.end(), text.begin(), text.end());
        m_Block.push_back(0);
    }

    std::vector<std::uint8_t> m_File;
    std::vector<std::uint8_t> m_Block;
};

// 2017-01-17 20:30:05 UTC.
inline constexpr std::uint32_t kEventTime = 1484685005;

// Four blocks: both forms, zero padding, a bad time that gives up the rest
// of its block, a record cut at a block end, and a last block of 100 bytes.
inline std::vector<std::uint8_t> SampleLog()
{
    DiagnosticLogBuilder log;
    log.Short(kEventTime, 100, "Power on").Zeros(3).Long(kEventTime + 1, 100, 5, "Reflash").EndBlock();
    log.Short(kEventTime + 55, 0, "Logger enabled").Short(0x80000001u, 0, "bad time").Short(kEventTime, 0, "skipped");
    log.EndBlock();
    log.Long(kEventTime + 3600, 7, 1234567, "Modem answered").CutAtBlockEnd(kEventTime, "cut at the end");
    log.EndBlock();
    log.Short(kEventTime + 86400, 199, "Tail").To(100);
    return log.Bytes();
}

}  // namespace dlftest

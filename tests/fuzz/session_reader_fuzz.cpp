// Input: a control byte; with control bit 4 a window (32-bit start, ticks,
// 32-bit end, ticks); with bits 5-6 equal to 1 four 16-bit selected ids; then
// the HEADER file and up to three data files, each preceded by its 16-bit
// big-endian length (a length past the input takes what is left).
//
// control bits 0-1: mode (",", TAB, " ", ";"); bits 2-3: piece size (1, 7,
// 1024, 32766); bits 5-6: no selection, four ids from the input, all 256 ids
// without a terminator, or an empty one.

#include "FuzzFiles.h"
#include "SessionReader.h"
#include "SessionRecords.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string g_Folder;
const char* const kDataNames[3] = {"H1HK3005.TSD", "h1hk3105.tsd", "H1HK3205.TSD"};

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_Data(data), m_Size(size) {}
    std::uint8_t Byte() { return m_Pos < m_Size ? m_Data[m_Pos++] : 0; }
    std::uint32_t U32()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | Byte();
        return v;
    }
    // A length-prefixed piece.
    std::pair<const std::uint8_t*, std::size_t> Piece()
    {
        std::size_t n = static_cast<std::size_t>(Byte()) << 8;
        n |= Byte();
        if (n > m_Size - m_Pos)
            n = m_Size - m_Pos;
        const std::uint8_t* p = m_Data + m_Pos;
        m_Pos += n;
        return {p, n};
    }
    bool Done() const { return m_Pos >= m_Size; }

private:
    const std::uint8_t* m_Data;
    std::size_t m_Size;
    std::size_t m_Pos = 0;
};

void ScanFile(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return;
    for (int type = 0; type < 16; type += 5) {
        std::rewind(f);
        for (int i = 0; i < 64 && findTag(f, type, i > 0) == kSessionOk; ++i) {
        }
    }
    std::rewind(f);
    std::uint32_t time = 0;
    getLastRecordTime(f, time);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_Folder = fuzzfiles::MakeQuietFolder("session-fuzz-XXXXXX");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    const std::uint8_t control = in.Byte();
    static const char kModes[4] = {',', '\t', ' ', ';'};
    static const int kPieces[4] = {1, 7, 1024, 32766};
    const char mode = kModes[control & 3];
    const int capacity = kPieces[(control >> 2) & 3];
    std::uint32_t start = 0, end = 0x7FFFFFFF;
    std::uint8_t startTicks = 0, endTicks = 0;
    if (control & 0x10) {
        start = in.U32();
        startTicks = in.Byte();
        end = in.U32();
        endTicks = in.Byte();
    }
    // Selections live on the heap at their exact size, so that a read past
    // them shows.
    std::uint16_t* selection = nullptr;
    std::size_t selectionCount = 0;
    switch ((control >> 5) & 3) {
    case 1:
        selectionCount = 4;
        selection = new std::uint16_t[selectionCount];
        for (std::size_t i = 0; i < selectionCount; ++i) {
            const int high = in.Byte() & 0x0F;
            selection[i] = static_cast<std::uint16_t>(high << 8 | in.Byte());
        }
        break;
    case 2:
        selectionCount = kMaxSessionSelection;
        selection = new std::uint16_t[selectionCount];
        for (std::size_t i = 0; i < selectionCount; ++i)
            selection[i] = static_cast<std::uint16_t>(i + 1);
        break;
    case 3:
        selectionCount = 1;
        selection = new std::uint16_t[1] {0};
        break;
    default:
        break;
    }

    const auto header = in.Piece();
    fuzzfiles::WriteFile(g_Folder + "/HEADER", header.first, header.second);
    for (const char* name : kDataNames)
        unlink((g_Folder + "/" + name).c_str());
    for (int i = 0; i < 3 && !in.Done(); ++i) {
        const auto piece = in.Piece();
        fuzzfiles::WriteFile(g_Folder + "/" + kDataNames[i], piece.first, piece.second);
    }

    auto* reader = new SessionReader {};
    static char buffer[32767 + 1];
    if (openSessionRange(reader, g_Folder.c_str(), start, startTicks, end, endTicks, mode, selection,
                         selection ? selectionCount : kMaxSessionSelection) == kSessionOk) {
        for (;;) {
            const int n = readSessionOutput(reader, buffer, capacity);
            if (n > capacity)
                std::abort();
            if (n <= 0)
                break;
        }
        if (readSessionOutput(reader, buffer, capacity) > 0)
            std::abort();
    }
    closeSessionReader(reader);

    // The header pass alone, as the filtered download learns the channels.
    if (openSessionRange(reader, g_Folder.c_str(), 0, 0, 0x7FFFFFFF, 0, ',', nullptr) == kSessionOk) {
        for (int i = 0; i < 100000; ++i) {
            reader->copyPosition = 0;
            reader->pendingLength = 0;
            reader->pending[0] = '\0';
            if (parseHeaderRecord(reader) != kSessionOk)
                break;
        }
        if (reader->channelCount > kMaxSessionChannels)
            std::abort();
    }
    closeSessionReader(reader);
    delete reader;
    delete[] selection;

    getSessionID(g_Folder.c_str());
    ScanFile(g_Folder + "/HEADER");
    for (const char* name : kDataNames)
        ScanFile(g_Folder + "/" + name);
    return 0;
}

// Input: a chunk size byte (1 to 256 bytes a chunk), then the packed file.

#include "FuzzFiles.h"
#include "PackedSession.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string g_Folder;

std::uintmax_t SizeOf(const std::string& path)
{
    std::error_code ec;
    const std::uintmax_t n = std::filesystem::file_size(path, ec);
    return ec ? 0 : n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_Folder = fuzzfiles::MakeQuietFolder("packed-fuzz-XXXXXX");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t chunk = static_cast<std::size_t>(data[0]) + 1;
    const std::string xid = g_Folder + "/in.xid";
    const std::string header = g_Folder + "/HEADER";
    const std::string dataFile = g_Folder + "/00000000.TSD";
    fuzzfiles::WriteFile(xid, data + 1, size - 1);
    std::remove(header.c_str());
    std::remove(dataFile.c_str());

    std::uint64_t headerEnd = 0;
    if (FindPackedHeaderEnd(xid, headerEnd) != PackedHeaderSearch::Found)
        return 0;
    if (headerEnd >= size - 1)
        std::abort();
    PackedSessionUnpacker unpacker(chunk);
    int error = 0;
    if (unpacker.SplitHeader(xid, header, dataFile, headerEnd, error) != PackedSessionUnpacker::Split::Done) {
        // Only a check record cut by the end of the file stops the split.
        if (headerEnd + 3 <= size - 1)
            std::abort();
        return 0;
    }
    PackedSessionUnpacker::Copy step;
    while ((step = unpacker.CopyChunk()) == PackedSessionUnpacker::Copy::Copied) {
    }
    if (step != PackedSessionUnpacker::Copy::Finished || unpacker.Remaining() != 0)
        std::abort();
    // Every byte is in the header or the data file, but a closing record cut off.
    const std::uintmax_t kept = SizeOf(header) + SizeOf(dataFile);
    if (SizeOf(header) != headerEnd + 3 || kept > size - 1)
        std::abort();
    std::uint32_t stop = 0;
    if (kept != size - 1 &&
        (size - 1 - kept != kClosingRecordLength || !ParseClosingRecord(data + size - kClosingRecordLength, stop) ||
         stop != unpacker.StopTime()))
        std::abort();

    SessionListEntry entry;
    ReadPackedSessionInfo(entry, header, g_Folder, unpacker.StopTime(), 1);
    return 0;
}

#include "Cp1252.h"
#include "DiagnosticLogFile.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Blocks exactly as long as the file gives them, so that a read past
    // a block's end is a read past the buffer.
    std::vector<DiagnosticLogRow> rows;
    for (std::size_t at = 0; at < size; at += kDiagnosticBlockSize) {
        const std::size_t length = std::min(kDiagnosticBlockSize, size - at);
        const std::vector<std::uint8_t> block(data + at, data + at + length);
        ParseDiagnosticLogBlock(block, rows);
    }
    for (const DiagnosticLogRow& row : rows)
        if (row.time.empty() || row.description.Bytes().find('\0') != std::string::npos)
            std::abort();
    // The export is a text for people: UTF-8 whatever bytes the log held.
    if (!IsUtf8(ExportDiagnosticLog(rows)))
        std::abort();
    return 0;
}

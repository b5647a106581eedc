#pragma once
// What the fuzz targets that read session files from disk share: a private
// folder removed when the program ends, files written into it, and the
// standard output (findTag's diagnostic lines) sent away so that the
// fuzzer's own output stays readable.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace fuzzfiles {

// Called from LLVMFuzzerInitialize; pattern as mkdtemp takes it.
inline std::string MakeQuietFolder(std::string pattern)
{
    static std::string folder;
    if (!std::freopen("/dev/null", "w", stdout))
        std::abort();
    if (!mkdtemp(pattern.data()))
        std::abort();
    folder = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return folder;
}

inline void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
}

}  // namespace fuzzfiles

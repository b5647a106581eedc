#pragma once
// What the fuzz targets that keep files share: a private folder removed when
// the program ends, files written into it, and for those that read session
// files the standard output (findTag's diagnostic lines) sent away so that
// the fuzzer's own output stays readable.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace fuzzfiles {

// A private folder in the temporary folder, named from pattern (as mkdtemp
// takes it), and removed with what it holds when the program ends, so that
// no run leaves one behind. One per program; called before any object that
// keeps files in it is made, so that the folder outlives that object's
// destruction.
inline std::string MakePrivateFolder(const std::string& pattern)
{
    static std::string folder;
    std::string path = (std::filesystem::temp_directory_path() / pattern).string();
    if (!mkdtemp(path.data()))
        std::abort();
    folder = path;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return folder;
}

// Called from LLVMFuzzerInitialize: the private folder, and the standard
// output sent away.
inline std::string MakeQuietFolder(const std::string& pattern)
{
    if (!std::freopen("/dev/null", "w", stdout))
        std::abort();
    return MakePrivateFolder(pattern);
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

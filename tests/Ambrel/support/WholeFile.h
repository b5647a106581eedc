#pragma once
// A file's bytes as a test reads back what was written.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// All of the file's bytes; none when it cannot be read.
inline std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

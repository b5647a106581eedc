/*
 * Gives tests a throwaway directory and helpers that run a whole conversion or move raw bytes to
 * and from disk. A test fills a TempFolder, hands its str() to Convert, and checks the status
 * codes and text gathered in the returned Conversion. Window and Conversion are plain values, so
 * nothing is shared between calls.
 */
#pragma once
// A private folder per test and whole conversions into one string.

#include "SessionReader.h"
#include "loggersim/SessionWriter.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sessiontest {

class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp overwrites the X's in place, so the pattern needs a writable buffer and
        // afterwards holds the real name.
        std::string pattern = (std::filesystem::temp_directory_path() / "session-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_Path = pattern;
    }
    ~TempFolder()
    {
        // The error_code overload reports a failed removal here instead of throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    // A copy would remove the same folder a second time, possibly while the other object still
    // uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_Path; }
    std::string str() const { return m_Path.string(); }

private:
    std::filesystem::path m_Path;
};

struct Window {
    std::uint32_t start = 0;
    std::uint8_t startTicks = 0;
    std::uint32_t end = 0x7FFFFFFF;
    std::uint8_t endTicks = 0;
};

struct Conversion {
    std::int16_t open = 0;
    std::int16_t last = 0;     // the result that ended the pulls (0 or negative)
    std::int16_t close = 0;
    int pulls = 0;
    std::string text;
};

// Opens, pulls pieces of capacity bytes until a result of 0 or less, closes.
inline Conversion Convert(const std::string& folder, char mode = ',', Window window = {},
                          const std::vector<std::uint16_t>* selection = nullptr, int capacity = 1024)
{
    Conversion c;
    SessionReader reader {};
    c.open = openSessionRange(&reader, folder.c_str(), window.start, window.startTicks, window.end, window.endTicks,
                              mode, selection ? selection->data() : nullptr,
                              selection ? selection->size() : kMaxSessionSelection);
    // A refused open returns without pulling or closing: pulls stays 0 and text empty, so check
    // open before last or close.
    if (c.open != kSessionOk)
        return c;
    std::vector<char> buffer(static_cast<std::size_t>(capacity) + 1);
    for (;;) {
        const std::int16_t n = readSessionOutput(&reader, buffer.data(), capacity);
        ++c.pulls;
        if (n <= 0) {
            c.last = n;
            break;
        }
        if (n > capacity)
            std::abort();
        c.text.append(buffer.data(), static_cast<std::size_t>(n));
        // Bounds the loop, so a reader that never reports its end aborts the test instead of
        // hanging it.
        if (c.pulls > 10000000)
            std::abort();
    }
    c.close = closeSessionReader(&reader);
    return c;
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace sessiontest

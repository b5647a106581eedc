#pragma once
// Packed session files made as the data download makes them: a session
// folder written by the logger peer's session writer, copied raw with its
// closing time record.

#include "SessionList.h"
#include "SessionTestSupport.h"
#include "SessionTranslation.h"

#include "loggersim/SessionWriter.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace sessiontest {

// The session d written into folder and packed into xidPath with stop as
// its end time (0: the time of its last record); the data file names.
inline std::vector<std::string> WritePackedSession(const std::filesystem::path& folder,
                                                   const loggersim::SessionDescription& d, std::uint32_t stop,
                                                   const std::string& xidPath)
{
    const std::vector<std::string> files = loggersim::WriteSessionFolder(folder, d);
    SessionListEntry entry;
    entry.stopTime = stop;
    entry.File(0).name = "HEADER";
    for (std::size_t i = 0; i < files.size(); ++i)
        entry.File(i + 1).name = files[i];
    entry.fileCount = static_cast<std::uint32_t>(files.size() + 1);
    SessionOutputFile out;
    std::string failed;
    if (!out.Open(xidPath) || WriteRawSession(entry, folder.string(), 1, 0, out, failed) != 1 || !out.Commit())
        throw std::runtime_error("cannot pack " + folder.string() + failed);
    return files;
}

// The session's data files back to back, as the unpacked data file holds them.
inline std::vector<std::uint8_t> DataPart(const std::filesystem::path& folder, const std::vector<std::string>& files)
{
    std::vector<std::uint8_t> bytes;
    for (const std::string& name : files) {
        const std::vector<std::uint8_t> file = ReadBytes(folder / name);
        bytes.insert(bytes.end(), file.begin(), file.end());
    }
    return bytes;
}

}  // namespace sessiontest

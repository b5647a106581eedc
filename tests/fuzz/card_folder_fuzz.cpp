// Input: a count byte, then per entry a kind byte (bit 0: a plain file
// instead of a folder), a name, the HEADER bytes and an event-file name, each
// preceded by its 8-bit length (a length past the input takes what is left).
// The names are taken as they come, less the two bytes no file name holds.

#include "CardFolderEntry.h"
#include "CardManager.h"
#include "CardManagerWorkerThread.h"
#include "FuzzFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Set once at start-up; the card, the output and the settings all live below it.
std::string g_Root;

// Reads past the end give 0 or an empty piece, so any input, even an empty one, decodes without a
// special case.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_Data(data), m_Size(size) {}
    std::uint8_t Byte() { return m_Pos < m_Size ? m_Data[m_Pos++] : 0; }
    std::string Piece()
    {
        // With a length byte of 200 and 10 bytes left, the piece is those 10.
        std::size_t n = Byte();
        if (n > m_Size - m_Pos)
            n = m_Size - m_Pos;
        std::string piece(reinterpret_cast<const char*>(m_Data + m_Pos), n);
        m_Pos += n;
        return piece;
    }
    // Replacing the slash keeps a name to one path component, but "." and ".." still come through,
    // so callers have to refuse them.
    std::string Name()
    {
        std::string name = Piece();
        for (char& c : name)
            if (c == '/' || c == '\0')
                c = '_';
        return name;
    }

private:
    const std::uint8_t* m_Data;
    std::size_t m_Size;
    std::size_t m_Pos = 0;
};

}  // namespace

// libFuzzer calls this once before the first input, so the environment is in place before any card
// manager exists.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_Root = fuzzfiles::MakeQuietFolder("card-fuzz-XXXXXX");
    fs::create_directories(g_Root + "/config");
    // Maps drive F: to the card folder that each input rebuilds.
    std::ofstream(g_Root + "/card-drives.conf") << "F:=" << g_Root << "/card\n";
    setenv("BRACKWEN_PROFILE_DIR", (g_Root + "/config").c_str(), 1);
    setenv("BRACKWEN_CARD_DRIVE_MAP", (g_Root + "/card-drives.conf").c_str(), 1);
    setenv("BRACKWEN_MOUNT_TABLE", (g_Root + "/mounts").c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::error_code ec;
    const fs::path log = fs::path(g_Root) / "card/Log";
    const fs::path out = fs::path(g_Root) / "out";
    // Both folders are wiped so that a result depends on this input alone; the error code keeps a
    // missing folder from throwing.
    fs::remove_all(fs::path(g_Root) / "card", ec);
    fs::remove_all(out, ec);
    fs::create_directories(log);
    fs::create_directories(out);

    Input in(data, size);
    const int count = in.Byte() % 8;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t kind = in.Byte();
        const std::string name = in.Name();
        const std::string header = in.Piece();
        const std::string event = in.Name();
        // Tested only after all four fields are read, so a skipped entry leaves the reader at the
        // start of the next one.
        if (name.empty() || name == "." || name == "..")
            continue;
        const fs::path entry = log / name;
        if (kind & 1) {
            std::ofstream(entry, std::ios::binary) << header;
            continue;
        }
        // Names may repeat. If a plain file already has this name, the folder is not created, the
        // error is ignored and the writes below fail quietly.
        fs::create_directories(entry, ec);
        std::ofstream(entry / "HEADER", std::ios::binary) << header;
        std::ofstream(entry / "H1HK1E05.TSD", std::ios::binary) << header;
        if (!event.empty() && event != "." && event != "..")
            std::ofstream(entry / event, std::ios::binary) << "e";
    }

    CCardManager card(false);
    card.ListLoggerFolders();
    for (int i = 0; i < card.GetFolderCount(); ++i) {
        CCardFolderEntry entry;
        card.GetFolderEntry(i, entry);
        // Every entry is read, but only the first is downloaded, once as raw and once as CSV.
        if (i > 0)
            continue;
        for (int kind : {kCardOutputRaw, kCardOutputCsv}) {
            CardDownloadRequest request;
            // Cuts a name that is too long and still ends it with a null.
            std::snprintf(request.sessionName, sizeof request.sessionName, "%s", entry.m_Name);
            request.outputPath = (out / (kind == kCardOutputRaw ? "s.xid" : "s.csv")).string();
            request.outputKind = kind;
            card.QueueDownload(request, 0);
        }
        // Both requests are queued before the worker is pumped.
        card.Worker()->pumpPending();
    }
    // Nothing is written but into the output folder.
    for (const auto& e : fs::directory_iterator(fs::path(g_Root), ec)) {
        // Looks only at the root's direct children; a stray file inside one of the known folders
        // is not noticed.
        const std::string n = e.path().filename().string();
        if (n != "card" && n != "out" && n != "config" && n != "card-drives.conf")
            std::abort();
    }
    return 0;
}

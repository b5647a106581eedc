// Any bytes as a module firmware file: read whole from disk, checked against
// the three module types and cut into blocks. The check's first fault is the
// header's in the order it is read; the blocks start at offset 32, hold 1020
// bytes but the last, carry every payload byte once and in order and never
// reach past the file. The same bytes behind a valid magic put the type byte
// and the payload within the input's reach.

#include "FirmwareImage.h"
#include "FuzzFiles.h"
#include "ModuleFirmware.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string g_ModuleFolder;

void CheckModuleFile(const std::vector<std::uint8_t>& bytes)
{
    const std::string path = g_ModuleFolder + "/module.bin";
    fuzzfiles::WriteFile(path, bytes.data(), bytes.size());
    std::vector<std::uint8_t> file;
    if (ReadFirmwareFile(path, file) != kFirmwareFileOk || file != bytes)
        std::abort();

    for (const int type : {0, 1, 2}) {
        int expected = kModuleFirmwareOk;
        if (file.size() < 32)
            expected = kModuleFirmwareTooShort;
        else if (std::memcmp(file.data(), "TBUSMODULE", 10) != 0)
            expected = kModuleFirmwareNotModule;
        else if (file[28] != type)
            expected = kModuleFirmwareWrongType;
        if (CheckModuleFirmware(file, static_cast<std::uint8_t>(type)) != expected)
            std::abort();
    }

    const std::size_t payload = ModuleFirmwarePayloadLength(file.size());
    if (payload != (file.size() > 32 ? file.size() - 32 : 0))
        std::abort();
    const std::size_t count = ModuleFirmwareBlockCount(file.size());
    std::size_t sent = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::span<const std::uint8_t> block = ModuleFirmwareBlockAt(file, i);
        if (block.empty() || block.size() > kModuleFirmwareBlockSize ||
            (i + 1 < count && block.size() != kModuleFirmwareBlockSize))
            std::abort();
        if (block.data() != file.data() + 32 + sent || 32 + sent + block.size() > file.size())
            std::abort();
        sent += block.size();
    }
    if (sent != payload || !ModuleFirmwareBlockAt(file, count).empty())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_ModuleFolder = fuzzfiles::MakeQuietFolder("module-firmware-fuzz-XXXXXX");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    CheckModuleFile(bytes);
    static constexpr char kMagic[] = "TBUSMODULE";
    bytes.insert(bytes.begin(), kMagic, kMagic + 10);
    CheckModuleFile(bytes);
    return 0;
}

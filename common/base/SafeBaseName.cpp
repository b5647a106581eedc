#include "SafeBaseName.h"

std::string MakeSafeBaseName(std::string_view name)
{
    const std::size_t sep = name.find_last_of("/\\");
    if (sep != std::string_view::npos)
        name.remove_prefix(sep + 1);
    std::string safe;
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            safe += c;
    if (safe == "." || safe == "..")
        safe.clear();
    return safe;
}

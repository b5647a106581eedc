#include "Favorites.h"
#include "FuzzFiles.h"

#include "plat/PrivateProfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string g_shortcutFolder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_shortcutFolder = fuzzfiles::MakeQuietFolder("shortcut-fuzz-XXXXXX");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = g_shortcutFolder + "/page.url";
    fuzzfiles::WriteFile(path, data, size);
    char small[16];
    std::memset(small, 'x', sizeof small);
    const std::uint32_t n = plat::GetPrivateProfileString("InternetShortcut", "URL", "", small, sizeof small, path.c_str());
    if (n >= sizeof small || std::strlen(small) != n)
        std::abort();
    char url[2048];
    const std::uint32_t full = plat::GetPrivateProfileString("InternetShortcut", "URL", "", url, sizeof url, path.c_str());
    if (full >= sizeof url || std::strlen(url) != full)
        std::abort();
    FavoritesFolder menu;
    std::vector<std::string> urls;
    if (AddFavoritesFolder(g_shortcutFolder, 0, menu, urls) != 1 || urls.size() != 1 || urls[0] != url ||
        menu.entries.size() != 1 || menu.entries[0].text != "page")
        std::abort();
    return 0;
}

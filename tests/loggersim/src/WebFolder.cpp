#include "loggersim/WebFolder.h"

#include "AsciiLetters.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

namespace loggersim {
namespace {

// The entry of `dir` named `part`: that name when it exists, else the first
// name, in sorted order, equal to it without regard to case.
std::optional<std::filesystem::path> FolderEntry(const std::filesystem::path& dir, const std::string& part)
{
    std::error_code error;
    const std::filesystem::path exact = dir / part;
    if (std::filesystem::symlink_status(exact, error).type() != std::filesystem::file_type::not_found && !error)
        return exact;
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (SameIgnoringAsciiCase(name, part))
            names.push_back(name);
    }
    if (names.empty())
        return std::nullopt;
    std::sort(names.begin(), names.end());
    return dir / names.front();
}

// Whether `inner` is `outer` or lies below it (both real paths).
bool LiesInside(const std::filesystem::path& inner, const std::filesystem::path& outer)
{
    auto a = inner.begin();
    for (auto b = outer.begin(); b != outer.end(); ++a, ++b)
        if (a == inner.end() || *a != *b)
            return false;
    return true;
}

}  // namespace

std::optional<std::filesystem::path> FindWebFolderFile(const std::filesystem::path& folder, std::string_view path)
{
    if (path.empty() || path.front() != '/')
        return std::nullopt;
    std::string rest(path.substr(1));
    if (rest.empty())
        rest = "index.htm";
    std::error_code error;
    const std::filesystem::path root = std::filesystem::canonical(folder, error);
    if (error)
        return std::nullopt;
    std::filesystem::path found = root;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = rest.find('/', start);
        const std::string part = rest.substr(start, slash == std::string::npos ? slash : slash - start);
        if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string::npos ||
            part.find('\0') != std::string::npos)
            return std::nullopt;
        const std::optional<std::filesystem::path> entry = FolderEntry(found, part);
        if (!entry)
            return std::nullopt;
        found = *entry;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    // Where it really is: a symbolic link on the way may lead anywhere.
    const std::filesystem::path real = std::filesystem::canonical(found, error);
    if (error || !LiesInside(real, root) || !std::filesystem::is_regular_file(real, error) || error)
        return std::nullopt;
    return real;
}

}  // namespace loggersim

#pragma once
// The files of a folder served as the logger's web pages: a page's path
// names a file inside the folder, "/" its "index.htm". Each part of the path
// matches a name exactly, else without regard to case (as the logger's
// names do); no part may be empty, "." or "..", nor hold a backslash or a
// NUL; and the file found must be a regular file whose real place is inside
// the folder's, so that neither a crafted path nor a symbolic link reaches
// anything outside it.

#include <filesystem>
#include <optional>
#include <string_view>

namespace loggersim {

// The file `path` (decoded, without its query, starting with "/") names in
// `folder`; none when it names no file there or is refused.
std::optional<std::filesystem::path> FindWebFolderFile(const std::filesystem::path& folder, std::string_view path);

}  // namespace loggersim

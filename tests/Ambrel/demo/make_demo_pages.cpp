// Writes the demo's custom pages from their description:
//   ambrel-demo-pages examples/ambrel/pages.txt examples/ambrel
// Each page goes to a temporary file renamed over the old one once whole.

#include "DemoPages.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: ambrel-demo-pages DESCRIPTION FOLDER\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string description(std::istreambuf_iterator<char>(in), {});
    if (!in && !in.eof()) {
        std::fprintf(stderr, "ambrel-demo-pages: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<demopages::DemoPage> pages;
    std::string error;
    if (!demopages::PagesOfDescription(description, pages, error)) {
        std::fprintf(stderr, "ambrel-demo-pages: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const std::filesystem::path folder = argv[2];
    for (const demopages::DemoPage& page : pages) {
        const std::filesystem::path path = folder / page.file;
        std::filesystem::path part = path;
        part += ".part";
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        {
            std::ofstream out(part, std::ios::binary | std::ios::trunc);
            out.write(page.bytes.data(), static_cast<std::streamsize>(page.bytes.size()));
            out.close();
            if (!out) {
                std::filesystem::remove(part, ec);
                std::fprintf(stderr, "ambrel-demo-pages: cannot write %s\n", path.c_str());
                return 1;
            }
        }
        std::filesystem::rename(part, path, ec);
        if (ec) {
            std::filesystem::remove(part, ec);
            std::fprintf(stderr, "ambrel-demo-pages: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}

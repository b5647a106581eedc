#include "VersionInfo.h"

#include <elf.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

constexpr char kSectionName[] = "brackwen_version";
// A record is a few hundred bytes; anything far larger is not one.
constexpr std::uint64_t kMaxRecord = 64 * 1024;

bool readAt(std::ifstream& file, std::uint64_t offset, void* out, std::size_t size, std::uint64_t fileSize)
{
    if (offset > fileSize || size > fileSize - offset)
        return false;
    file.seekg(static_cast<std::streamoff>(offset));
    return static_cast<bool>(file.read(static_cast<char*>(out), static_cast<std::streamsize>(size)));
}

struct Section {
    std::uint32_t name;
    std::uint64_t offset;
    std::uint64_t size;
};

template <class Ehdr, class Shdr>
bool findSection(std::ifstream& file, std::uint64_t fileSize, std::string& bytes)
{
    Ehdr header;
    if (!readAt(file, 0, &header, sizeof header, fileSize))
        return false;
    if (header.e_shentsize != sizeof(Shdr) || header.e_shnum == 0 || header.e_shstrndx >= header.e_shnum)
        return false;
    std::vector<Section> sections;
    for (std::uint32_t i = 0; i < header.e_shnum; ++i) {
        Shdr s;
        if (!readAt(file, header.e_shoff + std::uint64_t(i) * sizeof(Shdr), &s, sizeof s, fileSize))
            return false;
        sections.push_back({s.sh_name, s.sh_offset, s.sh_type == SHT_NOBITS ? 0 : std::uint64_t(s.sh_size)});
    }
    const Section& names = sections[header.e_shstrndx];
    for (const Section& s : sections) {
        if (s.name >= names.size || names.size - s.name < sizeof kSectionName)
            continue;
        char name[sizeof kSectionName];
        if (!readAt(file, names.offset + s.name, name, sizeof name, fileSize))
            return false;
        if (std::memcmp(name, kSectionName, sizeof name) != 0)
            continue;
        if (s.size == 0 || s.size > kMaxRecord)
            return false;
        bytes.assign(static_cast<std::size_t>(s.size), '\0');
        return readAt(file, s.offset, bytes.data(), bytes.size(), fileSize);
    }
    return false;
}

}  // namespace

std::map<std::string, std::string> ParseVersionRecord(const char* data, std::size_t size)
{
    std::map<std::string, std::string> values;
    std::size_t pos = 0;
    while (pos < size) {
        const void* end = std::memchr(data + pos, '\0', size - pos);
        const std::size_t length = end ? static_cast<const char*>(end) - (data + pos) : size - pos;
        if (length == 0)
            break;
        const std::string entry(data + pos, length);
        const std::size_t eq = entry.find('=');
        if (eq != std::string::npos && eq > 0)
            values.emplace(entry.substr(0, eq), entry.substr(eq + 1));
        pos += length + 1;
    }
    return values;
}

bool ReadVersionSection(const std::string& path, std::string& bytes)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    const std::uint64_t fileSize = static_cast<std::uint64_t>(file.tellg());
    unsigned char ident[EI_NIDENT];
    if (!readAt(file, 0, ident, sizeof ident, fileSize) || std::memcmp(ident, ELFMAG, SELFMAG) != 0 ||
        ident[EI_DATA] != ELFDATA2LSB)
        return false;
    if (ident[EI_CLASS] == ELFCLASS64)
        return findSection<Elf64_Ehdr, Elf64_Shdr>(file, fileSize, bytes);
    if (ident[EI_CLASS] == ELFCLASS32)
        return findSection<Elf32_Ehdr, Elf32_Shdr>(file, fileSize, bytes);
    return false;
}

bool CVersionInfo::Load(const std::string& path)
{
    m_values.clear();
    m_translation = 0;
    std::string bytes;
    if (!ReadVersionSection(path, bytes))
        return false;
    auto values = ParseVersionRecord(bytes.data(), bytes.size());
    auto it = values.find("Translation");
    if (it == values.end() || it->second.size() != 8)
        return false;
    char* end = nullptr;
    const unsigned long translation = std::strtoul(it->second.c_str(), &end, 16);
    if (*end != '\0')
        return false;
    m_translation = static_cast<std::uint32_t>(translation);
    m_values = std::move(values);
    return true;
}

std::string CVersionInfo::GetString(const std::string& name, std::uint32_t translation) const
{
    if (m_values.empty() || (translation != 0 && translation != m_translation))
        return {};
    auto it = m_values.find(name);
    return it == m_values.end() ? std::string() : it->second;
}

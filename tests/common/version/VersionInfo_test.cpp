// Version records: the record compiled into this test program, and ELF
// files built here byte by byte, whole and damaged.

#include "VersionInfo.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string selfPath()
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

// A minimal 64-bit ELF file: header, the section's bytes, the section-name
// table, and three section headers (null, the named section, the names).
std::string makeElf(const std::string& sectionName, const std::string& content)
{
    std::string names = std::string("\0", 1) + sectionName + std::string("\0.shstrtab\0", 11);
    Elf64_Ehdr h {};
    std::memcpy(h.e_ident, ELFMAG, SELFMAG);
    h.e_ident[EI_CLASS] = ELFCLASS64;
    h.e_ident[EI_DATA] = ELFDATA2LSB;
    h.e_ident[EI_VERSION] = EV_CURRENT;
    h.e_type = ET_EXEC;
    h.e_machine = EM_X86_64;
    h.e_version = EV_CURRENT;
    h.e_ehsize = sizeof h;
    h.e_shentsize = sizeof(Elf64_Shdr);
    h.e_shnum = 3;
    h.e_shstrndx = 2;
    const std::size_t contentOffset = sizeof h;
    const std::size_t namesOffset = contentOffset + content.size();
    h.e_shoff = namesOffset + names.size();

    Elf64_Shdr s[3] {};
    s[1].sh_name = 1;
    s[1].sh_type = SHT_PROGBITS;
    s[1].sh_offset = contentOffset;
    s[1].sh_size = content.size();
    s[2].sh_name = static_cast<Elf64_Word>(1 + sectionName.size() + 1);
    s[2].sh_type = SHT_STRTAB;
    s[2].sh_offset = namesOffset;
    s[2].sh_size = names.size();

    std::string file(reinterpret_cast<const char*>(&h), sizeof h);
    file += content;
    file += names;
    file.append(reinterpret_cast<const char*>(s), sizeof s);
    return file;
}

class VersionFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "version-test-XXXXXX").string();
        const int fd = ::mkstemp(pattern.data());
        ASSERT_GE(fd, 0);
        ::close(fd);
        m_path = pattern;
    }
    void TearDown() override { std::remove(m_path.c_str()); }
    void write(const std::string& bytes) { std::ofstream(m_path, std::ios::binary) << bytes; }

    std::string m_path;
};

const std::string kRecord = std::string("Translation=040904b0\0FileVersion=1, 23, 1, 33\0LegalCopyright=(C) B\0\0", 69);

}  // namespace

TEST(VersionRecord, ThisProgramCarriesTheProjectVersion)
{
    CVersionInfo info;
    ASSERT_TRUE(info.Load(selfPath()));
    EXPECT_EQ(info.GetTranslation(), 0x040904B0u);
    EXPECT_EQ(info.GetFileVersion(), BRACKWEN_TEST_FILE_VERSION);
    EXPECT_EQ(info.GetString("ProductName"), "VersionTest");
    EXPECT_FALSE(info.GetLegalCopyright().empty());
    EXPECT_EQ(info.GetString("FileVersion", 0x040904B0), info.GetFileVersion());
    EXPECT_EQ(info.GetString("FileVersion", 0x040704B0), "");  // another translation
    EXPECT_EQ(info.GetString("NoSuchValue"), "");

    EXPECT_EQ(CProgramVersionInfo().GetValue("FileVersion"), BRACKWEN_TEST_FILE_VERSION);
    EXPECT_EQ(CProgramVersionInfo().GetValue("Comments"), "");
}

TEST(VersionRecord, ParsesEntriesUpToTheEmptyOne)
{
    const std::string bytes = std::string("a=1\0noequals\0=x\0b=two=2\0\0c=3\0", 30);
    const auto values = ParseVersionRecord(bytes.data(), bytes.size());
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values.at("a"), "1");
    EXPECT_EQ(values.at("b"), "two=2");
    // Bytes that end without a zero still give their last entry.
    const std::string cut = "k=v";
    EXPECT_EQ(ParseVersionRecord(cut.data(), cut.size()).at("k"), "v");
}

TEST_F(VersionFile, ReadsTheNamedSectionOfAnElfFile)
{
    write(makeElf("brackwen_version", kRecord));
    CVersionInfo info;
    ASSERT_TRUE(info.Load(m_path));
    EXPECT_EQ(info.GetFileVersion(), "1, 23, 1, 33");
    EXPECT_EQ(info.GetLegalCopyright(), "(C) B");
}

TEST_F(VersionFile, RefusesFilesWithoutARecord)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string truncated = makeElf("brackwen_version", kRecord);
    truncated.resize(truncated.size() - 10);  // section headers cut short
    std::string badOffset = makeElf("brackwen_version", kRecord);
    // The section's offset points far past the end of the file.
    const std::size_t at = badOffset.size() - 2 * sizeof(Elf64_Shdr) + offsetof(Elf64_Shdr, sh_offset);
    const Elf64_Off far = Elf64_Off{1} << 30;
    std::memcpy(badOffset.data() + at, &far, sizeof far);
    const Case cases[] = {
        {"another section", makeElf("other_section", kRecord)},
        {"no translation", makeElf("brackwen_version", std::string("FileVersion=1\0\0", 15))},
        {"not ELF", std::string("just some text that is long enough to be read as a header of a file")},
        {"empty", std::string()},
        {"cut", truncated},
        {"offset outside", badOffset},
    };
    for (const Case& c : cases) {
        write(c.bytes);
        CVersionInfo info;
        EXPECT_FALSE(info.Load(m_path)) << c.what;
        EXPECT_EQ(info.GetFileVersion(), "") << c.what;
    }
    CVersionInfo missing;
    EXPECT_FALSE(missing.Load("/nonexistent/file"));
}

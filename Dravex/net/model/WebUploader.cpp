#include "WebUploader.h"

#include "AppFolders.h"
#include "AppSettings.h"
#include "ByteOrder.h"
#include "Crc32.h"
#include "LinkRetryTime.h"
#include "MainWindowHandle.h"
#include "WebFileNames.h"

#include "Comweave.h"
#include "plat/PrivateProfile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <sys/stat.h>

namespace {

constexpr const char* kStagingFileName = "temp.bin";
constexpr const char* kImageFileName = "web.bin";
constexpr const char* kCustomFolder = "/custom";
constexpr std::uint16_t kFileEntryType = 0;
constexpr std::uint16_t kFolderEntryType = 2;
constexpr std::size_t kCopyBufferSize = 2048;

// The access value is fixed by the logger's firmware. It is read from the
// settings ([CommFlags] "WebUploadAccess" of "BKW.ini") rather than built in,
// so that a firmware with another value needs no new program. It is never
// written to a log or to debug output.
constexpr const char* kAccessSection = "CommFlags";
constexpr const char* kAccessKey = "WebUploadAccess";
constexpr const char* kDefaultAccess = "WEBTALLY";

std::array<char, CWebUploader::kAccessLength> ReadUploadAccess()
{
    char text[CWebUploader::kAccessLength + 1] = {};
    plat::GetPrivateProfileString(kAccessSection, kAccessKey, kDefaultAccess, text, sizeof text,
                                  kDravexSettingsFile);
    std::array<char, CWebUploader::kAccessLength> access{};  // a shorter text is padded with zeros
    std::memcpy(access.data(), text, strnlen(text, access.size()));
    return access;
}

// Created anew, for reading and writing.
std::FILE* CreateScratchFile(const std::string& path)
{
    return std::fopen(path.c_str(), "w+be");
}

bool WriteAll(std::FILE* file, const void* data, std::size_t length)
{
    return length == 0 || std::fwrite(data, 1, length, file) == length;
}

bool FileLength(std::FILE* file, std::uint32_t& length)
{
    struct stat st {};
    if (std::fflush(file) != 0 || fstat(fileno(file), &st) != 0 || st.st_size < 0 || st.st_size > 0xFFFFFFFF)
        return false;
    length = static_cast<std::uint32_t>(st.st_size);
    return true;
}

void Close(std::FILE*& file)
{
    if (file)
        std::fclose(file);
    file = nullptr;
}

}  // namespace

CWebUploader::CWebUploader(std::uint32_t retryTime) : m_retryTime(retryTime) {}

CWebUploader::~CWebUploader()
{
    CloseFiles();
}

int CWebUploader::Open()
{
    try {
        CloseFiles();
        const std::string folder = GetStartFolder();
        m_staging = CreateScratchFile(folder + "/" + kStagingFileName);
        if (!m_staging)
            PostNotice("temp.bin File Could Not be Opened", kNoticeWarning);
        m_image = CreateScratchFile(folder + "/" + kImageFileName);
        if (!m_image) {
            PostNotice("web.bin File Could Not be Opened", kNoticeWarning);
            CloseFiles();
        }
        EmptyTable();
        m_folderName.clear();
        m_uploadState = kStateOpenNext;
        return 1;
    } catch (const std::exception&) {
        CloseFiles();
        return 0;
    }
}

int CWebUploader::AddFile(const void* data, std::uint32_t length, const LoggerText& name, int pageFlag)
{
    if (!data || length == 0 || !m_staging)
        return 0;
    try {
        // The logger keeps one file per name whatever its letter case: a
        // second page of one name would be lost behind the first.
        if (pageFlag && ListsFile(name))
            return 0;
        if (m_fileCount >= static_cast<std::uint32_t>(kMaxFiles)) {
            PostNotice("Only 1000 files allowed at one time", kNoticeWarning);
            return 0;
        }
        // A file only partly staged would shift every later file's data:
        // the bundle is dropped instead, and the upload then fails.
        if (!WriteAll(m_staging, data, length) || std::fflush(m_staging) != 0) {
            Reset();
            PostNotice("temp.bin File Could Not be Written", kNoticeWarning);
            return 0;
        }
        const LoggerText listed = LoggerListedName(name);
        m_files.push_back({listed, length, m_dataSize, m_namesSize, pageFlag});
        ++m_fileCount;
        m_dataSize += length;
        m_namesSize += static_cast<std::uint32_t>(listed.Bytes().size() + 1);
        return 1;
    } catch (const std::exception&) {
        Reset();
        return 0;
    }
}

bool CWebUploader::ListsFile(const LoggerText& name) const
{
    const LoggerText listed = LoggerListedName(name);
    return std::any_of(m_files.begin(), m_files.end(),
                       [&](const FileEntry& entry) { return SameLoggerFile(entry.listedName, listed); });
}

std::string CWebUploader::BuildPageList(const std::vector<std::pair<bool, LoggerText>>& listed)
{
    // Grows as needed, so that every file of a large bundle is listed.
    std::string entries;
    bool ascii = true;
    for (const auto& [page, name] : listed) {
        const std::string& bytes = name.Bytes();
        ascii = ascii && std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
        entries += page ? "<PageListEntry>" + bytes + "</PageListEntry>\r\n"
                        : "<ImageListEntry>" + bytes + "</ImageListEntry>\r\n";
    }
    // The names are the logger's bytes, so the list says so once a name
    // goes beyond ASCII; until then it is what it always was.
    std::string text = std::string("<?xml version=\"1.0\" encoding=\"") + (ascii ? "UTF-8" : "windows-1252") +
                       "\"?>\r\n<WebtallyPageList>\r\n" + entries + "</WebtallyPageList>\r\n";
    unsigned sum = 0;
    for (const char c : text)
        sum += static_cast<unsigned char>(c);
    char trailer[32];
    std::snprintf(trailer, sizeof trailer, "<Checksum>%03u</Checksum>\r\n", sum % 256);
    return text + trailer;
}

void CWebUploader::AddPageList()
{
    std::vector<std::pair<bool, LoggerText>> listed;
    listed.reserve(m_files.size());
    for (const FileEntry& entry : m_files)
        listed.emplace_back(entry.pageFlag != 0, entry.listedName);
    const std::string text = BuildPageList(listed);
    AddFile(text.data(), static_cast<std::uint32_t>(text.size()),
            LoggerText::FromAscii(kPageListName), 1);
}

void CWebUploader::Finish()
{
    if (!m_image)
        return;
    try {
        AddPageList();
        if (!m_image)  // the staging file failed and the bundle was reset
            return;
        m_folderNameOffset = m_namesSize;
        m_namesSize += static_cast<std::uint32_t>(m_folderName.size() + 1);
        if (WriteDirectory() && WriteDataAndNames() && m_image && std::fflush(m_image) == 0)
            return;
    } catch (const std::exception&) {
    }
    // A half-written image must not be sent.
    CloseFiles();
}

bool CWebUploader::WriteDirectory()
{
    const std::uint32_t directorySize = static_cast<std::uint32_t>(kEntrySize * (m_fileCount + 2));
    const std::uint32_t namesStart = directorySize + m_dataSize;
    std::vector<std::uint8_t> bytes(4 + directorySize, 0);
    StoreBigEndian32(bytes.data(), 4);
    std::uint8_t* at = bytes.data() + 4;
    auto entry = [&at](std::uint32_t nameOffset, std::uint16_t type, std::uint32_t dataOffset, std::uint32_t length) {
        StoreBigEndian32(at, nameOffset);
        StoreBigEndian16(at + 4, type);
        StoreBigEndian32(at + 6, dataOffset);
        StoreBigEndian32(at + 10, length);
        StoreBigEndian32(at + 14, 0);
        at += kEntrySize;
    };
    for (const FileEntry& file : m_files)
        entry(namesStart + file.nameOffset, kFileEntryType, directorySize + file.dataOffset, file.length);
    entry(namesStart + m_folderNameOffset, kFolderEntryType, 0, 0);
    // The end entry stays zero.
    return WriteAll(m_image, bytes.data(), bytes.size());
}

bool CWebUploader::WriteDataAndNames()
{
    // Without the staging file there is nothing that could follow the
    // directory: the image is closed rather than sent without its files.
    if (!m_staging || !m_image)
        return false;
    if (m_fileCount == 0)
        return true;
    if (std::fflush(m_staging) != 0 || std::fseek(m_staging, 0, SEEK_SET) != 0)
        return false;
    std::array<std::uint8_t, kCopyBufferSize> buffer;
    std::uint64_t copied = 0;
    while (true) {
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), m_staging);
        if (n == 0)
            break;
        if (!WriteAll(m_image, buffer.data(), n))
            return false;
        copied += n;
    }
    // Every staged byte must come back, or the directory's offsets are wrong.
    if (std::ferror(m_staging) || copied != m_dataSize)
        return false;
    Close(m_staging);

    std::string names;
    names.reserve(m_namesSize);
    for (const FileEntry& file : m_files) {
        names += file.listedName.Bytes();
        names += '\0';
    }
    names += m_folderName;
    names += '\0';
    return WriteAll(m_image, names.data(), names.size());
}

bool CWebUploader::Rewind()
{
    std::uint32_t length = 0;
    return std::fseek(m_image, 0, SEEK_SET) == 0 && FileLength(m_image, length) && length > 0;
}

int CWebUploader::SendStep(int continueFlag, plat::WindowHandle window)
{
    // After the verify request the image is closed; a further step only puts
    // the link's retry time back.
    if (continueFlag != 0 && m_uploadState == kStateVerifySent && window != 0) {
        CxSetRetryTime(LinkRetryTime(m_retryTime));
        return 1;
    }

    int result = window != 0 && m_fileCount > 0 && m_image ? 1 : 0;
    if (result && continueFlag == 0) {
        if (!Rewind()) {
            result = 0;
        } else {
            m_uploadState = kStateOpenNext;
            const std::uint32_t from = std::max(m_retryTime, kDefaultRetryTimeMs);
            if (CxSetRetryTime(LinkRetryTime(from, 1, kUploadRetryExtra)) != TS_COMM_OK)
                result = 0;
        }
    }
    if (result) {
        switch (m_uploadState) {
        case kStateOpenNext: {
            const auto access = ReadUploadAccess();
            if (CxVfsInit(window, kSelector, access.data()) != TS_COMM_OK) {
                result = 0;
            } else {
                m_dataSize = 0;
                m_uploadState = kStateSendingData;
            }
            break;
        }
        case kStateSendingData: {
            std::array<std::uint8_t, kBlockSize> block;
            std::size_t n = 0;
            if (std::fseek(m_image, static_cast<long>(m_dataSize), SEEK_SET) != 0) {
                result = 0;
            } else {
                n = std::fread(block.data(), 1, block.size(), m_image);
                if (n < block.size() && std::ferror(m_image))
                    result = 0;
            }
            if (!result)
                break;
            if (n == 0)
                result = SendVerify(window);
            else if (CxVfsData(window, kSelector, m_dataSize, block.data(), static_cast<int>(n)) != TS_COMM_OK)
                result = 0;
            else
                m_dataSize += static_cast<std::uint32_t>(n);
            break;
        }
        default:
            CxSetRetryTime(LinkRetryTime(m_retryTime));
            break;
        }
    }
    if (!result)
        Reset();
    return result;
}

int CWebUploader::SendVerify(plat::WindowHandle window)
{
    std::uint32_t length = 0;
    if (!FileLength(m_image, length) || std::fseek(m_image, 0, SEEK_SET) != 0)
        return 0;
    // The CRC is taken in pieces; the same as over the whole image at once.
    std::uint32_t crc = kCrc32Initial;
    std::uint64_t total = 0;
    std::vector<std::uint8_t> buffer(64 * 1024);
    while (true) {
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), m_image);
        if (n == 0)
            break;
        crc = UpdateCrc32(crc, buffer.data(), n);
        total += n;
    }
    if (std::ferror(m_image) || total != length)
        return 0;
    Close(m_image);
    m_uploadState = kStateVerifySent;
    return CxVfsVerify(window, kSelector, length, crc) == TS_COMM_OK ? 1 : 0;
}

void CWebUploader::Reset()
{
    CloseFiles();
    EmptyTable();
    m_folderName = kCustomFolder;
    m_uploadState = kStateOpenNext;
}

std::uint32_t CWebUploader::GetImageLength() const
{
    std::uint32_t length = 0;
    return m_image && FileLength(m_image, length) ? length : 0;
}

void CWebUploader::CloseFiles()
{
    Close(m_staging);
    Close(m_image);
}

void CWebUploader::EmptyTable()
{
    m_files.clear();
    m_folderNameOffset = 0;
    m_fileCount = 0;
    m_dataSize = 0;
    m_namesSize = 0;
}

#include "plat/PrivateProfile.h"

#include "IniText.h"
#include "plat/AtomicFile.h"
#include "plat/UserFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

using ini::IniText;

bool isBareName(const char* file)
{
    return std::strchr(file, '/') == nullptr;
}

// The file's bytes; an empty text for a file that does not exist; none when
// the file exists but cannot be read (a write must then not replace it).
// Only a regular file is read: a folder, a FIFO or a device in the settings
// file's place is unreadable, and opening does not wait for a FIFO's writer.
std::optional<std::string> loadFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? std::optional<std::string>(std::string()) : std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = err;
        return std::nullopt;
    }
    std::string bytes;
    char chunk[8192];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            bytes.append(chunk, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            const int err = errno;
            ::close(fd);
            errno = err;
            return std::nullopt;
        }
    }
    ::close(fd);
    return bytes;
}

// A file that cannot be read, or not held in memory, reads as an empty one:
// readers answer their defaults and no exception leaves the settings layer.
IniText readIni(const char* file)
{
    if (!file)
        return IniText({});
    try {
        return IniText(loadFile(resolveProfilePath(file)).value_or(std::string()));
    } catch (const std::exception&) {
        return IniText({});
    }
}

// One process-wide lock around every read-modify-write of a settings file,
// so that two threads writing keys of the same file lose neither update.
std::mutex& writeLock()
{
    static std::mutex m;
    return m;
}

// Runs edit on the file's text and writes the file when edit reports a change.
template <class Edit>
bool editFileOrThrow(const char* file, Edit edit)
{
    std::lock_guard g(writeLock());
    if (isBareName(file) && !makeFolders(profileFolder(), 0700))
        return false;
    const std::string path = resolveProfilePath(file);
    std::optional<std::string> bytes = loadFile(path);
    if (!bytes)
        return false;
    IniText text(*bytes);
    if (!edit(text))
        return true;
    const std::string out = text.bytes();
    // New settings files are private to the user: some hold passwords.
    return writeFileAtomically(path, out.data(), out.size(), 0600);
}

// The same, a failure of any kind (a file too large to hold among them)
// answered as false.
template <class Edit>
bool editFile(const char* file, Edit edit)
{
    if (!file || !*file) {
        errno = EINVAL;
        return false;
    }
    try {
        return editFileOrThrow(file, edit);
    } catch (const std::exception&) {
        errno = ENOMEM;
        return false;
    }
}

bool hasLineEnd(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

bool validSection(const char* section)
{
    return section && !hasLineEnd(section);
}

bool validKey(const char* key)
{
    std::string_view k = ini::trim(key);
    return !k.empty() && !hasLineEnd(k) && k.find('=') == std::string_view::npos && k.front() != '['
           && k.front() != ';';
}

bool isQuoted(std::string_view value)
{
    return value.size() > 1 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
}

std::string unquote(std::string value)
{
    if (isQuoted(value))
        return value.substr(1, value.size() - 2);
    return value;
}

// The value as the file holds it. A reader drops the blanks around a value
// and one pair of quotes around it all, as the Windows functions do; a
// value that would lose either is written inside a pair of double quotes,
// which every such reader takes off again.
std::string quote(std::string_view value)
{
    if (ini::trim(value).size() != value.size() || isQuoted(value))
        return '"' + std::string(value) + '"';
    return std::string(value);
}

std::string defaultText(const char* defaultValue)
{
    std::string d = defaultValue ? defaultValue : "";
    while (!d.empty() && d.back() == ' ')
        d.pop_back();
    return d;
}

std::uint32_t copyText(const std::string& text, char* buffer, std::uint32_t size)
{
    std::uint32_t n = text.size() < size ? static_cast<std::uint32_t>(text.size()) : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
}

std::uint32_t copyList(const std::vector<std::string>& items, char* buffer, std::uint32_t size)
{
    std::string list;
    for (const std::string& item : items) {
        list += item;
        list += '\0';
    }
    if (list.size() + 1 <= size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        return static_cast<std::uint32_t>(list.size());
    }
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

std::vector<std::string> keyNames(const IniText& text, const char* section)
{
    std::vector<std::string> names;
    for (const IniText::Entry& e : text.entries(section))
        if (e.value)
            names.push_back(e.key);
    return names;
}

std::string valueText(const IniText& text, const char* section, const char* key, const char* defaultValue)
{
    if (section && key)
        if (std::optional<std::string> v = text.value(section, key)) {
            // A value is a C string: a zero byte in the file ends it.
            if (const std::size_t zero = v->find('\0'); zero != std::string::npos)
                v->resize(zero);
            return unquote(*v);
        }
    return defaultText(defaultValue);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string profileFolder()
{
    const char* over = std::getenv("BRACKWEN_PROFILE_DIR");
    if (over && *over)
        return over;
    return userConfigHome() + "/Brackwen/Dravex";
}

std::string resolveProfilePath(const char* file)
{
    if (!file)
        return {};
    if (!isBareName(file))
        return file;
    const std::string folder = profileFolder();
    std::string path = folder + "/" + file;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0)
        return path;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            if (ini::equalsNoCase(e->d_name, file)) {
                path = folder + "/" + e->d_name;
                break;
            }
        }
        closedir(dir);
    }
    return path;
}

std::uint32_t GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                      char* buffer, std::uint32_t size, const char* file)
{
    if (!buffer || size == 0)
        return 0;
    IniText text = readIni(file);
    if (!section)
        return copyList(text.sectionNames(), buffer, size);
    if (!key)
        return copyList(keyNames(text, section), buffer, size);
    return copyText(valueText(text, section, key, defaultValue), buffer, size);
}

std::string getProfileText(const char* section, const char* key, const char* defaultValue, const char* file)
{
    return valueText(readIni(file), section, key, defaultValue);
}

std::vector<std::string> getProfileKeyNames(const char* section, const char* file)
{
    return section ? keyNames(readIni(file), section) : std::vector<std::string>();
}

std::uint32_t GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file)
{
    std::string v = getProfileText(section, key, "", file);
    if (v.empty())
        return static_cast<std::uint32_t>(defaultValue);
    std::size_t i = v.find_first_not_of(" \t");
    if (i == std::string::npos)
        return 0;
    bool negative = false;
    if (v[i] == '+' || v[i] == '-')
        negative = v[i++] == '-';
    std::uint64_t magnitude = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i)
        magnitude = std::min<std::uint64_t>(magnitude * 10 + static_cast<unsigned>(v[i] - '0'), 0xFFFFFFFFull);
    std::uint32_t value = static_cast<std::uint32_t>(magnitude);
    return negative ? 0u - value : value;
}

std::uint32_t GetPrivateProfileSection(const char* section, char* buffer, std::uint32_t size, const char* file)
{
    if (!buffer || size == 0)
        return 0;
    std::vector<std::string> lines;
    if (section)
        for (const IniText::Entry& e : readIni(file).entries(section))
            lines.push_back(e.value ? e.key + "=" + *e.value : e.key);
    return copyList(lines, buffer, size);
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file)
{
    if (!section) {
        // The Windows call with nothing but a file name flushes its cache;
        // there is no cache here.
        return !key && !value;
    }
    if (!validSection(section) || (key && !validKey(key)) || (value && hasLineEnd(value))) {
        errno = EINVAL;
        return false;
    }
    return editFile(file, [&](IniText& text) {
        if (!key)
            return text.deleteSection(section);
        if (!value)
            return text.deleteKey(section, key);
        return text.setValue(section, key, quote(value));
    });
}

bool GetPrivateProfileStruct(const char* section, const char* key, void* data, std::uint32_t size,
                             const char* file)
{
    if (!section || !key || (!data && size > 0))
        return false;
    std::optional<std::string> v = readIni(file).value(section, key);
    if (!v || v->size() != 2 * (static_cast<std::size_t>(size) + 1))
        return false;
    std::string bytes(size + 1, '\0');
    for (std::size_t i = 0; i <= size; ++i) {
        int hi = hexDigit((*v)[2 * i]);
        int lo = hexDigit((*v)[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes[i] = static_cast<char>(hi * 16 + lo);
    }
    unsigned sum = 0;
    for (std::size_t i = 0; i < size; ++i)
        sum += static_cast<unsigned char>(bytes[i]);
    if (static_cast<unsigned char>(bytes[size]) != (sum & 0xFF))
        return false;
    if (size > 0)
        std::memcpy(data, bytes.data(), size);
    return true;
}

bool WritePrivateProfileStruct(const char* section, const char* key, const void* data, std::uint32_t size,
                               const char* file)
{
    if (!data)
        return WritePrivateProfileString(section, key, nullptr, file);
    static const char digits[] = "0123456789ABCDEF";
    const auto* p = static_cast<const unsigned char*>(data);
    std::string hex;
    hex.reserve(2 * (static_cast<std::size_t>(size) + 1));
    unsigned sum = 0;
    auto put = [&](unsigned char b) {
        hex += digits[b >> 4];
        hex += digits[b & 0x0F];
    };
    for (std::uint32_t i = 0; i < size; ++i) {
        put(p[i]);
        sum += p[i];
    }
    put(static_cast<unsigned char>(sum & 0xFF));
    return WritePrivateProfileString(section, key, hex.c_str(), file);
}

}  // namespace plat

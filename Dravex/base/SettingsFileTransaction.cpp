/*
 * Begin duplicates the settings file, the caller edits the duplicate through WorkingPath, and
 * Commit reads it back and writes its bytes over the target. m_Working doubles as the state: while
 * it is not empty, a copy is pending. Commit with a pending copy ends in Abandon whether it
 * succeeds or fails, as does the destructor, and Abandon deletes the copy and clears the name.
 */
#include "SettingsFileTransaction.h"

#include "plat/AtomicFile.h"
#include "plat/ErrorText.h"
#include "plat/PrivateProfile.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

bool Fail(std::string* error, const std::string& what)
{
    if (error)
        *error = what;
    return false;
}

}  // namespace

SettingsFileTransaction::SettingsFileTransaction(std::string file) : m_File(std::move(file)) {}

SettingsFileTransaction::~SettingsFileTransaction()
{
    Abandon();
}

bool SettingsFileTransaction::Begin(std::string* error)
{
    // A second Begin drops the pending copy with its edits and starts again from the file.
    Abandon();
    m_Target = plat::resolveProfilePath(m_File.c_str());
    const std::filesystem::path target(m_Target);
    std::error_code ec;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ec);

    // Stays empty when the file does not exist yet, so the edits then start from an empty copy.
    std::string bytes;
    if (std::filesystem::exists(target, ec)) {
        std::ifstream in(target, std::ios::binary);
        if (!in)
            return Fail(error, m_Target + ": cannot be read");
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad())
            return Fail(error, m_Target + ": cannot be read");
    }

    std::string pattern = m_Target + ".edit-XXXXXX";
    // mkstemp replaces the X characters in place, so it needs a writable, null-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return Fail(error, m_Target + ": no working copy: " + plat::errorText(errno));
    m_Working = name.data();
    bool ok = true;
    // write may take only part: of 10000 bytes, 4096 may go first and the next turn offers the
    // other 5904. An interrupted call is repeated; a result of 0 counts as failure, so the loop
    // cannot spin.
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    // close stands first in the condition so that the descriptor is closed even after a failed
    // write.
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        Abandon();
        return Fail(error, m_Target + ": the working copy cannot be written");
    }
    return true;
}

bool SettingsFileTransaction::Commit(std::string* error)
{
    // Also the answer to a second Commit, until Begin runs again.
    if (m_Working.empty())
        return Fail(error, "nothing to commit");
    std::ifstream in(m_Working, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        Abandon();
        return Fail(error, m_Working + ": cannot be read back");
    }
    in.close();
    if (!plat::writeFileAtomically(m_Target, bytes.data(), bytes.size(), m_OwnerOnly ? 0600 : 0644, error)) {
        Abandon();
        return false;
    }
    if (m_OwnerOnly && ::chmod(m_Target.c_str(), 0600) != 0) {
        Abandon();
        return Fail(error, m_Target + ": cannot be made private: " + plat::errorText(errno));
    }
    Abandon();
    return true;
}

void SettingsFileTransaction::Abandon()
{
    if (!m_Working.empty()) {
        std::error_code ec;
        std::filesystem::remove(m_Working, ec);
        m_Working.clear();
    }
}

#pragma once
// Fixture of the diagnostic log dialog tests: the logger peer on loopback
// TCP with Comweave on a manual clock (the login tests' fixture), private
// start, temporary and settings folders, scripted file dialogs, and the
// folder settings the dialogs remember their folder in.

#include "FolderSettings.h"
#include "PasswordDialogTestSupport.h"
#include "ScopedStartFolder.h"

#include "plat/ui/FileDialog.h"

#include <QSettings>

#include <filesystem>
#include <fstream>
#include <memory>

namespace diagtest {

using namespace logintest;
using loggersim::Bytes;

// Operations of the diagnostic log's control request.
enum : std::uint8_t { kStart = 2, kFlush = 3, kResume = 4, kQuery = 5 };

class DiagnosticDialogTest : public PasswordDialogTest {
protected:
    void SetUp() override
    {
        PasswordDialogTest::SetUp();
        m_Folders = std::make_unique<ScopedStartFolder>("diagnostic-test");
        ASSERT_TRUE(m_Folders->Made());
        root = m_Folders->Root();
        std::filesystem::create_directories(root + "/logs");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(root + "/registry"));
    }
    void TearDown() override
    {
        m_Folders.reset();
        PasswordDialogTest::TearDown();
    }

    // A 64 KB log whose every block starts with a non-zero word (its number).
    static Bytes FullLog()
    {
        Bytes log(65536);
        for (std::size_t i = 0; i < log.size(); ++i)
            log[i] = static_cast<std::uint8_t>((i * 7 + i / 1024) % 251 + 1);
        for (std::size_t block = 0; block < 64; ++block) {
            log[block * 1024] = 0;
            log[block * 1024 + 3] = static_cast<std::uint8_t>(block + 1);
        }
        return log;
    }

    static Bytes ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void WriteFile(const std::string& path, const Bytes& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The names of the files in a folder.
    static std::vector<std::string> FilesIn(const std::string& folder)
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string TempFolder() const { return root + "/tmp"; }
    bool RollFileExists() const
    {
        for (const std::string& name : FilesIn(TempFolder()))
            if (name.rfind("Roll", 0) == 0)
                return true;
        return false;
    }

    // The control requests the peer heard, as (operation, value).
    std::vector<std::pair<std::uint8_t, std::uint32_t>> Controls() const { return peer.Model().diagnosticControls; }
    // The offsets of the block reads, in order.
    std::vector<std::uint32_t> BlockReads() const
    {
        std::vector<std::uint32_t> offsets;
        for (const auto& r : peer.Requests())
            if (r.code == TSM_DBFGET && r.payload.size() >= 4)
                offsets.push_back(static_cast<std::uint32_t>(r.payload[0]) << 24 | r.payload[1] << 16 |
                                  r.payload[2] << 8 | r.payload[3]);
        return offsets;
    }
    // The codes of the requests the peer heard, in order.
    std::vector<std::uint16_t> Codes() const
    {
        std::vector<std::uint16_t> codes;
        for (const auto& r : peer.Requests())
            codes.push_back(r.code);
        return codes;
    }

    std::string root;
    plat::ui::FileDialogRecorder files;
    CFolderSettings folders;

private:
    std::unique_ptr<ScopedStartFolder> m_Folders;
};

}  // namespace diagtest

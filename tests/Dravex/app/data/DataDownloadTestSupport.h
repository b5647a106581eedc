#pragma once
// The program connected to the logger peer, whose logged sessions are
// session folders written by the test writer, and the data dialogs opened
// from the communications window as the user opens them.

#include "ConnectedAppTest.h"
#include "DataListingDialog.h"
#include "FileChildDialog.h"
#include "FilteredDownloadDialog.h"
#include "DownloadRoom.h"
#include "LockableFolder.h"
#include "ScopedUnprivileged.h"
#include "SessionTestSupport.h"
#include "StatusBar.h"
#include "TestPaths.h"

#include "loggersim/SessionService.h"
#include "loggersim/SessionWriter.h"
#include "plat/ui/FileDialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

// The status bar as the program drives it, with the texts shown handed to
// the test as they appear.
class StatusTap final : public IStatusFrame {
public:
    StatusTap() : m_next(GetStatusFrame()) { SetStatusFrame(this); }
    ~StatusTap() { SetStatusFrame(m_next); }
    StatusTap(const StatusTap&) = delete;
    StatusTap& operator=(const StatusTap&) = delete;

    void SetMessagePaneText(const QString& text) override
    {
        if (m_next)
            m_next->SetMessagePaneText(text);
    }
    void SetStatusPaneText(const QString& text) override
    {
        if (m_next)
            m_next->SetStatusPaneText(text);
        if (onText)
            onText(text);
    }
    void AnimateProgress(bool on) override
    {
        if (m_next)
            m_next->AnimateProgress(on);
    }
    void SetProgressPos(int pos) override
    {
        if (m_next)
            m_next->SetProgressPos(pos);
    }
    void SetProgressRange(int upper) override
    {
        if (m_next)
            m_next->SetProgressRange(upper);
    }
    void SetConnectionPaneText(const QString& text) override
    {
        if (m_next)
            m_next->SetConnectionPaneText(text);
    }

    std::function<void(const QString&)> onText;

private:
    IStatusFrame* m_next;
};

// A name a download's save dialog refuses: the rows selected, the name
// typed, the naming of several sessions (-1: none chosen) and the box's text.
struct SaveRefusal {
    const char* label;
    std::vector<int> rows;
    std::string typed;
    int naming;
    QString box;
};

class DataDownloadTest : public ConnectedAppTest {
protected:
    static constexpr std::uint32_t kStart = 1484685005;   // 01/17/2017 20:30:05

    // A session folder written from d, served by the peer; its name.
    std::string AddSession(const loggersim::SessionDescription& d, std::uint32_t stop, std::uint16_t flags = 0)
    {
        const std::filesystem::path folder = m_sessions.path() / std::to_string(m_sessionCount++);
        loggersim::WriteSessionFolder(folder, d);
        loggersim::LoggedSession s = loggersim::LoadSessionFolder(folder, d.startSeconds, stop, flags);
        m_folders[s.name] = folder;
        peer.WithModel([&](loggersim::LoggerModel& m) { m.sessions.push_back(s); });
        return s.name;
    }
    std::filesystem::path SessionFolder(const std::string& name) { return m_folders[name]; }

    // The program connected to the peer's pseudo-terminal as COM5, an RS-232 logger.
    void connectPty(const std::function<void(loggersim::LoggerModel&)>& setUp = {})
    {
        ASSERT_TRUE(peer.OpenPty());
        peertest::AnswerRoundTrips(peer);
        peer.WithModel([&](loggersim::LoggerModel& m) {
            m.passwordStatus = {0, 0, 1};
            if (setUp)
                setUp(m);
        });
        std::ofstream(m_root + "/ports.conf") << "COM5=" << peer.PtyPath() << "\n";
        LoggerDirectory directory;
        LoggerDirectoryEntry entry = MakeNewLoggerDirectoryEntry();
        std::strcpy(entry.Name, "Bench");
        entry.ConnectionType = kConnectionRs232;
        entry.ComPortIndex = 4;
        directory.Entries.push_back(entry);
        std::strcpy(directory.Header.LastConnection, "Bench");
        ASSERT_TRUE(WriteLoggerDirectory(m_root + "/start/dir.bin", directory).Succeeded());
        start();
        m_app->GetMainFrame()->ShowWorkspace(0);
        ASSERT_TRUE(command(ID_LOGGER_CONNECTION));
        CConnectionDialog* dialog = view().GetConnectionDialog();
        ASSERT_NE(dialog, nullptr);
        qobject_cast<QPushButton*>(plat::ui::findControl(dialog, CConnectionDialog::IDC_CONNECT))->click();
        ASSERT_TRUE(runUntil([&] { return view().GetConnectionDialog() == nullptr; }));
        ASSERT_TRUE(session().IsConnected());
        m_boxes.clear();
        peer.ClearRequests();
    }

    // The listing dialog opened by "Download Data from Logger".
    CDataListingDialog* Listing() { return view().findChild<CDataListingDialog*>(); }

    // Opens the dialog and waits until both file passes are done.
    CDataListingDialog* OpenListing()
    {
        if (!command(ID_DOWNLOAD_DATA))
            return nullptr;
        CDataListingDialog* dialog = Listing();
        if (!dialog)
            return nullptr;
        waitUntil([&] { return !Listing() || Listing()->GetStatusText() == QStringLiteral("Session List Retrieved"); });
        return Listing();
    }

    QListWidget* Rows(CDataListingDialog* d)
    {
        return qobject_cast<QListWidget*>(plat::ui::findControl(d, CDataListingDialog::IDC_SESSION_LIST));
    }
    QStringList RowTexts(CDataListingDialog* d)
    {
        QStringList texts;
        for (int i = 0; i < Rows(d)->count(); ++i)
            texts << Rows(d)->item(i)->text();
        return texts;
    }
    void Press(QWidget* d, int id)
    {
        auto* button = qobject_cast<QAbstractButton*>(plat::ui::findControl(d, id));
        ASSERT_NE(button, nullptr) << "control " << id;
        ASSERT_TRUE(button->isEnabled()) << "control " << id;
        button->click();
        pumpEvents();
    }
    void SelectOnly(CDataListingDialog* d, std::vector<int> rows)
    {
        Rows(d)->clearSelection();
        for (int row : rows)
            Rows(d)->item(row)->setSelected(true);
        pumpEvents();
    }

    // Answers the open save dialog with path (options as given) and OK.
    void Save(const std::string& path, int naming = -1, bool erase = false)
    {
        CDataListingDialog* d = Listing();
        ASSERT_NE(d, nullptr);
        CFileChildDialog* save = d->GetSaveDialog();
        ASSERT_NE(save, nullptr);
        AnswerSave(save, path, naming, erase);
    }
    void AnswerSave(CFileChildDialog* save, const std::string& path, int naming = -1, bool erase = false)
    {
        if (naming == 1)
            qobject_cast<QRadioButton*>(plat::ui::findControl(save, CFileChildDialog::IDC_INCREMENTING))->click();
        if (erase)
            qobject_cast<QCheckBox*>(plat::ui::findControl(save, CFileChildDialog::IDC_ERASE_AFTER))->setChecked(true);
        qobject_cast<QLineEdit*>(plat::ui::findControl(save, CFileChildDialog::IDC_FILE_NAME))
            ->setText(QString::fromStdString(path));
        qobject_cast<QPushButton*>(plat::ui::findControl(save, 1))->click();
        pumpEvents();
    }

    // The translation, its output not opened, asks for another name.
    bool SecondNameAsked()
    {
        return waitUntil([&] {
            return Listing() && Listing()->GetSaveDialog() && Listing()->GetSaveDialog()->isVisible() &&
                   boxTexts().join('\n').contains(QStringLiteral("Unable to open"));
        });
    }
    // Waits for the end of a download: the dialog's status or its closing.
    bool WaitForDownload()
    {
        return waitUntil([&] {
            CDataListingDialog* d = Listing();
            return !d || d->GetStatusText() == QStringLiteral("Download Complete") ||
                   d->GetStatusText() == QStringLiteral("Download Failed");
        });
    }

    std::string Output(const std::string& name) { return (m_out.path() / name).string(); }
    // Where the next download's save dialog starts, as the program remembers it.
    std::string RememberedDownload() { return m_app->GetFolderSettings().GetDownloadPath("x.csv"); }
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::string Golden(const char* name)
    {
        return ReadFile((std::filesystem::path(testpaths::kSessionGoldenDir) / name).string());
    }
    // The converter's own text of a session folder.
    static std::string Converted(const std::filesystem::path& folder, char mode)
    {
        return sessiontest::Convert(folder.string(), mode).text;
    }
    // The files left in the program's work folders.
    std::vector<std::string> WorkFiles()
    {
        std::vector<std::string> files;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(m_root + "/tmp", ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file())
                files.push_back(it->path().string());
        return files;
    }
    std::vector<std::string> OutputFiles()
    {
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(m_out.path()))
            files.push_back(e.path().filename().string());
        std::sort(files.begin(), files.end());
        return files;
    }
    // Byte strings compared without printing them whole.
    static ::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected)
    {
        if (actual == expected)
            return ::testing::AssertionSuccess();
        std::size_t i = 0;
        while (i < actual.size() && i < expected.size() && actual[i] == expected[i])
            ++i;
        return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                             << ", first difference at byte " << i;
    }
    std::size_t SessionsOnLogger() { return model().sessions.size(); }
    // The codes of the requests the peer has taken since it last forgot them,
    // in order.
    std::vector<std::uint16_t> RequestCodes()
    {
        std::vector<std::uint16_t> codes;
        for (const auto& r : peer.Requests())
            codes.push_back(r.code);
        return codes;
    }

    sessiontest::TempFolder m_sessions;
    sessiontest::TempFolder m_out;
    std::map<std::string, std::filesystem::path> m_folders;
    int m_sessionCount = 0;
    plat::ui::FileDialogRecorder m_files;
};

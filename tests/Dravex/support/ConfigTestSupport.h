#pragma once
// Fixtures of the configuration tests: a secret store in memory (which can
// play one that does not run), and the configuration dialog against the
// logger peer on loopback TCP with the session's rights open, a private
// settings folder and the manual clock.

#include "CalibrationPage.h"
#include "ConfigSheet.h"
#include "LoggerConfigDialog.h"
#include "MemorySecretStore.h"
#include "OwnedTempFolder.h"
#include "PasswordDialogTestSupport.h"
#include "SecretStore.h"
#include "SystemConfigPage.h"

#include "loggersim/MessageCodes.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

namespace configtest {

// The items a read asks for when the logger lists 0 to 42.
inline std::vector<unsigned> FullReadOrder()
{
    std::vector<unsigned> items = {0, 1, 2, 3};
    for (unsigned i = 6; i <= 14; ++i)
        items.push_back(i);
    items.insert(items.end(), {16, 17, 20});
    for (unsigned i = 22; i <= 36; ++i)
        items.push_back(i);
    items.insert(items.end(), {39, 40, 41, 42});
    return items;
}

inline std::vector<unsigned> FullSendOrder()
{
    std::vector<unsigned> items = FullReadOrder();
    std::erase(items, 40u);
    return items;
}

// A field's hint shows whole in the sheet as it is laid out: its page in
// front, the text no wider than the room the field draws it in (a longer
// one is cut, ending in an ellipsis).
inline ::testing::AssertionResult HintShowsWhole(CConfigSheet& sheet, QLineEdit* field)
{
    for (int i = 0; i < sheet.count(); ++i)
        if (sheet.widget(i)->isAncestorOf(field) && !sheet.ActivatePage(i))
            return ::testing::AssertionFailure() << "its page did not come to the front";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (!field->isVisible())
        return ::testing::AssertionFailure() << "the field is not on show";
    QStyleOptionFrame frame;
    frame.initFrom(field);
    frame.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, field) : 0;
    frame.state |= QStyle::State_Sunken;
    // The contents less the margins and the 2 pixels a side the field keeps.
    const QRect contents =
        field->style()->subElementRect(QStyle::SE_LineEditContents, &frame, field).marginsRemoved(field->textMargins());
    const int room = contents.width() - 2 * 2;
    const int wide = field->fontMetrics().horizontalAdvance(field->placeholderText());
    if (wide > room)
        return ::testing::AssertionFailure() << "\"" << field->placeholderText().toStdString() << "\" takes " << wide
                                             << " pixels, the field has room for " << room;
    return ::testing::AssertionSuccess();
}

class ConfigDialogTest : public logintest::PasswordDialogTest {
protected:
    void SetUp() override
    {
        logintest::PasswordDialogTest::SetUp();
        ASSERT_TRUE(m_rootOwned.Make(std::filesystem::temp_directory_path(), "config-test")) << m_rootOwned.Failure();
        m_root = m_rootOwned.Path().string();
        setenv("BRACKWEN_PROFILE_DIR", (m_root + "/config").c_str(), 1);
        std::filesystem::create_directories(m_root + "/config");
        // Passwords off on a logger without users: every right.
        session.SetPasswordsEnabled(false);
        session.SetOpenAccess(true);
    }
    void TearDown() override
    {
        dialog.reset();
        unsetenv("BRACKWEN_PROFILE_DIR");
        std::error_code ec;
        RemoveOwnedFolder(m_root, ec);
        logintest::PasswordDialogTest::TearDown();
    }

    std::string SettingsPath() const { return m_root + "/config/BKW.ini"; }
    std::string SettingsText() const
    {
        std::ifstream in(SettingsPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Opens the dialog; with a logger, waits until its first read is done.
    void Open(bool waitForRead = true)
    {
        dialog = std::make_unique<CLoggerConfigDialog>(session, &secrets);
        dialog->show();
        if (waitForRead) {
            ASSERT_TRUE(WaitForSheet()) << "the read did not finish";
        }
    }
    bool WaitForSheet()
    {
        return PumpUntil([&] { return dialog->Sheet().isVisible() && dialog->Mode() == CLoggerConfigDialog::kModeIdle; });
    }
    // The sheet is back and the buttons with it.
    bool ControlsBack() const
    {
        return Control<QPushButton>(*dialog, CLoggerConfigDialog::IDC_READ_FROM_FILE)->isEnabled();
    }
    void Press(int id) { Control<QPushButton>(*dialog, id)->click(); }
    // A page's control: the pages, each a dialog of its own once, share ids.
    template <class T = QLineEdit>
    static T* PageControl(QWidget* page, int id)
    {
        auto* c = qobject_cast<T*>(plat::ui::findControl(page, id));
        EXPECT_NE(c, nullptr) << "control " << id;
        return c;
    }
    QWidget* SystemPage() const { return dialog->Sheet().SystemPage(); }
    QWidget* CalibrationPage() const { return dialog->Sheet().CalibrationPage(); }

    // Everything the dialog has sent so far has reached the peer: a request
    // of the test's own goes down the same link behind it and is waited for.
    void SyncWithPeer()
    {
        plat::ui::QtWindow sink([](plat::Message&) {});  // its reply is dropped
        const std::size_t before = CountRequests(loggersim::TSM_STATEGET);
        ASSERT_EQ(CxStateGet(sink.handle()), TS_COMM_OK);
        ASSERT_TRUE(peer.WaitForRequestWithCode(loggersim::TSM_STATEGET, before));
    }
    std::vector<unsigned> ItemsRequested(std::uint16_t code) const
    {
        std::vector<unsigned> items;
        for (const auto& r : peer.Requests()) {
            if (r.code != code || r.payload.size() < 2)
                continue;
            items.push_back(code == loggersim::TSM_CFGET ? (r.payload[0] << 8 | r.payload[1]) : r.payload[1]);
        }
        return items;
    }
    std::size_t CountRequests(std::uint16_t code) const
    {
        std::size_t n = 0;
        for (const auto& r : peer.Requests())
            n += r.code == code ? 1 : 0;
        return n;
    }
    std::optional<loggersim::ReceivedRequest> SetRequestFor(unsigned item) const
    {
        for (const auto& r : peer.Requests())
            if (r.code == loggersim::TSM_CFSET && r.payload.size() >= 2 && r.payload[1] == item)
                return r;
        return std::nullopt;
    }

    MemorySecretStore secrets;
    std::unique_ptr<CLoggerConfigDialog> dialog;

private:
    OwnedTempFolder m_rootOwned;  // a killed run's is the next run's to remove
    std::string m_root;
};

}  // namespace configtest

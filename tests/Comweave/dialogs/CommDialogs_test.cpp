/*
 * Checks the two calls that show Comweave's communication dialogs, from the GUI thread, from
 * another thread and in a process without Qt. Each call blocks in a modal loop, so a test first
 * queues whenShown, whose timer then fires inside that loop, works the dialog's controls by number
 * and closes it. The call then returns and the test looks at the link manager or the log that the
 * dialog was opened on. Both calls answer 0 however the dialog was closed, and also when none
 * could be shown.
 */
#include "dialogs/CommDialogs.h"
#include "dialogs/CommLogDialog.h"
#include "dialogs/CommSettingsDialog.h"
#include "link/LinkManager.h"
#include "log/CommLog.h"

#include "../../platform/ui/QtTestApp.h"
#include "DialogTestSupport.h"

#include "plat/ui/ControlId.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <thread>

using namespace comweave;
using plat::ui::findControl;

namespace {

// Runs action on the modal dialog of type T once its event loop runs. Should
// the dialog never show, the loop is ended so that the test fails instead
// of hanging.
template <class T>
void whenShown(std::function<void(T&)> action, int triesLeft = 1000)
{
    // Queued before the blocking call and run by the dialog's own event loop. The action is
    // captured by value because whenShown has returned by then.
    QTimer::singleShot(0, [action, triesLeft] {
        // With no modal widget, or one of another type, the cast gives null and the look is
        // repeated on a later pass of the loop.
        if (auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget())) {
            action(*dialog);
            return;
        }
        if (triesLeft == 0) {
            ADD_FAILURE() << "the dialog was not shown";
            QCoreApplication::exit(1);
            return;
        }
        whenShown<T>(action, triesLeft - 1);
    });
}

class CommDialogsTest : public ::testing::Test {
protected:
    // No QApplication is made here, since the last test needs a process without one. The tests
    // that need one call qtTestApp() themselves.
    void SetUp() override
    {
        dialogtest::useComPorts(m_dir.path(), {2});
        m_log.SetPrefix((m_dir / "Serial").string());
        m_link = std::make_unique<CLinkManager>(m_log);
    }

    dialogtest::TempDir m_dir;
    CCommLog m_log;
    std::unique_ptr<CLinkManager> m_link;
};

TEST_F(CommDialogsTest, RunModallyAndAnswerZero)
{
    qtTestApp();
    whenShown<CCommSettingsDialog>([](CCommSettingsDialog& dialog) {
        qobject_cast<QComboBox*>(findControl(&dialog, 1003))->setCurrentIndex(0);
        qobject_cast<QPushButton*>(findControl(&dialog, 1))->click();
    });
    EXPECT_EQ(0, ShowCommSettingsDialog(0, *m_link));
    EXPECT_EQ(300u, m_link->GetBaudRate());

    whenShown<CCommSettingsDialog>([](CCommSettingsDialog& dialog) {
        qobject_cast<QComboBox*>(findControl(&dialog, 1003))->setCurrentIndex(1);
        qobject_cast<QPushButton*>(findControl(&dialog, 2))->click();
    });
    EXPECT_EQ(0, ShowCommSettingsDialog(0, *m_link));
    // Entry 1 of the list is 1200, so a rate still at 300 shows that Cancel dropped the choice.
    EXPECT_EQ(300u, m_link->GetBaudRate());

    int rows = -1;
    whenShown<CCommLogDialog>([&rows](CCommLogDialog& dialog) {
        rows = qobject_cast<QTableView*>(findControl(&dialog, 1014))->model()->rowCount();
        qobject_cast<QPushButton*>(findControl(&dialog, 1))->click();
    });
    EXPECT_EQ(0, ShowCommLogDialog(0, m_log));
    // The one row is the line the log writes when SetPrefix starts it.
    EXPECT_EQ(1, rows);
}

TEST_F(CommDialogsTest, OtherThreadsGetNoDialog)
{
    qtTestApp();
    int settings = -1, log = -1;
    std::thread t([&] {
        settings = ShowCommSettingsDialog(0, *m_link);
        log = ShowCommLogDialog(0, m_log);
    });
    // The GUI thread runs no events while it waits here, so a call that handed its dialog to this
    // thread and waited for it would hang.
    t.join();
    EXPECT_EQ(0, settings);
    EXPECT_EQ(0, log);
    EXPECT_EQ(nullptr, QApplication::activeModalWidget());
}

// A host without Qt: run in a fresh process, where no QApplication exists.
// That process makes the fixture anew and ends in std::exit, which ends no
// fixture: it removes its folder itself.
TEST_F(CommDialogsTest, WithoutQApplicationNothingIsShown)
{
    // The threadsafe style starts the test program again for the child and runs just this test
    // there, so no QApplication of an earlier test is inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Passes when the child ends with code 0 and its error output contains "not shown". Code 1
    // means that an application existed or that a call answered something other than 0.
    EXPECT_EXIT(
        {
            const bool noApp = QCoreApplication::instance() == nullptr;
            const int settings = ShowCommSettingsDialog(0, *m_link);
            const int log = ShowCommLogDialog(0, m_log);
            const bool shown = !noApp || settings != 0 || log != 0 || QCoreApplication::instance() != nullptr;
            m_link.reset();
            m_dir.Remove();
            std::exit(shown ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "not shown");
}

}  // namespace

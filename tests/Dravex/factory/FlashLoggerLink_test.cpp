// The logger programming page after a serial boot road that failed: the
// road took the logger's link, the page says so, and the steps after it
// that need the link (Program Configuration, and the small logger's
// calibration) say that no logger is connected instead of waiting for an
// answer. The link status polls after the road go on the manual clock.

#include "ProductionPropertySheet.h"

#include "MiniCalDialog.h"
#include "ProductionPages.h"
#include "ProgramConfigDialog.h"
#include "ReflashLoggerDialog.h"

#include "ComweaveInstance.h"
#include "EventWait.h"
#include "LoggerSession.h"
#include "MeterTestSupport.h"
#include "ScopedStartFolder.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"

#include "plat/Clock.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using plat::ui::Answer;
using Page2 = CProductionPropertyPage2;
using Reflash = CReflashLoggerDialog;

const QString kLinkDownLine =
    "The link to the logger was closed to program it through its boot loader and is now down.";

class FlashLoggerLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shellTestApp();
        ASSERT_TRUE(m_Folders.Made());
        // COM1 leads nowhere: a build that carries the controller's loader
        // fails the road there instead of for want of the loader.
        std::ofstream(m_MeterSettings.PortMapPath()) << "COM1=" << m_Folders.Root() << "/no-such-tty\n";
        m_Sheet = std::make_unique<CProductionPropertySheet>(FactoryServices{&session, nullptr, {}, {}, {}});
        m_Sheet->show();
        ASSERT_TRUE(m_Sheet->Next());
        boxes.clear();
    }

    template <class T = QWidget>
    T* Control(QWidget* window, int id)
    {
        auto* c = qobject_cast<T*>(plat::ui::findControl(window, id));
        EXPECT_NE(c, nullptr) << "control " << id;
        return c;
    }
    // A firmware file for a logger of type 0.
    QString FirmwareFile()
    {
        const std::string path = m_Folders.Root() + "/controller.bin";
        std::vector<char> image(0xE0000, 0);
        image[0x1002A] = 1;
        std::ofstream(path, std::ios::binary).write(image.data(), static_cast<std::streamsize>(image.size()));
        return QString::fromStdString(path);
    }
    // The modal dialog of type T the page opens, run by drive.
    template <class T, class Drive>
    void WhenOpen(Drive drive)
    {
        QTimer::singleShot(0, [drive] {
            if (auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget()))
                drive(*dialog);
        });
    }

    // Comweave's objects keep the clock in force when they are made.
    plat::ManualClock clock;
    plat::ScopedClock clockScope{clock};
    commstest::ComweaveInstance comweave;
    MeterSettingsFolder m_MeterSettings;
    ScopedStartFolder m_Folders{"flash-logger-link"};
    plat::ui::MessageBoxRecorder boxes;
    plat::ui::FileDialogRecorder files;
    CLoggerSession session;
    std::unique_ptr<CProductionPropertySheet> m_Sheet;
};

TEST_F(FlashLoggerLinkTest, AFailedRoadSaysTheLinkIsDownAndTheConfigurationStepSaysNoLoggerIsConnected)
{
    session.SetConnected(true);
    QStringList log;
    WhenOpen<Reflash>([&](Reflash& dialog) {
        files.scriptAnswer({FirmwareFile()});
        boxes.scriptAnswer(Answer::Yes);
        Control<QPushButton>(&dialog, Reflash::IDC_COMMENCE)->click();
        auto* edit = Control<QPlainTextEdit>(&dialog, Reflash::IDC_LOG);
        auto* close = Control<QPushButton>(&dialog, Reflash::IDC_CLOSE);
        // The road's thread ends at once; the link's polls then run on the
        // clock, which moves to each as the dialog waits for it once
        // Comweave's threads wait with nothing ready (its ticks fire as the
        // clock passes them). The limit only guards against a hang.
        ASSERT_TRUE(processEventsUntil([&] { return !close->isHidden(); }, std::chrono::seconds(60)));
        {
            plat::AdvanceOnWait polling(clock, plat::ManualClock::kNoThreadTimers);
            EXPECT_TRUE(processEventsUntil([&] { return edit->toPlainText().contains(kLinkDownLine); },
                                           std::chrono::minutes(4)));
        }
        EXPECT_FALSE(SaveScreenshot(dialog, QStringLiteral("reflash_serial_boot_link_down")).isEmpty());
        log = edit->toPlainText().split('\n');
        dialog.reject();
    });
    Control<QAbstractButton>(m_Sheet->Page2(), Page2::IDC_FLASH_LOGGER)->click();

    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.back(), kLinkDownLine) << log.join('|').toStdString();
    EXPECT_TRUE(log.contains(ControllerLoaderImage().empty() ? "*** Boot can't load loader ***"
                                                             : "*** Can't open COM1 for FROM programming ***"));
    std::vector<plat::ui::MessageBoxRecorder::Box> told = boxes.boxes();
    ASSERT_EQ(told.size(), 2u);  // the confirmation, then the link
    EXPECT_EQ(told[1].text, "The link to the logger was closed to program it through its boot loader, and is now "
                            "down.\n\nConnect to the logger again before the steps that need it.");
    EXPECT_EQ(told[1].title, "Reflash Logger Firmware");
    EXPECT_EQ(told[1].icon, plat::ui::Icon::Warning);
    EXPECT_FALSE(session.IsConnected());
    EXPECT_EQ(m_Sheet->Page2()->m_bLoggerFlashed, 0);
    EXPECT_FALSE(Control<QCheckBox>(m_Sheet->Page2(), Page2::IDC_LOGGER_FLASHED)->isChecked());

    // The configuration step: told at once, nothing waits for an answer.
    boxes.clear();
    std::vector<plat::ui::MessageBoxRecorder::Box> configTold;
    int step = -1;
    WhenOpen<CProgramConfigDialog>([&](CProgramConfigDialog& dialog) {
        Control<QLineEdit>(&dialog, CProgramConfigDialog::IDC_SERIAL)->setText("010518016");
        for (int i = 0; i < 6; ++i)
            Control<QLineEdit>(&dialog, CProgramConfigDialog::IDC_MAC_FIRST + i)->setText("0A");
        Control<QPushButton>(&dialog, CProgramConfigDialog::IDC_PROGRAM_CONFIGURATION)->click();
        configTold = boxes.boxes();
        step = dialog.Step();
        dialog.reject();
    });
    Control<QAbstractButton>(m_Sheet->Page2(), Page2::IDC_PROGRAM_CONFIG)->click();
    ASSERT_EQ(configTold.size(), 1u);
    EXPECT_EQ(configTold[0].text, "Error (0001) while processing request.\n\nPlease connect to the logger first");
    EXPECT_EQ(configTold[0].title, "Communication Error");
    EXPECT_EQ(step, 0);
    EXPECT_EQ(m_Sheet->Page2()->m_bConfigProgrammed, 0);

    // "Mini": each request told the same way, at once, and none waits.
    std::vector<std::vector<plat::ui::MessageBoxRecorder::Box>> miniTold;
    WhenOpen<CMiniCalDialog>([&](CMiniCalDialog& dialog) {
        Control<QLineEdit>(&dialog, CMiniCalDialog::IDC_REFERENCE)->setText("2.5");
        for (int id : {CMiniCalDialog::IDC_CAL_REF_LOW, CMiniCalDialog::IDC_CAL_REF_MED, CMiniCalDialog::IDC_CAL_REF_HIGH})
            Control<QLineEdit>(&dialog, id)->setText("1");
        for (int button : {CMiniCalDialog::IDC_SEND_REFERENCE, CMiniCalDialog::IDC_SEND_REF_CAL,
                           CMiniCalDialog::IDC_READ_LOGGER}) {
            boxes.clear();
            Control<QPushButton>(&dialog, button)->click();
            miniTold.push_back(boxes.boxes());
        }
        dialog.reject();
    });
    Control<QAbstractButton>(m_Sheet->Page2(), Page2::IDC_MINI)->click();
    ASSERT_EQ(miniTold.size(), 3u);
    for (const auto& told : miniTold) {
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].text, configTold[0].text);
        EXPECT_EQ(told[0].title, "Communication Error");
    }
}

}  // namespace

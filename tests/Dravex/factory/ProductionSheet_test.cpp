// The production sheet offscreen: the wizard buttons each page offers, the
// factory script run from its own folder while the program goes on, the
// reflash dialog's road and the commands still to come.

#include "ProductionPropertySheet.h"

#include "EngineMiscTestPage.h"
#include "ProductionPages.h"

#include "EventWait.h"
#include "LoggerSession.h"
#include "MemoryEeprom.h"
#include "MeterTestSupport.h"
#include "MiniCalDialog.h"
#include "ProgramConfigDialog.h"
#include "ProgramUsbDialog.h"
#include "ReflashLoggerDialog.h"
#include "ScopedStartFolder.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/QtWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using plat::ui::Answer;
using plat::ui::Buttons;
using plat::ui::Icon;
using plat::ui::kWizardBack;
using plat::ui::kWizardNext;
using plat::ui::WizardDialog;
using Page2 = CProductionPropertyPage2;

namespace {

// Each test gets a fresh sheet, already shown, with its own start folder, its own session and a
// recorder in place of real message boxes. Tests press the controls through Click, read the wizard
// buttons back through Offers and the box values through Programming(), and then look in `boxes`
// for what the user would have been told. Steps that run on after a click are waited for with
// processEventsUntil, which keeps the event loop going.
class ProductionSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object has to be there before the first widget, so this comes before the
        // sheet is made.
        shellTestApp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its folders.
        ASSERT_TRUE(m_Folders.Made());
        // The last service is called when a USB dialog needs its chip and copies `chip` as it is
        // at that moment. A test can therefore change `chip` between two openings and the next
        // dialog sees the change.
        m_Sheet = std::make_unique<CProductionPropertySheet>(
            FactoryServices{&session, nullptr, {}, {}, [this] { return std::make_unique<MemoryEeprom>(chip); }});
        m_Sheet->show();
        // What the engine pages said of the bench meter as they were made.
        m_OpeningBoxes = boxes.boxes();
        // Cleared so that each test counts its boxes from zero; those raised during construction
        // stay in m_OpeningBoxes.
        boxes.clear();
    }

    // The control of the page shown, else of the sheet: pages share ids.
    template <class T = QWidget>
    T* Control(int id)
    {
        // The pages share control ids: the page shown first, then the sheet.
        QWidget* found = plat::ui::findControl(m_Sheet->Sheet()->ActivePage(), id);
        // A control that is missing, or is of another class than T, fails the check below and
        // gives null. Click and Offered use the pointer as it comes, so the id must belong to the
        // page shown or be found somewhere in the sheet.
        auto* c = qobject_cast<T*>(found ? found : plat::ui::findControl(m_Sheet.get(), id));
        EXPECT_NE(c, nullptr) << "control " << id;
        return c;
    }
    // Qt ignores click() on a disabled button, so a click that shows no effect can also mean the
    // button was greyed.
    void Click(int id) { Control<QAbstractButton>(id)->click(); }
    bool Offered(int id) { return Control<QPushButton>(id)->isEnabled(); }
    // Reads the enabled state of the real buttons and packs it into the wizard flags, so 0 means
    // both are greyed. This can differ from what WizardButtons() reports, as on the last page.
    int Offers() { return (Offered(WizardDialog::kBackId) ? kWizardBack : 0) | (Offered(WizardDialog::kNextId) ? kWizardNext : 0); }
    Page2& Programming() { return *m_Sheet->Page2(); }
    // The assertion leaves only this helper; a caller would go on after a failed step with page 1
    // still shown.
    void ToPage2() { ASSERT_TRUE(m_Sheet->Next()); }

    // The factory script, in the start folder's "Production" folder.
    std::string ProductionFolder() const { return m_Folders.Start() + "/Production"; }
    // Replaces any earlier script. The stream is a temporary, closed at the end of its statement,
    // so the file is complete before a click can start it. No execute permission is set: the
    // script is handed to a shell, which has to be found through PATH.
    void WriteScript(const std::string& body)
    {
        std::filesystem::create_directories(ProductionFolder());
        std::ofstream(ProductionFolder() + "/go.sh") << body;
    }
    // Runs "Program CPLD" to its end.
    bool ProgramCpld()
    {
        // Scripted answers must be set before this call, as the cable question comes during the
        // click. If the run ends before it starts, as with no script, the flag is already false
        // and the wait returns true at once. False means the script was still running after 60
        // seconds.
        Click(Page2::IDC_PROGRAM_CPLD);
        return processEventsUntil([&] { return !Programming().IsProgrammingCpld(); }, std::chrono::seconds(60));
    }

    // Each opening of the USB dialog gets a copy of this chip.
    MemoryEeprom chip;

    // Settings of the test's own, with no bench meter address in them;
    // made first, so that the sheet's start folder below is the one used.
    MeterSettingsFolder m_MeterSettings;
    ScopedStartFolder m_Folders{"factory-sheet"};
    // Has to exist before the sheet does, since pages may raise boxes while they are being made.
    plat::ui::MessageBoxRecorder boxes;
    std::vector<plat::ui::MessageBoxRecorder::Box> m_OpeningBoxes;
    CLoggerSession session;
    // Declared last and so destroyed first, while the session and the chip that its services refer
    // to still exist.
    std::unique_ptr<CProductionPropertySheet> m_Sheet;
};

TEST_F(ProductionSheetTest, OpensOnThePowerSupplyPageWithEveryBoxCheckedAndNextOffered)
{
    EXPECT_EQ(m_Sheet->windowTitle(), "Wizard");
    EXPECT_EQ(m_Sheet->Sheet()->ActivePage(), m_Sheet->Page1());
    EXPECT_EQ(m_Sheet->Page1()->Caption(), "Page 1 : Power Supply Tests");
    EXPECT_EQ(m_Sheet->Page2()->Caption(), "Page 2 - Logger Programming");
    EXPECT_TRUE(Control<QCheckBox>(CProductionPropertyPage1::IDC_SUPPLIES_TESTED)->isChecked());
    // Page 1 is the page shown here, so these ids are not found on it and Control falls back to
    // searching the whole sheet, which holds page 2 as well.
    for (int id : {Page2::IDC_LOGGER_FLASHED, Page2::IDC_USB_PROGRAMMED, Page2::IDC_CPLD_PROGRAMMED,
                   Page2::IDC_CONFIG_PROGRAMMED})
        EXPECT_TRUE(Control<QCheckBox>(id)->isChecked()) << id;
    EXPECT_EQ(Programming().m_nSerialNumber, 0u);
    // The first page has nothing before it, so Next stands alone.
    EXPECT_EQ(Offers(), kWizardNext);
    EXPECT_TRUE(Offered(WizardDialog::kCancelId));
    EXPECT_FALSE(SaveScreenshot(*m_Sheet, QStringLiteral("factory-page1")).isEmpty());
}

TEST_F(ProductionSheetTest, WithoutAMeterAddressNoPageSaysSoBeforeAStepNeedsTheMeter)
{
    // Pages 3 to 5 each own a bench meter; the calibration and accuracy
    // pages set theirs up as they become active, when it has an address.
    // Without one, the step that needs the meter says so when pressed.
    EXPECT_TRUE(m_OpeningBoxes.empty());
    // Next() does the stepping in the condition itself and returns false on the last page, which
    // ends the loop.
    while (m_Sheet->Next()) {
    }
    ASSERT_EQ(m_Sheet->Sheet()->ActivePage(), m_Sheet->EngineMiscTestPage());
    // Two steps back from page 5 make pages 4 and 3 active a second time, so activation is covered
    // in both directions.
    ASSERT_TRUE(m_Sheet->Back());
    ASSERT_TRUE(m_Sheet->Back());
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ProductionSheetTest, TheLastPageIsTheFunctionTestPageWithEveryBoxChecked)
{
    while (m_Sheet->Next()) {
    }
    CEngineMiscTestPage* page = m_Sheet->EngineMiscTestPage();
    ASSERT_EQ(m_Sheet->Sheet()->ActivePage(), page);
    EXPECT_EQ(page->TemplateId(), 501);
    EXPECT_EQ(page->Caption(), "Dialog");
    EXPECT_EQ(Offers(), kWizardBack);
    // The flags still hold Next although the button is greyed: the sheet itself withholds Next on
    // its last page, whatever the page asks for.
    EXPECT_EQ(m_Sheet->WizardButtons(), kWizardBack | kWizardNext);
    EXPECT_FALSE(SaveScreenshot(*m_Sheet, QStringLiteral("factory-page5")).isEmpty());
}

TEST_F(ProductionSheetTest, PageOneClearedOffersNeitherBackNorNext)
{
    Click(CProductionPropertyPage1::IDC_SUPPLIES_TESTED);
    EXPECT_EQ(m_Sheet->Page1()->m_bSuppliesTested, 0);
    EXPECT_EQ(Offers(), 0);
    // The refusal lies in the step as well as in the greyed button, so calling Next() directly
    // does not get past the page.
    EXPECT_FALSE(m_Sheet->Next());
    Click(CProductionPropertyPage1::IDC_SUPPLIES_TESTED);
    EXPECT_EQ(Offers(), kWizardNext);
}

TEST_F(ProductionSheetTest, AnyBoxOfPageTwoClearedLeavesOnlyBack)
{
    ToPage2();
    EXPECT_EQ(m_Sheet->Sheet()->ActivePage(), m_Sheet->Page2());
    EXPECT_EQ(Offers(), kWizardBack | kWizardNext);
    EXPECT_FALSE(SaveScreenshot(*m_Sheet, QStringLiteral("factory-page2")).isEmpty());
    // Pairs a check box with the page member it is bound to, so that the loop can check the
    // control and the value together.
    struct Case {
        int box;
        int Page2::*value;
    };
    for (const Case& c : {Case{Page2::IDC_LOGGER_FLASHED, &Page2::m_bLoggerFlashed},
                          Case{Page2::IDC_USB_PROGRAMMED, &Page2::m_bUsbProgrammed},
                          Case{Page2::IDC_CPLD_PROGRAMMED, &Page2::m_bCpldProgrammed},
                          Case{Page2::IDC_CONFIG_PROGRAMMED, &Page2::m_bConfigProgrammed}}) {
        // Each box is cleared alone and ticked again at the end of its round, so every round
        // starts with all four ticked and a lost Next can only come from the box under test.
        Click(c.box);
        EXPECT_EQ(Programming().*c.value, 0) << c.box;
        EXPECT_EQ(Offers(), kWizardBack) << c.box;
        Click(c.box);
        EXPECT_EQ(Offers(), kWizardBack | kWizardNext) << c.box;
    }
}

TEST_F(ProductionSheetTest, NextStepsThroughThePagesStillToComeToTheLastWhichOffersNoNext)
{
    ToPage2();
    // The first step goes through the real button, the later ones through Next(); both have to
    // lead along the same pages.
    Click(WizardDialog::kNextId);
    EXPECT_EQ(m_Sheet->Sheet()->ActivePage()->TemplateId(), 140);
    EXPECT_EQ(Offers(), kWizardBack | kWizardNext);
    ASSERT_TRUE(m_Sheet->Next());
    EXPECT_EQ(m_Sheet->Sheet()->ActivePage()->TemplateId(), 492);
    ASSERT_TRUE(m_Sheet->Next());
    EXPECT_EQ(m_Sheet->Sheet()->ActivePage()->TemplateId(), 501);
    EXPECT_EQ(Offers(), kWizardBack);
    // Back to page 1 offers Next again, as its box says.
    while (m_Sheet->Back()) {
    }
    EXPECT_EQ(m_Sheet->Sheet()->ActivePage(), m_Sheet->Page1());
    EXPECT_EQ(Offers(), kWizardNext);
    // Cancel closes the sheet here because no script is running; the test with the waiting script
    // shows the other case.
    Click(WizardDialog::kCancelId);
    EXPECT_FALSE(m_Sheet->isVisible());
}

TEST_F(ProductionSheetTest, AMissingScriptEndsBeforeAnyQuestion)
{
    ToPage2();
    // Unticked beforehand, so the 0 checked at the end shows that a missing script does not tick
    // the box. The test of failed programming covers a box that starts ticked.
    Click(Page2::IDC_CPLD_PROGRAMMED);
    Click(Page2::IDC_PROGRAM_CPLD);
    // Exactly one box: the search for the script comes before the cable question, so no answer
    // needs to be scripted.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "CPLD Production Tools Not Installed");
    EXPECT_EQ(boxes.boxes()[0].title, "Unable to Program");
    EXPECT_EQ(boxes.boxes()[0].icon, Icon::Error);
    EXPECT_FALSE(Programming().IsProgrammingCpld());
    EXPECT_EQ(Programming().m_bCpldProgrammed, 0);
}

TEST_F(ProductionSheetTest, NoOrCancelToTheCableQuestionRunsNothing)
{
    // The script would leave ran.txt in its own folder, so the absence of that file at the end
    // shows that neither answer started it.
    WriteScript("echo ran > ran.txt\n");
    ToPage2();
    for (Answer answer : {Answer::No, Answer::Cancel}) {
        // Emptied for each answer, so that index 0 is the question of this round.
        boxes.clear();
        boxes.scriptAnswer(answer);
        Click(Page2::IDC_PROGRAM_CPLD);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Is the Programming Cable Connected?");
        EXPECT_EQ(boxes.boxes()[0].title, "Confirm Cable Connection");
        EXPECT_EQ(boxes.boxes()[0].buttons, Buttons::YesNoCancel);
        EXPECT_EQ(boxes.boxes()[0].icon, Icon::Question);
        EXPECT_FALSE(Programming().IsProgrammingCpld());
    }
    EXPECT_FALSE(std::filesystem::exists(ProductionFolder() + "/ran.txt"));
}

TEST_F(ProductionSheetTest, TheScriptRunsInItsFolderWhileTheProgramGoesOnAndItsStatusDecides)
{
    // The script notes where it runs, then waits until the test lets it end
    // with the status written in "status".
    WriteScript("pwd > where.txt\n"
                "while [ ! -f status ]; do sleep 0.01; done\n"
                "exit $(cat status)\n");
    // Remembered to show at the end of each round that running the script elsewhere leaves the
    // program's own working folder alone.
    const QString programFolder = QDir::currentPath();
    ToPage2();
    // Starts from an unticked box: exit status 1 must leave it so, and exit status 0 must tick it.
    Click(Page2::IDC_CPLD_PROGRAMMED);
    ASSERT_EQ(Programming().m_bCpldProgrammed, 0);

    struct Case {
        const char* status;
        int programmed;
        const char* text;
        const char* title;
        Icon icon;
    };
    // The failure comes first on purpose of the order: the box is still 0 after it, so the 1 after
    // the second round can only come from the successful run.
    const Case cases[] = {
        {"1", 0,
         "A problem was detected during the programming sequence.\n\n"
         "Please verify that the programming cable is connected.",
         "Error Detected", Icon::Warning},
        {"0", 1, "Programming Successful\n\nCycle the Logger Power before continuing.", "CPLD Programming Complete",
         Icon::Information},
    };
    for (const Case& c : cases) {
        // Both files of the round before must go. A leftover status would let the new script end
        // at once, and a leftover where.txt would satisfy the wait below before the new script had
        // begun.
        std::filesystem::remove(ProductionFolder() + "/status");
        std::filesystem::remove(ProductionFolder() + "/where.txt");
        boxes.clear();
        boxes.scriptAnswer(Answer::Yes);
        Click(Page2::IDC_PROGRAM_CPLD);
        // The click has returned while the script is still waiting for its status file, so the run
        // does not block the caller.
        ASSERT_TRUE(Programming().IsProgrammingCpld());

        // Meanwhile nothing can be pressed, the sheet stays, and the
        // program handles what is posted to it.
        EXPECT_FALSE(Programming().isEnabled());
        EXPECT_EQ(Offers(), 0);
        EXPECT_FALSE(Offered(WizardDialog::kCancelId));
        // Closing is refused while the script runs, even when reject() is called directly and not
        // through the greyed Cancel button.
        m_Sheet->reject();
        EXPECT_TRUE(m_Sheet->isVisible());
        bool handled = false;
        // A message posted to a window of the test's own reaches its handler only if the event
        // loop is turning, which is what shows that the program goes on.
        plat::ui::QtWindow window([&](plat::Message&) { handled = true; });
        ASSERT_TRUE(plat::postMessage(window.handle(), plat::WM_USER, 0, 0));
        EXPECT_TRUE(processEventsUntil([&] { return handled; }, std::chrono::seconds(60)));
        // Once where.txt exists the script has really started. It then hangs on the missing status
        // file, so the flag checked next must still be true.
        EXPECT_TRUE(processEventsUntil([&] { return std::filesystem::exists(ProductionFolder() + "/where.txt"); },
                                       std::chrono::seconds(60)));
        EXPECT_TRUE(Programming().IsProgrammingCpld());

        // The script reads the file as soon as it is there: it appears whole.
        std::ofstream(ProductionFolder() + "/status.part") << c.status;
        std::filesystem::rename(ProductionFolder() + "/status.part", ProductionFolder() + "/status");
        ASSERT_TRUE(processEventsUntil([&] { return !Programming().IsProgrammingCpld(); }, std::chrono::seconds(60)));
        // The first box is the cable question answered with Yes, the second the outcome.
        ASSERT_EQ(boxes.boxes().size(), 2u) << c.status;
        EXPECT_EQ(boxes.boxes()[1].text, c.text);
        EXPECT_EQ(boxes.boxes()[1].title, c.title);
        EXPECT_EQ(boxes.boxes()[1].icon, c.icon);
        EXPECT_EQ(Programming().m_bCpldProgrammed, c.programmed);
        EXPECT_EQ(Control<QCheckBox>(Page2::IDC_CPLD_PROGRAMMED)->isChecked(), c.programmed != 0);
        EXPECT_EQ(Offers(), c.programmed ? kWizardBack | kWizardNext : kWizardBack);
        EXPECT_TRUE(Programming().isEnabled());
        EXPECT_TRUE(Offered(WizardDialog::kCancelId));

        // Read after the script has ended, so the line is complete. Both paths are made canonical
        // because the shell may name the same folder through another link.
        std::ifstream where(ProductionFolder() + "/where.txt");
        std::string folder;
        std::getline(where, folder);
        EXPECT_EQ(std::filesystem::canonical(folder), std::filesystem::canonical(ProductionFolder()));
        EXPECT_EQ(QDir::currentPath(), programFolder);
    }
}

TEST_F(ProductionSheetTest, AScriptThatCannotBeStartedIsReported)
{
    // No shell to be found: the script cannot start.
    WriteScript("exit 0\n");
    // Copied into a string before PATH changes, since the pointer from getenv may not survive
    // setenv. An unset PATH counts as empty.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (m_Folders.Root() + "/no-programs").c_str(), 1);
    ToPage2();
    Click(Page2::IDC_CPLD_PROGRAMMED);
    boxes.scriptAnswer(Answer::Yes);
    const bool ended = ProgramCpld();
    // PATH belongs to the whole process, so it is put back before any assertion can leave the
    // test. That is why the result is kept in `ended` and checked afterwards.
    setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(ended);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[1].text, "A problem was detected during the programming sequence.\n\n"
                                     "The working folder could not be verified.");
    EXPECT_EQ(boxes.boxes()[1].title, "Error Detected");
    EXPECT_EQ(boxes.boxes()[1].icon, Icon::Warning);
    EXPECT_EQ(Programming().m_bCpldProgrammed, 0);
    EXPECT_EQ(Offers(), kWizardBack);
}

TEST_F(ProductionSheetTest, AFailedCpldProgrammingUnticksItsBoxAndLeavesOnlyBack)
{
    // One row for each way the programming can fail: no script, a script ending with status 1, and
    // no shell to run it. They differ only in the text of the last box.
    const struct {
        const char* what;
        const char* script;  // none: not installed
        bool shellFound;
        const char* told;
    } cases[] = {
        {"not installed", nullptr, true, "CPLD Production Tools Not Installed"},
        {"exit 1", "exit 1\n", true,
         "A problem was detected during the programming sequence.\n\nPlease verify that the programming cable is "
         "connected."},
        {"cannot start", "exit 0\n", false,
         "A problem was detected during the programming sequence.\n\nThe working folder could not be verified."},
    };
    ToPage2();
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the script of the row before; otherwise the row with none would find one.
        std::filesystem::remove_all(ProductionFolder());
        if (c.script)
            WriteScript(c.script);
        // Ticked, as when the sheet opens.
        if (!Control<QCheckBox>(Page2::IDC_CPLD_PROGRAMMED)->isChecked())
            Click(Page2::IDC_CPLD_PROGRAMMED);
        // Next must be on offer before the failure, so that its loss below is the work of this
        // run.
        ASSERT_EQ(Offers(), kWizardBack | kWizardNext);
        boxes.clear();
        // With no script the question does not come and this answer is not asked for.
        boxes.scriptAnswer(Answer::Yes);
        if (!c.shellFound)
            setenv("PATH", (m_Folders.Root() + "/no-programs").c_str(), 1);
        const bool ended = ProgramCpld();
        setenv("PATH", path.c_str(), 1);
        ASSERT_TRUE(ended);
        ASSERT_FALSE(boxes.boxes().empty());
        // The last box is compared because the count differs: one when the script is missing, two
        // when the cable question came first.
        EXPECT_EQ(boxes.boxes().back().text, c.told);
        EXPECT_EQ(Programming().m_bCpldProgrammed, 0);
        EXPECT_FALSE(Control<QCheckBox>(Page2::IDC_CPLD_PROGRAMMED)->isChecked());
        EXPECT_EQ(Offers(), kWizardBack);
    }
    EXPECT_FALSE(SaveScreenshot(*m_Sheet, QStringLiteral("factory-page2-cpld-failed")).isEmpty());
}

TEST_F(ProductionSheetTest, LoggerFlashedFollowsTheSessionsConnectedFlagAfterTheReflashDialog)
{
    ToPage2();
    // Goes false, true, false, so the box is seen both to be set and to be cleared again by a
    // later visit.
    for (bool connected : {false, true, false}) {
        session.SetConnected(connected);
        QString shown;
        bool overPage = false;
        bool serialBoot = false;
        // The click below returns only after the dialog has closed, so the work on the dialog is
        // queued first and runs inside the dialog's own event loop. If another window is modal the
        // values stay as they were and the checks after the click fail.
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<CReflashLoggerDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = dialog->windowTitle();
            overPage = dialog->parentWidget() == &Programming();
            serialBoot = dialog->m_bSerialBoot != 0;
            // Set again while the dialog is open, so the flag has this round's value when it
            // closes, whatever opening the dialog did to it. The dialog is then rejected: the flag
            // decides the box, not how the dialog was left.
            session.SetConnected(connected);
            dialog->reject();
        });
        Click(Page2::IDC_FLASH_LOGGER);
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_TRUE(overPage);
        EXPECT_TRUE(serialBoot);
        EXPECT_EQ(Programming().m_bLoggerFlashed, connected ? 1 : 0);
        EXPECT_EQ(Control<QCheckBox>(Page2::IDC_LOGGER_FLASHED)->isChecked(), connected);
        EXPECT_EQ(Offers(), connected ? kWizardBack | kWizardNext : kWizardBack);
    }
}

TEST_F(ProductionSheetTest, TheUsbAndConfigurationBoxesFollowTheirDialogsAndTheTypedSerialIsTheDefault)
{
    ToPage2();
    for (bool chipThere : {true, false}) {
        // Takes effect at the next opening, which copies the chip: one candidate can be
        // programmed, none makes the programming fail.
        chip.candidates = chipThere ? 1 : 0;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<CProgramUsbDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            qobject_cast<QLineEdit*>(plat::ui::findControl(dialog, CProgramUsbDialog::IDC_SERIAL))->setText("10518020");
            qobject_cast<QPushButton*>(plat::ui::findControl(dialog, CProgramUsbDialog::IDC_PROGRAM_USB_DEVICE))->click();
            // Left by reject() in both rounds, yet the box is ticked in the first: what counts is
            // whether the chip was programmed, not how the dialog closed.
            dialog->reject();
        });
        Click(Page2::IDC_PROGRAM_USB);
        EXPECT_EQ(Programming().m_bUsbProgrammed, chipThere ? 1 : 0);
        EXPECT_EQ(Control<QCheckBox>(Page2::IDC_USB_PROGRAMMED)->isChecked(), chipThere);
        // The typed serial is kept even in the round where no chip was found.
        EXPECT_EQ(Programming().m_nSerialNumber, 10518020u);
    }
    // The second round left the USB box cleared, and one cleared box is enough to withhold Next.
    EXPECT_EQ(Offers(), kWizardBack);

    QString serialShown;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CProgramConfigDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        serialShown = qobject_cast<QLineEdit*>(plat::ui::findControl(dialog, CProgramConfigDialog::IDC_SERIAL))->text();
        dialog->reject();
    });
    Click(Page2::IDC_PROGRAM_CONFIG);
    // The number kept by the page, 10518020, comes back padded with zeros to nine digits.
    EXPECT_EQ(serialShown, "010518020");
    // Not programmed: the box is cleared.
    EXPECT_EQ(Programming().m_bConfigProgrammed, 0);
    EXPECT_FALSE(Control<QCheckBox>(Page2::IDC_CONFIG_PROGRAMMED)->isChecked());
}

TEST_F(ProductionSheetTest, MiniOpensTheSmallLoggerCalibrationAndChangesNothingOnThePage)
{
    ToPage2();
    QString shown;
    bool overPage = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CMiniCalDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = dialog->windowTitle();
        overPage = dialog->parentWidget() == &Programming();
        dialog->reject();
    });
    Click(Page2::IDC_MINI);
    EXPECT_EQ(shown, "VU-Vaze Calibration");
    EXPECT_TRUE(overPage);
    // The four values are 1 when ticked, so a sum of 4 means that none was cleared.
    EXPECT_EQ(Programming().m_bLoggerFlashed + Programming().m_bUsbProgrammed + Programming().m_bCpldProgrammed +
                  Programming().m_bConfigProgrammed,
              4);
    EXPECT_EQ(Offers(), kWizardBack | kWizardNext);
}

}  // namespace

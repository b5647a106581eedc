/*
 * Runs two pages of the production wizard: a supply test confirmed by hand, and the programming
 * steps of a logger. Flags behind the check boxes are the state that WizardFlags reads to offer
 * Next. A click copies the boxes into the flags with ReadBoxes; a programming step sets its flag
 * and copies the flags back with ShowBoxes; both then call UpdateWizardButtons. The CPLD step ends
 * later, in OnScriptEnded, while the others run a modal dialog and are done when it closes.
 */
#include "ProductionPages.h"

#include "AppFolders.h"
#include "LibFtdiEeprom.h"
#include "LoggerSession.h"
#include "MiniCalDialog.h"
#include "ProgramConfigDialog.h"
#include "ProgramUsbDialog.h"
#include "ReflashLoggerDialog.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

using plat::ui::Answer;
using plat::ui::Buttons;
using plat::ui::Icon;
using plat::ui::kWizardBack;
using plat::ui::kWizardNext;

namespace {

// The factory's programmable-logic tools: a shell script in a folder of
// the start folder, run from that folder.
const QString kCpldFolder = QStringLiteral("Production");
const QString kCpldScript = QStringLiteral("go.sh");

const QString kProgrammingProblem = QStringLiteral("A problem was detected during the programming sequence.\n\n");

QCheckBox* FactoryBox(const char* text, int id, QWidget* parent)
{
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    plat::ui::setControlId(box, id);
    return box;
}

int Checked(const QCheckBox* box)
{
    return box->isChecked() ? 1 : 0;
}

}  // namespace

// Does what a click would: setChecked does not emit clicked, so the flags and the wizard's buttons
// have to be brought up to date here.
void CFactoryWizardPage::SetBox(QCheckBox* box, bool checked)
{
    box->setChecked(checked);
    ReadBoxes();
    UpdateWizardButtons();
}

CProductionPropertyPage1::CProductionPropertyPage1()
    : CFactoryWizardPage(kTemplateId, QStringLiteral("Page 1 : Power Supply Tests")),
      m_SuppliesTested(FactoryBox("Testing of Power Supplies Completed", IDC_SUPPLIES_TESTED, this))
{
    auto* text = new QLabel(QStringLiteral("The logger's power supplies are checked by a manual test.\n\n"
                                           "Check the box below once every supply has been measured and "
                                           "found within its limits."),
                            this);
    text->setWordWrap(true);
    m_SuppliesTested->setChecked(m_bSuppliesTested != 0);
    connect(m_SuppliesTested, &QCheckBox::clicked, this, [this] {
        ReadBoxes();
        UpdateWizardButtons();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addSpacing(12);
    layout->addWidget(m_SuppliesTested);
    layout->addStretch(1);
}

int CProductionPropertyPage1::WizardFlags() const
{
    // Back is offered in neither case; until the box is checked the result is 0, with no way on.
    return m_bSuppliesTested ? kWizardNext : 0;
}

void CProductionPropertyPage1::ReadBoxes()
{
    m_bSuppliesTested = Checked(m_SuppliesTested);
}

CProductionPropertyPage2::CProductionPropertyPage2(FactoryServices services)
    : CFactoryWizardPage(kTemplateId, QStringLiteral("Page 2 - Logger Programming")),
      m_Services(std::move(services)),
      m_LoggerFlashed(FactoryBox("Logger Flashed", IDC_LOGGER_FLASHED, this)),
      m_UsbProgrammed(FactoryBox("USB Programmed", IDC_USB_PROGRAMMED, this)),
      m_CpldProgrammed(FactoryBox("CPLD Programmed", IDC_CPLD_PROGRAMMED, this)),
      m_ConfigProgrammed(FactoryBox("Configuration Programmed", IDC_CONFIG_PROGRAMMED, this))
{
    struct ButtonRow {
        const char* text;
        int id;
        void (CProductionPropertyPage2::*handler)();
    };
    static constexpr ButtonRow kButtons[] = {
        {"Program CPLD", IDC_PROGRAM_CPLD, &CProductionPropertyPage2::OnProgramCpld},
        {"Flash Logger", IDC_FLASH_LOGGER, &CProductionPropertyPage2::OnFlashLogger},
        {"Program USB", IDC_PROGRAM_USB, &CProductionPropertyPage2::OnProgramUsb},
        {"Program Config.", IDC_PROGRAM_CONFIG, &CProductionPropertyPage2::OnProgramConfig},
        {"Mini", IDC_MINI, &CProductionPropertyPage2::OnMini},
    };
    // Entry i belongs to row i of kButtons, so the two must keep the same order. The fifth row,
    // Mini, has no box, which is why the loop runs to 5 but places boxes only below 4; a new step
    // changes all of these together.
    QCheckBox* const boxes[] = {m_CpldProgrammed, m_LoggerFlashed, m_UsbProgrammed, m_ConfigProgrammed};

    auto* steps = new QGroupBox(QStringLiteral("Programming Steps"), this);
    auto* grid = new QGridLayout(steps);
    for (int i = 0; i < 5; ++i) {
        const ButtonRow& row = kButtons[i];
        auto* button = new QPushButton(QString::fromLatin1(row.text), steps);
        plat::ui::setControlId(button, row.id);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, handler = row.handler] { (this->*handler)(); });
        grid->addWidget(button, i, 0);
        if (i < 4) {
            boxes[i]->setParent(steps);
            grid->addWidget(boxes[i], i, 1);
        }
    }
    grid->setColumnStretch(1, 1);
    // Connected to clicked and not to toggled, because ShowBoxes sets the boxes one at a time.
    // With toggled, flags of 1, 1, 0, 0 over empty boxes would go wrong at the first box:
    // ReadBoxes would find the second still unchecked and turn its flag to 0.
    for (QCheckBox* box : boxes)
        connect(box, &QCheckBox::clicked, this, [this] {
            ReadBoxes();
            UpdateWizardButtons();
        });
    ShowBoxes();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(steps);
    layout->addStretch(1);
}

CProductionPropertyPage2::~CProductionPropertyPage2()
{
    // The sheet cannot close while the script runs; a page destroyed
    // anyway leaves no script behind.
    if (m_Script) {
        // Disconnected first, because the end of a killed process is signalled as finished, and
        // OnScriptEnded would then open a box and use the widgets of a page being destroyed. The
        // wait below is limited to one second; the process object is the page's child and is
        // deleted with it.
        m_Script->disconnect(this);
        m_Script->kill();
        m_Script->waitForFinished(1000);
    }
}

// Back is offered in both cases, Next only with all four flags set. The Mini dialog has no flag
// and does not count.
int CProductionPropertyPage2::WizardFlags() const
{
    const bool all = m_bLoggerFlashed && m_bUsbProgrammed && m_bCpldProgrammed && m_bConfigProgrammed;
    return all ? kWizardBack | kWizardNext : kWizardBack;
}

void CProductionPropertyPage2::ReadBoxes()
{
    m_bLoggerFlashed = Checked(m_LoggerFlashed);
    m_bUsbProgrammed = Checked(m_UsbProgrammed);
    m_bCpldProgrammed = Checked(m_CpldProgrammed);
    m_bConfigProgrammed = Checked(m_ConfigProgrammed);
}

// The reverse of ReadBoxes. A step that changes a flag has to call it, because the next click on
// any box reads all four and would overwrite a flag that its box does not show.
void CProductionPropertyPage2::ShowBoxes()
{
    m_LoggerFlashed->setChecked(m_bLoggerFlashed != 0);
    m_UsbProgrammed->setChecked(m_bUsbProgrammed != 0);
    m_CpldProgrammed->setChecked(m_bCpldProgrammed != 0);
    m_ConfigProgrammed->setChecked(m_bConfigProgrammed != 0);
}

// Disabling the page keeps the other steps from being started while the script runs. Each call
// with true needs one with false, which OnScriptEnded makes however the run ended. The page may
// stand outside a wizard, and then only the page itself is switched.
void CProductionPropertyPage2::SetProgramming(bool busy)
{
    setEnabled(!busy);
    if (plat::ui::WizardDialog* wizard = Wizard())
        wizard->SetBusy(busy);
}

// Starts the script and returns; the result comes to OnScriptEnded. A script that is not there
// clears the box, while any answer but Yes to the cable question leaves it as it was.
void CProductionPropertyPage2::OnProgramCpld()
{
    // m_Script is set only while a run is under way, so this keeps a second run from starting
    // beside it.
    if (m_Script)
        return;
    const QString folder = QString::fromStdString(GetStartFolder()) + QLatin1Char('/') + kCpldFolder;
    if (!QFileInfo(folder + QLatin1Char('/') + kCpldScript).isFile()) {
        plat::ui::messageBox(QStringLiteral("CPLD Production Tools Not Installed"), QStringLiteral("Unable to Program"),
                             Buttons::Ok, Icon::Error, this);
        // Nothing was programmed: the box says so, as the other steps' do.
        m_bCpldProgrammed = 0;
        ShowBoxes();
        UpdateWizardButtons();
        return;
    }
    if (plat::ui::messageBox(QStringLiteral("Is the Programming Cable Connected?"),
                             QStringLiteral("Confirm Cable Connection"), Buttons::YesNoCancel, Icon::Question,
                             this) != Answer::Yes)
        return;

    // The script runs from its own folder; the program's folder stays as it
    // is, and the program keeps handling its events while the script runs.
    m_Script = new QProcess(this);
    m_Script->setWorkingDirectory(folder);
    m_Script->setProcessChannelMode(QProcess::ForwardedChannels);
    // After a crash the exit code means nothing, so -1 stands in for it and the run counts as
    // failed.
    connect(m_Script, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        OnScriptEnded(true, status == QProcess::NormalExit ? exitCode : -1);
    });
    // A process that could not start never emits finished, so this is the only sign of it. Other
    // errors are passed over here: a crash, for one, is also reported by finished, and handling
    // both would end the run twice.
    connect(m_Script, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            OnScriptEnded(false, -1);
    });
    // Set before the start, so that the release in OnScriptEnded comes after it even when the
    // start fails at once.
    SetProgramming(true);
    // The script is an argument of sh, so the file needs no execute permission.
    m_Script->start(QStringLiteral("sh"), {kCpldScript});
}

// Ends a run in one of three ways: not started gives the working folder box, an exit code other
// than 0 (or the -1 of a crash) the cable box, and 0 sets the flag and asks for a power cycle. The
// first two clear the flag.
void CProductionPropertyPage2::OnScriptEnded(bool started, int exitCode)
{
    QProcess* script = m_Script;
    if (!script)
        return;
    // Cleared before any box opens, so that a further signal returns at the check above and the
    // page is free for a new run. The object goes by deleteLater because this call comes from one
    // of its own signals.
    m_Script = nullptr;
    script->disconnect(this);
    script->deleteLater();
    SetProgramming(false);

    // A failed run leaves the logic unprogrammed, whatever the box said before.
    if (!started || exitCode != 0)
        m_bCpldProgrammed = 0;
    if (!started)
        plat::ui::messageBox(kProgrammingProblem + QStringLiteral("The working folder could not be verified."),
                             QStringLiteral("Error Detected"), Buttons::Ok, Icon::Warning, this);
    else if (exitCode != 0)
        plat::ui::messageBox(kProgrammingProblem + QStringLiteral("Please verify that the programming cable is connected."),
                             QStringLiteral("Error Detected"), Buttons::Ok, Icon::Warning, this);
    else {
        m_bCpldProgrammed = 1;
        plat::ui::messageBox(QStringLiteral("Programming Successful\n\nCycle the Logger Power before continuing."),
                             QStringLiteral("CPLD Programming Complete"), Buttons::Ok, Icon::Information, this);
    }
    ShowBoxes();
    UpdateWizardButtons();
}

void CProductionPropertyPage2::OnFlashLogger()
{
    if (!m_Services.session)
        return;
    // An empty std::function throws when it is called, so the dialog is given one that does
    // nothing when the services have none.
    std::function<void()> disconnect = m_Services.disconnectLogger;
    if (!disconnect)
        disconnect = [] {};
    {
        CReflashLoggerDialog dialog(CReflashLoggerDialog::kModeFactory, *m_Services.session, disconnect, this,
                                    m_Services.folders);
        // The factory programs the controller through its boot loader.
        dialog.m_bSerialBoot = 1;
        dialog.exec();
    }
    // The box follows the session's connection after the dialog is gone, not the result of exec:
    // without a connection it is cleared, even if it was checked by hand before.
    m_bLoggerFlashed = m_Services.session->IsConnected() ? 1 : 0;
    ShowBoxes();
    UpdateWizardButtons();
}

void CProductionPropertyPage2::OnProgramUsb()
{
    // The services may have no function here, or one that returns null; in both cases
    // LibFtdiEeprom is used. The chip is declared outside the dialog's block because the dialog
    // works on it by reference and must go first.
    std::unique_ptr<IUsbEeprom> chip = m_Services.usbEeprom ? m_Services.usbEeprom() : nullptr;
    if (!chip)
        chip = std::make_unique<LibFtdiEeprom>();
    {
        CProgramUsbDialog dialog(m_nSerialNumber, *chip, this);
        dialog.exec();
        m_bUsbProgrammed = dialog.m_bProgrammed ? 1 : 0;
    }
    ShowBoxes();
    UpdateWizardButtons();
}

// Without a session the press does nothing and the box stays. Otherwise the dialog's own flag
// replaces whatever the box said, and it is read inside the block, while the dialog still exists.
void CProductionPropertyPage2::OnProgramConfig()
{
    if (!m_Services.session)
        return;
    {
        CProgramConfigDialog dialog(m_nSerialNumber, *m_Services.session, this);
        dialog.exec();
        m_bConfigProgrammed = dialog.m_bProgrammed ? 1 : 0;
    }
    ShowBoxes();
    UpdateWizardButtons();
}

// Needs no check for a session, since the dialog accepts null, and touches no flag, so the
// wizard's buttons stay as they are.
void CProductionPropertyPage2::OnMini()
{
    CMiniCalDialog dialog(m_Services.session, this);
    dialog.exec();
}

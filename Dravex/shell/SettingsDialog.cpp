#include "SettingsDialog.h"
#include "AppSettings.h"
#include "DialogChores.h"
#include "DialogHelpers.h"
#include "LinkRetryTime.h"
#include "LoggerSession.h"
#include "NumberEdit.h"

#include "Comweave.h"
#include "RegistryKey.h"

#include "plat/PrivateProfile.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace {

constexpr const char* kSocketTimeoutValue = "SocketTimeout";
constexpr int kDefaultTimeoutMs = 2000;

const QString kSettingsTitle = QStringLiteral("Dravex Settings");

// A whole number as every number field reads it, blanks around it
// allowed, that an int holds.
bool parseInt(const QString& text, int& value)
{
    const std::optional<std::int64_t> read =
        ReadWholeText(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (!read)
        return false;
    value = static_cast<int>(*read);
    return true;
}

std::string profileText(const char* section, const char* key, const char* defaultValue, std::uint32_t size)
{
    std::string buffer(size, '\0');
    const std::uint32_t n = plat::GetPrivateProfileString(section, key, defaultValue, buffer.data(), size,
                                                          kDravexSettingsFile);
    buffer.resize(n);
    return buffer;
}

}  // namespace

CSettingsDialog::CSettingsDialog(CLoggerSession& session, QWidget* parent) : QDialog(parent), m_Session(session)
{
    setWindowTitle(kSettingsTitle);

    auto* card = new QGroupBox(QStringLiteral("Compact Flash Card"), this);
    m_DriveLetter = plat::ui::withControlId(new QComboBox(card), IDC_DRIVE_LETTER);
    m_LimitFileSize = plat::ui::withControlId(new QCheckBox(QStringLiteral("Limit Output File Size"), card), IDC_LIMIT_FILE_SIZE);
    m_LimitLabel = plat::ui::withControlId(new QLabel(QStringLiteral("Limit:"), card), IDC_LIMIT_LABEL);
    m_FileSizeLimit = plat::ui::withControlId(new QLineEdit(card), IDC_FILE_SIZE_LIMIT);
    GuardNumberEdit(m_FileSizeLimit, NumberForm::Whole);
    m_KbLabel = plat::ui::withControlId(new QLabel(QStringLiteral("KB"), card), IDC_KB_LABEL);
    auto* cardGrid = new QGridLayout(card);
    cardGrid->addWidget(new QLabel(QStringLiteral("Card Reader Drive Letter:"), card), 0, 0);
    cardGrid->addWidget(m_DriveLetter, 0, 1);
    cardGrid->addWidget(m_LimitFileSize, 1, 0, 1, 3);
    cardGrid->addWidget(m_LimitLabel, 2, 0);
    cardGrid->addWidget(m_FileSizeLimit, 2, 1);
    cardGrid->addWidget(m_KbLabel, 2, 2);

    auto* diagnostic = new QGroupBox(QStringLiteral("Diagnostic Log"), this);
    m_CommsTrace = plat::ui::withControlId(new QCheckBox(QStringLiteral("Record Communications Trace"), diagnostic), IDC_COMMS_TRACE);
    (new QVBoxLayout(diagnostic))->addWidget(m_CommsTrace);

    auto* comms = new QGroupBox(QStringLiteral("Communications"), this);
    m_MessageTimeout = plat::ui::withControlId(new QLineEdit(comms), IDC_MESSAGE_TIMEOUT);
    m_SocketTimeout = plat::ui::withControlId(new QLineEdit(comms), IDC_SOCKET_TIMEOUT);
    auto* commsGrid = new QGridLayout(comms);
    commsGrid->addWidget(new QLabel(QStringLiteral("Message Timeout:"), comms), 0, 0);
    commsGrid->addWidget(m_MessageTimeout, 0, 1);
    commsGrid->addWidget(new QLabel(QStringLiteral("Seconds (Default = 2)"), comms), 0, 2);
    commsGrid->addWidget(new QLabel(QStringLiteral("Socket Connection Timeout:"), comms), 1, 0);
    commsGrid->addWidget(m_SocketTimeout, 1, 1);
    commsGrid->addWidget(new QLabel(QStringLiteral("Seconds (Default = 2)"), comms), 1, 2);

    const DialogButtons made =
        MakeOkCancelButtons(this, IDC_OK, IDC_CANCEL, [this] { accept(); }, IDC_HELP, [this] { OnHelp(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(made.ok);
    buttons->addWidget(made.cancel);
    buttons->addWidget(made.help);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(card);
    layout->addWidget(diagnostic);
    layout->addWidget(comms);
    layout->addStretch();
    layout->addLayout(buttons);

    OnInitDialog();
    connect(m_LimitFileSize, &QCheckBox::toggled, this, [this] { OnLimitFileSize(); });
}

void CSettingsDialog::OnInitDialog()
{
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        m_DriveLetter->addItem(QStringLiteral("%1:").arg(QChar::fromLatin1(letter)));
    // The settings file's texts are UTF-8; the value is read in its first
    // three characters, as the drive's buffer always took it.
    const std::string driveText = ReadSettingsText("CFCard", "DriveLetter", "F:");
    const QString drive = QString::fromUtf8(driveText.data(), static_cast<qsizetype>(driveText.size())).left(3);
    m_DriveLetter->setCurrentIndex(drive.isEmpty() ? -1 : m_DriveLetter->findText(drive, Qt::MatchStartsWith));

    m_LimitFileSize->setChecked(std::atoi(profileText("CFCard", "LimitOutputFileSize", "0", 4).c_str()) != 0);
    m_Limit = std::atoi(profileText("CFCard", "OutputFileSizeLimit", "0", 16).c_str());
    m_TraceFlag = profileText("CommFlags", "Bitmask", "0", 50) != "0" ? 1 : 0;

    CRegistryKey key(CRegistryKey::kCreate);
    if (key.Open(kDravexSettingsKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE)) {
        for (const char* name : {kLoggerRetryTimeValue, kSocketTimeoutValue})
            if (!key[name].Exists())
                (void)key[name].SetInt(kDefaultTimeoutMs);  // the default is shown and used either way
        m_MessageTimeout->setText(QString::number(key[kLoggerRetryTimeValue].AsInt() / 1000));
        m_SocketTimeout->setText(QString::number(key[kSocketTimeoutValue].AsInt() / 1000));
        key.Close();
    }

    m_FileSizeLimit->setText(QString::number(m_Limit));
    m_CommsTrace->setChecked(m_TraceFlag != 0);
    OnLimitFileSize();
}

void CSettingsDialog::OnLimitFileSize()
{
    const bool on = m_LimitFileSize->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(m_FileSizeLimit), static_cast<QWidget*>(m_LimitLabel),
                       static_cast<QWidget*>(m_KbLabel)})
        w->setEnabled(on);
}

bool CSettingsDialog::ReadTimeout(QLineEdit* edit, int& seconds)
{
    if (const std::optional<std::int64_t> read = ReadWholeText(edit->text(), kMinTimeout, kMaxTimeout)) {
        seconds = static_cast<int>(*read);
        return true;
    }
    plat::ui::messageBox(WholeRangeMessage(kMinTimeout, kMaxTimeout), kSettingsTitle, plat::ui::Buttons::Ok,
                         plat::ui::Icon::Warning, this);
    edit->setFocus();
    edit->selectAll();
    return false;
}

void CSettingsDialog::accept()
{
    int limit = 0;
    if (!parseInt(m_FileSizeLimit->text(), limit)) {
        plat::ui::messageBox(QStringLiteral("Please enter an integer."), kSettingsTitle, plat::ui::Buttons::Ok,
                             plat::ui::Icon::Warning, this);
        m_FileSizeLimit->setFocus();
        m_FileSizeLimit->selectAll();
        return;
    }
    int messageTimeout = 0;
    int socketTimeout = 0;
    if (!ReadTimeout(m_MessageTimeout, messageTimeout) || !ReadTimeout(m_SocketTimeout, socketTimeout))
        return;

    m_Limit = limit;
    m_TraceFlag = m_CommsTrace->isChecked() ? 1 : 0;
    StoreSettings(messageTimeout, socketTimeout);
    QDialog::accept();
}

void CSettingsDialog::StoreSettings(int messageTimeout, int socketTimeout)
{
    bool written = true;
    // With no entry selected (a stored letter that is none of the list's),
    // the stored value stays as it is.
    if (m_DriveLetter->currentIndex() >= 0)
        written &= WriteSettingsText("CFCard", "DriveLetter", m_DriveLetter->currentText().toStdString());
    written &= plat::WritePrivateProfileString("CFCard", "LimitOutputFileSize",
                                               std::to_string(m_LimitFileSize->isChecked() ? 1 : 0).c_str(),
                                               kDravexSettingsFile);
    written &= plat::WritePrivateProfileString("CFCard", "OutputFileSizeLimit", std::to_string(m_Limit).c_str(),
                                               kDravexSettingsFile);

    const int mask = m_TraceFlag ? -1 : 0;
    written &= plat::WritePrivateProfileString("CommFlags", "Bitmask", std::to_string(mask).c_str(), kDravexSettingsFile);
    CxSetLoggingFlags(static_cast<std::uint16_t>(mask));

    // The session writes the message time-out and uses it from now on, so
    // that each road to the logger takes it when it next sets the link's
    // time; the link up now takes it at once.
    const auto retryTime = static_cast<std::uint32_t>(messageTimeout * 1000);
    bool timeoutsWritten = m_Session.SetRetryTime(retryTime);
    if (m_Session.IsConnected())
        CxSetRetryTime(LinkRetryTime(retryTime));
    CRegistryKey key(CRegistryKey::kCreate);
    timeoutsWritten &= key.Open(kDravexSettingsKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE) &&
                       key[kSocketTimeoutValue].SetInt(socketTimeout * 1000);

    if (!written)
        plat::ui::messageBox(QStringLiteral("The settings could not all be saved to %1.")
                                 .arg(QString::fromStdString(plat::resolveProfilePath(kDravexSettingsFile))),
                             kSettingsTitle, plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
    if (!timeoutsWritten)
        plat::ui::messageBox(QStringLiteral("The time-outs could not be saved to %1.").arg(DravexSettingsPlace()),
                             kSettingsTitle, plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
}

void CSettingsDialog::OnHelp()
{
    // No topic of its own: the dialog's context, as for any dialog.
    OpenHelpFile(this, kDialogHelpContextBase + IDD, kSettingsTitle);
}

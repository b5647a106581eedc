/*
 * Asks a module for its data, shows the answers in read-only fields and renames the module.
 * Requests go out through SendModuleCommand and are answered later, when the owning window calls
 * HandleReply or HandleTimeout. ReadIdentity leads to OnIdentity, which asks for the calibration
 * in turn. The handlers store texts in members, and UpdateControls copies them to the fields. A
 * rename is a waiting state, begun by OnChange and ended by the module's answer, an error or a
 * time-out. Replies and time-outs are offered to m_Reflash first, which drives this panel through
 * its host methods.
 */
#include "ModuleIdentityPanel.h"

#include "ChangeModuleName.h"
#include "LoggerString.h"
#include "LoggerTextEdit.h"
#include "ReplyError.h"
#include "ReplyErrors.h"
#include "StatusBar.h"

#include "Comweave.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <iterator>
#include <vector>

namespace {

const QString kProblemText = QStringLiteral("Problem obtaining module data");

QLineEdit* ModuleReadOnlyEdit(QWidget* parent, int id)
{
    auto* edit = plat::ui::withControlId(new QLineEdit(parent), id);
    edit->setReadOnly(true);
    return edit;
}

// The module's clock counts seconds since 1970 in UTC, as the logger's
// calibration item does: shown as local date and time in the user's locale.
// A module without the date says so rather than showing 1 January 1970.
QString ModuleLocalTimeText(std::uint32_t seconds)
{
    if (!TbusModuleCalibration::IsDate(seconds))
        return QStringLiteral("Not recorded");
    // The seconds are unsigned and widened to 64 bits, so late dates stay right: 2147483648 is 19
    // January 2038 in UTC, not a day in 1901.
    return QLocale().toString(QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime), QLocale::ShortFormat);
}

}  // namespace

// m_Kind is a reference, so the kind must outlive the panel. m_Reflash gets this panel as its host
// before the controls below exist, so it must not be started until the constructor has finished.
CModuleIdentityPanel::CModuleIdentityPanel(const ModuleWindowKind& kind, std::uint8_t address,
                                           plat::WindowHandle commsWindow, CFolderSettings* folders, QWidget* parent)
    : QWidget(parent), m_Kind(kind), m_hCommsWindow(commsWindow), m_nAddress(address), m_Reflash(*this, folders, this)
{
    auto* fields = new QGridLayout;
    int row = 0;
    const auto addRow = [&](const char* label, QWidget* field) {
        fields->addWidget(new QLabel(QString::fromLatin1(label), this), row, 0);
        fields->addWidget(field, row, 1);
        ++row;
    };
    addRow("ModuleType:", ModuleReadOnlyEdit(this, IDC_MODULE_TYPE));
    addRow("Module Address:", ModuleReadOnlyEdit(this, IDC_MODULE_ADDRESS));
    addRow("Serial Number:", ModuleReadOnlyEdit(this, IDC_SERIAL_NUMBER));

    // The progress bar lies over the firmware version while a reflash runs.
    m_pFirmwareEdit = ModuleReadOnlyEdit(this, IDC_FIRMWARE_VERSION);
    m_pProgress = plat::ui::withControlId(new QProgressBar(this), IDC_REFLASH_PROGRESS);
    m_pProgress->setTextVisible(false);
    m_pProgress->hide();
    fields->addWidget(new QLabel(QStringLiteral("Firmware Version:"), this), row, 0);
    fields->addWidget(m_pFirmwareEdit, row, 1);
    fields->addWidget(m_pProgress, row, 1);
    ++row;
    m_pNameEdit = ModuleReadOnlyEdit(this, IDC_MODULE_NAME);
    // Wide enough for the longest type text.
    m_pNameEdit->setMinimumWidth(
        m_pNameEdit->fontMetrics().horizontalAdvance(QStringLiteral("TSIM-2 Digital Input/Output Module")) + 16);
    addRow("Module Name:", m_pNameEdit);

    m_pChangeButton = plat::ui::withControlId(new QPushButton(QStringLiteral("Change..."), this), kind.changeId);
    m_pChangeButton->setAutoDefault(false);
    connect(m_pChangeButton, &QPushButton::clicked, this, [this] { OnChange(); });
    m_pReflashButton = plat::ui::withControlId(new QPushButton(QStringLiteral("Reflash..."), this), kind.reflashId);
    m_pReflashButton->setAutoDefault(false);
    // Stays hidden until OnIdentity knows whether a reflash is offered.
    m_pReflashButton->hide();
    connect(m_pReflashButton, &QPushButton::clicked, this, [this] { OnReflash(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pChangeButton);
    buttons->addWidget(m_pReflashButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    if (kind.showsCalibration) {
        auto* group = new QGroupBox(QStringLiteral("Calibration Data"), this);
        auto* grid = new QGridLayout(group);
        const std::pair<const char*, int> rows[] = {{"Last Calibration:", IDC_LAST_CALIBRATION},
                                                    {"Calibration Due:", IDC_CALIBRATION_DUE},
                                                    {"Comments:", IDC_CALIBRATION_COMMENTS}};
        int at = 0;
        for (const auto& [label, id] : rows) {
            grid->addWidget(new QLabel(QString::fromLatin1(label), group), at, 0);
            grid->addWidget(ModuleReadOnlyEdit(group, id), at, 1);
            ++at;
        }
        layout->addWidget(group);
    }
    UpdateControls();
}

void CModuleIdentityPanel::ReadIdentity()
{
    // For such kinds the old identity stops counting while the new one is on its way, so in a
    // TSIM-7 window ReflashOffered is false until the answer. The texts in the fields stay as they
    // are meanwhile.
    if (m_Kind.clearsInfoBeforeRead)
        m_info.reset();
    SendModuleCommand(static_cast<std::uint8_t>(TbusModuleCommand::ReadInfo));
}

// True means that the transaction went out, not that the module carried it out. The length travels
// as 16 bits, so data must stay within 65535 bytes.
bool CModuleIdentityPanel::SendModuleCommand(std::uint8_t operation, std::span<const std::uint8_t> data)
{
    return CxTbTran(m_hCommsWindow, m_nAddress, operation, data.empty() ? nullptr : data.data(),
                    static_cast<std::uint16_t>(data.size())) == TS_COMM_OK;
}

void CModuleIdentityPanel::HandleReply(const CReplyMessage& reply)
{
    // A reply that belongs to the reflash must not be handled a second time below.
    if (m_Reflash.OnCommsReply(reply))
        return;
    // Only module transactions go out from here.
    if (reply.m_MessageCode != TSM_TBTRAN)
        return;
    if (reply.IsErrorReply()) {
        const ReplyError error = ReadReplyError(reply);
        ShowRequestError(this, error.code, error.text);
        // Without this the Change button would stay hidden, with no answer left to end the wait.
        if (m_bNamePending)
            NameNotChanged();
        return;
    }
    OnModuleReply(reply);
}

void CModuleIdentityPanel::OnModuleReply(const CReplyMessage& reply)
{
    const std::span<const std::uint8_t> payload(reply.m_pData, reply.m_DataSize);
    const std::optional<std::uint8_t> operation = ReadModuleReplyOperation(payload);
    if (!operation)
        return;
    switch (static_cast<TbusModuleCommand>(*operation)) {
    case TbusModuleCommand::ReadInfo:
        OnIdentity(payload);
        break;
    case TbusModuleCommand::SetName:
        // The new name is taken over only at the module's confirmation. One that comes after the
        // wait was given up is ignored.
        if (m_bNamePending) {
            m_bNamePending = false;
            m_ShownName = m_NewName;
            m_strName = FromLoggerText(m_NewName);
            m_pChangeButton->show();
            UpdateControls();
        }
        break;
    case TbusModuleCommand::ReadCalibration:
        // OnIdentity asks for the calibration whatever the kind, so windows without those fields
        // have to drop the answer here.
        if (m_Kind.showsCalibration)
            OnCalibration(payload);
        break;
    default:
        // The other answers (the serial number, the wireless node commands)
        // say nothing the window shows.
        break;
    }
}

void CModuleIdentityPanel::OnIdentity(std::span<const std::uint8_t> payload)
{
    const std::optional<TbusModuleInfo> info = ReadModuleInfoReply(payload);
    if (!info) {
        m_strType = kProblemText;
        UpdateControls();
        return;
    }
    // Stored before ReflashOffered is asked below, since that reads m_info.
    m_info = *info;
    m_ShownName = info->name;
    m_strName = FromLoggerText(info->name);
    // The version shows with at least two digits a part: 1, 5, 2 becomes 01.05.02. Without valid
    // firmware renaming is barred until a later identity has it.
    if (info->HasValidFirmware()) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d.%02d.%02d", info->firmware[0], info->firmware[1], info->firmware[2]);
        m_strFirmware = QString::fromLatin1(text);
        m_pChangeButton->setEnabled(true);
    } else {
        m_strFirmware = QStringLiteral("Reflash Needed");
        m_pChangeButton->setEnabled(false);
    }
    m_pReflashButton->setVisible(ReflashOffered());
    m_strType = TypeText(info->type);
    // Unsigned: a serial number above 2,147,483,647 is not shown negative.
    m_strSerial = QString::number(info->serialNumber);
    SendModuleCommand(static_cast<std::uint8_t>(TbusModuleCommand::ReadCalibration));
    UpdateControls();
}

void CModuleIdentityPanel::OnCalibration(std::span<const std::uint8_t> payload)
{
    const std::optional<TbusModuleCalibration> calibration = ReadModuleCalibrationReply(payload);
    if (!calibration) {
        m_strType = kProblemText;
        UpdateControls();
        return;
    }
    m_calibration = *calibration;
    m_strLastCalibration = ModuleLocalTimeText(calibration->lastCalibration);
    m_strCalibrationDue = ModuleLocalTimeText(calibration->calibrationDue);
    // Without a record the comment that was read is not shown; the field goes empty.
    m_strComments = calibration->IsRecorded() ? FromLoggerText(calibration->comment) : QString();
    UpdateControls();
}

void CModuleIdentityPanel::HandleTimeout(std::uint16_t code)
{
    if (m_Reflash.OnCommsTimeout(code))
        return;
    if (code == TSM_TBTRAN) {
        // No box: the name says the module did not answer.
        NameNotChanged();
        return;
    }
    SetStatus(QStringLiteral("Timeout"), 0);
    plat::ui::messageBox(QStringLiteral("** TIMEOUT **"), QStringLiteral("Communication Timeout"),
                         plat::ui::Buttons::Ok, plat::ui::Icon::Error, this);
}

void CModuleIdentityPanel::NameNotChanged()
{
    m_ShownName.reset();
    m_strName = QStringLiteral("???");
    m_bNamePending = false;
    m_pChangeButton->show();
    UpdateControls();
}

void CModuleIdentityPanel::OnChange()
{
    if (m_bNamePending)
        return;
    // The module's name as it keeps it; a word of the program's shown in its
    // place is offered as typed.
    const std::optional<LoggerText> name = m_ShownName ? m_ShownName : TypedLoggerText(m_strName, this);
    if (!name)
        return;
    CChangeModuleName dialog(this);
    dialog.SetModuleName(*name);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_NewName = dialog.GetModuleName();
    const std::vector<std::uint8_t> data = ModuleNameData(m_NewName, m_Kind.padsName);
    // When nothing was sent, no answer will come, so the wait must not begin; the name and the
    // button stay as they were.
    if (!SendModuleCommand(static_cast<std::uint8_t>(TbusModuleCommand::SetName), data))
        return;
    // From here until the rename is answered, refused or timed out, the field shows a notice
    // instead of a name, and the hidden button keeps a second rename from overwriting m_NewName.
    m_bNamePending = true;
    m_ShownName.reset();
    m_pChangeButton->hide();
    m_strName = QStringLiteral("   >> Updating : Please Wait <<");
    UpdateControls();
}

void CModuleIdentityPanel::OnReflash()
{
    m_Reflash.OnReflash();
}

// More than a question: a true result has already stopped the reflash's polling, so the caller
// should go on and close.
bool CModuleIdentityPanel::CloseWindow()
{
    if (!m_Reflash.CanClose())
        return false;
    m_Reflash.Stop();
    return true;
}

void CModuleIdentityPanel::ShowReflashProgress(bool shown)
{
    m_pProgress->setVisible(shown);
}

void CModuleIdentityPanel::SetReflashProgressRange(int maximum)
{
    m_pProgress->setRange(0, maximum);
}

void CModuleIdentityPanel::SetReflashProgressValue(int value)
{
    m_pProgress->setValue(value);
}

int CModuleIdentityPanel::ReflashProgressValue() const
{
    return m_pProgress->value();
}

// The field and the progress bar share a grid cell, so one should be hidden while the other is
// shown.
void CModuleIdentityPanel::ShowFirmwareField(bool shown)
{
    m_pFirmwareEdit->setVisible(shown);
}

// A request to show is granted only if the kind's rule allows it, so the button cannot come up for
// a TSIM-7 module whose version is not known.
void CModuleIdentityPanel::ShowReflashButton(bool shown)
{
    m_pReflashButton->setVisible(shown && ReflashOffered());
}

void CModuleIdentityPanel::ReadIdentityAgain()
{
    // The reset is made whatever the kind, so also for TSIM-3, whose clearsInfoBeforeRead is off.
    m_info.reset();
    ReadIdentity();
}

QString CModuleIdentityPanel::TypeText(std::uint8_t type) const
{
    // Types 0 to 2 have a place in the table; 3 and above would lie past its end. An empty place
    // counts as unknown too: type 1 in the TSIM-7 window gives "Unknown Module Type".
    const char* text = type < std::size(m_Kind.typeTexts) ? m_Kind.typeTexts[type] : nullptr;
    return QString::fromLatin1(text ? text : "Unknown Module Type");
}

bool CModuleIdentityPanel::ReflashOffered() const
{
    // Kinds without the version rule get true even before an identity is known; the others need
    // one that passes Tsim7AcceptsReflash.
    return !m_Kind.reflashFromVersion || (m_info && m_info->Tsim7AcceptsReflash());
}

void CModuleIdentityPanel::UpdateControls()
{
    const std::pair<int, const QString*> texts[] = {
        {IDC_MODULE_NAME, &m_strName},
        {IDC_MODULE_TYPE, &m_strType},
        {IDC_SERIAL_NUMBER, &m_strSerial},
        {IDC_FIRMWARE_VERSION, &m_strFirmware},
        {IDC_LAST_CALIBRATION, &m_strLastCalibration},
        {IDC_CALIBRATION_DUE, &m_strCalibrationDue},
        {IDC_CALIBRATION_COMMENTS, &m_strComments},
    };
    // The calibration fields exist only in windows that show them; elsewhere the lookup gives null
    // and the text is skipped.
    for (const auto& [id, text] : texts)
        if (auto* edit = qobject_cast<QLineEdit*>(plat::ui::findControl(this, id)))
            edit->setText(*text);
    if (auto* edit = qobject_cast<QLineEdit*>(plat::ui::findControl(this, IDC_MODULE_ADDRESS)))
        edit->setText(QString::number(m_nAddress));
}

/*
 * Moves the global settings between a CGlobalIcon record and three pages of controls: system,
 * front panel and low power. On each page SetRecord names the record, OnSetActive loads the
 * members from it and fills the controls, OnKillActive reads the controls back and sets m_Keep,
 * and Store writes the members to the record. m_Keep holds off a reload while the user moves
 * between pages; SetRecord and Store clear it. The system and front panel pages change different
 * bits of one flag word. The range checks sit apart from Store, which does not repeat them, so
 * they have to pass first.
 */
#include "GlobalSettingsPages.h"

#include "GlobalIcon.h"
#include "IconDialog.h"
#include "IconDialogParts.h"
#include "LoggerString.h"
#include "LoggerTextEdit.h"
#include "RangeChecks.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

using plat::ui::withControlId;

namespace {

constexpr int kMarkerChars = static_cast<int>(CGlobalIcon::kMarkerChars);

// Sets or clears one flag and leaves the other bits: 0x0005 with flag 0x0004 off gives 0x0001. The
// operators work in int, hence the cast back to 16 bits.
std::uint16_t WithFlag(std::uint16_t flags, std::uint16_t flag, bool on)
{
    return static_cast<std::uint16_t>(on ? flags | flag : flags & ~flag);
}

}  // namespace

CGlobalSettingsPage::CGlobalSettingsPage(int templateId, const QString& caption)
    : m_TemplateId(templateId), m_Caption(caption)
{
    setWindowTitle(caption);
}

void CGlobalSettingsPage::SetCaption(const QString& caption)
{
    // The member and the window title carry the same text and have to change together.
    m_Caption = caption;
    setWindowTitle(caption);
}

bool CGlobalSettingsPage::ReadField(QLineEdit* edit, std::uint32_t& value, std::uint32_t stored,
                                    std::uint32_t least, std::uint32_t greatest, const WholeRefusal& refusal)
{
    // On a refusal value stays as it was, and the edit gets the focus with its text selected, so
    // the next typing replaces it.
    const std::optional<std::int64_t> read = ReadGivenWholeField(edit, stored, least, greatest, refusal, this);
    if (!read) {
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = static_cast<std::uint32_t>(*read);
    return true;
}

// ---------------------------------------------------------------- System

CSystemPage::CSystemPage() : CGlobalSettingsPage(IDD, QStringLiteral("System"))
{
    auto* identification = new QGroupBox(QStringLiteral("Program Net Identification"), this);
    m_NetNameText = withControlId(new QLabel(identification), IDC_NET_NAME);
    m_DescriptionEdit = withControlId(new QLineEdit(identification), IDC_DESCRIPTION);
    // A typing or paste past the 20 characters is refused whole and told.
    LimitLoggerText(m_DescriptionEdit, kMaxDescriptionChars);
    auto* idGrid = new QGridLayout(identification);
    idGrid->addWidget(new QLabel(QStringLiteral("Program Net Name:"), identification), 0, 0);
    idGrid->addWidget(m_NetNameText, 0, 1);
    idGrid->addWidget(new QLabel(QStringLiteral("Program Net Description:"), identification), 1, 0);
    idGrid->addWidget(m_DescriptionEdit, 1, 1);
    idGrid->setColumnStretch(1, 1);

    auto* memory = new QGroupBox(QStringLiteral("Memory Utilization Mode "), this);
    m_Modes[0] = withControlId(
        new QRadioButton(
            QStringLiteral("Rotary;   % of available memory to use for time sequential data in Rotary Mode:"),
            memory),
        IDC_ROTARY);
    m_Modes[1] = withControlId(new QRadioButton(QStringLiteral("Log to Full and Stop"), memory),
                               IDC_LOG_TO_FULL_AND_STOP);
    m_Modes[2] = withControlId(new QRadioButton(QStringLiteral("Log to Full and Continue"), memory),
                               IDC_LOG_TO_FULL_AND_CONTINUE);
    // Held to its digits by the guard, which refuses a longer paste whole:
    // a maximum of the edit's own would cut it to its first digits unsaid.
    m_PercentEdit = IdDigitsEdit(memory, IDC_ROTARY_PERCENT, 3);
    m_PercentEdit->setMaximumWidth(40);
    auto* rotary = new QHBoxLayout;
    rotary->addWidget(m_Modes[0]);
    rotary->addWidget(m_PercentEdit);
    rotary->addWidget(new QLabel(QStringLiteral("%"), memory));
    rotary->addStretch();
    auto* memoryLayout = new QVBoxLayout(memory);
    memoryLayout->addLayout(rotary);
    memoryLayout->addWidget(m_Modes[1]);
    memoryLayout->addWidget(m_Modes[2]);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(identification);
    layout->addWidget(memory);
    layout->addStretch();

    // Only a click on the rotary button reads the page at once. A click on either of the others
    // just disables the percentage; the mode follows when UpdateData(true) runs on leaving,
    // checking or storing.
    connect(m_Modes[0], &QRadioButton::clicked, this, [this] {
        UpdateData(true);
        EnableRotaryPercent();
    });
    connect(m_Modes[1], &QRadioButton::clicked, this, [this] { EnableRotaryPercent(); });
    connect(m_Modes[2], &QRadioButton::clicked, this, [this] { EnableRotaryPercent(); });
}

void CSystemPage::SetRecord(CGlobalIcon* record)
{
    m_pRecord = record;
    if (m_pRecord)
        m_NetName = FromLoggerText(m_pRecord->GetRecord().Name());
    // Cleared first, or OnSetActive below would keep the old controls and load nothing from the
    // new record.
    m_Keep = false;
    OnSetActive();
}

void CSystemPage::UpdateData(bool saveAndValidate)
{
    // A text that cannot be read leaves its member at the last good value instead of clearing it.
    if (saveAndValidate) {
        // The edit refuses what the logger cannot keep.
        if (const std::optional<LoggerText> typed = ToLoggerText(m_DescriptionEdit->text()))
            m_Description = *typed;
        for (int mode = 0; mode < 3; ++mode)
            if (m_Modes[static_cast<std::size_t>(mode)]->isChecked())
                m_Mode = mode;
        // Only what the record's byte holds: the other modes leave the
        // percentage unused, and OK checks it for rotary memory.
        if (const std::optional<std::int64_t> percent = ReadWholeText(m_PercentEdit->text(), 0, 255))
            m_Percent = static_cast<std::uint32_t>(*percent);
        return;
    }
    m_NetNameText->setText(m_NetName);
    SetLoggerText(m_DescriptionEdit, m_Description);
    // The clamp keeps the index inside the three buttons. Checking one unchecks the others, which
    // share its group box.
    m_Modes[static_cast<std::size_t>(std::clamp(m_Mode, 0, 2))]->setChecked(true);
    m_PercentEdit->setText(QString::number(m_Percent));
}

void CSystemPage::OnSetActive()
{
    // Shown again, the page keeps its controls as the user left them: a
    // percentage they hold that the page could not read is OK's to refuse.
    if (!m_Keep) {
        if (m_pRecord) {
            // The masked bits are compared as a whole: testing single flags would take a record
            // with both set for one of the full modes.
            switch (m_pRecord->GetFlags() & CGlobalIcon::kMemoryModeMask) {
            case CGlobalIcon::kLogToFullAndContinue: m_Mode = kLogToFullAndContinue; break;
            case CGlobalIcon::kLogToFullAndStop: m_Mode = kLogToFullAndStop; break;
            default: m_Mode = kRotary; break;  // 0xC000 is shown as rotary too
            }
            m_Description = m_pRecord->GetDescription();
            m_Percent = m_pRecord->GetRotaryPercent();
            // The mask has no control here; it is carried from load to Store unchanged.
            m_Mask = m_pRecord->GetPresentModuleMask();
        }
        UpdateData(false);
    }
    // Runs for a kept page too; the edit's state follows the rotary button, not the record.
    EnableRotaryPercent();
}

bool CSystemPage::OnKillActive()
{
    // An out-of-range percentage does not hold the user on the page; ValidateRotaryPercent deals
    // with it.
    UpdateData(true);
    m_Keep = true;
    return true;
}

void CSystemPage::EnableRotaryPercent()
{
    m_PercentEdit->setEnabled(m_Modes[0]->isChecked());
}

bool CSystemPage::ValidateRotaryPercent()
{
    // Read first, as m_Mode may lag behind a click on one of the two full modes.
    UpdateData(true);
    // The other modes take the percentage as UpdateData read it: 120 fits the byte and is stored,
    // while in rotary mode it is checked against 1 to 100 below.
    if (m_Mode != kRotary)
        return true;
    WholeRefusal refusal;
    refusal.name = QStringLiteral("Rotary Memory Percentage");
    refusal.title = QStringLiteral("Icon Configuration Error");
    refusal.noNumberAsRange = true;
    return ReadField(m_PercentEdit, m_Percent, m_pRecord ? m_pRecord->GetRotaryPercent() : m_Percent, 1, 100,
                     refusal);
}

void CSystemPage::Store()
{
    UpdateData(true);
    if (m_pRecord) {
        // The old mode bits go first, then one flag or none is set. Rotary is both bits clear, so
        // a record that had both set and was shown as rotary comes out with neither.
        std::uint16_t flags = m_pRecord->GetFlags() & ~CGlobalIcon::kMemoryModeMask;
        if (m_Mode == kLogToFullAndContinue)
            flags |= CGlobalIcon::kLogToFullAndContinue;
        else if (m_Mode == kLogToFullAndStop)
            flags |= CGlobalIcon::kLogToFullAndStop;
        m_pRecord->SetFlags(flags);
        m_pRecord->SetDescription(m_Description);
        m_pRecord->SetRotaryPercent(static_cast<std::uint8_t>(m_Percent));
        m_pRecord->SetPresentModuleMask(m_Mask);
    }
    // The next OnSetActive is to load from the record again.
    m_Keep = false;
}

void CSystemPage::SetIconName(const QString& name)
{
    // Only the name: the other controls may hold edits not yet read.
    m_NetName = name;
    m_NetNameText->setText(m_NetName);
}

// ---------------------------------------------------------------- Front panel

CFrontPanelPage::CFrontPanelPage() : CGlobalSettingsPage(IDD, QStringLiteral("Front Panel / LCD"))
{
    auto* heading = new QLabel(QStringLiteral("Front Panel / Liquid Crystal Display (LCD) Settings"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    auto* timing = new QGroupBox(QStringLiteral("LCD Display Timing"), this);
    const int dwellIds[] = {IDC_DWELL_1, IDC_DWELL_2, IDC_DWELL_3, IDC_DWELL_4};
    auto* dwellRow = new QHBoxLayout;
    // The ids pair with the edits by index, and two digits bound the entry to the 99 the label
    // below names.
    for (std::size_t i = 0; i < m_DwellEdits.size(); ++i) {
        m_DwellEdits[i] = IdDigitsEdit(timing, dwellIds[i], 2);
        m_DwellEdits[i]->setMaximumWidth(32);
        dwellRow->addWidget(m_DwellEdits[i]);
    }
    dwellRow->addStretch();
    // Kept in the page but not offered.
    auto* messageDwellLabel = new QLabel(QStringLiteral("Message Interruption Dwell Time:"), timing);
    m_MessageDwellEdit = IdDigitsEdit(timing, IDC_MESSAGE_DWELL, 2);
    messageDwellLabel->hide();
    // Hidden, the edit still takes the record's value through UpdateData, the check and Store.
    m_MessageDwellEdit->hide();
    m_ProbePointsCheck = withControlId(new QCheckBox(QStringLiteral("Probe Points"), timing), IDC_PROBE_POINTS);
    m_ActiveMessagesCheck =
        withControlId(new QCheckBox(QStringLiteral("Active Messages"), timing), IDC_ACTIVE_MESSAGES);
    m_SystemMessagesCheck =
        withControlId(new QCheckBox(QStringLiteral("Include System Messages"), timing), IDC_SYSTEM_MESSAGES);
    auto* timingLayout = new QGridLayout(timing);
    timingLayout->addWidget(new QLabel(QStringLiteral("Auto-Sequencing Display Dwell Time Selections:"), timing),
                            0, 0, 1, 2);
    timingLayout->addLayout(dwellRow, 1, 0, 1, 2);
    timingLayout->addWidget(new QLabel(QStringLiteral("Valid Entries are 1 - 99 Seconds"), timing), 2, 0, 1, 2);
    timingLayout->addWidget(messageDwellLabel, 3, 0);
    timingLayout->addWidget(m_MessageDwellEdit, 3, 1);
    timingLayout->addWidget(new QLabel(QStringLiteral("When Logger is Enabled, Begin Auto-Sequencing:"), timing),
                            4, 0, 1, 2);
    timingLayout->addWidget(m_ProbePointsCheck, 5, 0, 1, 2);
    timingLayout->addWidget(m_ActiveMessagesCheck, 6, 0, 1, 2);
    auto* indented = new QHBoxLayout;
    indented->addSpacing(20);
    indented->addWidget(m_SystemMessagesCheck);
    timingLayout->addLayout(indented, 7, 0, 1, 2);

    auto* functions = new QGroupBox(QStringLiteral("Enable these Front Panel / LCD Interface Functions"), this);
    m_AllowErasureCheck =
        withControlId(new QCheckBox(QStringLiteral("Allow Logged Data Erasure"), functions), IDC_ALLOW_DATA_ERASURE);
    m_AllowAlarmChangesCheck = withControlId(
        new QCheckBox(QStringLiteral("Allow Alarm Output State Changes"), functions), IDC_ALLOW_ALARM_CHANGES);
    m_AllowCardFormattingCheck = withControlId(new QCheckBox(QStringLiteral("Enable CF Card Formatting"), functions),
                                               IDC_ENABLE_CARD_FORMATTING);
    auto* functionsLayout = new QVBoxLayout(functions);
    functionsLayout->addWidget(m_AllowErasureCheck);
    functionsLayout->addWidget(m_AllowAlarmChangesCheck);
    functionsLayout->addWidget(m_AllowCardFormattingCheck);

    // The markers are loaded and stored, but not offered for editing.
    auto* markers = new QGroupBox(QStringLiteral("Add/Delete/Edit Data Markers"), this);
    m_Markers = withControlId(new QComboBox(markers), IDC_MARKERS);
    m_Markers->setEditable(true);
    (new QVBoxLayout(markers))->addWidget(m_Markers);
    // The hidden list is still the only place the page holds the markers between OnSetActive and
    // Store.
    m_Markers->hide();
    markers->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(timing);
    layout->addWidget(functions);
    layout->addWidget(markers);
    layout->addStretch();

    // The clicked signal comes from the user's clicks, not from setChecked, so OnSetActive has to
    // call the handler itself.
    connect(m_ActiveMessagesCheck, &QCheckBox::clicked, this, [this] { OnActiveMessagesClicked(); });
}

void CFrontPanelPage::SetRecord(CGlobalIcon* record)
{
    m_pRecord = record;
    // A marker of blanks at full width counts as no marker: loading and storing both skip it.
    m_BlankMarker = QString(kMarkerChars, QLatin1Char(' '));
    // Unlike the system page, nothing is loaded here; the next OnSetActive does it.
    m_Keep = false;
    m_Attached = record != nullptr;
}

void CFrontPanelPage::AddMarker(const QString& text)
{
    // The list sorts its items without regard to case.
    int at = 0;
    // Equal items stay in the order they came, the new one last: with "Alpha" and "Gamma" listed,
    // "beta" goes to position 1, and so does "ALPHA", behind "Alpha".
    while (at < m_Markers->count() && QString::compare(m_Markers->itemText(at), text, Qt::CaseInsensitive) <= 0)
        ++at;
    m_Markers->insertItem(at, text);
}

void CFrontPanelPage::UpdateData(bool saveAndValidate)
{
    // A dwell time that is no number or out of range leaves its member alone, so the members take
    // no value outside kMinDwell to kMaxDwell from here.
    if (saveAndValidate) {
        // The dwell times OK stores were checked on leaving the page.
        const auto read = [](const QLineEdit* edit, std::uint32_t& value) {
            if (const std::optional<std::int64_t> dwell = ReadWholeText(edit->text(), kMinDwell, kMaxDwell))
                value = static_cast<std::uint32_t>(*dwell);
        };
        for (std::size_t i = 0; i < m_Dwell.size(); ++i)
            read(m_DwellEdits[i], m_Dwell[i]);
        read(m_MessageDwellEdit, m_MessageDwell);
        m_ProbePoints = m_ProbePointsCheck->isChecked();
        m_ActiveMessages = m_ActiveMessagesCheck->isChecked();
        m_SystemMessages = m_SystemMessagesCheck->isChecked();
        m_AllowErasure = m_AllowErasureCheck->isChecked();
        m_AllowAlarmChanges = m_AllowAlarmChangesCheck->isChecked();
        m_AllowCardFormatting = m_AllowCardFormattingCheck->isChecked();
        return;
    }
    for (std::size_t i = 0; i < m_Dwell.size(); ++i)
        m_DwellEdits[i]->setText(QString::number(m_Dwell[i]));
    m_MessageDwellEdit->setText(QString::number(m_MessageDwell));
    m_ProbePointsCheck->setChecked(m_ProbePoints);
    m_ActiveMessagesCheck->setChecked(m_ActiveMessages);
    m_SystemMessagesCheck->setChecked(m_SystemMessages);
    m_AllowErasureCheck->setChecked(m_AllowErasure);
    m_AllowAlarmChangesCheck->setChecked(m_AllowAlarmChanges);
    m_AllowCardFormattingCheck->setChecked(m_AllowCardFormatting);
}

void CFrontPanelPage::OnSetActive()
{
    // Done at the first showing alone; m_ListPrepared keeps later ones from limiting the edit
    // again.
    if (!m_ListPrepared) {
        m_ListPrepared = true;
        m_Markers->setMaxCount(CGlobalIcon::kMarkerCount);
        LimitLoggerText(m_Markers->lineEdit(), kMarkerChars);
    }
    if (!m_Keep && m_pRecord) {
        const auto& dwell = m_pRecord->GetDisplayDwells();
        // Widens the stored bytes to the 32-bit values ReadField fills.
        std::copy(dwell.begin(), dwell.end(), m_Dwell.begin());
        m_MessageDwell = m_pRecord->GetMessageDwell();
        const std::uint16_t flags = m_pRecord->GetFlags();
        m_ProbePoints = flags & CGlobalIcon::kSequenceProbePoints;
        m_ActiveMessages = flags & CGlobalIcon::kSequenceMessages;
        m_SystemMessages = flags & CGlobalIcon::kSystemMessages;
        m_AllowErasure = flags & CGlobalIcon::kAllowDataErasure;
        m_AllowAlarmChanges = flags & CGlobalIcon::kAllowAlarmChanges;
        m_AllowCardFormatting = flags & CGlobalIcon::kAllowCardFormatting;

        // Cleared first, since a second load would otherwise list the markers twice.
        m_Markers->clear();
        int added = 0;
        for (int i = 0; i < CGlobalIcon::kMarkerCount; ++i) {
            const QString marker = FromLoggerText(m_pRecord->GetMarker(i));
            if (marker.isEmpty() || marker == m_BlankMarker)
                continue;
            AddMarker(marker);
            ++added;
        }
        // One blank row is offered while a slot is free; Store passes over it.
        if (added < CGlobalIcon::kMarkerCount)
            AddMarker(m_BlankMarker);
    }
    // Runs for a kept page as well. That loses no entry, since OnKillActive has read the controls
    // into the members before it sets m_Keep.
    UpdateData(false);
    OnActiveMessagesClicked();
}

void CFrontPanelPage::OnActiveMessagesClicked()
{
    // System messages depend on the active ones: switching those off also clears the box, so Store
    // drops its flag, and switching them on again enables the box without checking it.
    if (!m_ActiveMessagesCheck->isChecked()) {
        m_SystemMessagesCheck->setChecked(false);
        m_SystemMessagesCheck->setEnabled(false);
    } else {
        m_SystemMessagesCheck->setEnabled(true);
    }
}

bool CFrontPanelPage::ValidateDwellTimes()
{
    UpdateData(true);
    const auto check = [this](QLineEdit* edit, std::uint32_t& value, std::uint32_t stored, const QString& name) {
        // Without a record the last value read is passed as the stored one.
        return ReadField(edit, value, m_pRecord ? stored : value, kMinDwell, kMaxDwell,
                         ConfigurationRange(name, NoNumberWords::Range));
    };
    const std::array<std::uint8_t, 4> none{};
    const auto& stored = m_pRecord ? m_pRecord->GetDisplayDwells() : none;
    // Stops at the first refusal, so the focus stays on that edit. The names count from 1: index 0
    // is "Dwell Time Selection 1".
    for (std::size_t i = 0; i < m_Dwell.size(); ++i)
        if (!check(m_DwellEdits[i], m_Dwell[i], stored[i], QStringLiteral("Dwell Time Selection %1").arg(i + 1)))
            return false;
    return check(m_MessageDwellEdit, m_MessageDwell, m_pRecord ? m_pRecord->GetMessageDwell() : 0,
                 QStringLiteral("Interruption Dwell Time"));
}

bool CFrontPanelPage::OnKillActive()
{
    // The one page of these three that can hold the user back: m_Keep is set only once the dwell
    // times pass, so a refused leave does not count as one.
    if (!ValidateDwellTimes())
        return false;
    m_Keep = true;
    return true;
}

void CFrontPanelPage::Store()
{
    UpdateData(true);
    // Cleared ahead of the test below, so it is done without a record too.
    m_Keep = false;
    if (!m_Attached || !m_pRecord)
        return;
    std::array<std::uint8_t, 4> dwell{};
    for (std::size_t i = 0; i < dwell.size(); ++i)
        dwell[i] = static_cast<std::uint8_t>(m_Dwell[i]);
    m_pRecord->SetDisplayDwells(dwell);
    m_pRecord->SetMessageDwell(static_cast<std::uint8_t>(m_MessageDwell));

    // Starts from the record's flags, so bits this page does not show, such as the system page's
    // memory mode, are kept.
    std::uint16_t flags = m_pRecord->GetFlags();
    flags = WithFlag(flags, CGlobalIcon::kAllowAlarmChanges, m_AllowAlarmChanges);
    flags = WithFlag(flags, CGlobalIcon::kAllowDataErasure, m_AllowErasure);
    flags = WithFlag(flags, CGlobalIcon::kAllowCardFormatting, m_AllowCardFormatting);
    flags = WithFlag(flags, CGlobalIcon::kSequenceProbePoints, m_ProbePoints);
    flags = WithFlag(flags, CGlobalIcon::kSequenceMessages, m_ActiveMessages);
    flags = WithFlag(flags, CGlobalIcon::kSystemMessages, m_SystemMessages);
    // The stored-markers flag is cleared ahead of the SetMarker calls; after them it would wipe
    // out what they set.
    m_pRecord->SetFlags(flags & ~CGlobalIcon::kMarkersStored);

    // In the list's order; setting a marker sets the stored-markers flag.
    int next = 0;
    // next moves on only when a marker is stored, so blank rows leave no gaps: the rows blank,
    // "A", "B" fill slots 0 and 1.
    for (int i = 0; i < m_Markers->count() && next < CGlobalIcon::kMarkerCount; ++i) {
        const QString item = m_Markers->itemText(i);
        if (item.isEmpty() || item == m_BlankMarker)
            continue;
        // The items came from the record or the limited edit: the logger keeps them.
        if (const std::optional<LoggerText> marker = ToLoggerText(item))
            m_pRecord->SetMarker(next++, *marker);
    }
    // Empties the slots left over; without this a shorter list would leave old markers behind it.
    for (; next < CGlobalIcon::kMarkerCount; ++next)
        m_pRecord->SetMarker(next, {});
}

// ---------------------------------------------------------------- Low power

CLowPowerPage::CLowPowerPage() : CGlobalSettingsPage(IDD, QStringLiteral("Low-Power Mode"))
{
    // The mode value is the index of its button, which UpdateData relies on both ways; the loop
    // below also lays the buttons out in that order.
    m_Modes[kAlwaysOn] = withControlId(new QRadioButton(QStringLiteral("Always On (Full Power)"), this), IDC_ALWAYS_ON);
    m_Modes[kLowPowerLcdOn] = withControlId(
        new QRadioButton(QStringLiteral("Low-Power Power with LCD always On  (Show Power Management Icon)"), this),
        IDC_LOW_POWER_LCD_ON);
    m_Modes[kLowPower] = withControlId(
        new QRadioButton(QStringLiteral("Low-Power Power Management Mode (Show Power Management Icon)"), this),
        IDC_LOW_POWER);
    auto* layout = new QVBoxLayout(this);
    for (QRadioButton* mode : m_Modes)
        layout->addWidget(mode);
    layout->addSpacing(12);
    layout->addWidget(new QLabel(QStringLiteral("See Help for Low-Power Implementation Checklist."), this));
    layout->addStretch();
}

void CLowPowerPage::SetRecord(CGlobalIcon* record, std::uint8_t loggerType)
{
    m_pRecord = record;
    m_LoggerType = loggerType;
    // Drops what the controls hold: the next OnSetActive loads the new record.
    m_Keep = false;
}

void CLowPowerPage::UpdateData(bool saveAndValidate)
{
    if (saveAndValidate) {
        // The buttons exclude each other under one parent, so at most one is checked; with none
        // checked the mode stays.
        for (int mode = 0; mode < 3; ++mode)
            if (m_Modes[static_cast<std::size_t>(mode)]->isChecked())
                m_Mode = mode;
        return;
    }
    m_Modes[static_cast<std::size_t>(std::clamp(m_Mode, 0, 2))]->setChecked(true);
}

void CLowPowerPage::OnSetActive()
{
    if (!m_Keep && m_pRecord) {
        const std::uint16_t flags = m_pRecord->GetFlags();
        // The LCD flag counts only with the low-power flag set: alone it still gives kAlwaysOn.
        if (!(flags & CGlobalIcon::kLowPower))
            m_Mode = kAlwaysOn;
        else
            m_Mode = flags & CGlobalIcon::kLcdOnInLowPower ? kLowPowerLcdOn : kLowPower;
        // A kept page skips this, as its buttons already show the user's choice.
        UpdateData(false);
    }
    // Only the button goes; m_Mode and the checked state stay, so a record already in that mode
    // keeps it through Store unless another is picked.
    if (m_LoggerType != 0)
        m_Modes[kLowPower]->hide();
}

bool CLowPowerPage::OnKillActive()
{
    UpdateData(true);
    m_Keep = true;
    return true;
}

void CLowPowerPage::Store()
{
    // Reads the controls itself, so a click made since the last OnKillActive counts too.
    UpdateData(true);
    m_Keep = false;
    // The reverse of OnSetActive: always on gives false and false, low power with the LCD on true
    // and true, plain low power true and false.
    if (m_pRecord)
        m_pRecord->SetHardwareFlags(m_Mode != kAlwaysOn, m_Mode == kLowPowerLcdOn);
}

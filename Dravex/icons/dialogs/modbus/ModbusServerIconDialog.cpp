/*
 * Edits one Modbus register icon: its slave and register address, direction, numeric format and
 * note, with buttons to test the setting or save the icon to a file. OnInitDialog unpacks the
 * icon's flags into members, DoDataExchange moves those to and from the controls, and ReadRegister
 * packs them into flags again. The enabling rules and the bitfield note work from the controls
 * instead, so they follow typing before any exchange. OK goes through ValidateEntries, which fills
 * m_Pending and m_PendingNote, and StoreEntries, which writes them to the icon. Both save handlers
 * accept the dialog first, because the file is written from the icon.
 */
#include "ModbusServerIconDialog.h"

#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "LoggerString.h"
#include "LoggerTextEdit.h"
#include "ModalIconDialog.h"
#include "ModbusIconFile.h"
#include "ModbusServerIcon.h"
#include "ModbusTestDialog.h"
#include "NetDoc.h"
#include "NumberEdit.h"

#include "FolderSettings.h"

#include "plat/AtomicFile.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"
#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cerrno>

namespace {

using Dialog = CModbusServerIconDialog;

// In these arrays a radio's position is the value its member holds: m_Direction 1 is Write,
// m_WriteMode 0 is the trigger, m_Order 1 is MSB first. Reordering an array changes what the
// members mean.
constexpr std::array kProtocolRadios{static_cast<int>(Dialog::IDC_RTU), static_cast<int>(Dialog::IDC_TCP)};
constexpr std::array kDirectionRadios{static_cast<int>(Dialog::IDC_READ), static_cast<int>(Dialog::IDC_WRITE)};
constexpr std::array kWriteModeRadios{static_cast<int>(Dialog::IDC_UPON_TRIGGER),
                                      static_cast<int>(Dialog::IDC_WHENEVER_UPDATED)};
// The order here must match the k...Index constants, since CheckedFormat returns a position in
// this array and the rules compare it with them.
constexpr std::array kFormatRadios{static_cast<int>(Dialog::IDC_INTEGER16), static_cast<int>(Dialog::IDC_INTEGER32),
                                   static_cast<int>(Dialog::IDC_FLOAT), static_cast<int>(Dialog::IDC_BITFIELD)};
constexpr std::array kOrderRadios{static_cast<int>(Dialog::IDC_LSB_FIRST), static_cast<int>(Dialog::IDC_MSB_FIRST)};
constexpr std::array kSignRadios{static_cast<int>(Dialog::IDC_UNSIGNED), static_cast<int>(Dialog::IDC_SIGNED)};

constexpr int kNoteChars = CModbusServerIcon::kNoteLength;

// The record keeps four bits of a bitfield's first bit and of its width.
constexpr std::uint32_t kLastBit = 15;
// Four bits hold 0 to 15, so a field of all 16 bits cannot be recorded, even from bit 0.
constexpr std::uint32_t kWidestField = 15;
constexpr const char* kFirstBitName = "Starting Bit";
constexpr const char* kWidthName = "Bitfield Width";

// A bitfield holds at least one bit, and all of them in the 16-bit register.
std::uint32_t WidestBitfield(std::uint32_t firstBit)
{
    // First bit 0 gives min(15, 16) = 15, first bit 10 gives 6 and first bit 15 gives 1. The
    // argument must not pass 15: the subtraction is unsigned, and 17 would wrap round and yield
    // 15.
    return std::min(kWidestField, kLastBit + 1 - firstBit);
}

WholeRefusal NamedRefusal(const QString& name)
{
    // The limits are not part of the refusal; ddxWhole gets them separately, which lets the
    // bitfield width use limits that vary.
    WholeRefusal refusal;
    refusal.name = name;
    refusal.title = QStringLiteral("Modbus Icon");
    refusal.noNumberAsRange = true;
    return refusal;
}

// An address outside the four kinds' ranges, which SplitModbusRegisterAddress decides.
void RefuseRegisterAddress(QWidget* dialog)
{
    RefuseError(dialog, QStringLiteral("Incorrect Register Setting"), QStringLiteral("Modbus Icon"));
}

// Radios exclude the others under their parent: each set gets its own.
template <std::size_t N>
QWidget* RadioSet(QWidget* parent, const std::array<int, N>& ids, std::array<const char*, N> texts,
                  Qt::Orientation orientation = Qt::Vertical)
{
    // Radio i gets ids[i] and texts[i], so both arrays must be in the same order. The holder owns
    // the layout and the radios.
    auto* holder = new QWidget(parent);
    QBoxLayout* layout = orientation == Qt::Vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(holder))
                                                     : static_cast<QBoxLayout*>(new QHBoxLayout(holder));
    layout->setContentsMargins(0, 0, 0, 0);
    for (std::size_t i = 0; i < N; ++i)
        layout->addWidget(IdRadio(holder, ids[i], QString::fromLatin1(texts[i])));
    return holder;
}

QString NoteForEdit(const LoggerText& note)
{
    // The record ends lines with CR LF and the edit with LF alone. Without this change an
    // untouched note of several lines would not compare equal to m_ShownNote in ValidateEntries.
    return FromLoggerText(note).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

CModbusServerIconDialog::CModbusServerIconDialog(CModbusServerIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("Modbus Icon"));
    SetOptionalFields(false, false, true);

    auto* protocol = RadioSet<2>(this, kProtocolRadios, {"RTU", "TCP"}, Qt::Horizontal);
    // TCP is shown but cannot be picked, and none of the enabling rules turns it on.
    plat::ui::findControl(protocol, IDC_TCP)->setEnabled(false);
    auto* device = new QGroupBox(QStringLiteral("Modbus Slave Device"), this);
    auto* deviceLayout = new QGridLayout(device);
    deviceLayout->addWidget(protocol, 0, 0, 1, 2);
    deviceLayout->addWidget(new QLabel(QStringLiteral("Slave Device Address:"), device), 1, 0);
    deviceLayout->addWidget(IdDigitsEdit(device, IDC_SLAVE_ADDRESS), 1, 1);
    deviceLayout->addWidget(new QLabel(QStringLiteral("Register Starting Address:"), device), 2, 0);
    auto* address = IdDigitsEdit(device, IDC_REGISTER_ADDRESS);
    // editingFinished comes on Enter or when the focus leaves, so a half-typed address is not
    // judged at each key.
    connect(address, &QLineEdit::editingFinished, this, [this] { OnRegisterAddressLeft(); });
    deviceLayout->addWidget(address, 2, 1);

    auto* direction = RadioSet<2>(this, kDirectionRadios, {"Read", "Write"}, Qt::Horizontal);
    // Qt emits clicked for the user's choice but not for setChecked, so loading the radios does
    // not run OnDirection; OnInitDialog sets the write mode radios' state itself.
    connect(qobject_cast<QRadioButton*>(plat::ui::findControl(direction, IDC_READ)), &QRadioButton::clicked, this,
            [this] { OnDirection(false); });
    connect(qobject_cast<QRadioButton*>(plat::ui::findControl(direction, IDC_WRITE)), &QRadioButton::clicked, this,
            [this] { OnDirection(true); });
    auto* writeMode = RadioSet<2>(this, kWriteModeRadios,
                                  {"Output upon Trigger going HIGH", "Output whenever input is updated"});
    auto* access = new QGroupBox(QStringLiteral("Register Access"), this);
    auto* accessLayout = new QVBoxLayout(access);
    accessLayout->addWidget(direction);
    accessLayout->addWidget(writeMode);

    m_FormatGroup = plat::ui::withControlId(new QGroupBox(QStringLiteral("Register Numeric Format"), this),
                                            IDC_FORMAT_GROUP);
    auto* formatLayout = new QGridLayout(m_FormatGroup);
    auto* formats = RadioSet<4>(m_FormatGroup, kFormatRadios,
                                {"16 Bit Integer", "32 Bit Integer", "32 Bit Floating Point", "16 Bit Bitfield"});
    // A new format changes both which controls apply and whether the bitfield note has a text, so
    // each radio refreshes the two.
    for (int id : kFormatRadios)
        connect(qobject_cast<QRadioButton*>(plat::ui::findControl(formats, id)), &QRadioButton::clicked, this,
                [this] {
                    ApplyEnablingRules();
                    ShowBitfieldNote();
                });
    formatLayout->addWidget(formats, 0, 0, 1, 2);
    m_FirstBitLabel = new QLabel(QStringLiteral("Starting Bit"), m_FormatGroup);
    formatLayout->addWidget(m_FirstBitLabel, 1, 0);
    auto* firstBit = IdDigitsEdit(m_FormatGroup, IDC_FIRST_BIT, 2);
    connect(firstBit, &QLineEdit::editingFinished, this, [this] { ShowBitfieldNote(); });
    formatLayout->addWidget(firstBit, 1, 1);
    m_WidthLabel = new QLabel(QStringLiteral("Bitfield Width (number of bits)"), m_FormatGroup);
    formatLayout->addWidget(m_WidthLabel, 2, 0);
    auto* width = IdDigitsEdit(m_FormatGroup, IDC_WIDTH, 2);
    connect(width, &QLineEdit::editingFinished, this, [this] { ShowBitfieldNote(); });
    formatLayout->addWidget(width, 2, 1);
    auto* note = IdLabel(m_FormatGroup, IDC_BITFIELD_NOTE, QString());
    note->setWordWrap(true);
    formatLayout->addWidget(note, 3, 0, 1, 2);

    // The order and sign boxes stand outside m_FormatGroup, so disabling that group does not reach
    // them; EnableFormatGroup names their radios one by one.
    auto* order = new QGroupBox(QStringLiteral("Register Order"), this);
    auto* orderLayout = new QVBoxLayout(order);
    orderLayout->addWidget(RadioSet<2>(order, kOrderRadios,
                                       {"Starting Address represents LSB (Normal)",
                                        "Starting Address represents MSB "}));
    auto* orderNote = new QLabel(QStringLiteral("(LSB is the Least Significant 16 Bits of the 32 bit value; MSB is "
                                                "Most Significant Bits) "),
                                 order);
    orderNote->setWordWrap(true);
    orderLayout->addWidget(orderNote);

    auto* sign = new QGroupBox(QStringLiteral("Integer Register Sign"), this);
    auto* signLayout = new QVBoxLayout(sign);
    signLayout->addWidget(RadioSet<2>(sign, kSignRadios, {"Unsigned", "Signed"}, Qt::Horizontal));

    auto* notes = new QGroupBox(QStringLiteral("Notes (Optional, 64 characters max.)"), this);
    auto* notesLayout = new QVBoxLayout(notes);
    m_NoteEdit = plat::ui::withControlId(new QPlainTextEdit(notes), IDC_NOTE);
    m_NoteEdit->setFixedHeight(48);
    // The record holds 64 characters: the edit takes no more, refusing a
    // typing or paste whole and told (a line break takes two in the record,
    // which OK checks).
    LimitLoggerText(m_NoteEdit, LoggerTextLimits{kNoteChars});
    notesLayout->addWidget(m_NoteEdit);

    auto* actions = new QHBoxLayout;
    for (auto [text, id] : {std::pair{"Test", IDC_TEST}, {"Save", IDC_SAVE}, {"Save As...", IDC_SAVE_AS}}) {
        auto* button = plat::ui::withControlId(new QPushButton(QString::fromLatin1(text), this), id);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit
        // could then press Test or Save.
        button->setAutoDefault(false);
        actions->addWidget(button);
    }
    connect(qobject_cast<QPushButton*>(plat::ui::findControl(this, IDC_TEST)), &QPushButton::clicked, this,
            [this] { OnTest(); });
    connect(qobject_cast<QPushButton*>(plat::ui::findControl(this, IDC_SAVE)), &QPushButton::clicked, this,
            [this] { OnSave(); });
    connect(qobject_cast<QPushButton*>(plat::ui::findControl(this, IDC_SAVE_AS)), &QPushButton::clicked, this,
            [this] { OnSaveAs(); });
    actions->addStretch();
    QHBoxLayout* closing = IconDialogButtonRow(*this, [] { return kHelpTopic; });
    actions->addLayout(closing);

    // The column layouts start without a parent; adding them to the layout installed on the dialog
    // gives them their owner and places their widgets.
    auto* left = new QVBoxLayout;
    left->addLayout(LabelledRow(this, QStringLiteral("Icon Name"), NameEdit()));
    left->addWidget(device);
    left->addWidget(access);
    left->addLayout(LabelledRow(this, QStringLiteral("Output Units:"), UnitsEdit()));
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(m_FormatGroup);
    right->addWidget(order);
    right->addWidget(sign);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(notes);
    layout->addLayout(actions);
}

void CModbusServerIconDialog::OnInitDialog()
{
    const std::uint16_t flags = m_Icon.GetFlags();
    // Six format codes share four radios: the 32 bit integer and the float have one code for each
    // register order, and the order is taken from the code below.
    switch (m_Icon.GetFormat()) {
    case CModbusServerIcon::kInteger16: m_Format = kInteger16Index; break;
    case CModbusServerIcon::kBitfield16: m_Format = kBitfieldIndex; break;
    case CModbusServerIcon::kInteger32LowFirst:
    case CModbusServerIcon::kInteger32HighFirst: m_Format = kInteger32Index; break;
    case CModbusServerIcon::kFloatLowFirst:
    case CModbusServerIcon::kFloatHighFirst: m_Format = kFloatIndex; break;
    default: break;  // the unused codes leave the radios as they are
    }
    const int code = m_Icon.GetFormat();
    // From code 4 on, an odd code means MSB first: 5 sets m_Order to 1 and 6 sets it to 0. Lower
    // codes have no order, and m_Order keeps its initial value.
    if (code >= 4)
        m_Order = code % 2 == 1 ? 1 : 0;
    m_Sign = (flags & CModbusServerIcon::kSigned) ? 1 : 0;
    m_RegisterAddress = m_Icon.GetRegisterAddress();
    m_SlaveAddress = m_Icon.GetSlaveAddress();
    // Mask first, then shift, to get the plain number out of the flags; ReadRegister shifts it
    // back by the same constants.
    m_FirstBit = (flags & CModbusServerIcon::kFirstBitMask) >> CModbusServerIcon::kFirstBitShift;
    m_Width = (flags & CModbusServerIcon::kWidthMask) >> CModbusServerIcon::kWidthShift;
    m_Note = NoteForEdit(m_Icon.GetNote());
    // Kept to tell an edited note from an untouched one when OK is pressed.
    m_ShownNote = m_Note;
    if (m_Icon.IsWrite()) {
        m_Direction = 1;
        // The write mode is not read from a flag: a visible trigger input means output upon
        // trigger, a hidden one output at each update. StoreEntries records it the same way
        // through ShowTriggerInput.
        m_WriteMode = m_Icon.GetTriggerInput().IsVisible() ? 0 : 1;
    } else {
        m_Direction = 0;
    }
    // StoreEntries compares with this to decide whether the icon's wires may stay.
    m_OpeningDirection = m_Direction;
    // The members are set before this call, and the rules that read the radios and edits run after
    // it, when the controls have been loaded.
    CIconDialog::OnInitDialog();

    const std::string& file = m_Icon.GetFileName();
    setWindowTitle(QStringLiteral("Editing %1 Modbus Slave Device Register Icon")
                       .arg(file.empty() ? QStringLiteral("Untitled") : QString::fromStdString(file)));
    // Coils and discrete inputs have no numeric format. ApplyEnablingRules leaves the format
    // radios alone, so they have to be switched off here.
    if (IsModbusOnOffKind(m_Icon.GetKind()))
        EnableFormatGroup(false);
    EnableControls({IDC_UPON_TRIGGER, IDC_WHENEVER_UPDATED}, m_Direction == 1);
    ApplyEnablingRules();
    ShowBitfieldNote();
}

void CModbusServerIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    plat::ui::ddxRadio(dx, kProtocolRadios, m_Protocol);
    // The record keeps 16 bits of the slave address.
    ddxWhole(dx, IDC_SLAVE_ADDRESS, m_SlaveAddress, 0, 65535, NamedRefusal(QStringLiteral("Slave Device Address")));
    // Too low and too high give the same message, since the user needs to know that the address is
    // wrong and not on which side.
    WholeRefusal address;
    address.below = address.above = QStringLiteral("Incorrect Register Setting");
    address.title = QStringLiteral("Modbus Icon");
    address.icon = plat::ui::Icon::Error;
    // This checks the outermost limits alone. An address within them that belongs to no register
    // kind is refused later, by ReadRegister.
    ddxWhole(dx, IDC_REGISTER_ADDRESS, m_RegisterAddress, kModbusFirstAddress, kModbusLastAddress, address);
    plat::ui::ddxRadio(dx, kDirectionRadios, m_Direction);
    plat::ui::ddxRadio(dx, kWriteModeRadios, m_WriteMode);
    // The format and then the first bit are exchanged ahead of the width, because the width's
    // limits are worked out from both.
    plat::ui::ddxRadio(dx, kFormatRadios, m_Format);
    ddxWhole(dx, IDC_FIRST_BIT, m_FirstBit, 0, kLastBit, NamedRefusal(QString::fromLatin1(kFirstBitName)));
    // Another format keeps the bitfield's numbers unused, as the record holds them.
    const bool bitfield = m_Format == kBitfieldIndex;
    // With the bitfield format and first bit 12 the width may be 1 to 4; with another format 0 to
    // 15 is accepted, so an unused width of 0 does not block OK.
    ddxWhole(dx, IDC_WIDTH, m_Width, bitfield ? 1 : 0, bitfield ? WidestBitfield(m_FirstBit) : kWidestField,
             NamedRefusal(QString::fromLatin1(kWidthName)));
    plat::ui::ddxRadio(dx, kOrderRadios, m_Order);
    plat::ui::ddxRadio(dx, kSignRadios, m_Sign);
    if (saveAndValidate)
        m_Note = PlainEditText(m_NoteEdit);
    else
        SetLoggerText(m_NoteEdit, ToLoggerText(m_Note).value_or(LoggerText()));
    // Failures gathered by dx are known to this function alone, so they are passed on to the base.
    if (!dx.succeeded())
        NoteExchangeFailed();
}

int CModbusServerIconDialog::CheckedFormat() const
{
    // Reads the radios and not m_Format, which stays at its old value until the next exchange. The
    // cast is there because IsChecked takes a non-const dialog.
    for (std::size_t i = 0; i < kFormatRadios.size(); ++i)
        if (IsChecked(const_cast<Dialog*>(this), kFormatRadios[i]))
            return static_cast<int>(i);
    // No radio checked: the value equals none of the format indexes, so the order, sign and
    // bitfield controls all go off.
    return -1;
}

void CModbusServerIconDialog::EnableControls(std::initializer_list<int> ids, bool enable)
{
    // An id without a control is passed over.
    for (int id : ids)
        if (QWidget* control = plat::ui::findControl(this, id))
            control->setEnabled(enable);
}

void CModbusServerIconDialog::EnableFormatGroup(bool enable)
{
    m_FormatGroup->setEnabled(enable);
    // Each control is set by name as well as through the group: Qt keeps a child that was
    // explicitly disabled in that state when its parent is enabled again, and the order and sign
    // radios are not in the group at all.
    EnableControls({IDC_INTEGER16, IDC_INTEGER32, IDC_FLOAT, IDC_BITFIELD, IDC_FIRST_BIT, IDC_WIDTH,
                    IDC_BITFIELD_NOTE, IDC_LSB_FIRST, IDC_MSB_FIRST, IDC_UNSIGNED, IDC_SIGNED},
                   enable);
    m_FirstBitLabel->setEnabled(enable);
    m_WidthLabel->setEnabled(enable);
}

void CModbusServerIconDialog::ApplyEnablingRules()
{
    // Works in two passes: the format decides first, then the register's kind can switch off what
    // the format allowed. The passes must stay in this order, or an on/off register would get
    // number settings.
    const int format = CheckedFormat();
    EnableControls({IDC_LSB_FIRST, IDC_MSB_FIRST}, format == kInteger32Index || format == kFloatIndex);
    EnableControls({IDC_UNSIGNED, IDC_SIGNED}, format == kInteger16Index || format == kInteger32Index);
    const auto enableBitfield = [this](bool enable) {
        EnableControls({IDC_FIRST_BIT, IDC_WIDTH, IDC_BITFIELD_NOTE}, enable);
        m_FirstBitLabel->setEnabled(enable);
        m_WidthLabel->setEnabled(enable);
    };
    enableBitfield(format == kBitfieldIndex);

    const std::optional<ModbusRegisterAddress> reg = TypedRegisterAddress();
    // Without a valid address there is no kind to go by, so the user is told and the Read and
    // Write radios stay as they were.
    if (!reg) {
        RefuseRegisterAddress(this);
        return;
    }
    // Coils and holding registers can be read and written; the other two kinds are read-only in
    // Modbus, so there is no direction to choose. The checked radio is not changed, which
    // ReadRegister allows for.
    EnableControls({IDC_READ, IDC_WRITE}, reg->kind == kModbusCoil || reg->kind == kModbusHoldingRegister);
    if (IsModbusOnOffKind(reg->kind)) {
        EnableControls({IDC_UNSIGNED, IDC_SIGNED, IDC_LSB_FIRST, IDC_MSB_FIRST}, false);
        enableBitfield(false);
    }
}

std::optional<ModbusRegisterAddress> CModbusServerIconDialog::TypedRegisterAddress()
{
    const QString text = qobject_cast<QLineEdit*>(plat::ui::findControl(this, IDC_REGISTER_ADDRESS))->text();
    // Empty in two cases: the text is not a whole number within the limits, or the number lies in
    // no kind's range. The limits are checked before the cast to 32 bits.
    const std::optional<std::int64_t> address = ReadWholeText(text, kModbusFirstAddress, kModbusLastAddress);
    return address ? SplitModbusRegisterAddress(static_cast<std::uint32_t>(*address)) : std::nullopt;
}

void CModbusServerIconDialog::ShowBitfieldNote()
{
    QString note;
    // For another format the note stays empty, which also clears a text left from the bitfield
    // format.
    if (CheckedFormat() == kBitfieldIndex) {
        const auto typed = [this](int id) { return qobject_cast<QLineEdit*>(plat::ui::findControl(this, id))->text(); };
        // What OK takes, read as OK reads it.
        const std::optional<std::int64_t> firstBit = ReadWholeText(typed(IDC_FIRST_BIT), 0, kLastBit);
        // The width's upper limit depends on the first bit, so an unreadable first bit is reported
        // first and the width is not looked at. With both valid, a width of 3 gives (1 << 3) - 1 =
        // 7 as the highest output.
        const std::uint32_t widest = firstBit ? WidestBitfield(static_cast<std::uint32_t>(*firstBit)) : 0;
        const std::optional<std::int64_t> width =
            firstBit ? ReadWholeText(typed(IDC_WIDTH), 1, widest) : std::nullopt;
        if (!firstBit)
            note = NamedRangeMessage(QString::fromLatin1(kFirstBitName), 0, kLastBit);
        else if (!width)
            note = NamedRangeMessage(QString::fromLatin1(kWidthName), 1, widest);
        else
            note = QStringLiteral("Modbus Icon output will be an integer between 0 and %1").arg((1u << *width) - 1);
    }
    qobject_cast<QLabel*>(plat::ui::findControl(this, IDC_BITFIELD_NOTE))->setText(note);
}

void CModbusServerIconDialog::OnRegisterAddressLeft()
{
    // 29999 leaves the format group off and 30000 turns it on. Text that is no number does not
    // count as above either, so the group goes off.
    const QString text = qobject_cast<QLineEdit*>(plat::ui::findControl(this, IDC_REGISTER_ADDRESS))->text();
    // A number from 30000 on: the registers' addresses, which have a format.
    EnableFormatGroup(PlaceWholeText(text, 0, 29999) == WholeTextPlace::Above);
    // Has to follow EnableFormatGroup, which turns on all the format controls at once; the rules
    // then switch off those that do not suit the format or the kind.
    ApplyEnablingRules();
    ShowBitfieldNote();
}

void CModbusServerIconDialog::OnDirection(bool write)
{
    // Going back to Read greys the two radios but keeps their choice, so a later change to Write
    // finds it again. If neither was chosen, the trigger is picked so that writing has a mode.
    EnableControls({IDC_UPON_TRIGGER, IDC_WHENEVER_UPDATED}, write);
    if (write && !IsChecked(this, IDC_UPON_TRIGGER) && !IsChecked(this, IDC_WHENEVER_UPDATED))
        SetChecked(this, IDC_UPON_TRIGGER, true);
}

std::uint16_t CModbusServerIconDialog::FormatCode() const
{
    // The reverse of the switch in OnInitDialog. The order counts for the two 32 bit formats
    // alone, and an order other than 1 gives low first. No format chosen falls to the default, the
    // 16 bit integer.
    switch (m_Format) {
    case kInteger32Index:
        return m_Order == 1 ? CModbusServerIcon::kInteger32HighFirst : CModbusServerIcon::kInteger32LowFirst;
    case kFloatIndex: return m_Order == 1 ? CModbusServerIcon::kFloatHighFirst : CModbusServerIcon::kFloatLowFirst;
    case kBitfieldIndex: return CModbusServerIcon::kBitfield16;
    default: return CModbusServerIcon::kInteger16;
    }
}

bool CModbusServerIconDialog::ReadRegister(Register& reg)
{
    // Works from the members, so an exchange with UpdateData(true) must have succeeded before. The
    // flags are built from nothing, not from the icon's present ones, so no old format or kind
    // bits remain.
    std::uint16_t flags = FormatCode();
    // A bitfield is always taken as signed.
    if (m_Format == kBitfieldIndex || m_Sign == 1)
        flags |= CModbusServerIcon::kSigned;
    const std::optional<ModbusRegisterAddress> address = SplitModbusRegisterAddress(m_RegisterAddress);
    // On refusal reg has not been written to, and the caller has to give up.
    if (!address) {
        RefuseRegisterAddress(this);
        return false;
    }
    flags |= static_cast<std::uint16_t>(address->kind << CModbusServerIcon::kKindShift);
    // Neither number is masked: the limit of 15 in DoDataExchange keeps each within its four bits,
    // and a larger one would spill into the neighbouring flags.
    flags |= static_cast<std::uint16_t>(m_FirstBit << CModbusServerIcon::kFirstBitShift);
    flags |= static_cast<std::uint16_t>(m_Width << CModbusServerIcon::kWidthShift);
    reg.setting = {flags, address->offset, static_cast<std::uint16_t>(m_SlaveAddress)};
    // Discrete inputs and input registers are read whatever the radios say.
    const bool writable = address->kind == kModbusCoil || address->kind == kModbusHoldingRegister;
    // m_Direction can still be 1 from an earlier address, because the rules disable the Write
    // radio without unchecking it; the kind therefore has the last word. The trigger input is
    // shown for reads and for holding registers written upon trigger.
    reg.write = writable && m_Direction == 1;
    // A coil is written whenever its input is updated.
    reg.triggerShown = !reg.write || (address->kind == kModbusHoldingRegister && m_WriteMode != 1);
    return true;
}

bool CModbusServerIconDialog::ValidateEntries()
{
    // Fills m_Pending and leaves the icon alone, so a note refused further down leaves nothing
    // half stored.
    if (!ReadRegister(m_Pending))
        return false;
    // A note not edited goes back as it came; else as the record keeps it:
    // Windows line ends, at most 64 characters.
    if (m_Note == m_ShownNote) {
        m_PendingNote = m_Icon.GetNote();
        return true;
    }
    QString note = m_Note;
    // The length is measured after this change: 60 letters with 3 line breaks are 63 characters in
    // the edit but 66 in the record, and are refused.
    note.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    const std::optional<LoggerText> typed = TypedLoggerText(note, this);
    // No value means the text could not be turned into logger text, and the dialog stays open.
    if (!typed)
        return false;
    if (typed->size() > static_cast<std::size_t>(kNoteChars)) {
        RefuseWarning(this, plat::ui::tooLongMessage(kNoteChars), QGuiApplication::applicationDisplayName());
        m_NoteEdit->setFocus();
        return false;
    }
    m_PendingNote = *typed;
    return true;
}

void CModbusServerIconDialog::StoreEntries()
{
    // Read before SetFlags, since the kind is part of the flags and the old one would be lost.
    const bool wasOnOff = IsModbusOnOffKind(m_Icon.GetKind());
    const ModbusRegisterSetting& setting = m_Pending.setting;
    const bool onOff = IsModbusOnOffKind(setting.Kind());
    m_Icon.SetNote(m_PendingNote);
    m_Icon.SetFlags(setting.flags);
    m_Icon.SetRegisterOffset(setting.offset);
    m_Icon.SetSlaveAddress(setting.slave);
    // A writing icon takes its value from a wire, so it has the one input and no output; a reading
    // icon has the reverse.
    m_Icon.SetConnectorCounts(m_Pending.write ? 1 : 0, m_Pending.write ? 0 : 1);
    m_Icon.SetSignalType(onOff ? CConnector::kTrigger : 1u);
    m_Icon.ShowTriggerInput(m_Pending.triggerShown);
    // Comes after the counts, the signal type and the trigger's visibility, so that the connectors
    // are placed for the new arrangement.
    m_Icon.LayoutConnectors();
    // Wires of the other direction, or of the other kind of signal, cannot stay.
    if (m_Direction != m_OpeningDirection || onOff != wasOnOff)
        m_Icon.ResetLinks();
}

void CModbusServerIconDialog::OnTest()
{
    Register reg;
    // Tests what is on the screen now. The exchange updates the dialog's members, but the setting
    // goes into a local Register, so neither the icon nor m_Pending changes.
    if (!UpdateData(true) || !ReadRegister(reg))
        return;
    CModbusTestDialog test(reg.setting, m_Direction == 1, this);
    test.exec();
}

void CModbusServerIconDialog::OnSaveAs()
{
    // OK's work is done first, as WriteModbusIconFile takes its data from the icon. If an entry is
    // refused the result is not Accepted and no file is asked for; if the file choice is then
    // cancelled, the icon still keeps the new entries.
    accept();
    if (result() != QDialog::Accepted)
        return;
    CNetDoc* net = m_Icon.GetNet();
    // An icon without a net, or a net without folder settings, still saves; the file dialog then
    // gets no starting folder and none is remembered.
    CFolderSettings* folders = net ? net->GetServices().folders : nullptr;
    plat::ui::FileDialogRequest request;
    request.mode = plat::ui::FileDialogRequest::Mode::Save;
    request.title = QStringLiteral("Save As");
    if (folders)
        request.folder = QFileInfo(QString::fromStdString(folders->GetModbusPath("*.mbi"))).path();
    request.filter = QStringLiteral("Modbus Icon Files (*.mbi)");
    request.defaultSuffix = QStringLiteral("mbi");
    const QStringList chosen = plat::ui::fileDialog(request, this);
    if (chosen.isEmpty())
        return;
    const std::string path = chosen.front().toStdString();
    // The folder is remembered before writing, so it is offered again even if the write fails.
    if (folders)
        folders->SetModbusFolder(path);
    if (!WriteModbusIconFile(m_Icon, path)) {
        plat::ui::messageBox(QStringLiteral("File could not be opened %1").arg(chosen.front()),
                             QGuiApplication::applicationDisplayName(), plat::ui::Buttons::Ok,
                             plat::ui::Icon::None, this);
        return;
    }
    // Set after a successful write, so a failed one leaves the icon tied to its earlier file, or
    // to none.
    m_Icon.SetFilePath(path);
}

void CModbusServerIconDialog::OnSave()
{
    // An icon that has no file yet needs a name first. OnSaveAs accepts the dialog itself, so this
    // test comes before accept().
    if (m_Icon.GetFileName().empty()) {
        OnSaveAs();
        return;
    }
    accept();
    if (result() != QDialog::Accepted)
        return;
    // The two parts are joined as they are, so the folder has to bring its own closing separator.
    const std::string path = m_Icon.GetFileFolder() + m_Icon.GetFileName();
    if (CNetDoc* net = m_Icon.GetNet(); net && net->GetServices().folders)
        net->GetServices().folders->SetModbusFolder(path);
    plat::AtomicWriteFailure failure;
    if (!WriteModbusIconFile(m_Icon, path, &failure)) {
        // ENOENT says that something on the path does not exist, ENOTDIR that a part used as a
        // folder is not one. Both are told as a missing file, other errors as one that cannot be
        // opened.
        const bool missing = failure.errorNumber == ENOENT || failure.errorNumber == ENOTDIR;
        plat::ui::messageBox(missing ? QStringLiteral("ERROR: File not found\n")
                                     : QStringLiteral("ERROR: Unable to open file\n"),
                             QString(), plat::ui::Buttons::Ok, plat::ui::Icon::None, this);
        return;
    }
    m_Icon.SetFilePath(path);
}

void RegisterModbusServerIconDialog(IconPropertyDialogs& dialogs)
{
    // The dialog is registered under the icon's palette type id, the key that ties it to this kind
    // of icon.
    RegisterModalIconDialog<CModbusServerIconDialog, CModbusServerIcon>(dialogs, CModbusServerIcon::kPaletteTypeId);
}

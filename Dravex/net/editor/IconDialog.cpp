/*
 * Runs the two-point scaling dialog and the shared part of the icon property dialogs. In both,
 * UpdateData(false) writes members to the controls and UpdateData(true) reads them back, and OK
 * closes only after a successful read. CIconDialog makes its common controls in the constructor,
 * then fills and shows the chosen ones in OnInitDialog at the first show. The Enable methods
 * rebuild the icon's connectors at once, while the name, the units and the subclass's entries wait
 * for accept, which checks them all before it stores any.
 */
#include "IconDialog.h"

#include "DravexIcon.h"
#include "DialogChores.h"
#include "DialogHelpers.h"
#include "IconRecord.h"
#include "LoggerString.h"
#include "LoggerTextEdit.h"
#include "NumberEdit.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"
#include "plat/ui/MessageBox.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

CSignedNumberEdit::CSignedNumberEdit(QWidget* parent) : QLineEdit(parent)
{
    GuardNumberEdit(this, NumberForm::Signed);
}

CUnsignedNumberEdit::CUnsignedNumberEdit(QWidget* parent) : QLineEdit(parent)
{
    GuardNumberEdit(this, NumberForm::Unsigned);
}

CScalingEquationDialog::CScalingEquationDialog(float gain, float offset, QWidget* parent)
    : QDialog(parent), m_Offset(offset), m_Gain(gain)
{
    setWindowTitle(QStringLiteral("Output Scaling Equation Generator"));
    // UpdateData finds each edit again by its control id, so an id used here must also stand in
    // the table there.
    const auto field = [this](int id) {
        auto* edit = plat::ui::withControlId(new CSignedNumberEdit(this), id);
        edit->setMaximumWidth(90);
        return edit;
    };
    auto* points = new QGridLayout;
    points->addWidget(new QLabel(QStringLiteral("Signal Level"), this), 0, 1);
    points->addWidget(new QLabel(QStringLiteral("Real World Value"), this), 0, 2);
    points->addWidget(new QLabel(QStringLiteral("High Point:"), this), 1, 0);
    points->addWidget(field(IDC_SIGNAL_HIGH), 1, 1);
    points->addWidget(field(IDC_REAL_HIGH), 1, 2);
    points->addWidget(new QLabel(QStringLiteral("Low Point:"), this), 2, 0);
    points->addWidget(field(IDC_SIGNAL_LOW), 2, 1);
    points->addWidget(field(IDC_REAL_LOW), 2, 2);

    auto* equation = new QHBoxLayout;
    equation->addWidget(new QLabel(QStringLiteral("Output = "), this));
    equation->addWidget(field(IDC_GAIN));
    equation->addWidget(new QLabel(QStringLiteral("*  W     +   "), this));
    equation->addWidget(field(IDC_OFFSET));
    equation->addStretch();

    auto* calculate = plat::ui::withControlId(new QPushButton(QStringLiteral("Calculate"), this), IDC_CALCULATE);
    // A push button in a QDialog is auto-default unless told otherwise, and with the focus it
    // could then take Enter in place of OK.
    calculate->setAutoDefault(false);
    connect(calculate, &QPushButton::clicked, this, [this] { OnCalculate(); });
    const DialogButtons made = MakeOkCancelButtons(
        this, IDC_OK, IDC_CANCEL, [this] { accept(); }, IDC_HELP,
        [this] { OpenHelpFile(this, kDialogHelpContextBase + IDD, windowTitle()); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(calculate);
    buttons->addStretch();
    buttons->addWidget(made.ok);
    buttons->addWidget(made.cancel);
    buttons->addWidget(made.help);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(points);
    layout->addLayout(equation);
    layout->addLayout(buttons);
    UpdateData(false);
}

// Reading goes in table order and stops at the first refused field. The fields before it are
// already in their members by then; the refused one and those after it keep their old values.
bool CScalingEquationDialog::UpdateData(bool saveAndValidate)
{
    const std::pair<int, float*> fields[] = {{IDC_SIGNAL_HIGH, &m_SignalHigh}, {IDC_SIGNAL_LOW, &m_SignalLow},
                                             {IDC_REAL_HIGH, &m_RealHigh},     {IDC_REAL_LOW, &m_RealLow},
                                             {IDC_GAIN, &m_Gain},              {IDC_OFFSET, &m_Offset}};
    for (const auto& [id, value] : fields) {
        auto* edit = qobject_cast<QLineEdit*>(plat::ui::findControl(this, id));
        if (!edit)
            return false;
        if (!saveAndValidate) {
            edit->setText(FloatFieldText(*value));
            continue;
        }
        QString refusal = plat::ui::notNumberMessage();
        const std::optional<float> read = ReadFloatField(edit->text(), *value, &refusal);
        // A value that reads as infinite or not a number is refused like text that is no number,
        // so OK cannot close the dialog with such a gain or offset.
        if (!read || !std::isfinite(*read)) {
            plat::ui::messageBox(refusal, QGuiApplication::applicationDisplayName(),
                                 plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
            edit->setFocus();
            edit->selectAll();
            return false;
        }
        *value = *read;
    }
    return true;
}

void CScalingEquationDialog::OnCalculate()
{
    if (!UpdateData(true))
        return;
    // With the starting points, 20 for 500 and 4 for 0, the gain is (500 - 0) / (20 - 4) = 31.25
    // and the offset 500 - 20 * 31.25 = -125. The low point agrees: 4 * 31.25 - 125 = 0.
    m_Gain = (m_RealHigh - m_RealLow) / (m_SignalHigh - m_SignalLow);
    m_Offset = m_RealHigh - m_SignalHigh * m_Gain;
    UpdateData(false);
}

void CScalingEquationDialog::accept()
{
    if (UpdateData(true))
        QDialog::accept();
}

CIconDialog::CIconDialog(IconRecord* record, int templateId, CDravexIcon* icon, QWidget* parent)
    : QDialog(parent), m_pIcon(icon), m_pRecord(record), m_TemplateId(templateId)
{
    m_Source[0] = m_Source[1] = QString::fromLatin1(kUnconnected);
    if (m_pRecord)
        m_Name = m_pRecord->Name();

    m_NameEdit = plat::ui::withControlId(new QLineEdit(this), IDC_ICON_NAME);
    LimitLoggerText(m_NameEdit, kMaxNameChars);
    m_UnitsEdit = plat::ui::withControlId(new QLineEdit(this), IDC_UNITS);
    LimitLoggerText(m_UnitsEdit, kMaxUnitsChars);
    // The optional fields start hidden. OnInitDialog shows the units and the first source if
    // SetOptionalFields asked for them, and ShowSourceField switches the fields of inputs 2 to 4.
    m_UnitsEdit->hide();
    const int sourceIds[] = {IDC_SOURCE_1, IDC_SOURCE_2, IDC_SOURCE_3, IDC_SOURCE_4};
    for (int i = 0; i < 4; ++i) {
        m_SourceEdits[i] = plat::ui::withControlId(new QLineEdit(this), sourceIds[i]);
        m_SourceEdits[i]->setReadOnly(true);
        m_SourceEdits[i]->hide();
    }
    const int labelIds[] = {IDC_INPUT_2_LABEL, IDC_INPUT_3_LABEL, IDC_INPUT_4_LABEL};
    for (int i = 0; i < 3; ++i) {
        m_InputLabels[i] = plat::ui::withControlId(new QLabel(this), labelIds[i]);
        m_InputLabels[i]->hide();
    }
}

CIconDialog::~CIconDialog() = default;

// Only records the choice. OnInitDialog, which runs once, shows the fields, so a call after the
// first show would change what is exchanged without making a field visible.
void CIconDialog::SetOptionalFields(bool showFirstSource, bool secondFlag, bool showUnits)
{
    m_ShowFirstSource = showFirstSource;
    m_SecondFlag = secondFlag;
    m_ShowUnits = showUnits;
}

QLineEdit* CIconDialog::SourceEdit(int input) const
{
    return input >= 1 && input <= 4 ? m_SourceEdits[input - 1] : nullptr;
}

// Input 1 has no label, so the array starts at input 2: input 4 is element 2.
QLabel* CIconDialog::InputLabel(int input) const
{
    return input >= 2 && input <= 4 ? m_InputLabels[input - 2] : nullptr;
}

bool CIconDialog::SourceShown(int input) const
{
    switch (input) {
    case 1: return m_ShowFirstSource;
    case 2: return m_SecondInput;
    case 3: return m_ThirdInput;
    case 4: return m_FourthInput;
    default: return false;
    }
}

// show, open and exec all come through setVisible, so the fields are filled before the window
// appears whichever is used. The flag is set before the call, so a setVisible reached from within
// OnInitDialog cannot start it again.
void CIconDialog::setVisible(bool visible)
{
    if (visible && !m_Initialised) {
        m_Initialised = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

void CIconDialog::OnInitDialog()
{
    // Read again to pick up a name the record was given after the constructor ran.
    if (m_pRecord)
        m_Name = m_pRecord->Name();
    if (m_ShowFirstSource) {
        ShowSourceName(0);
        m_SourceEdits[0]->show();
    }
    if (m_ShowUnits) {
        if (m_pRecord && m_pRecord->outputs)
            m_Units = LoggerText::FromField(m_pRecord->outputs[0].units);
        m_UnitsEdit->show();
    }
    UpdateData(false);
    for (int input = 1; input <= 2; ++input)
        if (SourceShown(input)) {
            m_SourceEdits[input - 1]->setEnabled(true);
            m_SourceEdits[input - 1]->setReadOnly(true);
        }
}

bool CIconDialog::UpdateData(bool saveAndValidate)
{
    DoDataExchange(saveAndValidate);
    return m_ExchangeSucceeded;
}

void CIconDialog::DoDataExchange(bool saveAndValidate)
{
    plat::ui::DataExchange dx(this, saveAndValidate);
    ddxLoggerText(dx, IDC_ICON_NAME, m_Name);
    const int sourceIds[] = {IDC_SOURCE_1, IDC_SOURCE_2, IDC_SOURCE_3, IDC_SOURCE_4};
    // Only shown fields take part, so the member behind a hidden field keeps its value and is
    // never read from the control.
    if (m_ShowFirstSource)
        plat::ui::ddxText(dx, IDC_SOURCE_1, m_Source[0]);
    if (m_ShowUnits) {
        ddxLoggerText(dx, IDC_UNITS, m_Units);
    }
    for (int input = 2; input <= 4; ++input)
        if (SourceShown(input))
            plat::ui::ddxText(dx, sourceIds[input - 1], m_Source[input - 1]);
    // This overwrites the result, so a subclass must call this base version before
    // NoteExchangeFailed, or its refusal would be lost and OK would go on.
    m_ExchangeSucceeded = dx.succeeded();
}

void CIconDialog::FillSourceField(int input)
{
    QString& text = m_Source[input - 1];
    text = QString::fromLatin1(kUnconnected);
    if (m_pRecord && m_pRecord->inputs && m_pIcon) {
        // The select inputs come first in the record's table and the data inputs follow. With one
        // select input, data input 1 is entry 1 + 1 - 1 = 1.
        const InputEntry& entry = m_pRecord->inputs[m_pIcon->GetSelectInputCount() + input - 1];
        // Source id 0 means no wire. An id whose icon is not found also leaves the text at
        // "Unconnected".
        if (entry.sourceId != 0)
            if (CDravexIcon* source = m_pIcon->FindIcon(0, entry.sourceId))
                text = FromLoggerText(source->GetRecord().Name());
    }
    m_SourceEdits[input - 1]->setText(text);
}

void CIconDialog::ShowSourceName(int n)
{
    if (n == 0)
        FillSourceField(1);
    else if (m_SecondInput)
        FillSourceField(2);
}

// Takes inputs 2 to 4 only: the label index is input - 2, which for input 1 would fall before the
// array.
void CIconDialog::ShowSourceField(int input, bool show)
{
    m_InputLabels[input - 2]->setVisible(show);
    QLineEdit* field = m_SourceEdits[input - 1];
    field->setVisible(show);
    field->setEnabled(true);
    field->setReadOnly(true);
}

void CIconDialog::EnableSecondConnector(bool inputs, bool show, std::uint32_t signalType)
{
    if (inputs) {
        // Set before the refresh at the end, because SourceShown goes by this flag when the
        // exchange picks its fields.
        m_SecondInput = show;
        ShowSourceField(2, show);
        FillSourceField(2);
        if (m_pIcon)
            m_pIcon->CreateStandardConnectors(true, signalType, m_SecondInput, false);
    } else {
        // The four-output choice is passed along unchanged, so switching the second output does
        // not undo it. EnableFourOutputs does the same for the second output.
        m_SecondOutput = show;
        if (m_pIcon)
            m_pIcon->CreateStandardConnectors(false, signalType, m_SecondOutput, m_FourOutputs);
    }
    UpdateData(false);
}

// Does nothing for outputs, which are switched by EnableSecondConnector and EnableFourOutputs.
void CIconDialog::EnableThirdInput(bool inputs, bool show, std::uint32_t signalType)
{
    if (!inputs)
        return;
    m_ThirdInput = show;
    ShowSourceField(3, show);
    FillSourceField(3);
    if (m_pIcon)
        m_pIcon->CreateStandardConnectors(true, signalType, m_ThirdInput, false);
    UpdateData(false);
}

void CIconDialog::EnableFourthInput(bool inputs, bool show, std::uint32_t signalType)
{
    if (!inputs)
        return;
    m_FourthInput = show;
    ShowSourceField(4, show);
    FillSourceField(4);
    if (m_pIcon)
        m_pIcon->CreateStandardConnectors(true, signalType, m_FourthInput, false);
    UpdateData(false);
}

void CIconDialog::EnableFourOutputs(bool four, std::uint32_t signalType)
{
    m_FourOutputs = four;
    if (m_pIcon)
        m_pIcon->CreateStandardConnectors(false, signalType, m_SecondOutput, m_FourOutputs);
    UpdateData(false);
}

bool CIconDialog::ValidateText(const LoggerText& text)
{
    QString refused;
    // The quote is looked for first, so a text holding both characters is refused for the quote
    // alone.
    if (text.Bytes().find('"') != std::string::npos)
        refused = QStringLiteral("\"");
    else if (text.Bytes().find(',') != std::string::npos)
        refused = QStringLiteral(",");
    else
        return true;
    plat::ui::messageBox(QStringLiteral("Icon name and units can not contain the %1 character ").arg(refused),
                         QGuiApplication::applicationDisplayName(), plat::ui::Buttons::Ok, plat::ui::Icon::None,
                         this);
    return false;
}

void CIconDialog::accept()
{
    // The controls are read first, so the later checks see the values just typed. The first
    // refusal ends the chain, which keeps further checks from adding their own messages, and the
    // units are checked only if the user could see them.
    if (!UpdateData(true) || !ValidateEntries() || !ValidateText(m_Name) || (m_ShowUnits && !ValidateText(m_Units)))
        return;
    // The subclass's values go in before the name and units, so the consumers told in
    // StoreNameAndUnits inherit from an icon that is already up to date.
    StoreEntries();
    StoreNameAndUnits();
    OnClosing();
    QDialog::accept();
}

// Qt also brings Esc and the window's close button here, so OnClosing runs for those as well.
void CIconDialog::reject()
{
    OnClosing();
    QDialog::reject();
}

void CIconDialog::StoreNameAndUnits()
{
    if (!m_pIcon)
        return;
    m_pIcon->SetName(m_Name);

    // The units belong to the first output, but the icons wired to every output whose kind is not
    // 0 are told to take over the source's text.
    if (m_ShowUnits && m_pRecord && m_pRecord->outputs) {
        CDravexIcon::StoreUnits(m_pRecord->outputs[0], m_Units);
        for (int out = 0; out < m_pIcon->GetOutputCount(); ++out) {
            if (m_pRecord->outputs[out].kind == 0)
                continue;
            // The search keeps its place in this variable between calls, so it starts at 0 for
            // each output; carried over, it could miss consumers of the next one. An icon wired to
            // itself is passed over.
            std::size_t position = 0;
            while (CConnector* consumer = m_pIcon->FindNextConsumer(&m_pIcon->GetOutput(out), position))
                if (CDravexIcon* icon = consumer->GetOwner(); icon && icon != m_pIcon)
                    icon->InheritSourceText(m_pIcon, out);
        }
    }
}

/*
 * Lets the user edit one math icon's inputs, equation, output units and the input whose update
 * makes it output. The members m_Equation and m_When are the working copy: OnInitDialog fills them
 * from the icon, DoDataExchange moves them to and from the controls, and StoreEntries writes them
 * back. The save, library and generate handlers first pull the controls into the members, and the
 * last two push a new equation back out. CheckEquation guards both saving to the library and the
 * base's validation hook, and OnClosing acts only once StoreEntries has run.
 */
#include "MathIconDialog.h"

#include "DecimalText.h"
#include "DialogHelpers.h"
#include "EditFunctionDialog.h"
#include "IconDialogParts.h"
#include "LoggerString.h"
#include "LoggerTextEdit.h"
#include "MathIcon.h"
#include "MathLibraryDialog.h"
#include "ModalIconDialog.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"
#include "plat/ui/MessageBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>
#include <string>

namespace {

// m_When is a position in this array, in kWhenWords and in the constructor's whenNames, so the
// three must keep the same order: 2 is the Y radio, kWhenY and "Y is updated".
constexpr std::array kWhenRadios{
    static_cast<int>(CMathIconDialog::IDC_WHEN_W), static_cast<int>(CMathIconDialog::IDC_WHEN_X),
    static_cast<int>(CMathIconDialog::IDC_WHEN_Y), static_cast<int>(CMathIconDialog::IDC_WHEN_Z),
    static_cast<int>(CMathIconDialog::IDC_WHEN_ANY)};
constexpr std::array<std::uint16_t, 5> kWhenWords{CMathIcon::kWhenW, CMathIcon::kWhenX, CMathIcon::kWhenY,
                                                  CMathIcon::kWhenZ, CMathIcon::kWhenAny};
constexpr std::uint32_t kMathDialogNumeric = 1;

// Turns the icon's word into a radio position. The loop stops before the last entry, since
// kWhenAny and a word found nowhere in the table both end at 4; kWhenZ matches at i = 3.
int WhenIndex(std::uint16_t word)
{
    for (std::size_t i = 0; i + 1 < kWhenWords.size(); ++i)
        if (word == kWhenWords[i])
            return static_cast<int>(i);
    return 4;
}

}  // namespace

CMathIconDialog::CMathIconDialog(CMathIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("Math Function"));
    SetOptionalFields(true, true, true);
    const auto button = [this](const char* text, int id) {
        auto* b = plat::ui::withControlId(new QPushButton(QString::fromLatin1(text), this), id);
        // With auto-default off, Enter in a field does not press one of these side buttons.
        b->setAutoDefault(false);
        return b;
    };

    auto* inputGroup = new QGroupBox(QStringLiteral("Input"), this);
    auto* inputs = new QGridLayout(inputGroup);
    inputs->addWidget(new QLabel(QStringLiteral("W Input:"), inputGroup), 0, 0);
    inputs->addWidget(SourceEdit(1), 0, 1);
    const char* labels[] = {"X Input:", "Y Input:", "Z Input:"};
    for (int input = 2; input <= 4; ++input) {
        InputLabel(input)->setText(QString::fromLatin1(labels[input - 2]));
        inputs->addWidget(InputLabel(input), input - 1, 0);
        inputs->addWidget(SourceEdit(input), input - 1, 1);
    }

    auto* functionGroup = new QGroupBox(QStringLiteral("Function"), this);
    auto* function = new QVBoxLayout(functionGroup);
    auto* equation = plat::ui::withControlId(new QLineEdit(functionGroup), IDC_EQUATION);
    LimitLoggerText(equation, static_cast<int>(CMathIcon::kMaxEquationChars));
    equation->setMinimumWidth(360);
    function->addWidget(equation);
    auto* functionButtons = new QHBoxLayout;
    auto* save = button("Save", IDC_SAVE);
    connect(save, &QPushButton::clicked, this, [this] { OnSave(); });
    auto* library = button("Function Library", IDC_LIBRARY);
    connect(library, &QPushButton::clicked, this, [this] { OnFunctionLibrary(); });
    auto* generate = button("Generate Equation", IDC_GENERATE);
    connect(generate, &QPushButton::clicked, this, [this] { OnGenerateEquation(); });
    functionButtons->addWidget(save);
    functionButtons->addWidget(library);
    functionButtons->addWidget(generate);
    functionButtons->addStretch();
    function->addLayout(functionButtons);
    // Part of the form since the two-input icon; never shown.
    button("Swap   X  && Y  ", IDC_SWAP)->hide();

    auto* outputGroup = new QGroupBox(QStringLiteral("Output"), this);
    auto* output = new QHBoxLayout(outputGroup);
    output->addWidget(new QLabel(QStringLiteral("Output Units:"), outputGroup));
    output->addWidget(UnitsEdit(), 1);

    auto* specialGroup = new QGroupBox(QStringLiteral("Special"), this);
    auto* special = new QGridLayout(specialGroup);
    special->addWidget(new QLabel(QStringLiteral("Output when:"), specialGroup), 0, 0);
    const char* whenNames[] = {"W is updated", "X is updated", "Y is updated", "Z is updated",
                               "Any input is updated"};
    // Three radios fill a column before the next begins: i = 2 lands in row 2, column 1, and i = 3
    // in row 0, column 2.
    for (std::size_t i = 0; i < kWhenRadios.size(); ++i)
        special->addWidget(plat::ui::withControlId(new QRadioButton(QString::fromLatin1(whenNames[i]), specialGroup),
                                                   kWhenRadios[i]),
                           static_cast<int>(i % 3), 1 + static_cast<int>(i / 3));

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [] { return kDialogHelpContextBase + IDD; });
    layout->addWidget(inputGroup);
    layout->addWidget(functionGroup);
    layout->addWidget(outputGroup);
    layout->addWidget(specialGroup);
}

void CMathIconDialog::OnInitDialog()
{
    // Loaded before the base's OnInitDialog, so that an exchange run there shows the icon's values
    // and not the members' defaults.
    m_Equation = m_Icon.GetEquation();
    m_When = WhenIndex(m_Icon.GetOutputWhen());
    CIconDialog::OnInitDialog();
    EnableSecondConnector(true, true, kMathDialogNumeric);
    EnableThirdInput(true, true, kMathDialogNumeric);
    EnableFourthInput(true, true, kMathDialogNumeric);
}

void CMathIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    ddxLoggerText(dx, IDC_EQUATION, m_Equation);
    plat::ui::ddxRadio(dx, kWhenRadios, m_When);
}

// Works on m_Equation and not on the control, so a caller must have exchanged the fields first. A
// result of 0 from parse_exp means the equation compiled.
bool CMathIconDialog::CheckEquation()
{
    // Compiled aside: a refused or cancelled dialog leaves the icon's code as it was.
    std::array<std::uint8_t, kMathBufferSize> code{};
    // This buffer and the next start zeroed, so function[0] tells below whether the compiler named
    // a function.
    std::array<char, kMathBufferSize> error{};
    std::array<char, kMathBufferSize> function{};
    MathParseBlock block;
    block.code = code.data();
    block.errorText = error.data();
    block.functionName = function.data();
    if (parse_exp(m_Equation.Bytes().c_str(), kMathFourInputs, &block) == 0)
        return true;
    // The compiler's words may quote the equation: the logger's text.
    const QString errorText = FromLoggerText(LoggerText::FromField(error));
    // The two-argument arg() fills both places in one pass, so a "%2" inside the quoted equation
    // stays plain text.
    const QString text = function[0] != 0 ? QStringLiteral("Invalid Expression: %1 in function: %2")
                                                .arg(errorText, FromLoggerText(LoggerText::FromField(function)))
                                          : QStringLiteral("Invalid Expression: %1 ").arg(errorText);
    plat::ui::messageBox(text, QString::fromLatin1(kErrorTitle), plat::ui::Buttons::Ok, plat::ui::Icon::Error, this);
    return false;
}

void CMathIconDialog::OnGenerateEquation()
{
    // Reading every field first keeps what was typed elsewhere in the dialog, since
    // UpdateData(false) below refills the controls from the members.
    if (!UpdateData(true))
        return;
    CScalingEquationDialog scaling(m_Gain, m_Offset, this);
    if (scaling.exec() != QDialog::Accepted)
        return;
    m_Gain = scaling.GetGain();
    m_Offset = scaling.GetOffset();
    // The equation's own syntax, which its compiler reads: a point whatever
    // the user's locale, and every digit of the gain and offset taken.
    const std::string line = "(" + decimal::FormatGeneralShortest(m_Gain) + " * w) + " +
                             decimal::FormatGeneralShortest(m_Offset) + " ";
    // A gain of 2.5 and an offset of 10 give "(2.5 * w) + 10 ", which replaces the whole equation.
    // A line that could not be converted would leave it empty.
    m_Equation = LoggerText::FromUtf8(line).value_or(LoggerText());
    UpdateData(false);
}

void CMathIconDialog::OnFunctionLibrary()
{
    if (!UpdateData(true))
        return;
    CMathLibraryDialog library(this);
    if (library.exec() != QDialog::Accepted)
        return;
    // The library is the settings file's UTF-8: an equation the logger cannot keep is told.
    const std::optional<LoggerText> equation = TypedLoggerText(library.GetEquation(), this);
    // The old equation stays, in the member and in the field, when the picked one could not be
    // converted.
    if (!equation)
        return;
    m_Equation = *equation;
    UpdateData(false);
}

void CMathIconDialog::OnSave()
{
    // UpdateData comes first because CheckEquation compiles the member. Only an equation that
    // compiles reaches the save dialog, whose result changes nothing here.
    if (!UpdateData(true) || !CheckEquation())
        return;
    CEditFunctionDialog save(this, true, FromLoggerText(m_Equation));
    save.exec();
}

bool CMathIconDialog::ValidateEntries()
{
    return CheckEquation();
}

void CMathIconDialog::StoreEntries()
{
    // The stored word is one from the table, so a word unknown to WhenIndex becomes kWhenAny
    // unless another radio is picked.
    m_Icon.SetOutputWhen(kWhenWords[static_cast<std::size_t>(m_When)]);
    m_Icon.SetEquation(m_Equation);
    // Lets OnClosing tell a dialog that stored its entries from one that was cancelled.
    m_Stored = true;
}

void CMathIconDialog::OnClosing()
{
    // The variable warnings of what was just stored, at once.
    if (!m_Stored)
        return;
    bool whollyUnconnected = false;
    m_Icon.CheckConnections(whollyUnconnected);
}

void RegisterMathIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CMathIconDialog, CMathIcon>(dialogs, CMathIcon::kPaletteTypeId);
}

/*
 * Edits an odometer's look through a dialog whose member variables stand between the instrument
 * and the controls. The first show reads the instrument into the members and then fills the
 * controls; OK reads the controls back, checks the three digit counts and, in edit mode, writes
 * the instrument. Most colours are the exception: they live in their colour buttons from
 * ReadInstrument to ApplyToInstrument. The table from Counts ties each number field to its member,
 * range and title, and the constructor, spins, display and checks all walk it in the same order.
 */
#include "OdometerProperties.h"

#include "BackgroundRows.h"
#include "ControlFontChooser.h"
#include "Instrument.h"
#include "InstrumentFont.h"
#include "InstrumentIds.h"
#include "NumberEdit.h"
#include "PageFields.h"
#include "SpinButton.h"
#include "plat/ui/ControlId.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using plat::ui::withControlId;

namespace tsc {

COdometerProperties::COdometerProperties(QWidget* parent, CInstrument* odometer, CControlsApp& app)
    : CPropertyDialog(parent, IDD, app), m_pOdometer(odometer)
{
    setWindowTitle(QStringLiteral("Odometer Properties"));
    Body()->addWidget(new QLabel(QStringLiteral("Probe Point:"), this), 0, 0);
    Body()->addWidget(MakeProbeControls(), 0, 1, 1, 3);

    auto* background = new QGroupBox(QStringLiteral("Background"), this);
    auto* bg = new QGridLayout(background);
    AddBackgroundRows(background, bg, background, IDC_BORDER_3D);
    Body()->addWidget(background, 1, 0, 1, 2);

    auto* digits = new QGroupBox(QStringLiteral("Digits"), this);
    auto* dg = new QGridLayout(digits);
    dg->addWidget(new QLabel(QStringLiteral("Integer Color:"), digits), 0, 0);
    dg->addWidget(withControlId(new CColorButton(digits), IDC_INTEGER_COLOR), 0, 1, Qt::AlignLeft);
    dg->addWidget(withControlId(new QPushButton(QStringLiteral("Font..."), digits), IDC_INTEGER_FONT), 0, 2);
    dg->addWidget(new QLabel(QStringLiteral("Decimal Color:"), digits), 1, 0);
    dg->addWidget(withControlId(new CColorButton(digits), IDC_DECIMAL_COLOR), 1, 1, Qt::AlignLeft);
    dg->addWidget(withControlId(new QPushButton(QStringLiteral("Font..."), digits), IDC_DECIMAL_FONT), 1, 2);
    dg->addWidget(new QLabel(QStringLiteral("Border Color:"), digits), 2, 0);
    dg->addWidget(withControlId(new CColorButton(digits), IDC_BORDER_COLOR), 2, 1, Qt::AlignLeft);
    dg->addWidget(withControlId(new QCheckBox(QStringLiteral("Show Decimal Point"), digits), IDC_DECIMAL_POINT), 3, 0,
                  1, 3);
    dg->addWidget(withControlId(new QCheckBox(QStringLiteral("Show Border between Digits"), digits), IDC_DIGIT_BORDERS),
                  4, 0, 1, 3);
    Body()->addWidget(digits, 1, 2, 1, 2);

    auto* counts = new QGroupBox(QStringLiteral("Number of digits"), this);
    auto* cg = new QGridLayout(counts);
    const char* labels[3] = {"Integer:", "Decimal:", "Digit Width:"};
    // The labels, the table, m_spins and the spin ids share the index k, so a change of order in
    // one must be made in the others: k = 1 is the decimal count, with spin id 2172.
    const auto all = Counts();
    for (std::size_t k = 0; k < all.size(); ++k) {
        const int row = static_cast<int>(k);
        cg->addWidget(new QLabel(QString::fromLatin1(labels[k]), counts), row, 0);
        auto* count = withControlId(new QLineEdit(counts), all[k].id);
        GuardNumberEdit(count, NumberForm::Whole);
        cg->addWidget(count, row, 1);
        m_spins[k] = new CSpinButton(counts);
        m_spins[k]->setMinimumSize(m_spins[k]->sizeHint());
        plat::ui::setControlId(m_spins[k], IDC_FIRST_SPIN + row);
        cg->addWidget(m_spins[k], row, 2);
        // The table is asked for again at each step, as its entry points to the member that the
        // step changes. The field's text is taken first (StepSpin), so a number just typed is
        // where the step starts.
        m_spins[k]->OnDeltaPos = [this, k](int delta) {
            const Count c = Counts()[k];
            StepSpin(Control<QLineEdit>(c.id), *c.value, delta, c.minimum, c.maximum);
            return 0L;
        };
    }
    Body()->addWidget(counts, 2, 0, 1, 2);

    // The buttons are looked up by id, so this has to come after the background rows are added.
    // TakeFields runs before UpdateEnabling, which goes by m_nBackgroundMode and not by the
    // buttons.
    for (const int id : {IDC_TRANSPARENT, IDC_BACKGROUND})
        connect(Control<QRadioButton>(id), &QRadioButton::clicked, this, [this] {
            TakeFields();
            UpdateEnabling();
        });
    // The chooser works on the font text and text colour held in the members; the instrument gets
    // them in ApplyToInstrument.
    connect(Control<QPushButton>(IDC_INTEGER_FONT), &QPushButton::clicked, this,
            [this] { ChooseControlFont(m_strIntegerFont, &m_crIntegerText, this); });
    connect(Control<QPushButton>(IDC_DECIMAL_FONT), &QPushButton::clicked, this,
            [this] { ChooseControlFont(m_strDecimalFont, &m_crDecimalText, this); });
}

// The pointers lead into this dialog, so writing through an entry changes the member itself, and
// an entry must not outlive the dialog. The decimal count may be 0; the other two start at 1.
std::array<COdometerProperties::Count, 3> COdometerProperties::Counts()
{
    return {{{IDC_INTEGER, &m_nIntegerDigits, 1, 30, "Integer"},
             {IDC_DECIMAL, &m_nDecimalDigits, 0, 30, "Decimal"},
             {IDC_DIGIT_WIDTH, &m_nDigitWidth, 1, 30, "Size"}}};
}

// Fills the members and the colour buttons; the remaining controls wait for ShowFields. Without an
// instrument the members keep their defaults.
void COdometerProperties::ReadInstrument()
{
    using namespace dispid::odometer;
    if (!m_pOdometer)
        return;
    const CInstrument& o = *m_pOdometer;
    m_nBackgroundMode = o.GetBool(Transparent) ? 0 : 1;
    // Any nonzero value reads as ticked, while ApplyToInstrument writes 3 or 0.
    m_bBorder3D = o.GetInt(Border3D) != 0;
    Control<CColorButton>(IDC_BACK_COLOR)->SetColor(static_cast<COLORREF>(o.GetInt(BackColor)));
    m_strDecimalFont = FormatInstrumentFont(ReadInstrumentFont(o, DecimalFont));
    m_crDecimalText = static_cast<COLORREF>(o.GetInt(DecimalTextColor));
    m_nDecimalDigits = o.GetInt(Decimals);
    m_strIntegerFont = FormatInstrumentFont(ReadInstrumentFont(o, IntegerFont));
    m_crIntegerText = static_cast<COLORREF>(o.GetInt(IntegerTextColor));
    // The instrument keeps the total, the dialog the integer part: a total of 8 with 2 decimals
    // gives 6. The decimals must therefore be read first.
    m_nIntegerDigits = o.GetInt(TotalDigits) - m_nDecimalDigits;
    Control<CColorButton>(IDC_INTEGER_COLOR)->SetColor(static_cast<COLORREF>(o.GetInt(IntegerColor)));
    Control<CColorButton>(IDC_DECIMAL_COLOR)->SetColor(static_cast<COLORREF>(o.GetInt(DecimalColor)));
    Control<CColorButton>(IDC_BORDER_COLOR)->SetColor(static_cast<COLORREF>(o.GetInt(BorderColor)));
    m_bShowDecimalPoint = o.GetBool(DecimalPoint);
    m_bShowDigitBorders = o.GetBool(DigitBorders);
    m_nDigitWidth = o.GetInt(DigitWidth);
}

// The set-up runs on the first show alone, so that a dialog hidden and shown again keeps its
// edits. m_nProbe must be set by then, as the probe controls are filled from it here.
void COdometerProperties::showEvent(QShowEvent* event)
{
    if (!m_bInitialized) {
        m_bInitialized = true;
        m_strProbe = QString::asprintf("%d", m_nProbe);
        SetUpProbeControls(ProbeFill::IdNameUnits, m_nProbe);
        ReadInstrument();
        UpdateEnabling();
        int nextId = IDC_FIRST_SPIN;
        const auto all = Counts();
        // The spins are set up between reading and showing, because SetUpSpin brings each member
        // into its range: an integer count of 0 is shown as 1.
        for (std::size_t k = 0; k < all.size(); ++k)
            SetUpSpin(m_spins[k], Control<QLineEdit>(all[k].id), &nextId, *all[k].value, all[k].minimum,
                      all[k].maximum);
        ShowFields();
        Control<QPushButton>(ID_HELP)->setVisible(true);
    }
    CPropertyDialog::showEvent(event);
}

void COdometerProperties::ShowFields()
{
    Control<QRadioButton>(m_nBackgroundMode ? IDC_BACKGROUND : IDC_TRANSPARENT)->setChecked(true);
    Control<QCheckBox>(IDC_BORDER_3D)->setChecked(m_bBorder3D);
    Control<QCheckBox>(IDC_DECIMAL_POINT)->setChecked(m_bShowDecimalPoint);
    Control<QCheckBox>(IDC_DIGIT_BORDERS)->setChecked(m_bShowDigitBorders);
    for (const Count& c : Counts())
        ShowInt(Control<QLineEdit>(c.id), *c.value);
}

// Reads the counts leniently: a field holding no number leaves its member as it was and shows no
// box. A number out of range is taken here, and ValidateDigits is what refuses it.
bool COdometerProperties::TakeFields()
{
    m_nBackgroundMode = Control<QRadioButton>(IDC_BACKGROUND)->isChecked() ? 1 : 0;
    m_bBorder3D = Control<QCheckBox>(IDC_BORDER_3D)->isChecked();
    m_bShowDecimalPoint = Control<QCheckBox>(IDC_DECIMAL_POINT)->isChecked();
    m_bShowDigitBorders = Control<QCheckBox>(IDC_DIGIT_BORDERS)->isChecked();
    // Told in their ranges' words (ValidateDigits).
    for (const Count& c : Counts())
        TakeInt(Control<QLineEdit>(c.id), *c.value, false);
    return true;
}

void COdometerProperties::UpdateEnabling()
{
    // The frame and the back colour belong to the filled background, so a transparent one greys
    // both.
    const bool coloured = m_nBackgroundMode == 1;
    Control<QCheckBox>(IDC_BORDER_3D)->setEnabled(coloured);
    Control<CColorButton>(IDC_BACK_COLOR)->setEnabled(coloured);
}

// Goes through all three counts even after one fails, so each bad one is told. With 45 typed as
// the integer count, TakeWhole refuses it against 1 to 30, the field keeps 45 and the answer is
// false.
bool COdometerProperties::ValidateDigits()
{
    bool valid = true;
    const auto all = Counts();
    for (std::size_t k = 0; k < all.size(); ++k)
        if (!TakeWhole(Control<QLineEdit>(all[k].id), *all[k].value, all[k].minimum, all[k].maximum,
                       QString::fromLatin1(all[k].title)))
            valid = false;
    ShowFields();
    return valid;
}

// Mirrors ReadInstrument property by property, so one added there needs its line here. The values
// are written unchecked, which is why OnOK calls ValidateDigits first.
void COdometerProperties::ApplyToInstrument()
{
    using namespace dispid::odometer;
    if (!m_pOdometer)
        return;
    CInstrument& o = *m_pOdometer;
    const auto shown = [this](int id) { return static_cast<int>(Control<CColorButton>(id)->ShownColor()); };
    o.PutProperty(Transparent, m_nBackgroundMode == 0);
    o.PutProperty(Border3D, m_bBorder3D ? 3 : 0);
    o.PutProperty(BackColor, shown(IDC_BACK_COLOR));
    o.PutProperty(DecimalFont, m_strDecimalFont);
    o.PutProperty(DecimalTextColor, static_cast<int>(m_crDecimalText));
    o.PutProperty(Decimals, m_nDecimalDigits);
    o.PutProperty(IntegerFont, m_strIntegerFont);
    o.PutProperty(IntegerTextColor, static_cast<int>(m_crIntegerText));
    // Puts the total together again: 6 integer and 2 decimal digits are written as 8.
    o.PutProperty(TotalDigits, m_nIntegerDigits + m_nDecimalDigits);
    o.PutProperty(IntegerColor, shown(IDC_INTEGER_COLOR));
    o.PutProperty(DecimalColor, shown(IDC_DECIMAL_COLOR));
    o.PutProperty(BorderColor, shown(IDC_BORDER_COLOR));
    o.PutProperty(DecimalPoint, m_bShowDecimalPoint);
    o.PutProperty(DigitBorders, m_bShowDigitBorders);
    o.PutProperty(DigitWidth, m_nDigitWidth);
}

// Outside edit mode the dialog closes as accepted, with the instrument and m_nProbe unchanged. In
// edit mode a refused count keeps it open before anything is written.
void COdometerProperties::OnOK()
{
    if (!TakeFields())
        return;
    if (IsEditMode()) {
        if (!ValidateDigits())
            return;
        m_nProbe = SelectedProbeData(m_nProbe);
        ApplyToInstrument();
    }
    if (TakeFields())
        accept();
}

}  // namespace tsc

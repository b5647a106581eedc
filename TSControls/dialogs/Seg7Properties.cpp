/*
 * Lays out and runs a dialog that edits a seven-segment readout through its property ids. The
 * constructor builds the controls, the first showEvent copies the display's properties into the
 * members and from there into the controls, and OnOK takes the controls back, checks the numbers
 * and puts the properties. The five number fields share one table, Fields(), whose index also
 * picks the spin in m_spins, so the table, the constructor's rows and the spins must keep the same
 * order. Without a display the dialog works on its members alone.
 */
#include "Seg7Properties.h"

#include "BackgroundRows.h"
#include "Instrument.h"
#include "InstrumentIds.h"
#include "NumberEdit.h"
#include "PageFields.h"
#include "SpinButton.h"
#include "SpinDelta.h"

#include "plat/ui/ControlId.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using plat::ui::withControlId;

namespace tsc {
namespace {

// The cast is unchecked: T must be the class the control was built with, and the constructor must
// already have made a control with that id, since callers use the result without a null test.
template <class T>
T* seg7Control(const QWidget* dialog, int id)
{
    return static_cast<T*>(plat::ui::findControl(dialog, id));
}

// The position in this array is the value of m_nLeading, so reordering it changes what is written
// as LeadingDigits: index 1 is the zeros choice.
constexpr int kLeadingIds[3] = {CSeg7Properties::IDC_LEADING_HIDE, CSeg7Properties::IDC_LEADING_ZEROS,
                                CSeg7Properties::IDC_LEADING_SPACES};

}  // namespace

CSeg7Properties::CSeg7Properties(QWidget* parent, CInstrument* hostedDisplay, CControlsApp& app)
    : CPropertyDialog(parent, IDD, app), m_pDisplay(hostedDisplay)
{
    setWindowTitle(QStringLiteral("Digital Readout"));
    QGridLayout* g = Body();
    g->addWidget(new QLabel(QStringLiteral("Probe Point:"), this), 0, 0);
    g->addWidget(MakeProbeControls(), 0, 1, 1, 3);

    auto* segments = new QGroupBox(QStringLiteral("Segments"), this);
    auto* sg = new QGridLayout(segments);
    sg->addWidget(new QLabel(QStringLiteral("Color:"), segments), 0, 0);
    sg->addWidget(withControlId(new CColorButton(segments), IDC_SEGMENT_COLOR), 0, 1, 1, 2, Qt::AlignLeft);
    g->addWidget(segments, 1, 0, 1, 2);

    auto* background = new QGroupBox(QStringLiteral("Background"), this);
    auto* bg = new QGridLayout(background);
    AddBackgroundRows(background, bg, this, IDC_BORDER);
    g->addWidget(background, 1, 2, 1, 2);

    // The number fields, each a plain text field with its spin beside it.
    auto* digits = new QGroupBox(QStringLiteral("Digits"), this);
    auto* dg = new QGridLayout(digits);
    // Same order as Fields(), because the loop pairs row i here with range i there. A row out of
    // step would give a field its neighbour's limits.
    const std::pair<const char*, int> numbers[5] = {{"Size:", IDC_SIZE},
                                                    {"Gap between:", IDC_GAP},
                                                    {"Integer digits:", IDC_INTEGER},
                                                    {"Decimal digits:", IDC_DECIMAL},
                                                    {"Space between:", IDC_SPACE}};
    int nextId = IDC_FIRST_SPIN;
    const auto fields = Fields();
    for (int i = 0; i < 5; ++i) {
        dg->addWidget(new QLabel(QString::fromLatin1(numbers[i].first), digits), i, 0);
        auto* field = new QLineEdit(digits);
        GuardNumberEdit(field, NumberForm::Whole);
        field->setMaximumWidth(50);
        dg->addWidget(withControlId(field, numbers[i].second), i, 1);
        const auto k = static_cast<std::size_t>(i);
        unsigned value = fields[k].minimum;
        SetupSpinButton(digits, &nextId, &value, m_spins[k], fields[k].minimum, fields[k].maximum, field);
        dg->addWidget(m_spins[k], i, 2);
        // The index is captured by value, since k ends with each pass of the loop. A nonzero
        // answer from OnSpin keeps the spin from making its own step.
        m_spins[k]->OnDeltaPos = [this, k](int delta) { return OnSpin(k, delta); };
    }
    g->addWidget(digits, 2, 0, 1, 2);

    auto* leading = new QGroupBox(QStringLiteral("Leading digits"), this);
    auto* lg = new QVBoxLayout(leading);
    auto* group = new QButtonGroup(leading);
    const char* leadingTexts[3] = {"Hide", "Show as zeros", "Show as spaces"};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(leadingTexts[i]), leading);
        group->addButton(radio, i);
        lg->addWidget(withControlId(radio, kLeadingIds[i]));
    }
    lg->addWidget(withControlId(new QCheckBox(QStringLiteral("Show sign"), leading), IDC_SIGN));
    g->addWidget(leading, 2, 2, 1, 2);

    connect(seg7Control<QRadioButton>(this, IDC_TRANSPARENT), &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
    connect(seg7Control<QRadioButton>(this, IDC_BACKGROUND), &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
    // idClicked comes from the user's clicks and not from setChecked, so loading the radios in
    // showEvent does not pass through here.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { m_nLeading = id; });
}

// Builds the table afresh on each call, but its value pointers lead to the members, so writing
// through a copy changes the dialog itself. Decimal alone may be 0; the others start at 1.
std::array<CSeg7Properties::NumberField, 5> CSeg7Properties::Fields()
{
    return {{{IDC_SIZE, &m_nSize, 1, 30, "Size"},
             {IDC_GAP, &m_nGap, 1, 30, "Gap"},
             {IDC_INTEGER, &m_nInteger, 1, 30, "Integer"},
             {IDC_DECIMAL, &m_nDecimal, 0, 30, "Decimal"},
             {IDC_SPACE, &m_nSpace, 1, 30, "Space"}}};
}

void CSeg7Properties::showEvent(QShowEvent* event)
{
    // Loads once: showing the dialog again after hiding it keeps what the user has entered.
    if (!m_bInitialized) {
        m_bInitialized = true;
        m_strProbe = QString::number(m_nProbe);
        SetUpProbeControls(ProbeFill::IdNameUnits, m_nProbe);
        if (m_pDisplay) {
            using namespace dispid::seg7;
            m_nBackgroundMode = m_pDisplay->GetBool(Transparent) ? 0 : 1;
            m_b3DBorder = m_pDisplay->GetInt(Border3D) != 0 ? 1 : 0;
            m_nLeading = m_pDisplay->GetInt(LeadingDigits);
            m_nSize = m_pDisplay->GetInt(SegmentSize);
            m_nGap = m_pDisplay->GetInt(Gap);
            m_nDecimal = m_pDisplay->GetInt(Decimals);
            // The display stores the total, the dialog the integer part, so Decimals has to be
            // read first: a total of 8 with 3 decimals shows 5 integer digits. OnOK adds the two
            // again.
            m_nInteger = m_pDisplay->GetInt(TotalDigits) - m_nDecimal;
            m_nSpace = m_pDisplay->GetInt(Space);
            m_bShowSign = m_pDisplay->GetBool(ShowSign) ? 1 : 0;
            m_crSegmentColor = static_cast<COLORREF>(m_pDisplay->GetInt(SegmentColor));
            m_crBackColor = static_cast<COLORREF>(m_pDisplay->GetInt(BackgroundColor));
        }
        seg7Control<CColorButton>(this, IDC_SEGMENT_COLOR)->SetColor(m_crSegmentColor);
        seg7Control<CColorButton>(this, IDC_BACK_COLOR)->SetColor(m_crBackColor);
        seg7Control<QRadioButton>(this, m_nBackgroundMode ? IDC_BACKGROUND : IDC_TRANSPARENT)->setChecked(true);
        seg7Control<QCheckBox>(this, IDC_BORDER)->setChecked(m_b3DBorder != 0);
        // A value outside 0 to 2 checks no radio; Exchange then finds none checked and leaves
        // m_nLeading as it was read.
        if (m_nLeading >= 0 && m_nLeading < 3)
            seg7Control<QRadioButton>(this, kLeadingIds[m_nLeading])->setChecked(true);
        seg7Control<QCheckBox>(this, IDC_SIGN)->setChecked(m_bShowSign != 0);
        // The values clamped into their spins' ranges as they are shown.
        int nextId = IDC_FIRST_SPIN + 5;
        const auto fields = Fields();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            auto* field = seg7Control<QLineEdit>(this, fields[i].id);
            // A negative number cast straight to unsigned would become huge and clamp to the
            // maximum. Raised to 0 first, it ends at the minimum: a total of 2 with 3 decimals
            // gives -1, then 0, then 1 integer digit.
            unsigned value = static_cast<unsigned>(std::max(0, *fields[i].value));
            // The spins exist since the constructor, so this call makes none and leaves nextId
            // alone; it renews the range, buddy and position and clamps the value.
            SetupSpinButton(field->parentWidget(), &nextId, &value, m_spins[i], fields[i].minimum, fields[i].maximum,
                            field);
            *fields[i].value = static_cast<int>(value);
        }
        ShowNumbers();
        UpdateEnabling();
    }
    CPropertyDialog::showEvent(event);
}

void CSeg7Properties::ShowNumbers()
{
    for (const NumberField& f : Fields())
        seg7Control<QLineEdit>(this, f.id)->setText(QString::number(*f.value));
}

void CSeg7Properties::UpdateEnabling()
{
    const bool coloured = seg7Control<QRadioButton>(this, IDC_BACKGROUND)->isChecked();
    seg7Control<QCheckBox>(this, IDC_BORDER)->setEnabled(coloured);
    seg7Control<CColorButton>(this, IDC_BACK_COLOR)->setEnabled(coloured);
}

void CSeg7Properties::OnColorMessage(int message, COLORREF colour, int controlId)
{
    if (message != WM_COLOR_SELENDOK && message != WM_COLOR_SELENDCANCEL)
        return;
    if (controlId == IDC_SEGMENT_COLOR)
        m_crSegmentColor = colour;
    else if (controlId == IDC_BACK_COLOR)
        m_crBackColor = colour;
}

// Handles an arrow step for one field: takes the typed text into the member, lets ClampSpinDelta
// work out value and result, then shows the value. The result goes back to CSpinButton::Step,
// which has read the field before calling here, so the text set below is not stepped from a second
// time.
long CSeg7Properties::OnSpin(std::size_t index, int delta)
{
    const NumberField f = Fields()[index];
    TakeInt(seg7Control<QLineEdit>(this, f.id), *f.value, false);
    unsigned value = static_cast<unsigned>(std::clamp<long long>(*f.value, 0, f.maximum));
    long result = 0;
    ClampSpinDelta(delta, &result, &value, f.minimum, f.maximum);
    *f.value = static_cast<int>(value);
    seg7Control<QLineEdit>(this, f.id)->setText(QString::number(*f.value));
    return result;
}

void CSeg7Properties::Exchange()
{
    // The numbers are told in their ranges' words (OnOK).
    for (const NumberField& f : Fields())
        TakeInt(seg7Control<QLineEdit>(this, f.id), *f.value, false);
    m_nBackgroundMode = seg7Control<QRadioButton>(this, IDC_BACKGROUND)->isChecked() ? 1 : 0;
    m_b3DBorder = seg7Control<QCheckBox>(this, IDC_BORDER)->isChecked() ? 1 : 0;
    m_bShowSign = seg7Control<QCheckBox>(this, IDC_SIGN)->isChecked() ? 1 : 0;
    for (int i = 0; i < 3; ++i)
        if (seg7Control<QRadioButton>(this, kLeadingIds[i])->isChecked())
            m_nLeading = i;
    m_crSegmentColor = seg7Control<CColorButton>(this, IDC_SEGMENT_COLOR)->GetColor();
    m_crBackColor = seg7Control<CColorButton>(this, IDC_BACK_COLOR)->GetColor();
}

void CSeg7Properties::OnOK()
{
    // Outside edit mode OK just closes; neither the members nor the display are touched.
    if (!IsEditMode()) {
        accept();
        return;
    }
    Exchange();
    bool bad = false;
    const auto fields = Fields();
    // The loop goes on after a refused field, so each is checked in one pass and the accepted ones
    // bring their spins into line. One refusal keeps the dialog open with nothing put to the
    // display.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const NumberField& f = fields[i];
        if (TakeWhole(seg7Control<QLineEdit>(this, f.id), *f.value, static_cast<int>(f.minimum),
                      static_cast<int>(f.maximum), QString::fromLatin1(f.caption)))
            m_spins[i]->SetPos(*f.value);
        else
            bad = true;
    }
    if (bad)
        return;
    m_nProbe = SelectedProbeData(m_nProbe);
    if (m_pDisplay) {
        using namespace dispid::seg7;
        const auto shown = [this](int id) { return static_cast<int>(seg7Control<CColorButton>(this, id)->ShownColor()); };
        m_pDisplay->PutProperty(Transparent, m_nBackgroundMode == 0);
        m_pDisplay->PutProperty(Border3D, m_b3DBorder);
        m_pDisplay->PutProperty(SegmentColor, shown(IDC_SEGMENT_COLOR));
        m_pDisplay->PutProperty(BackgroundColor, shown(IDC_BACK_COLOR));
        m_pDisplay->PutProperty(LeadingDigits, m_nLeading);
        m_pDisplay->PutProperty(SegmentSize, m_nSize);
        m_pDisplay->PutProperty(Gap, m_nGap);
        m_pDisplay->PutProperty(TotalDigits, m_nInteger + m_nDecimal);
        m_pDisplay->PutProperty(Decimals, m_nDecimal);
        m_pDisplay->PutProperty(Space, m_nSpace);
        m_pDisplay->PutProperty(ShowSign, m_bShowSign != 0);
    }
    accept();
}

}  // namespace tsc

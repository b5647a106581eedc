/*
 * Runs the bar graph settings dialog on a working copy, m_work, and writes the caller's record
 * only when OK passes its checks. The constructor builds the widgets and binds each spin field to
 * a member of m_work; the first show loads the record, fills the fields and lays out the chosen
 * form. One pair of segment fields serves both forms, and m_nLaidOut tells which members they
 * currently stand for. TakeFields moves fields into m_work and ShowFields moves them back, while
 * the colours stay in their buttons until OK. OnOK takes the fields, checks ranges, limits and
 * band ends, then copies member by member.
 */
#include "LedSpiralBarProperties.h"

#include "BackgroundRows.h"
#include "NumberEdit.h"
#include "NumericEdit.h"
#include "PageFields.h"
#include "SpinButton.h"
#include "SpinDelta.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using plat::ui::withControlId;

namespace tsc {
namespace {

constexpr int kSpiralHelpContext = 133076;
// Positions in m_spins. Arc start and quantity follow arc size at kArcSize + 1 and kArcSize + 2,
// and ValidateFields relies on that order.
constexpr int kBands = 0, kArcSize = 1;

// The two segment fields of each form: its stored value and range.
struct SegmentField {
    // A pointer to member, so that the same two edits can read and write different members of
    // m_work depending on the form.
    int BarGraphSettings::*member;
    int minimum, maximum;
    const char* label;
};
// The order within each table is the order of m_pSegment: index 0 is the upper field, index 1 the
// lower one. ValidateFields repeats these ranges in its own table, so a changed limit has to be
// changed in both places.
constexpr SegmentField kBarSegments[2] = {{&BarGraphSettings::Lbetween, 1, 10, "Space Between:"},
                                          {&BarGraphSettings::LsegSize, 2, 20, "Size:"}};
// The labels run crosswise to the member names: Swidth is edited as "Height" and Sheight as
// "Width". The titles in ValidateFields follow the same pairing.
constexpr SegmentField kSpiralSegments[2] = {{&BarGraphSettings::Swidth, 1, 50, "Height:"},
                                             {&BarGraphSettings::Sheight, 2, 100, "Width:"}};

// Form 0 is the linear bar and any other value the radial one; the result points at two entries,
// indexed by segment field.
const SegmentField* segmentsOf(int form)
{
    return form ? kSpiralSegments : kBarSegments;
}

QLineEdit* spiralNumberEdit(QWidget* parent, int id)
{
    auto* edit = static_cast<QLineEdit*>(withControlId(new QLineEdit(parent), id));
    GuardNumberEdit(edit, NumberForm::Whole);
    edit->setMaximumWidth(50);
    return edit;
}

void warn(QWidget* parent, const QString& text)
{
    plat::ui::messageBox(text, QStringLiteral("Boundary Check"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning, parent);
}

}  // namespace

// The settings pointer is kept, not owned, and may be null: the dialog then shows the defaults of
// m_work and OK stores nothing. No value is loaded here, since the caller sets m_nProbe only after
// construction; OnInitDialog does the loading at the first show.
CLedSpiralBarProperties::CLedSpiralBarProperties(QWidget* parent, BarGraphSettings* settings, CControlsApp& app)
    : CPropertyDialog(parent, IDD, app), m_pSettings(settings)
{
    setWindowTitle(QStringLiteral("LED Bar Graph"));
    QGridLayout* g = Body();
    g->addWidget(new QLabel(QStringLiteral("Analog Type Probe-Point linked to the LED Bar Graph:"), this), 0, 0, 1, 2);
    g->addWidget(MakeProbeControls(), 1, 0, 1, 2);

    auto* type = new QGroupBox(QStringLiteral("Bar Graph Type"), this);
    auto* tg = new QVBoxLayout(type);
    m_pForms = new QButtonGroup(this);
    const char* forms[2] = {"Linear", "Radial"};
    // The button ids 0 and 1 are the values LinearSpiral takes, and IDC_LINEAR + 1 is IDC_RADIAL,
    // so the order of the captions matters.
    for (int f = 0; f < 2; ++f) {
        auto* radio = static_cast<QRadioButton*>(
            withControlId(new QRadioButton(QString::fromLatin1(forms[f]), type), IDC_LINEAR + f));
        m_pForms->addButton(radio, f);
        tg->addWidget(radio);
    }
    // The order matters. When this runs the new radio is already checked, but the segment fields
    // still hold the old form's numbers; TakeFields stores them by m_nLaidOut before LayOut moves
    // that on and refills the fields. Laying out first would overwrite what was typed.
    connect(m_pForms, &QButtonGroup::idClicked, this, [this] {
        TakeFields(false);
        LayOut();
    });
    g->addWidget(type, 2, 0);

    auto* background = new QGroupBox(QStringLiteral("Background"), this);
    auto* bg = new QGridLayout(background);
    const BackgroundRows rows = AddBackgroundRows(background, bg, this, IDC_BORDER);
    m_pTransparent = rows.transparent;
    m_pBackground = rows.background;
    m_pBackColor = rows.backColor;
    m_pBorder = rows.border;
    connect(rows.choice, &QButtonGroup::idClicked, this, [this] { EnableBackground(); });
    g->addWidget(background, 2, 1);

    auto* range = new QGroupBox(QStringLiteral("Range"), this);
    auto* rg = new QGridLayout(range);
    rg->addWidget(new QLabel(QStringLiteral("Minimum Value:"), range), 0, 0);
    m_pMinimum = static_cast<QLineEdit*>(withControlId(new CNumericEdit(range), IDC_MINIMUM));
    rg->addWidget(m_pMinimum, 0, 1);
    rg->addWidget(new QLabel(QStringLiteral("Maximum Value:"), range), 1, 0);
    m_pMaximum = static_cast<QLineEdit*>(withControlId(new CNumericEdit(range), IDC_MAXIMUM));
    rg->addWidget(m_pMaximum, 1, 1);
    g->addWidget(range, 3, 0);

    auto* bands = new QGroupBox(QStringLiteral("Color Bands"), this);
    auto* cg = new QGridLayout(bands);
    cg->addWidget(new QLabel(QStringLiteral("Number of Bands:"), bands), 0, 0);
    // A number field with its spin beside it, in one cell.
    const auto spinField = [](QWidget* parent, QGridLayout* grid, int row, int column, int editId, int spinId,
                              int* value, int minimum, int maximum) {
        auto* box = new QWidget(parent);
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(2);
        QLineEdit* edit = spiralNumberEdit(box, editId);
        auto* spin = static_cast<CSpinButton*>(withControlId(new CSpinButton(box), spinId));
        spin->setFixedSize(spin->sizeHint());
        line->addWidget(edit);
        line->addWidget(spin);
        line->addStretch();
        grid->addWidget(box, row, column);
        return Spin{edit, spin, value, minimum, maximum};
    };
    // The spin entries point straight into m_work. Loading the record assigns over m_work in
    // place, so these addresses stay good for the life of the dialog.
    m_spins[kBands] = spinField(bands, cg, 0, 1, IDC_BANDS, IDC_BANDS_SPIN, &m_work.NumBands, 1, 3);
    const char* bandNames[3] = {"1st Band Color:", "2nd Band Color:", "3rd Band Color:"};
    for (int k = 0; k < 3; ++k) {
        m_pBandLabels[k] = static_cast<QLabel*>(
            withControlId(new QLabel(QString::fromLatin1(bandNames[k]), bands), IDC_BAND_LABEL_1 + k));
        m_pBandColors[k] = static_cast<CColorButton*>(withControlId(new CColorButton(bands), IDC_BAND_COLOR_1 + k));
        cg->addWidget(m_pBandLabels[k], k + 1, 0);
        cg->addWidget(m_pBandColors[k], k + 1, 1, 1, 2, Qt::AlignLeft);
        // Three bands have two boundaries between them, so only the first two rows get an end
        // point: row 0 edits Border1_2 and row 1 edits Border2_3.
        if (k < 2) {
            m_pEndLabels[k] = static_cast<QLabel*>(
                withControlId(new QLabel(QStringLiteral("and endpoint:"), bands), IDC_END_LABEL_1 + k));
            m_pEnds[k] = static_cast<QLineEdit*>(withControlId(new CNumericEdit(bands), IDC_END_1 + k));
            m_pEnds[k]->setMaximumWidth(90);
            cg->addWidget(m_pEndLabels[k], k + 1, 3);
            cg->addWidget(m_pEnds[k], k + 1, 4);
        }
    }
    g->addWidget(bands, 3, 1);

    m_pFormGroup = static_cast<QGroupBox*>(
        withControlId(new QGroupBox(QStringLiteral("Linear/Radial Bar Graph"), this), IDC_FORM_GROUP));
    auto* fg = new QGridLayout(m_pFormGroup);
    auto* direction =
        withControlId(new QLabel(QStringLiteral("Direction of Increase"), m_pFormGroup), IDC_DIRECTION_LABEL);
    fg->addWidget(direction, 0, 0, 1, 2);
    m_pDirections = new QButtonGroup(this);
    const char* directions[4] = {"Up", "Down", "Right", "Left"};
    m_barOnly.push_back(direction);
    // The index d is the button id and thereby the value stored in LdirIncr. Two radios go on a
    // row: d = 2, "Right", lands in row 1 + 2 / 2 = 2, column 2 % 2 = 0.
    for (int d = 0; d < 4; ++d) {
        auto* radio = withControlId(new QRadioButton(QString::fromLatin1(directions[d]), m_pFormGroup), IDC_UP + d);
        m_pDirections->addButton(static_cast<QRadioButton*>(radio), d);
        fg->addWidget(radio, 1 + d / 2, d % 2);
        m_barOnly.push_back(radio);
    }
    auto* shape = withControlId(new QLabel(QStringLiteral("LED Segment Shape"), m_pFormGroup), IDC_SHAPE_LABEL);
    fg->addWidget(shape, 3, 0, 1, 2);
    m_barOnly.push_back(shape);
    m_pShapes = new QButtonGroup(this);
    const char* shapes[3] = {"Rectangle", "Round", "Triangle"};
    // The ids are the values of Lshape, so reordering the captions would change what stored
    // settings mean.
    for (int s = 0; s < 3; ++s) {
        auto* radio = withControlId(new QRadioButton(QString::fromLatin1(shapes[s]), m_pFormGroup), IDC_RECTANGLE + s);
        m_pShapes->addButton(static_cast<QRadioButton*>(radio), s);
        fg->addWidget(radio, 4 + s / 2, s % 2);
        m_barOnly.push_back(radio);
    }
    const std::pair<const char*, int> arcLabels[3] = {
        {"Arc Size:", IDC_ARC_SIZE_LABEL}, {"Arc Start Point:", IDC_ARC_START_LABEL}, {"Quantity:", IDC_QUANTITY_LABEL}};
    const int arcEdits[3][2] = {{IDC_ARC_SIZE, IDC_ARC_SIZE_SPIN},
                                {IDC_ARC_START, IDC_ARC_START_SPIN},
                                {IDC_QUANTITY, IDC_QUANTITY_SPIN}};
    int* arcValues[3] = {&m_work.SarcSize, &m_work.SarcStart, &m_work.Quantity};
    const int arcRanges[3][2] = {{30, 360}, {0, 360}, {8, 360}};
    for (int a = 0; a < 3; ++a) {
        // In the cells of the bar's radios, which never show with them.
        auto* label =
            withControlId(new QLabel(QString::fromLatin1(arcLabels[a].first), m_pFormGroup), arcLabels[a].second);
        fg->addWidget(label, a, 0);
        m_spins[static_cast<std::size_t>(kArcSize + a)] = spinField(m_pFormGroup, fg, a, 1, arcEdits[a][0], arcEdits[a][1],
                                                                    arcValues[a], arcRanges[a][0], arcRanges[a][1]);
        const Spin& s = m_spins[static_cast<std::size_t>(kArcSize + a)];
        // The edit's parent is the box made by spinField, which also holds the spin button, so
        // hiding the box hides both.
        m_spiralOnly.insert(m_spiralOnly.end(), {label, s.edit->parentWidget()});
    }
    fg->addWidget(new QLabel(QStringLiteral("LED Segments"), m_pFormGroup), 6, 0, 1, 2);
    const int segmentIds[2][3] = {{IDC_SEGMENT_1_LABEL, IDC_SEGMENT_1, IDC_SEGMENT_1_SPIN},
                                  {IDC_SEGMENT_2_LABEL, IDC_SEGMENT_2, IDC_SEGMENT_2_SPIN}};
    // Placeholder captions; LayOut replaces them with the labels of the form in use before the
    // dialog is first seen.
    const char* templateTexts[2] = {"Space between:", "Height:"};
    for (int k = 0; k < 2; ++k) {
        m_pSegmentLabel[k] = static_cast<QLabel*>(
            withControlId(new QLabel(QString::fromLatin1(templateTexts[k]), m_pFormGroup), segmentIds[k][0]));
        auto* box = new QWidget(m_pFormGroup);
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(2);
        m_pSegment[k] = spiralNumberEdit(box, segmentIds[k][1]);
        m_pSegmentSpin[k] = static_cast<CSpinButton*>(withControlId(new CSpinButton(box), segmentIds[k][2]));
        m_pSegmentSpin[k]->setFixedSize(m_pSegmentSpin[k]->sizeHint());
        line->addWidget(m_pSegment[k]);
        line->addWidget(m_pSegmentSpin[k]);
        line->addStretch();
        // k is captured by value because the loop variable is gone by the time the spin is
        // pressed. StepSegment looks up the member at that moment, so the handler needs no
        // rewiring when the form changes.
        m_pSegmentSpin[k]->OnDeltaPos = [this, k](int delta) {
            StepSegment(k, delta);
            return 0L;
        };
        fg->addWidget(m_pSegmentLabel[k], 7 + k, 0);
        fg->addWidget(box, 7 + k, 1);
    }
    m_pHideOff = static_cast<QCheckBox*>(
        withControlId(new QCheckBox(QStringLiteral("Hide segments that are 'OFF'"), m_pFormGroup), IDC_HIDE_OFF));
    fg->addWidget(m_pHideOff, 9, 0, 1, 4);
    m_barOnly.push_back(m_pHideOff);
    g->addWidget(m_pFormGroup, 4, 0, 1, 2);

    // The bands, arc and quantity spins have fixed ranges and members, unlike the segment spins,
    // so one handler serves them all. Stepping the band count also has to refresh which band rows
    // are enabled, after the step, as EnableBands reads m_work.NumBands.
    for (std::size_t i = 0; i < m_spins.size(); ++i) {
        m_spins[i].spin->OnDeltaPos = [this, i](int delta) {
            const Spin& s = m_spins[i];
            StepSpin(s.edit, *s.value, delta, s.minimum, s.maximum);
            if (i == static_cast<std::size_t>(kBands))
                EnableBands();
            return 0L;
        };
    }
}

int CLedSpiralBarProperties::HelpContext() const
{
    return kSpiralHelpContext;
}

void CLedSpiralBarProperties::showEvent(QShowEvent* event)
{
    // Initialises once only; a later show must not reload the record over edits already made. It
    // runs before the base class handles the event, so the fields are filled by then.
    if (!m_bInitialized) {
        m_bInitialized = true;
        OnInitDialog();
    }
    CPropertyDialog::showEvent(event);
}

void CLedSpiralBarProperties::OnInitDialog()
{
    SetUpProbeControls(ProbeFill::IdNameUnits, m_nProbe);
    if (m_pSettings)
        m_work = *m_pSettings;
    // Checking a button from code does not emit idClicked, so the form has to be laid out
    // explicitly below.
    m_pForms->button(m_work.LinearSpiral ? 1 : 0)->setChecked(true);
    ShowFields();
    int nextId = 0;
    for (const Spin& s : m_spins) {
        // Clamping comes before the cast, because a negative stored value would turn into a huge
        // unsigned one. A stored band count of -5 starts the spin at 1; m_work itself is not
        // changed by this line.
        unsigned v = static_cast<unsigned>(std::clamp(*s.value, s.minimum, s.maximum));
        CSpinButton* spin = s.spin;
        SetupSpinButton(this, &nextId, &v, spin, static_cast<unsigned>(s.minimum), static_cast<unsigned>(s.maximum),
                        s.edit);
    }
    EnableBands();
    LayOut();
    EnableBackground();
    // Every band's button shows its stored colour, whatever the band count,
    // so that OK keeps the colours of the bands not in use.
    m_pBackColor->SetColor(m_work.BkgrndColor);
    m_pBandColors[0]->SetColor(m_work.Color1);
    m_pBandColors[1]->SetColor(m_work.Color2);
    m_pBandColors[2]->SetColor(m_work.Color3);
}

bool CLedSpiralBarProperties::TakeFields(bool strict)
{
    // The chain stops at the first field that fails, so the fields after it, and everything below,
    // are not taken. Members read before the failure have already changed in m_work, but not in
    // the caller's record.
    if (!TakeDouble(m_pMinimum, m_work.Minimum, strict) || !TakeDouble(m_pMaximum, m_work.Maximum, strict) ||
        !TakeDouble(m_pEnds[0], m_work.Border1_2, strict) || !TakeDouble(m_pEnds[1], m_work.Border2_3, strict))
        return false;
    // The whole numbers are told in their ranges' words (ValidateFields).
    for (const Spin& s : m_spins)
        TakeInt(s.edit, *s.value, false);
    // Goes by m_nLaidOut and not by the checked radio, which may already name the form being
    // switched to.
    const SegmentField* fields = segmentsOf(m_nLaidOut);
    for (int k = 0; k < 2; ++k)
        TakeInt(m_pSegment[k], m_work.*fields[k].member, false);
    m_work.LinearSpiral = m_pForms->checkedId() == 1 ? 1 : 0;
    m_work.Transparent = m_pTransparent->isChecked() ? 1 : 0;
    m_work.Show3D = m_pBorder->isChecked() ? 1 : 0;
    m_work.HideOff = m_pHideOff->isChecked() ? 1 : 0;
    // checkedId is -1 when no radio is checked, which happens when the stored direction matches
    // none of them. The stored value is then kept instead of being overwritten with -1.
    if (m_pDirections->checkedId() >= 0)
        m_work.LdirIncr = m_pDirections->checkedId();
    if (m_pShapes->checkedId() >= 0)
        m_work.Lshape = m_pShapes->checkedId();
    return true;
}

// Writes everything but the segment fields, which depend on the form and belong to ShowSegments,
// and the colours. Edits not yet taken into m_work are lost, so TakeFields has to come first.
void CLedSpiralBarProperties::ShowFields()
{
    ShowDouble(m_pMinimum, m_work.Minimum);
    ShowDouble(m_pMaximum, m_work.Maximum);
    ShowDouble(m_pEnds[0], m_work.Border1_2);
    ShowDouble(m_pEnds[1], m_work.Border2_3);
    for (const Spin& s : m_spins)
        ShowInt(s.edit, *s.value);
    (m_work.Transparent ? m_pTransparent : m_pBackground)->setChecked(true);
    m_pBorder->setChecked(m_work.Show3D != 0);
    m_pHideOff->setChecked(m_work.HideOff != 0);
    // button() gives null for an id outside the group, so an unknown stored value leaves the
    // radios unchecked.
    if (QAbstractButton* b = m_pDirections->button(m_work.LdirIncr))
        b->setChecked(true);
    if (QAbstractButton* b = m_pShapes->button(m_work.Lshape))
        b->setChecked(true);
}

void CLedSpiralBarProperties::LayOut()
{
    const int form = m_pForms->checkedId() == 1 ? 1 : 0;
    // Set before ShowSegments, which picks the members to show by it.
    m_nLaidOut = form;
    m_pFormGroup->setTitle(form ? QStringLiteral("Radial Bar Graph Settings") : QStringLiteral("Linear Bar Graph Settings"));
    const SegmentField* fields = segmentsOf(form);
    for (int k = 0; k < 2; ++k) {
        // The new form's range goes in before ShowSegments sets the position, so the position is
        // set against the limits it was clamped to.
        m_pSegmentSpin[k]->SetRange(fields[k].minimum, fields[k].maximum);
        m_pSegmentLabel[k]->setText(QString::fromLatin1(fields[k].label));
    }
    ShowSegments();
    // Both sets of widgets share grid cells, so exactly one set may be visible. The segment fields
    // are in neither list and show in both forms.
    for (QWidget* w : m_spiralOnly)
        w->setVisible(form == 1);
    for (QWidget* w : m_barOnly)
        w->setVisible(form == 0);
}

void CLedSpiralBarProperties::ShowSegments()
{
    const SegmentField* fields = segmentsOf(m_nLaidOut);
    for (int k = 0; k < 2; ++k) {
        const int v = m_work.*fields[k].member;
        ShowInt(m_pSegment[k], v);
        // Only the spin position is clamped; the field shows the stored number as it is. A linear
        // segment size of 25 reads 25 while its spin stands at 20.
        m_pSegmentSpin[k]->SetPos(std::clamp(v, fields[k].minimum, fields[k].maximum));
    }
}

void CLedSpiralBarProperties::StepSegment(int which, int delta)
{
    const SegmentField& f = segmentsOf(m_nLaidOut)[which];
    int& stored = m_work.*f.member;
    // The step starts from the clamped value, so a stored size of 25 in the range 2 to 20 is
    // stepped from 20. The clamp also keeps the cast to unsigned from seeing a negative number.
    unsigned v = static_cast<unsigned>(std::clamp(stored, f.minimum, f.maximum));
    long result = 0;
    ClampSpinDelta(delta, &result, &v, static_cast<unsigned>(f.minimum), static_cast<unsigned>(f.maximum));
    stored = static_cast<int>(v);
    m_pSegment[which]->setText(QString::number(stored));
}

void CLedSpiralBarProperties::EnableBands()
{
    const int n = m_work.NumBands;
    // Starts at 1 because the first band is always in use. Band k needs the end point before it,
    // number k - 1: with two bands, k = 1 enables the second colour and the first end point, while
    // k = 2 is disabled.
    for (int k = 1; k < 3; ++k) {
        const bool on = n > k;
        m_pBandLabels[k]->setEnabled(on);
        m_pBandColors[k]->setEnabled(on);
        m_pEndLabels[k - 1]->setEnabled(on);
        m_pEnds[k - 1]->setEnabled(on);
    }
}

void CLedSpiralBarProperties::EnableBackground()
{
    const bool colour = m_pBackground->isChecked();
    m_pBorder->setEnabled(colour);
    m_pBackColor->setEnabled(colour);
}

// Call it after TakeFields: it ends by rewriting the fields from m_work, radios and limits
// included.
bool CLedSpiralBarProperties::ValidateFields()
{
    BarGraphSettings& w = m_work;
    for (int k = 0; k < 2; ++k)
        TakeInt(m_pSegment[k], w.*segmentsOf(m_nLaidOut)[k].member, false);
    const bool spiral = m_nLaidOut == 1;
    // The segments' fields show the form laid out; the other form's are
    // kept as they are.
    QLineEdit* const gap = spiral ? nullptr : m_pSegment[0];
    QLineEdit* const size = spiral ? nullptr : m_pSegment[1];
    QLineEdit* const height = spiral ? m_pSegment[0] : nullptr;
    QLineEdit* const width = spiral ? m_pSegment[1] : nullptr;
    struct Check {
        QLineEdit* edit;
        int* value;
        int minimum, maximum;
        const char* title;
        bool spiralOnly;
    };
    const Check checks[] = {
        {m_spins[kArcSize + 1].edit, &w.SarcStart, 0, 360, "ArcStart", true},
        {m_spins[kArcSize].edit, &w.SarcSize, 30, 360, "ArcSize", true},
        {size, &w.LsegSize, 2, 20, "SegmentSize", false},
        {gap, &w.Lbetween, 1, 10, "GapBetween", false},
        {height, &w.Swidth, 1, 50, "Height", false},
        {width, &w.Sheight, 2, 100, "Width", false},
        {m_spins[kArcSize + 2].edit, &w.Quantity, 8, 360, "Quantity", false},
        {m_spins[kBands].edit, &w.NumBands, 1, 3, "Bands", false}};
    bool ok = true;
    // Does not stop at a failure, so one press of OK checks each applicable field. The arc rows
    // count in the radial form only.
    for (const Check& c : checks)
        if (c.edit && (spiral || !c.spiralOnly) &&
            !TakeWhole(c.edit, *c.value, c.minimum, c.maximum, QString::fromLatin1(c.title)))
            ok = false;
    ShowFields();
    ShowSegments();
    for (const Spin& s : m_spins)
        s.spin->SetPos(std::clamp(*s.value, s.minimum, s.maximum));
    EnableBands();
    return ok;
}

void CLedSpiralBarProperties::OnOK()
{
    if (!TakeFields(true))
        return;
    // The probe goes into the dialog's own member, so an OK refused further down does not reach
    // the control; the caller copies it only on acceptance.
    if (IsEditMode())
        m_nProbe = SelectedProbeData(m_nProbe);
    if (!ValidateFields())
        return;
    BarGraphSettings& w = m_work;
    // A reversed range is repaired and OK carries on: 10 to 0 becomes 0 to 10, and the end points
    // are then judged against the swapped limits. Equal limits leave no range and keep the dialog
    // open.
    if (w.Maximum < w.Minimum) {
        warn(this, QStringLiteral("Automatically swapping to keep Minimum < Maximum"));
        std::swap(w.Minimum, w.Maximum);
        ShowFields();
    } else if (w.Maximum == w.Minimum) {
        warn(this, QStringLiteral("Minimum and Maximum cannot be the same"));
        return;
    }
    const auto outside = [&w](double v) { return v < w.Minimum || v > w.Maximum; };
    // Only end points in use are checked, and the limits themselves are allowed. With a range of 0
    // to 10 and two bands, a first end point of 10 passes and 12 is refused, whatever the second
    // one holds.
    if ((w.NumBands > 1 && outside(w.Border1_2)) || (w.NumBands > 2 && outside(w.Border2_3))) {
        warn(this, QStringLiteral("Color band endpoints must be between Minimum and Maximum"));
        return;
    }
    // Equal end points are refused too, as the middle band would have no extent.
    if (w.NumBands > 2 && !(w.Border1_2 < w.Border2_3)) {
        warn(this, QStringLiteral("Color band endpoints are out of order"));
        return;
    }
    // From here nothing can refuse, so the record takes either all of the changes or none. Copying
    // by member leaves the end points of unused bands as stored: with one band both keep their old
    // values, with two only Border2_3 does.
    if (m_pSettings) {
        BarGraphSettings& s = *m_pSettings;
        s.Lshape = w.Lshape;
        s.LdirIncr = w.LdirIncr;
        s.LinearSpiral = w.LinearSpiral;
        if (w.NumBands > 1)
            s.Border1_2 = w.Border1_2;
        if (w.NumBands > 2)
            s.Border2_3 = w.Border2_3;
        s.Minimum = w.Minimum;
        s.Maximum = w.Maximum;
        s.Show3D = w.Show3D;
        s.Transparent = w.Transparent;
        s.HideOff = w.HideOff;
        s.NumBands = w.NumBands;
        s.Lbetween = w.Lbetween;
        s.Quantity = w.Quantity;
        s.LsegSize = w.LsegSize;
        s.SarcSize = w.SarcSize;
        s.SarcStart = w.SarcStart;
        s.Swidth = w.Swidth;
        s.Sheight = w.Sheight;
        // The buttons hold the only current colours, since TakeFields does not copy them into
        // m_work.
        s.BkgrndColor = m_pBackColor->GetColor();
        s.Color1 = m_pBandColors[0]->GetColor();
        s.Color2 = m_pBandColors[1]->GetColor();
        s.Color3 = m_pBandColors[2]->GetColor();
    }
    accept();
}

// Returns 0 when the dialog is cancelled, otherwise what TakeDialogResult reports. The dialog
// works on the bar's own settings, so after acceptance OnOK has already written them and only the
// probe point is left to copy.
int RunLedSpiralBarProperties(CSpiralBarLed& bar, QWidget* parent, CControlsApp& app)
{
    bar.PrepareForDialog();
    CLedSpiralBarProperties dialog(parent, &bar.m_Settings, app);
    dialog.m_nProbe = bar.m_ProbePoint;
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    bar.m_ProbePoint = dialog.m_nProbe;
    return bar.TakeDialogResult();
}

}  // namespace tsc

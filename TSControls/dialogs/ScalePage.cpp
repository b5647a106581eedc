/*
 * Edits a copy of one scale's settings on a tab page and writes it back only when StoreSettings
 * succeeds in edit mode. SetSettings hands over the settings and the kind, OnSetActive copies them
 * into the fields, TakeControls moves the widgets into the fields and ShowFields moves them back.
 * The kind, 0 to 6, decides which controls are visible and which settings are stored. Handlers
 * take the controls first, then run the Update methods, which may change fields, and show the
 * fields last. m_bLoaded keeps unsaved entries from being read over when the user returns to the
 * page.
 */
#include "ScalePage.h"

#include "ControlFontChooser.h"
#include "Instrument.h"
#include "NumberEdit.h"
#include "NumericEdit.h"
#include "SpinButton.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace tsc {

using plat::ui::withControlId;

namespace {

// The thermometer and bar meter instruments' orientation.
constexpr int kMeterOrientation = 6;
// Read by Horizontal for kinds 0 and 1; the meters keep their orientation under the other index.
constexpr int kGaugeOrientation = 2;
// Upper bounds of the spin fields; the lower bound is 0 for each of them.
constexpr int kMostTicks = 100;
constexpr int kMostOffset = 100;
constexpr int kMostDecimals = 18;

// Kinds 1 and 3 have no automatic mode: the page forces them to a fixed scale and hides the mode
// buttons and tick counts.
bool isLog(int kind)
{
    return kind == 1 || kind == 3;
}

// Kinds 2 and 3 have no side to put the scale on, so their position is stored as a plain 0 or 1.
bool isArc(int kind)
{
    return kind == 2 || kind == 3;
}

// Kinds 5 and 6 are the ones with a signal origin.
bool isBarMeter(int kind)
{
    return kind == 5 || kind == 6;
}

bool isMeter(int kind)
{
    // Kinds 4 to 6 have an offset from the body; kind 4 is the thermometer, which has no signal
    // origin.
    return kind >= 4 && kind <= 6;
}

QLineEdit* scalePageNumberEdit(QWidget* parent, int id)
{
    auto* edit = withControlId(new QLineEdit(parent), id);
    GuardNumberEdit(edit, NumberForm::Whole);
    edit->setMaximumWidth(50);
    return edit;
}

void showAll(std::initializer_list<QWidget*> widgets, bool visible)
{
    for (QWidget* w : widgets)
        w->setVisible(visible);
}

void enableAll(std::initializer_list<QWidget*> widgets, bool enabled)
{
    for (QWidget* w : widgets)
        w->setEnabled(enabled);
}

}  // namespace

// Creates the controls of every kind at once; UpdateAll then shows those that fit. The page can
// stand without settings until SetSettings is called, because the methods run from here check for
// a null m_pSettings or m_pInstrument.
CScalePage::CScalePage(CControlsApp& app, QWidget* parent) : CSettingsPage(IDD, QStringLiteral("Scale"), app, parent)
{
    auto* layout = new QGridLayout(this);

    m_pScaleGroup = withControlId(new QGroupBox(QStringLiteral("Scale"), this), IDC_SCALE_GROUP);
    auto* sg = new QGridLayout(m_pScaleGroup);
    auto* positions = new QButtonGroup(this);
    const char* positionTexts[3] = {"Hidden", "Visible T/L", "Visible onBottom/Right of Gauge"};
    // The button's index is the value kept in m_nPosition, and the control ids run on from
    // IDC_HIDDEN in the same order. UpdateVisibility replaces the texts of the second and third
    // button once the orientation is known.
    for (int i = 0; i < 3; ++i) {
        m_positions[i] =
            withControlId(new QRadioButton(QString::fromLatin1(positionTexts[i]), m_pScaleGroup), IDC_HIDDEN + i);
        positions->addButton(m_positions[i], i);
        sg->addWidget(m_positions[i], i, 0, 1, 3);
    }
    // idClicked and clicked come from the user only, not from setChecked, so ShowFields can set
    // the buttons without starting these handlers again.
    connect(positions, &QButtonGroup::idClicked, this, [this] { OnPosition(); });
    m_pOffsetEndsLabel = withControlId(new QLabel(QStringLiteral("Offset From Object Ends:"), m_pScaleGroup),
                                       IDC_OFFSET_ENDS_LABEL);
    m_pOffsetEnds = scalePageNumberEdit(m_pScaleGroup, IDC_OFFSET_ENDS);
    m_pOffsetEndsSpin = withControlId(new CSpinButton(m_pScaleGroup), IDC_OFFSET_ENDS_SPIN);
    sg->addWidget(m_pOffsetEndsLabel, 3, 0);
    sg->addWidget(m_pOffsetEnds, 3, 1);
    sg->addWidget(m_pOffsetEndsSpin, 3, 2, Qt::AlignLeft);
    m_pOffsetBodyLabel = withControlId(new QLabel(QStringLiteral("Offset From Thermometer Body:"), m_pScaleGroup),
                                       IDC_OFFSET_BODY_LABEL);
    m_pOffsetBody = scalePageNumberEdit(m_pScaleGroup, IDC_OFFSET_BODY);
    m_pOffsetBodySpin = withControlId(new CSpinButton(m_pScaleGroup), IDC_OFFSET_BODY_SPIN);
    sg->addWidget(m_pOffsetBodyLabel, 4, 0);
    sg->addWidget(m_pOffsetBody, 4, 1);
    sg->addWidget(m_pOffsetBodySpin, 4, 2, Qt::AlignLeft);
    sg->setRowStretch(5, 1);

    // The mode's controls sit in one of two "Mode" groups: beside the
    // "Scale" group, or in its place for the angular gauge.
    m_pModeGroupArc = withControlId(new QGroupBox(QStringLiteral("Mode"), this), IDC_MODE_GROUP_ARC);
    // Both groups get a layout now, though only one holds the controls, because UpdateAll moves
    // the panel by adding it to the other group's layout.
    new QVBoxLayout(m_pModeGroupArc);
    m_pModeGroup = withControlId(new QGroupBox(QStringLiteral("Mode"), this), IDC_MODE_GROUP);
    new QVBoxLayout(m_pModeGroup);
    m_pModeControls = new QWidget(m_pModeGroup);
    m_pModeGroup->layout()->addWidget(m_pModeControls);
    auto* mg = new QGridLayout(m_pModeControls);
    mg->setContentsMargins(0, 0, 0, 0);
    m_pShowScale = withControlId(new QCheckBox(QStringLiteral("Show Scale"), m_pModeControls), IDC_SHOW_SCALE);
    connect(m_pShowScale, &QCheckBox::clicked, this, [this] { OnPosition(); });
    mg->addWidget(m_pShowScale, 0, 0, 1, 3);
    auto* modes = new QButtonGroup(this);
    m_pAuto = withControlId(new QRadioButton(QStringLiteral("Auto Scale"), m_pModeControls), IDC_AUTO);
    m_pFixed = withControlId(new QRadioButton(QStringLiteral("Fixed Scale"), m_pModeControls), IDC_FIXED);
    modes->addButton(m_pAuto, 0);
    modes->addButton(m_pFixed, 1);
    mg->addWidget(m_pAuto, 1, 0);
    mg->addWidget(m_pFixed, 1, 1, 1, 2);
    connect(modes, &QButtonGroup::idClicked, this, [this] {
        // The new mode has to be in m_nScaleMode before UpdateScaleMode picks the tick pair that
        // belongs to it; ShowFields then puts those counts into the edits.
        TakeControls(false);
        UpdateScaleMode();
        ShowFields();
    });
    m_pMaxLabel = withControlId(new QLabel(QStringLiteral("Maximum Value:"), m_pModeControls), IDC_MAX_LABEL);
    m_pMax = withControlId(new CNumericEdit(m_pModeControls), IDC_MAX);
    m_pMinLabel = withControlId(new QLabel(QStringLiteral("Minimum Value:"), m_pModeControls), IDC_MIN_LABEL);
    m_pMin = withControlId(new CNumericEdit(m_pModeControls), IDC_MIN);
    mg->addWidget(m_pMaxLabel, 2, 0);
    mg->addWidget(m_pMax, 2, 1, 1, 2);
    mg->addWidget(m_pMinLabel, 3, 0);
    mg->addWidget(m_pMin, 3, 1, 1, 2);
    m_pTick1Label = withControlId(new QLabel(QStringLiteral("# of Major Ticks:"), m_pModeControls), IDC_TICK_1_LABEL);
    m_pTick1 = scalePageNumberEdit(m_pModeControls, IDC_TICK_1);
    m_pTick1Spin = withControlId(new CSpinButton(m_pModeControls), IDC_TICK_1_SPIN);
    m_pTick2Label = withControlId(new QLabel(QStringLiteral("# of Minor Ticks:"), m_pModeControls), IDC_TICK_2_LABEL);
    m_pTick2 = scalePageNumberEdit(m_pModeControls, IDC_TICK_2);
    m_pTick2Spin = withControlId(new CSpinButton(m_pModeControls), IDC_TICK_2_SPIN);
    mg->addWidget(m_pTick1Label, 4, 0);
    mg->addWidget(m_pTick1, 4, 1);
    mg->addWidget(m_pTick1Spin, 4, 2, Qt::AlignLeft);
    mg->addWidget(m_pTick2Label, 5, 0);
    mg->addWidget(m_pTick2, 5, 1);
    mg->addWidget(m_pTick2Spin, 5, 2, Qt::AlignLeft);
    m_pOriginLabel =
        withControlId(new QLabel(QStringLiteral("Signal Origin Point:"), m_pModeControls), IDC_ORIGIN_LABEL);
    auto* origins = new QButtonGroup(this);
    m_pOriginMin = withControlId(new QRadioButton(QStringLiteral("Use Min Value"), m_pModeControls), IDC_ORIGIN_MIN);
    m_pOriginAbsolute =
        withControlId(new QRadioButton(QStringLiteral("Absolute Value"), m_pModeControls), IDC_ORIGIN_ABSOLUTE);
    origins->addButton(m_pOriginMin, 0);
    origins->addButton(m_pOriginAbsolute, 1);
    m_pOrigin = withControlId(new CNumericEdit(m_pModeControls), IDC_ORIGIN);
    mg->addWidget(m_pOriginLabel, 6, 0, 1, 3);
    mg->addWidget(m_pOriginMin, 7, 0);
    mg->addWidget(m_pOriginAbsolute, 8, 0);
    mg->addWidget(m_pOrigin, 8, 1, 1, 2);
    connect(origins, &QButtonGroup::idClicked, this, [this] { TakeControls(false); });
    connect(m_pOrigin, &QLineEdit::editingFinished, this, [this] {
        // An origin outside the scale has been set to the minimum by CheckSignalOrigin, so the
        // fields are shown again only when it answers false.
        TakeControls(false);
        if (!CheckSignalOrigin())
            ShowFields();
    });
    mg->setRowStretch(9, 1);

    m_pLabelsGroup =
        withControlId(new QGroupBox(QStringLiteral("Numeric Labels and Motion"), this), IDC_LABELS_GROUP);
    auto* lg = new QGridLayout(m_pLabelsGroup);
    m_pReverse = withControlId(new QCheckBox(QStringLiteral("Reverse bar meter motion"), m_pLabelsGroup), IDC_REVERSE);
    connect(m_pReverse, &QCheckBox::clicked, this, [this] { TakeControls(false); });
    m_pFont = withControlId(new QPushButton(QStringLiteral("Font..."), m_pLabelsGroup), IDC_FONT);
    connect(m_pFont, &QPushButton::clicked, this, [this] { OnFont(); });
    m_pScientific =
        withControlId(new QCheckBox(QStringLiteral("Use Scientific Notation"), m_pLabelsGroup), IDC_SCIENTIFIC);
    connect(m_pScientific, &QCheckBox::clicked, this, [this] {
        TakeControls(false);
        UpdateLabels();
        ShowFields();
    });
    m_pDecimalsLabel =
        withControlId(new QLabel(QStringLiteral("Decimal places to display:"), m_pLabelsGroup), IDC_DECIMALS_LABEL);
    m_pDecimals = scalePageNumberEdit(m_pLabelsGroup, IDC_DECIMALS);
    m_pDecimalsSpin = withControlId(new CSpinButton(m_pLabelsGroup), IDC_DECIMALS_SPIN);
    lg->addWidget(m_pReverse, 0, 0, 1, 3);
    lg->addWidget(m_pFont, 1, 0, Qt::AlignLeft);
    lg->addWidget(m_pScientific, 2, 0, 1, 3);
    lg->addWidget(m_pDecimalsLabel, 3, 0);
    lg->addWidget(m_pDecimals, 3, 1);
    lg->addWidget(m_pDecimalsSpin, 3, 2, Qt::AlignLeft);

    auto* colours = new QGroupBox(QStringLiteral("Tick Mark Color"), this);
    auto* cg = new QGridLayout(colours);
    m_pMajorColorLabel =
        withControlId(new QLabel(QStringLiteral("Major Marks Color:"), colours), IDC_MAJOR_COLOR_LABEL);
    m_pMajorColor = withControlId(new CColorButton(colours), IDC_MAJOR_COLOR);
    m_pMinorColorLabel =
        withControlId(new QLabel(QStringLiteral("Minor Marks Color:"), colours), IDC_MINOR_COLOR_LABEL);
    m_pMinorColor = withControlId(new CColorButton(colours), IDC_MINOR_COLOR);
    cg->addWidget(m_pMajorColorLabel, 0, 0);
    cg->addWidget(m_pMajorColor, 0, 1, Qt::AlignLeft);
    cg->addWidget(m_pMinorColorLabel, 1, 0);
    cg->addWidget(m_pMinorColor, 1, 1, Qt::AlignLeft);
    cg->setRowStretch(2, 1);

    layout->addWidget(m_pScaleGroup, 0, 0);
    // Shares its cell with the "Scale" group; UpdateAll shows at most one of the two.
    layout->addWidget(m_pModeGroupArc, 0, 0);
    layout->addWidget(m_pModeGroup, 0, 1);
    layout->addWidget(m_pLabelsGroup, 1, 0);
    layout->addWidget(colours, 1, 1);
    layout->setRowStretch(2, 1);

    // The lambda copies the pointers and the bound out of the table entry, because the table is a
    // temporary that ends with the loop. The value pointer leads to a member of this page, so a
    // step works on the field itself.
    for (const SpinField& f : SpinFields())
        f.spin->OnDeltaPos = [edit = f.edit, value = f.value, most = f.maximum](int delta) {
            StepSpin(edit, *value, delta, 0, most);
            return 0L;
        };
    ShowFields();
    UpdateAll();
}

// The one table that ties each edit to its spin button, field, upper bound and message title.
// Loading, taking, showing and validating all run over it, so a new count added here is covered by
// each of them.
std::array<CScalePage::SpinField, 5> CScalePage::SpinFields()
{
    return {{{m_pTick1, m_pTick1Spin, &m_nTick1, kMostTicks, "Ticks"},
             {m_pTick2, m_pTick2Spin, &m_nTick2, kMostTicks, "Ticks"},
             {m_pOffsetBody, m_pOffsetBodySpin, &m_nOffsetBody, kMostOffset, "Offset"},
             {m_pOffsetEnds, m_pOffsetEndsSpin, &m_nOffsetEnds, kMostOffset, "Offset"},
             {m_pDecimals, m_pDecimalsSpin, &m_nDecimals, kMostDecimals, "Decimals"}}};
}

// Keeps the pointers, so the settings and the instrument must outlive their use by the page.
// Clearing m_bLoaded makes OnSetActive read the new settings even if the page was visited before.
void CScalePage::SetSettings(CInstrument* instrument, ScaleSettings* settings, int kind, int* nextId)
{
    m_pInstrument = instrument;
    m_pSettings = settings;
    m_nKind = kind;
    m_pNextId = nextId;
    m_bLoaded = false;
    OnSetActive();
}

void CScalePage::OnSetActive()
{
    // After the page has once been left, the fields hold the user's entries and are not read
    // again; StoreSettings clears the flag.
    if (m_bLoaded || !m_pSettings)
        return;
    const ScaleSettings& s = *m_pSettings;
    m_nPosition = s.Position;
    // One stored number feeds both forms of the choice: a Position of 2 gives the third radio
    // button and a checked "Show Scale". ScaleShown picks the form that fits the kind.
    m_bShowScale = s.Position != 0 ? 1 : 0;
    if (isBarMeter(m_nKind)) {
        // Any stored mode other than 0 shows as "Absolute Value"; StoreSettings writes that choice
        // back as 2.
        m_nOriginMode = s.OriginMode != 0 ? 1 : 0;
        m_dOrigin = s.Origin;
    }
    if (isMeter(m_nKind))
        m_nOffsetBody = s.OffsetFromBody;
    m_nScaleMode = isLog(m_nKind) ? 1 : (s.FixedScale ? 1 : 0);
    m_bScientific = s.ScientificNotation;
    m_bReverse = s.ReverseMotion;
    m_strLabelFont = s.LabelFont;
    m_crLabelColor = s.LabelColor;
    m_nOffsetEnds = s.OffsetFromEnds;
    // The same two edits serve both modes: major and minor ticks when fixed, maximum and desired
    // ticks when automatic. The mode must therefore be settled before these lines.
    m_nTick1 = m_nScaleMode ? s.MajorTicks : s.AutoMaximumTicks;
    m_nTick2 = m_nScaleMode ? s.MinorTicks : s.AutoDesiredTicks;
    m_nDecimals = s.DecimalPlaces;
    m_dMax = s.ScaleMax;
    m_dMin = s.ScaleMin;
    m_crMajor = s.MajorTickColor;
    m_crMinor = s.MinorTickColor;
    for (const SpinField& f : SpinFields())
        SetUpSpin(f.spin, f.edit, m_pNextId, *f.value, 0, f.maximum);
    // Runs before ShowFields because it can change the mode, the ticks and the decimals, which
    // would otherwise be shown with their old values.
    UpdateAll();
    ShowFields();
}

// Answers false to keep the page active. Ranges are checked the first time the page is left after
// loading; later visits rely on the check in StoreSettings.
bool CScalePage::OnKillActive()
{
    if (!TakeControls(true))
        return false;
    if (!m_bLoaded && !ValidateRanges())
        return false;
    m_bLoaded = true;
    return true;
}

void CScalePage::OnColorMessage(int message, COLORREF colour, int controlId)
{
    // Only a confirmed choice changes a field; other colour messages are ignored.
    if (message != WM_COLOR_SELENDOK)
        return;
    if (controlId == IDC_MAJOR_COLOR)
        m_crMajor = colour;
    else if (controlId == IDC_MINOR_COLOR)
        m_crMinor = colour;
}

// Moves the widgets into the fields. With strict set, OnKillActive and StoreSettings act on the
// answer; the handlers pass false and go on regardless.
bool CScalePage::TakeControls(bool strict)
{
    // Told in their ranges' words (ValidateRanges).
    for (const SpinField& f : SpinFields())
        TakeInt(f.edit, *f.value, false);
    // A refused number ends the call here, so the buttons, checks and colours below keep their
    // earlier field values.
    if (!TakeDouble(m_pMax, m_dMax, strict) || !TakeDouble(m_pMin, m_dMin, strict) ||
        !TakeDouble(m_pOrigin, m_dOrigin, strict))
        return false;
    for (int i = 0; i < 3; ++i)
        if (m_positions[i]->isChecked())
            m_nPosition = i;
    m_bShowScale = m_pShowScale->isChecked() ? 1 : 0;
    // With neither button checked the field keeps its value instead of falling to automatic.
    if (m_pAuto->isChecked() || m_pFixed->isChecked())
        m_nScaleMode = m_pFixed->isChecked() ? 1 : 0;
    if (m_pOriginMin->isChecked() || m_pOriginAbsolute->isChecked())
        m_nOriginMode = m_pOriginAbsolute->isChecked() ? 1 : 0;
    m_bScientific = m_pScientific->isChecked() ? 1 : 0;
    m_bReverse = m_pReverse->isChecked() ? 1 : 0;
    m_crMajor = m_pMajorColor->GetColor();
    m_crMinor = m_pMinorColor->GetColor();
    return true;
}

void CScalePage::ShowFields()
{
    for (const SpinField& f : SpinFields())
        ShowInt(f.edit, *f.value);
    ShowDouble(m_pMax, m_dMax);
    ShowDouble(m_pMin, m_dMin);
    ShowDouble(m_pOrigin, m_dOrigin);
    // A stored position outside 0 to 2 checks no button, and TakeControls then leaves m_nPosition
    // as it is.
    if (m_nPosition >= 0 && m_nPosition < 3)
        m_positions[m_nPosition]->setChecked(true);
    m_pShowScale->setChecked(m_bShowScale != 0);
    (m_nScaleMode ? m_pFixed : m_pAuto)->setChecked(true);
    (m_nOriginMode ? m_pOriginAbsolute : m_pOriginMin)->setChecked(true);
    m_pScientific->setChecked(m_bScientific != 0);
    m_pReverse->setChecked(m_bReverse != 0);
    m_pMajorColor->SetColor(m_crMajor);
    m_pMinorColor->SetColor(m_crMinor);
}

// Whether the scale is drawn, from the check box for arcs and from the position otherwise. The
// enabling of the offsets, ticks, decimals and colours follows this.
bool CScalePage::ScaleShown() const
{
    return isArc(m_nKind) ? m_bShowScale != 0 : m_nPosition != 0;
}

bool CScalePage::Horizontal() const
{
    // Without an instrument the vertical wording, left and right, is used.
    if (!m_pInstrument)
        return false;
    if (m_nKind == 0 || m_nKind == 1)
        return m_pInstrument->GetInt(kGaugeOrientation) != 0;
    if (isMeter(m_nKind))
        return m_pInstrument->GetInt(kMeterOrientation) != 0;
    return false;
}

void CScalePage::UpdateAll()
{
    UpdateVisibility();
    UpdateScaleMode();
    UpdateLabels();
    // Kind 2 shows the mode controls in place of the "Scale" group; kind 3 hides that group too
    // but keeps the ordinary mode group.
    m_pScaleGroup->setVisible(!isArc(m_nKind));
    m_pModeGroupArc->setVisible(m_nKind == 2);
    m_pModeGroup->setVisible(m_nKind != 2);
    QGroupBox* modeGroup = m_nKind == 2 ? m_pModeGroupArc : m_pModeGroup;
    // Adding the panel to the other group's layout also gives it a new parent, so the same
    // widgets, with their values and connections, serve both places. The test spares a move when
    // it is already there.
    if (m_pModeControls->parentWidget() != modeGroup)
        modeGroup->layout()->addWidget(m_pModeControls);
}

void CScalePage::UpdateVisibility()
{
    m_pShowScale->setVisible(m_nKind == 2);
    // Kind 1 is not offered "Hidden", though it has the two side positions.
    m_positions[0]->setVisible(m_nKind == 0 || isMeter(m_nKind));
    const bool sides = !isArc(m_nKind);
    m_positions[1]->setVisible(sides);
    m_positions[2]->setVisible(sides);
    if (sides) {
        const bool horizontal = Horizontal();
        m_positions[1]->setText(horizontal ? QStringLiteral("Visible on Top") : QStringLiteral("Visible on Left"));
        m_positions[2]->setText(horizontal ? QStringLiteral("Visible on Bottom") : QStringLiteral("Visible on Right"));
    }
    const bool shown = ScaleShown();
    // Visibility follows the kind, while enabling follows whether the scale is shown, so an offset
    // that does not apply now stays in view greyed out.
    const bool ends = m_nKind == 0 || m_nKind == 1 || m_nKind == 6;
    showAll({m_pOffsetEndsLabel, m_pOffsetEnds, m_pOffsetEndsSpin}, ends);
    enableAll({m_pOffsetEndsLabel, m_pOffsetEnds, m_pOffsetEndsSpin}, shown);
    showAll({m_pOffsetBodyLabel, m_pOffsetBody, m_pOffsetBodySpin}, isMeter(m_nKind));
    enableAll({m_pOffsetBodyLabel, m_pOffsetBody, m_pOffsetBodySpin}, shown);
    m_pOffsetBodyLabel->setText(m_nKind == 4 ? QStringLiteral("Offset from Thermometer Body:")
                                             : QStringLiteral("Offset from Meter Body:"));
}

void CScalePage::UpdateScaleMode()
{
    const bool log = isLog(m_nKind);
    showAll({m_pAuto, m_pFixed, m_pTick1Label, m_pTick2Label, m_pTick1, m_pTick2, m_pTick1Spin, m_pTick2Spin}, !log);
    // Logarithmic kinds are fixed whatever the buttons say. They leave the method early, so their
    // tick fields keep the values from loading.
    if (log)
        m_nScaleMode = 1;
    showAll({m_pOriginLabel, m_pOriginMin, m_pOriginAbsolute, m_pOrigin}, isBarMeter(m_nKind));
    if (log)
        return;
    enableAll({m_pAuto, m_pFixed, m_pTick1Label, m_pTick2Label, m_pTick1, m_pTick2, m_pTick1Spin, m_pTick2Spin},
           ScaleShown());
    // An automatic scale has no use for entered limits, so Maximum and Minimum open only in fixed
    // mode.
    enableAll({m_pMax, m_pMin, m_pMaxLabel, m_pMinLabel}, m_nScaleMode == 1);
    ReloadTicks();
}

// Tick entries of the other mode that were not stored are dropped.
void CScalePage::ReloadTicks()
{
    const bool fixed = m_nScaleMode == 1;
    // There are no settings yet when the constructor gets here; the counts then stay as they are.
    // Otherwise, with 10 major ticks stored and 12 typed, switching to automatic and back shows 10
    // again.
    if (m_pSettings) {
        m_nTick1 = fixed ? m_pSettings->MajorTicks : m_pSettings->AutoMaximumTicks;
        m_nTick2 = fixed ? m_pSettings->MinorTicks : m_pSettings->AutoDesiredTicks;
    }
    m_pTick1Label->setText(fixed ? QStringLiteral("# of Major Ticks:") : QStringLiteral("Maximum Ticks:"));
    m_pTick2Label->setText(fixed ? QStringLiteral("# of Minor Ticks:") : QStringLiteral("Desired Ticks:"));
    m_pTick1Spin->SetPos(m_nTick1);
    m_pTick2Spin->SetPos(m_nTick2);
}

void CScalePage::UpdateLabels()
{
    const bool log = isLog(m_nKind);
    if (log) {
        // Scientific notation on a logarithmic scale fixes the decimals at 1, so the edit is
        // closed while it is on. Callers show the fields afterwards to make the 1 visible.
        enableAll({m_pDecimals, m_pDecimalsSpin, m_pDecimalsLabel}, m_bScientific == 0);
        if (m_bScientific)
            m_nDecimals = 1;
    } else {
        enableAll({m_pDecimals, m_pDecimalsSpin, m_pDecimalsLabel}, ScaleShown());
    }
    enableAll({m_pMajorColorLabel, m_pMinorColorLabel, m_pMajorColor, m_pMinorColor}, log || ScaleShown());
    // True for kinds 0, 1, 5 and 6; the bar meters among them reverse their labels, the others
    // their pointer.
    const bool reverse = !isArc(m_nKind) && m_nKind != 4;
    m_pReverse->setVisible(reverse);
    if (reverse)
        m_pReverse->setText(isBarMeter(m_nKind) ? QStringLiteral("Reverse label order")
                                                : QStringLiteral("Reverse pointer motion"));
    m_pLabelsGroup->setTitle(reverse ? QStringLiteral("Numeric Labels and Motion") : QStringLiteral("Numeric Labels"));
    m_pScientific->setVisible(log);
}

// Serves the position buttons and "Show Scale" alike.
void CScalePage::OnPosition()
{
    TakeControls(false);
    // Hiding the scale disables the mode buttons, so the mode is set to fixed here, which leaves
    // Maximum and Minimum open for editing.
    if (!ScaleShown())
        m_nScaleMode = 1;
    UpdateVisibility();
    UpdateScaleMode();
    UpdateLabels();
    ShowFields();
}

void CScalePage::OnFont()
{
    // The choice stays in the page's fields until StoreSettings copies it to the settings.
    ChooseControlFont(m_strLabelFont, &m_crLabelColor, this);
}

// Checks the counts and answers false if one was out of range. The fields are shown again either
// way, so the edits match what was taken.
bool CScalePage::ValidateRanges()
{
    TakeControls(false);
    bool ok = true;
    for (const SpinField& f : SpinFields()) {
        // A spin hidden for this kind belongs to a setting that does not apply, so its edit is
        // passed over; the decimals are checked regardless. isHidden looks at the spin's own
        // state, not at whether its tab is in front.
        if (f.spin->isHidden() && f.value != &m_nDecimals)
            continue;
        // TakeWhole stands before "&& ok" so that it runs for each field even after an earlier one
        // has failed.
        ok = TakeWhole(f.edit, *f.value, 0, f.maximum, QString::fromLatin1(f.title)) && ok;
        f.spin->SetPos(*f.value);
    }
    ShowFields();
    return ok;
}

// Brings the limits into order and the origin onto the scale. With limits 0 and 100, an absolute
// origin of 100 passes, since both ends count, while 150 is reported, becomes 0 and answers false.
// "Use Min Value" sets the origin to the minimum without a message.
bool CScalePage::CheckSignalOrigin()
{
    if (!isBarMeter(m_nKind))
        return true;
    if (m_dMin > m_dMax)
        std::swap(m_dMin, m_dMax);
    if (m_nOriginMode == 0) {
        m_dOrigin = m_dMin;
        return true;
    }
    if (m_dOrigin >= m_dMin && m_dOrigin <= m_dMax)
        return true;
    plat::ui::messageBox(QStringLiteral("Absolute Signal Origin must be between somewhere on the scale"),
                         QApplication::applicationDisplayName(), plat::ui::Buttons::Ok, plat::ui::Icon::None, this);
    m_dOrigin = m_dMin;
    return false;
}

// Answers false to keep the dialog open. Outside edit mode it writes nothing and answers true.
bool CScalePage::StoreSettings()
{
    if (!TakeControls(IsEditMode()))
        return false;
    if (!IsEditMode() || !m_pSettings)
        return true;
    if (!ValidateRanges())
        return false;
    ScaleSettings& s = *m_pSettings;
    // Set ahead of the checks because they, and the choice of tick pair further down, read it.
    s.FixedScale = isLog(m_nKind) ? 1 : m_nScaleMode;
    const QString title = QStringLiteral("Min/Max");
    // Reversed limits are exchanged in both modes, but the user is told only when the scale is
    // fixed, as the limits can be edited only then.
    if (m_dMin > m_dMax) {
        if (s.FixedScale)
            plat::ui::messageBox(QStringLiteral("Swapping Min and Max"), title, plat::ui::Buttons::Ok,
                                 plat::ui::Icon::None, this);
        std::swap(m_dMin, m_dMax);
        ShowFields();
    }
    // Equal limits would leave a fixed scale without a span; an automatic one passes.
    if (s.FixedScale && m_dMin == m_dMax) {
        plat::ui::messageBox(QStringLiteral("Min cannot equal Max"), title, plat::ui::Buttons::Ok,
                             plat::ui::Icon::None, this);
        return false;
    }
    s.ScaleMax = m_dMax;
    s.ScaleMin = m_dMin;
    if (!CheckSignalOrigin()) {
        ShowFields();
        return false;
    }
    // Arcs store 0 or 1 from the check box, the other kinds 0 to 2 from the buttons.
    s.Position = isArc(m_nKind) ? m_bShowScale : m_nPosition;
    if (isBarMeter(m_nKind)) {
        // The inverse of the reading in OnSetActive: the field's 1 is stored as 2.
        s.OriginMode = m_nOriginMode == 1 ? 2 : 0;
        s.Origin = m_dOrigin;
    }
    if (isMeter(m_nKind))
        s.OffsetFromBody = m_nOffsetBody;
    s.ScientificNotation = m_bScientific;
    if (!isArc(m_nKind))
        s.ReverseMotion = m_bReverse;
    s.LabelFont = m_strLabelFont;
    s.LabelColor = m_crLabelColor;
    // Only the pair of the chosen mode is written, so the other mode's stored counts survive.
    if (s.FixedScale) {
        s.MajorTicks = m_nTick1;
        s.MinorTicks = m_nTick2;
    } else {
        s.AutoMaximumTicks = m_nTick1;
        s.AutoDesiredTicks = m_nTick2;
    }
    s.OffsetFromEnds = m_nOffsetEnds;
    s.DecimalPlaces = m_nDecimals;
    s.MajorTickColor = m_crMajor;
    s.MinorTickColor = m_crMinor;
    // The fields and settings now agree, so the next OnSetActive reads the settings afresh.
    m_bLoaded = false;
    return true;
}

}  // namespace tsc

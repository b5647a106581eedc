/*
 * Edits a gauge's pointer, background and arc through member fields that stand between the
 * controls and the shared settings record. SetSettings and OnSetActive load the fields from the
 * record, ShowFields puts them into the controls, and TakeControls reads them back. StoreSettings
 * checks the ranges and writes the record in edit mode. A flag set on leaving the page protects
 * unsaved edits from being reloaded when the user returns. Linear gauges use only the pointer
 * style, pointer colour and background; the rest is for angular ones.
 */
#include "GaugeGraphicsPage.h"

#include "BackgroundRows.h"
#include "GaugeIds.h"
#include "NumberEdit.h"
#include "SpinButton.h"

#include "plat/ui/ControlId.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <tuple>

namespace tsc {

using plat::ui::withControlId;

namespace {

// The position in this list is the stored start point: 0 is east and each step turns 45 degrees
// counter-clockwise, so 2 is north, at 90 degrees.
constexpr const char* kCompass[8] = {"E", "NE", "N", "NW", "W", "SW", "S", "SE"};
// The index in either style list is the stored pointer style, so 1 means Triangle on a linear
// gauge but Arrow on an angular one. Reordering a list would change the meaning of saved gauges.
constexpr const char* kLinearStyles[4] = {"Pointer", "Triangle", "T-Line", "Color Bar"};
constexpr const char* kAngularStyles[4] = {"Arrow Line", "Arrow", "Line", "Triangle"};

QLineEdit* numberEdit(QWidget* parent, int id)
{
    auto* edit = withControlId(new QLineEdit(parent), id);
    GuardNumberEdit(edit, NumberForm::Whole);
    edit->setMaximumWidth(50);
    return edit;
}

}  // namespace

CGaugeGraphicsPage::CGaugeGraphicsPage(CControlsApp& app, QWidget* parent)
    : CSettingsPage(IDD, QStringLiteral("Graphics"), app, parent)
{
    auto* layout = new QGridLayout(this);

    auto* pointer = new QGroupBox(QStringLiteral("Pointer Style and Color"), this);
    auto* pg = new QGridLayout(pointer);
    auto* stylesLabel = new QLabel(QStringLiteral("Pointer Styles"), pointer);
    pg->addWidget(stylesLabel, 0, 0, 1, 3);
    auto* styles = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        m_styles[i] = withControlId(new QRadioButton(QString::fromLatin1(kLinearStyles[i]), pointer), IDC_STYLE_1 + i);
        styles->addButton(m_styles[i], i);
        pg->addWidget(m_styles[i], 1 + i, 0, 1, 3);
    }
    // The controls are taken before they are shown again; otherwise ShowFields would replace
    // numbers the user has typed but not yet stored with the older field values.
    connect(styles, &QButtonGroup::idClicked, this, [this] {
        TakeControls();
        ShowFields();
    });
    pg->addWidget(new QLabel(QStringLiteral("Pointer Color:"), pointer), 5, 0);
    m_pPointerColor = withControlId(new CColorButton(pointer), IDC_POINTER_COLOR);
    pg->addWidget(m_pPointerColor, 5, 1, 1, 2, Qt::AlignLeft);
    auto* pivotLabel = new QLabel(QStringLiteral("Pivot Center"), pointer);
    pg->addWidget(pivotLabel, 6, 0, 1, 3);
    m_pShowPivot = withControlId(new QCheckBox(QStringLiteral("Show Pointer Pivot Center"), pointer), IDC_SHOW_PIVOT);
    pg->addWidget(m_pShowPivot, 7, 0, 1, 3);
    // The fields must be taken first, because EnablePivot goes by the field and not by the check
    // box.
    connect(m_pShowPivot, &QCheckBox::clicked, this, [this] {
        TakeControls();
        EnablePivot();
        ShowFields();
    });
    m_pPivotSizeLabel = new QLabel(QStringLiteral("Pivot Center Size:"), pointer);
    m_pPivotSize = numberEdit(pointer, IDC_PIVOT_SIZE);
    m_pPivotSpin = withControlId(new CSpinButton(pointer), IDC_PIVOT_SPIN);
    pg->addWidget(m_pPivotSizeLabel, 8, 0);
    pg->addWidget(m_pPivotSize, 8, 1);
    pg->addWidget(m_pPivotSpin, 8, 2, Qt::AlignLeft);
    m_pPivotColorLabel = new QLabel(QStringLiteral("Pivot Center Color:"), pointer);
    m_pPivotColor = withControlId(new CColorButton(pointer), IDC_PIVOT_COLOR);
    pg->addWidget(m_pPivotColorLabel, 9, 0);
    pg->addWidget(m_pPivotColor, 9, 1, 1, 2, Qt::AlignLeft);
    pg->setRowStretch(10, 1);
    layout->addWidget(pointer, 0, 0, 2, 1);

    auto* background = new QGroupBox(QStringLiteral("Background"), this);
    auto* bg = new QGridLayout(background);
    const BackgroundRows rows = AddBackgroundRows(background, bg, this, IDC_BORDER);
    auto* backgrounds = rows.choice;
    m_pTransparent = rows.transparent;
    m_pBackground = rows.background;
    m_pBackColor = rows.backColor;
    m_pBorder = rows.border;
    connect(backgrounds, &QButtonGroup::idClicked, this, [this] {
        TakeControls();
        EnableBackground();
        ShowFields();
    });
    layout->addWidget(background, 0, 1);

    auto* arc = new QGroupBox(QStringLiteral("Gauge Arc"), this);
    auto* ag = new QGridLayout(arc);
    auto* compass = new QLabel(QStringLiteral("      N\n NW     NE\nW    +    E\n SW     SE\n      S"), arc);
    // The compass is drawn with spaces, so it needs a fixed-pitch font to line up.
    compass->setFont(QFont(QStringLiteral("Courier New"), 7));
    ag->addWidget(compass, 0, 0, 3, 1);
    m_pStartLabel = withControlId(new QLabel(QStringLiteral("Start Point:"), arc), IDC_START_LABEL);
    m_pStartList = withControlId(new QComboBox(arc), IDC_START_LIST);
    ag->addWidget(m_pStartLabel, 0, 1);
    ag->addWidget(m_pStartList, 0, 2, 1, 2);
    connect(m_pStartList, &QComboBox::activated, this, [this] { TakeControls(); });
    auto* sweepLabel = new QLabel(QStringLiteral("Sweep Range (degrees):"), arc);
    m_pSweep = numberEdit(arc, IDC_SWEEP);
    m_pSweepSpin = withControlId(new CSpinButton(arc), IDC_SWEEP_SPIN);
    ag->addWidget(sweepLabel, 1, 1);
    ag->addWidget(m_pSweep, 1, 2);
    ag->addWidget(m_pSweepSpin, 1, 3, Qt::AlignLeft);
    auto* directionLabel = new QLabel(QStringLiteral("Increasing value direction:"), arc);
    auto* directions = new QButtonGroup(this);
    m_pCounterClockwise =
        withControlId(new QRadioButton(QStringLiteral("Counter-clockwise"), arc), IDC_COUNTER_CLOCKWISE);
    m_pClockwise = withControlId(new QRadioButton(QStringLiteral("Clockwise"), arc), IDC_CLOCKWISE);
    directions->addButton(m_pCounterClockwise, 0);
    directions->addButton(m_pClockwise, 1);
    ag->addWidget(directionLabel, 2, 1, 1, 3);
    ag->addWidget(m_pCounterClockwise, 3, 1);
    ag->addWidget(m_pClockwise, 3, 2, 1, 2);
    // Changing the direction also renames the start list, since the same compass point then marks
    // the other end of the arc.
    connect(directions, &QButtonGroup::idClicked, this, [this] {
        TakeControls();
        UpdateStartLabel();
        ShowFields();
    });
    // Kept on the page but never shown.
    m_pRadiusLabel = new QLabel(QStringLiteral("Radius:"), arc);
    m_pRadius = numberEdit(arc, IDC_RADIUS);
    m_pRadiusSpin = withControlId(new CSpinButton(arc), IDC_RADIUS_SPIN);
    m_pXLabel = new QLabel(QStringLiteral("X offset:"), arc);
    m_pXOffset = numberEdit(arc, IDC_X_OFFSET);
    m_pXSpin = withControlId(new CSpinButton(arc), IDC_X_SPIN);
    m_pYLabel = new QLabel(QStringLiteral("Y offset:"), arc);
    m_pYOffset = numberEdit(arc, IDC_Y_OFFSET);
    m_pYSpin = withControlId(new CSpinButton(arc), IDC_Y_SPIN);
    int row = 4;
    for (auto [label, edit, spin] : {std::tuple{m_pRadiusLabel, m_pRadius, m_pRadiusSpin},
                                     std::tuple{m_pXLabel, m_pXOffset, m_pXSpin},
                                     std::tuple{m_pYLabel, m_pYOffset, m_pYSpin}}) {
        ag->addWidget(label, row, 1);
        ag->addWidget(edit, row, 2);
        ag->addWidget(spin, row, 3, Qt::AlignLeft);
        // Hiding the edit and spin explicitly is also what makes CheckRanges pass over these three
        // fields.
        edit->hide();
        spin->hide();
        ++row;
    }
    layout->addWidget(arc, 1, 1);
    layout->setRowStretch(2, 1);

    // The lambda copies the pointers and limits out of the temporary table. The value pointer
    // refers to a member of this page, so a spin step changes the field itself.
    for (const NumberField& f : Fields())
        f.spin->OnDeltaPos = [edit = f.edit, value = f.value, lo = f.minimum, hi = f.maximum](int delta) {
            StepSpin(edit, *value, delta, lo, hi);
            return 0L;
        };
    // ShowControlsForKind shows or hides this whole list; a new control meant only for angular
    // gauges belongs in it.
    m_angularOnly = {stylesLabel,  pivotLabel,   m_pPivotSizeLabel, m_pPivotSize, m_pPivotSpin,     m_pShowPivot,
                     m_pPivotColorLabel, m_pPivotColor, arc,       compass,      m_pStartLabel,    m_pStartList,
                     sweepLabel,   m_pSweep,     m_pSweepSpin,      directionLabel, m_pCounterClockwise, m_pClockwise};
    ShowFields();
}

// Ties each number's edit and spin button to its field, limits and title. Loading, taking, showing
// and checking all loop over this table, so a number added here takes part in each of them.
std::array<CGaugeGraphicsPage::NumberField, 5> CGaugeGraphicsPage::Fields()
{
    return {{{m_pPivotSize, m_pPivotSpin, &m_nPivotSize, 1, 256, " PivotSize"},
             {m_pSweep, m_pSweepSpin, &m_nSweep, 45, 360, " Range"},
             {m_pRadius, m_pRadiusSpin, &m_nRadius, 1, 1000, " ArcRadius"},
             {m_pXOffset, m_pXSpin, &m_nXOffset, 0, 2000, " Xoffset"},
             {m_pYOffset, m_pYSpin, &m_nYOffset, 0, 2000, " Yoffset"}}};
}

// Keeps pointers to the caller's record and id counter without owning them, so both must outlive
// their use here. Clearing the flag first makes OnSetActive load the new record instead of keeping
// old edits.
void CGaugeGraphicsPage::SetSettings(CInstrument*, GaugeSettings* settings, int* nextId)
{
    m_pSettings = settings;
    m_pNextId = nextId;
    m_bEdited = false;
    OnSetActive();
}

void CGaugeGraphicsPage::OnSetActive()
{
    // After the user has left the page once, the fields hold edits that the record does not have
    // yet, so they are not reloaded.
    if (m_bEdited || !m_pSettings)
        return;
    const GaugeSettings& s = *m_pSettings;
    m_b3DBorder = s.Show3DBorder;
    // The record stores transparency and the page stores the button's index, so the sense is
    // inverted: transparent 1 becomes 0. StoreSettings turns it back.
    m_nBackground = s.Transparent ? 0 : 1;
    m_crBackground = s.BackgroundColor;
    m_nPointerStyle = s.PointerStyle;
    m_crPointer = s.PointerColor;
    ShowControlsForKind(s.Kind);
    ShowFields();
    EnableBackground();
    // A linear gauge is fully loaded here; the steps below fill angular fields only.
    if (!IsAngularGaugeKind(s.Kind))
        return;
    m_bShowPivot = s.ShowPivot;
    m_nPivotSize = s.PivotSize;
    m_crPivot = s.PivotColor;
    // Reverse motion 1 becomes direction 0, counter-clockwise.
    m_nDirection = s.Scale.ReverseMotion ? 0 : 1;
    UpdateStartLabel();
    // This runs again on later activations, so the list is emptied first to avoid repeating the
    // eight points.
    m_pStartList->clear();
    for (const char* point : kCompass)
        m_pStartList->addItem(QString::fromLatin1(point));
    m_nStartPoint = s.StartPoint;
    m_nSweep = s.SweepRange;
    // The radius and offsets are carried as they are, out of sight.
    m_nRadius = s.ArcRadius;
    m_nXOffset = s.XOffset;
    m_nYOffset = s.YOffset;
    m_nRadius = std::clamp(m_nRadius, 1, 1000);
    // An offset above the limit falls back to 1000, not to the limit: 2500 becomes 1000, while
    // 2000 stays. The radius, pivot size and sweep are clamped to the nearest limit instead, so a
    // sweep of 400 becomes 360.
    if (m_nXOffset > 2000)
        m_nXOffset = 1000;
    if (m_nYOffset > 2000)
        m_nYOffset = 1000;
    m_nPivotSize = std::clamp(m_nPivotSize, 1, 256);
    m_nSweep = std::clamp(m_nSweep, 45, 360);
    for (const NumberField& f : Fields())
        SetUpSpin(f.spin, f.edit, m_pNextId, *f.value, f.minimum, f.maximum);
    if (s.Kind == kAngularGaugeKind)
        m_pSweepSpin->SetAcceleration(45);
    EnablePivot();
    // Shown a second time because the start list, the clamped numbers and the pivot fields were
    // not ready at the first call.
    ShowFields();
}

// The ranges are checked on leaving only until the first success; StoreSettings checks them again
// before anything reaches the record.
bool CGaugeGraphicsPage::OnKillActive()
{
    TakeControls();
    if (!m_bEdited && !CheckRanges())
        return false;
    m_bEdited = true;
    return true;
}

void CGaugeGraphicsPage::OnColorMessage(int message, COLORREF colour, int controlId)
{
    // Only a confirmed choice changes a field; the other colour messages, such as a cancelled
    // popup, are ignored.
    if (message != WM_COLOR_SELENDOK)
        return;
    if (controlId == IDC_POINTER_COLOR)
        m_crPointer = colour;
    else if (controlId == IDC_BACK_COLOR)
        m_crBackground = colour;
    else if (controlId == IDC_PIVOT_COLOR)
        m_crPivot = colour;
}

void CGaugeGraphicsPage::ShowControlsForKind(int kind)
{
    const char* const* texts = IsAngularGaugeKind(kind) ? kAngularStyles : kLinearStyles;
    for (int i = 0; i < 4; ++i)
        m_styles[i]->setText(QString::fromLatin1(texts[i]));
    for (QWidget* w : m_angularOnly)
        w->setVisible(IsAngularGaugeKind(kind));
    // These labels are not in the angular list, and the constructor hides only their edits and
    // spin buttons.
    m_pRadiusLabel->hide();
    m_pXLabel->hide();
    m_pYLabel->hide();
}

void CGaugeGraphicsPage::TakeControls()
{
    for (const NumberField& f : Fields())
        TakeInt(f.edit, *f.value, false);
    for (int i = 0; i < 4; ++i)
        if (m_styles[i]->isChecked())
            m_nPointerStyle = i;
    // With neither button of a pair checked, the field keeps its value instead of falling to 0.
    if (m_pCounterClockwise->isChecked() || m_pClockwise->isChecked())
        m_nDirection = m_pClockwise->isChecked() ? 1 : 0;
    if (m_pTransparent->isChecked() || m_pBackground->isChecked())
        m_nBackground = m_pBackground->isChecked() ? 1 : 0;
    m_b3DBorder = m_pBorder->isChecked() ? 1 : 0;
    m_bShowPivot = m_pShowPivot->isChecked() ? 1 : 0;
    // An empty list gives -1 here, as on a linear gauge; StoreSettings writes the start point for
    // angular kinds only.
    m_nStartPoint = m_pStartList->currentIndex();
    m_crPointer = m_pPointerColor->GetColor();
    m_crBackground = m_pBackColor->GetColor();
    m_crPivot = m_pPivotColor->GetColor();
}

// The reverse of TakeControls. Setting a radio button from code does not raise idClicked, so this
// can be called from the click handlers without starting them again.
void CGaugeGraphicsPage::ShowFields()
{
    for (const NumberField& f : Fields())
        ShowInt(f.edit, *f.value);
    for (int i = 0; i < 4; ++i)
        m_styles[i]->setChecked(i == m_nPointerStyle);
    (m_nDirection ? m_pClockwise : m_pCounterClockwise)->setChecked(true);
    (m_nBackground ? m_pBackground : m_pTransparent)->setChecked(true);
    m_pBorder->setChecked(m_b3DBorder != 0);
    m_pShowPivot->setChecked(m_bShowPivot != 0);
    // A start point past the end of the list clears the selection: with eight points, 8 gives -1.
    m_pStartList->setCurrentIndex(m_nStartPoint < m_pStartList->count() ? m_nStartPoint : -1);
    m_pPointerColor->SetColor(m_crPointer);
    m_pBackColor->SetColor(m_crBackground);
    m_pPivotColor->SetColor(m_crPivot);
}

void CGaugeGraphicsPage::EnableBackground()
{
    m_pBorder->setEnabled(m_nBackground == 1);
    m_pBackColor->setEnabled(m_nBackground == 1);
}

// Goes by the field, so it must be current before the call. The casts give the initializer list
// one element type.
void CGaugeGraphicsPage::EnablePivot()
{
    for (QWidget* w : {static_cast<QWidget*>(m_pPivotColorLabel), static_cast<QWidget*>(m_pPivotColor),
                       static_cast<QWidget*>(m_pPivotSizeLabel), static_cast<QWidget*>(m_pPivotSize),
                       static_cast<QWidget*>(m_pPivotSpin)})
        w->setEnabled(m_bShowPivot != 0);
}

void CGaugeGraphicsPage::UpdateStartLabel()
{
    m_pStartLabel->setText(m_nDirection == 0 ? QStringLiteral("End Point:") : QStringLiteral("Start Point:"));
}

bool CGaugeGraphicsPage::CheckRanges()
{
    TakeControls();
    bool ok = true;
    for (const NumberField& f : Fields()) {
        // isHidden is true only for a control hidden explicitly, not for one whose page is behind
        // another tab, so the check also works when this page is not in front.
        if (f.spin->isHidden())
            continue;
        // The call stands before "&& ok" so that each shown field is still taken and checked after
        // an earlier one has failed.
        ok = TakeWhole(f.edit, *f.value, f.minimum, f.maximum, QString::fromLatin1(f.title)) && ok;
        f.spin->SetPos(*f.value);
    }
    ShowFields();
    return ok;
}

// Returns false, with the record untouched, when a range check fails. Outside edit mode it writes
// nothing and still succeeds.
bool CGaugeGraphicsPage::StoreSettings()
{
    TakeControls();
    if (IsEditMode() && m_pSettings) {
        if (!CheckRanges())
            return false;
        GaugeSettings& s = *m_pSettings;
        s.Show3DBorder = m_b3DBorder;
        s.Transparent = m_nBackground == 0 ? 1 : 0;
        s.BackgroundColor = m_pBackColor->GetColor();
        s.PointerStyle = m_nPointerStyle;
        s.PointerColor = m_pPointerColor->GetColor();
        // For a linear gauge the angular members of the record keep what they had, since this page
        // never loaded them.
        if (IsAngularGaugeKind(s.Kind)) {
            s.ArcRadius = m_nRadius;
            s.XOffset = m_nXOffset;
            s.YOffset = m_nYOffset;
            s.Scale.ReverseMotion = m_nDirection == 0 ? 1 : 0;
            s.ShowPivot = m_bShowPivot;
            s.PivotSize = m_nPivotSize;
            s.PivotColor = m_pPivotColor->GetColor();
            s.StartPoint = m_nStartPoint;
            s.SweepRange = m_nSweep;
        }
    }
    // With the flag cleared, the next activation loads the fields from the record again.
    m_bEdited = false;
    return true;
}

}  // namespace tsc

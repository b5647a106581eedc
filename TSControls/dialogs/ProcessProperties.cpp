/*
 * Fills, checks and writes back the property dialogs of the motor, pipe, tank and valve
 * instruments. On the first show the instrument's properties go into members and colour buttons,
 * and the members go to the controls through ShowFields; OnOK takes the path back through
 * TakeFields, the validation steps and ApplyToInstrument. CProcessProperties holds that sequence
 * and the helpers that find controls by id, while the derived dialogs supply the steps. Motor and
 * pipe also share the speed group of CSpeedProperties. Colours have no member: the buttons hold
 * them until they are applied.
 */
#include "ProcessProperties.h"

#include "BackgroundRows.h"
#include "Instrument.h"
#include "InstrumentIds.h"
#include "NumberEdit.h"
#include "NumericEdit.h"
#include "PageFields.h"
#include "ProcessGraphics.h"
#include "SpinButton.h"

#include "plat/ui/MessageBox.h"
#include "plat/ui/ControlId.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <utility>

using plat::ui::withControlId;

namespace tsc {
namespace {

// Both flow numbers of the pipe keep to 1..30: the spin buttons get this range when set up and
// stepped, and ValidateFlow passes the same limits for typed text, so change it here for both.
constexpr int kSpinMin = 1;
constexpr int kSpinMax = 30;
// The position in this array is the value stored as the tank's Shape (21934 is shape 2), so
// reordering the ids would change what saved shapes mean.
constexpr int kShapeIds[4] = {21932, 21933, 21934, 21935};

// Line edit guarded for whole numbers. The guard is given no range; that is left to ValidateFlow.
QLineEdit* flowNumberEdit(QWidget* parent, int id)
{
    auto* edit = withControlId(new QLineEdit(parent), id);
    GuardNumberEdit(edit, NumberForm::Whole);
    return edit;
}

// Returns the box and hands its new grid out through the reference. The grid is built on the box,
// so grid->parentWidget() gives the box, which AddColour and AddRadios use to parent their
// widgets.
QGroupBox* group(QWidget* parent, const char* title, QGridLayout*& grid)
{
    auto* box = new QGroupBox(QString::fromLatin1(title), parent);
    grid = new QGridLayout(box);
    return box;
}

}  // namespace

// --- shared -------------------------------------------------------------

CProcessProperties::CProcessProperties(QWidget* parent, int templateId, CInstrument* instrument, CControlsApp& app)
    : CPropertyDialog(parent, templateId, app), m_pInstrument(instrument)
{
    Body()->addWidget(new QLabel(QStringLiteral("Probe Point:"), this), 0, 0);
    Body()->addWidget(MakeProbeControls(), 0, 1, 1, 3);
}

// The set-up waits for the first show because it calls virtual steps and looks up controls that
// the derived constructors build; from the base constructor neither would be there. Later shows
// skip it, so values already in the dialog are not read from the instrument again.
void CProcessProperties::showEvent(QShowEvent* event)
{
    if (!m_bInitialized) {
        m_bInitialized = true;
        m_strProbe = QString::number(m_nProbe);
        SetUpProbeControls(ProbeFill::IdNameUnits, m_nProbe);
        // Without an instrument the members keep the values they had before the show, and the
        // remaining steps run the same way.
        if (m_pInstrument)
            ReadInstrument();
        // Must come after ReadInstrument and before ShowFields: the overrides work on the values
        // just read, and what they change in the members still has to reach the controls.
        Initialized();
        ShowFields();
        Control<QPushButton>(ID_HELP)->setVisible(true);
    }
    CPropertyDialog::showEvent(event);
}

// Each failing step returns early and leaves the dialog open with the user's input. In edit mode
// the instrument is written only after both validations pass. The fields are read a second time
// before accept(), so a step that corrects a member must also show it in its control, or the
// second read brings the old text back.
void CProcessProperties::OnOK()
{
    if (!TakeFields())
        return;
    // Outside edit mode the fields are only taken into the members: no validation step runs and
    // nothing is written to the instrument.
    if (IsEditMode()) {
        if (!ValidateBeforeProbe())
            return;
        // Taken between the two validations: ValidateBeforeProbe still sees the old probe number
        // and ValidateAfterProbe the new one. If the second check fails, m_nProbe already holds
        // the new choice while the dialog stays open.
        m_nProbe = SelectedProbeData(m_nProbe);
        if (!ValidateAfterProbe())
            return;
        if (m_pInstrument)
            ApplyToInstrument();
    }
    // The platform's own OK: the fields taken in once more.
    if (TakeFields())
        accept();
}

// Puts the label in the given column and the colour button in the next, so one entry takes two
// columns. The widgets belong to the grid's own widget, or to the dialog if the grid has none yet.
void CProcessProperties::AddColour(QGridLayout* grid, int row, const char* label, int id, int column)
{
    auto* parent = grid->parentWidget() ? grid->parentWidget() : this;
    grid->addWidget(new QLabel(QString::fromLatin1(label), parent), row, column);
    // Left alignment keeps the button at its own size; without it the button could be stretched
    // over the whole cell.
    grid->addWidget(withControlId(new CColorButton(parent), id), row, column + 1, Qt::AlignLeft);
}

void CProcessProperties::SetColour(int id, int colourRef)
{
    Control<CColorButton>(id)->SetColor(static_cast<COLORREF>(colourRef));
}

int CProcessProperties::ShownColour(int id) const
{
    return static_cast<int>(Control<CColorButton>(id)->ShownColor());
}

// Adds radios in list order, either side by side in one row or one per row from the given row
// down, each then two columns wide. CheckRadio and CheckedRadio work with positions, so callers
// must pass them the ids in the same order as the choices are numbered.
void CProcessProperties::AddRadios(QGridLayout* grid, int row, std::initializer_list<std::pair<const char*, int>> radios,
                                   bool across)
{
    auto* parent = grid->parentWidget() ? grid->parentWidget() : this;
    // An explicit group makes these radios exclusive among themselves, independent of other radios
    // that might share the parent.
    auto* buttons = new QButtonGroup(parent);
    int k = 0;
    for (const auto& [text, id] : radios) {
        auto* radio = new QRadioButton(QString::fromLatin1(text), parent);
        buttons->addButton(radio);
        if (across)
            grid->addWidget(withControlId(radio, id), row, k);
        else
            grid->addWidget(withControlId(radio, id), row + k, 0, 1, 2);
        ++k;
    }
}

// Checks the radio at the given position; checking it releases the former one through the button
// group. An index outside the list checks nothing, and since an exclusive group refuses to uncheck
// its current button, the earlier choice stays. setChecked does not emit clicked, so the click
// handlers are not re-entered from here.
void CProcessProperties::CheckRadio(std::initializer_list<int> ids, int index)
{
    int k = 0;
    for (const int id : ids)
        Control<QRadioButton>(id)->setChecked(k++ == index);
}

// Position of the checked radio in the list, the inverse of CheckRadio. With none checked the
// result is 0, which cannot be told apart from the first choice.
int CProcessProperties::CheckedRadio(std::initializer_list<int> ids) const
{
    int k = 0;
    for (const int id : ids) {
        if (Control<QRadioButton>(id)->isChecked())
            return k;
        ++k;
    }
    return 0;
}

bool CProcessProperties::IsChecked(int id) const
{
    return Control<QCheckBox>(id)->isChecked();
}

void CProcessProperties::SetChecked(int id, bool on)
{
    Control<QCheckBox>(id)->setChecked(on);
}

// --- speed mode ---------------------------------------------------------

void CSpeedProperties::AddSpeedControls(QGridLayout* grid, int row)
{
    // The four labels take consecutive ids from IDC_FIRST_SPEED_LABEL up to +3, and
    // UpdateSpeedEnabling finds them by that arithmetic; a label added or renumbered here needs
    // the same change there.
    QGridLayout* g = nullptr;
    QGroupBox* box = group(this, "Animation", g);
    AddRadios(g, 0, {{"Variable Speed", IDC_VARIABLE}, {"On / Off", IDC_ONOFF}}, true);
    g->addWidget(withControlId(new QLabel(QStringLiteral("Input Signal"), box), IDC_FIRST_SPEED_LABEL + 2), 1, 1);
    g->addWidget(withControlId(new QLabel(QStringLiteral("Animation Speed"), box), IDC_FIRST_SPEED_LABEL + 3), 1, 0);
    g->addWidget(withControlId(new QLabel(QStringLiteral("Stopped at or below:"), box), IDC_FIRST_SPEED_LABEL), 2, 0);
    g->addWidget(withControlId(new CNumericEdit(box), IDC_STOP), 2, 1);
    g->addWidget(withControlId(new QLabel(QStringLiteral("Full speed at or above:"), box), IDC_FIRST_SPEED_LABEL + 1),
                 3, 0);
    g->addWidget(withControlId(new CNumericEdit(box), IDC_FULL), 3, 1);
    grid->addWidget(box, row, 0, 1, 4);
    // These lookups go by id, so the controls must already be created and in the dialog when the
    // signals are connected.
    for (const int id : {IDC_VARIABLE, IDC_ONOFF})
        connect(Control<QRadioButton>(id), &QRadioButton::clicked, this, [this] { OnSpeedMode(); });
    for (const int id : {IDC_STOP, IDC_FULL})
        connect(Control<QLineEdit>(id), &QLineEdit::editingFinished, this, [this] { TakeSpeeds(); });
}

// The mode is always taken, but the speeds are read in turn: if the stop speed is refused, the
// full speed is not read and its member keeps the former value.
bool CSpeedProperties::TakeSpeeds()
{
    m_nSpeedMode = CheckedRadio({IDC_VARIABLE, IDC_ONOFF});
    return TakeDouble(Control<QLineEdit>(IDC_STOP), m_dStopSpeed, true) &&
           TakeDouble(Control<QLineEdit>(IDC_FULL), m_dFullSpeed, true);
}

void CSpeedProperties::ShowSpeeds()
{
    CheckRadio({IDC_VARIABLE, IDC_ONOFF}, m_nSpeedMode);
    ShowDouble(Control<QLineEdit>(IDC_STOP), m_dStopSpeed);
    ShowDouble(Control<QLineEdit>(IDC_FULL), m_dFullSpeed);
}

// Goes by m_nSpeedMode, not by the radios, so the mode has to be taken first. With On / Off the
// limits are fixed, and both edits and all four labels are greyed.
void CSpeedProperties::UpdateSpeedEnabling()
{
    const bool variable = m_nSpeedMode == 0;
    for (const int id : {IDC_STOP, IDC_FULL, IDC_FIRST_SPEED_LABEL, IDC_FIRST_SPEED_LABEL + 1,
                         IDC_FIRST_SPEED_LABEL + 2, IDC_FIRST_SPEED_LABEL + 3})
        plat::ui::findControl(this, id)->setEnabled(variable);
}

void CSpeedProperties::Initialized()
{
    // On / Off always works with the limits 0 and 1, whatever the members held before the show.
    // Variable mode keeps its speeds as they are.
    if (m_nSpeedMode == 1) {
        m_dStopSpeed = 0.0;
        m_dFullSpeed = 1.0;
    }
    UpdateSpeedEnabling();
}

// Switching the mode discards the speeds typed so far and starts from defaults: 0 to 1 for On /
// Off, 0 to VariableFullSpeed() for variable speed. That call is virtual, so motor and pipe each
// supply their own upper limit.
void CSpeedProperties::OnSpeedMode()
{
    TakeSpeeds();
    m_nSpeedMode = CheckedRadio({IDC_VARIABLE, IDC_ONOFF});
    m_dStopSpeed = 0.0;
    m_dFullSpeed = m_nSpeedMode == 1 ? 1.0 : VariableFullSpeed();
    UpdateSpeedEnabling();
    ShowFields();
}

// Keeps the full speed from lying below the stop speed: with stop 40 and full 25, full becomes 40.
// Equal values are accepted.
void CSpeedProperties::RaiseFullSpeed()
{
    if (m_dFullSpeed < m_dStopSpeed) {
        m_dFullSpeed = m_dStopSpeed;
        // Needed because OnOK reads the fields again after applying; with the old text left in the
        // edit, the raised value would be overwritten.
        ShowDouble(Control<QLineEdit>(IDC_FULL), m_dFullSpeed);
    }
}

// --- motor --------------------------------------------------------------

CMotorProperties::CMotorProperties(QWidget* parent, CInstrument* motor, CControlsApp& app)
    : CSpeedProperties(parent, IDD, motor, app)
{
    setWindowTitle(QStringLiteral("Motor Properties"));
    QGridLayout* c = nullptr;
    Body()->addWidget(group(this, "Colors", c), 1, 0, 1, 2);
    AddColour(c, 0, "Background:", IDC_BACK_COLOR);
    AddColour(c, 1, "Rotor 1:", IDC_ROTOR1);
    AddColour(c, 2, "Rotor 2:", IDC_ROTOR2);
    AddColour(c, 3, "Rotor 3:", IDC_ROTOR3);
    AddColour(c, 4, "Pipe Color:", IDC_PIPE_COLOR);
    QGridLayout* p = nullptr;
    QGroupBox* pipes = group(this, "Show Pipes at locations:", p);
    const std::pair<const char*, int> checks[4] = {
        {"Top", IDC_TOP}, {"Bottom", IDC_BOTTOM}, {"Left", IDC_LEFT}, {"Right", IDC_RIGHT}};
    for (int k = 0; k < 4; ++k)
        p->addWidget(withControlId(new QCheckBox(QString::fromLatin1(checks[k].first), pipes), checks[k].second), k, 0);
    p->addWidget(withControlId(new QCheckBox(QStringLiteral("Show Motor Base"), pipes), IDC_BASE), 4, 0);
    Body()->addWidget(pipes, 1, 2, 1, 2);
    AddSpeedControls(Body(), 2);
}

void CMotorProperties::ReadInstrument()
{
    using namespace dispid::motor;
    SetColour(IDC_ROTOR1, m_pInstrument->GetInt(Rotor1));
    SetColour(IDC_ROTOR2, m_pInstrument->GetInt(Rotor2));
    SetColour(IDC_ROTOR3, m_pInstrument->GetInt(Rotor3));
    SetColour(IDC_BACK_COLOR, m_pInstrument->GetInt(BackColor));
    SetColour(IDC_PIPE_COLOR, m_pInstrument->GetInt(PipeColor));
    m_bPipeLeft = m_pInstrument->GetBool(PipeLeft);
    m_bPipeTop = m_pInstrument->GetBool(PipeTop);
    m_bPipeRight = m_pInstrument->GetBool(PipeRight);
    m_bPipeBottom = m_pInstrument->GetBool(PipeBottom);
    m_bShowBase = m_pInstrument->GetBool(ShowBase);
}

void CMotorProperties::ShowFields()
{
    SetChecked(IDC_TOP, m_bPipeTop);
    SetChecked(IDC_BOTTOM, m_bPipeBottom);
    SetChecked(IDC_LEFT, m_bPipeLeft);
    SetChecked(IDC_RIGHT, m_bPipeRight);
    SetChecked(IDC_BASE, m_bShowBase);
    ShowSpeeds();
}

// The check boxes are taken before the speeds, so they reach the members even when a speed is
// refused and the result is false.
bool CMotorProperties::TakeFields()
{
    m_bPipeTop = IsChecked(IDC_TOP);
    m_bPipeBottom = IsChecked(IDC_BOTTOM);
    m_bPipeLeft = IsChecked(IDC_LEFT);
    m_bPipeRight = IsChecked(IDC_RIGHT);
    m_bShowBase = IsChecked(IDC_BASE);
    return TakeSpeeds();
}

void CMotorProperties::ApplyToInstrument()
{
    using namespace dispid::motor;
    m_pInstrument->PutProperty(Rotor1, ShownColour(IDC_ROTOR1));
    m_pInstrument->PutProperty(Rotor2, ShownColour(IDC_ROTOR2));
    m_pInstrument->PutProperty(Rotor3, ShownColour(IDC_ROTOR3));
    m_pInstrument->PutProperty(BackColor, ShownColour(IDC_BACK_COLOR));
    m_pInstrument->PutProperty(PipeColor, ShownColour(IDC_PIPE_COLOR));
    m_pInstrument->PutProperty(PipeLeft, m_bPipeLeft);
    m_pInstrument->PutProperty(PipeTop, m_bPipeTop);
    m_pInstrument->PutProperty(PipeRight, m_bPipeRight);
    m_pInstrument->PutProperty(PipeBottom, m_bPipeBottom);
    m_pInstrument->PutProperty(ShowBase, m_bShowBase);
    RaiseFullSpeed();
}

// The speed value in steps of 50 (the remainder dropped).
double CMotorProperties::VariableFullSpeed() const
{
    // Both operands are integers, so the division truncates before the cast: a Speed of 120 gives
    // 2.0, the number of whole steps, and anything from 0 to 49 gives 0.
    return m_pInstrument ? static_cast<double>(m_pInstrument->GetInt(dispid::motor::Speed) / 50) : 0.0;
}

// --- pipe ---------------------------------------------------------------

CPipeProperties::CPipeProperties(QWidget* parent, CInstrument* pipe, CPipe* control, CControlsApp& app)
    : CSpeedProperties(parent, IDD, pipe, app), m_pPipe(control)
{
    setWindowTitle(QStringLiteral("Pipe"));
    QGridLayout* c = nullptr;
    QGroupBox* colours = group(this, "Colors", c);
    Body()->addWidget(colours, 1, 0, 1, 2);
    AddColour(c, 0, "Pipe Color:", IDC_PIPE_COLOR);
    AddColour(c, 1, "Flow Indicator Color:", IDC_FLOW_COLOR);
    c->addWidget(new QLabel(QStringLiteral("Flow indicator size:"), colours), 2, 0);
    c->addWidget(flowNumberEdit(colours, IDC_FLOW_SIZE), 2, 1);
    m_pSizeSpin = new CSpinButton(colours);
    // Stops the layout from squeezing the spin button below its preferred size.
    m_pSizeSpin->setMinimumSize(m_pSizeSpin->sizeHint());
    plat::ui::setControlId(m_pSizeSpin, IDC_SIZE_SPIN);
    c->addWidget(m_pSizeSpin, 2, 2);
    c->addWidget(new QLabel(QStringLiteral("Space between Indicators:"), colours), 3, 0);
    c->addWidget(flowNumberEdit(colours, IDC_FLOW_SPACING), 3, 1);
    m_pSpacingSpin = new CSpinButton(colours);
    m_pSpacingSpin->setMinimumSize(m_pSpacingSpin->sizeHint());
    plat::ui::setControlId(m_pSpacingSpin, IDC_SPACING_SPIN);
    c->addWidget(m_pSpacingSpin, 3, 2);
    QGridLayout* s = nullptr;
    QGroupBox* symbols = group(this, "Flow indicator", s);
    AddRadios(s, 0, {{"Circle", IDC_CIRCLE}, {"Square", IDC_SQUARE}, {"Triangle", IDC_TRIANGLE}});
    s->addWidget(withControlId(new QCheckBox(QStringLiteral("Reverse active flow direction"), symbols), IDC_REVERSE), 3,
                 0);
    s->addWidget(withControlId(new QCheckBox(QStringLiteral("Hide indicator symbols when OFF"), symbols), IDC_HIDE), 4,
                 0);
    Body()->addWidget(symbols, 1, 2, 1, 2);
    AddSpeedControls(Body(), 2);
    for (const int id : {IDC_CIRCLE, IDC_SQUARE, IDC_TRIANGLE})
        connect(Control<QRadioButton>(id), &QRadioButton::clicked, this, [this] {
            // Take before show: ShowFields sets the radios from m_nSymbol, so without the take the
            // click would be undone at once.
            TakeFields();
            ShowFields();
        });
    // AddSpeedControls has already connected TakeSpeeds to the same signal, and Qt calls slots in
    // the order of connection. The text is therefore taken first and then shown again from the
    // members.
    for (const int id : {IDC_STOP, IDC_FULL})
        connect(Control<QLineEdit>(id), &QLineEdit::editingFinished, this, [this] { ShowFields(); });
    m_pSizeSpin->OnDeltaPos = [this](int delta) {
        StepSpin(Control<QLineEdit>(IDC_FLOW_SIZE), m_nFlowSize, delta, kSpinMin, kSpinMax);
        return 0L;
    };
    m_pSpacingSpin->OnDeltaPos = [this](int delta) {
        StepSpin(Control<QLineEdit>(IDC_FLOW_SPACING), m_nFlowSpacing, delta, kSpinMin, kSpinMax);
        return 0L;
    };
}

void CPipeProperties::ReadInstrument()
{
    using namespace dispid::pipe;
    SetColour(IDC_PIPE_COLOR, m_pInstrument->GetInt(PipeColor));
    SetColour(IDC_FLOW_COLOR, m_pInstrument->GetInt(FlowColor));
    m_nFlowSize = m_pInstrument->GetInt(FlowSize);
    m_nFlowSpacing = m_pInstrument->GetInt(FlowSpacing);
    m_nSymbol = m_pInstrument->GetInt(Symbol);
    m_bReverse = m_pInstrument->GetBool(Reverse);
    m_bHideWhenOff = m_pInstrument->GetBool(HideWhenOff);
}

void CPipeProperties::Initialized()
{
    // Runs the speed set-up that this override would otherwise replace. The spin buttons follow
    // here rather than in the constructor because they start from the size and spacing that
    // ReadInstrument has loaded.
    CSpeedProperties::Initialized();
    int nextId = IDC_SIZE_SPIN;
    SetUpSpin(m_pSizeSpin, Control<QLineEdit>(IDC_FLOW_SIZE), &nextId, m_nFlowSize, kSpinMin, kSpinMax);
    SetUpSpin(m_pSpacingSpin, Control<QLineEdit>(IDC_FLOW_SPACING), &nextId, m_nFlowSpacing, kSpinMin, kSpinMax);
}

void CPipeProperties::ShowFields()
{
    // The symbol number is the position in this list: 0 circle, 1 square, 2 triangle.
    // ReadInstrument and TakeFields rely on the same order.
    CheckRadio({IDC_CIRCLE, IDC_SQUARE, IDC_TRIANGLE}, m_nSymbol);
    SetChecked(IDC_REVERSE, m_bReverse);
    SetChecked(IDC_HIDE, m_bHideWhenOff);
    ShowInt(Control<QLineEdit>(IDC_FLOW_SIZE), m_nFlowSize);
    ShowInt(Control<QLineEdit>(IDC_FLOW_SPACING), m_nFlowSpacing);
    ShowSpeeds();
}

// The results of both TakeInt calls are dropped, so only the speeds can make this return false; a
// bad flow size or spacing is left for ValidateFlow to report.
bool CPipeProperties::TakeFields()
{
    m_nSymbol = CheckedRadio({IDC_CIRCLE, IDC_SQUARE, IDC_TRIANGLE});
    m_bReverse = IsChecked(IDC_REVERSE);
    m_bHideWhenOff = IsChecked(IDC_HIDE);
    // Told in their ranges' words (ValidateFlow).
    TakeInt(Control<QLineEdit>(IDC_FLOW_SIZE), m_nFlowSize, false);
    TakeInt(Control<QLineEdit>(IDC_FLOW_SPACING), m_nFlowSpacing, false);
    return TakeSpeeds();
}

// Checks size and spacing against 1..30. Both calls run before the results are combined, so a bad
// size does not keep the spacing from being checked. On failure the fields are refilled from the
// members.
bool CPipeProperties::ValidateFlow()
{
    const bool size =
        TakeWhole(Control<QLineEdit>(IDC_FLOW_SIZE), m_nFlowSize, kSpinMin, kSpinMax, QStringLiteral("FlowSize"));
    const bool spacing = TakeWhole(Control<QLineEdit>(IDC_FLOW_SPACING), m_nFlowSpacing, kSpinMin, kSpinMax,
                                   QStringLiteral("FlowSpacing"));
    if (size && spacing)
        return true;
    ShowFields();
    return false;
}

void CPipeProperties::ApplyToInstrument()
{
    using namespace dispid::pipe;
    m_pInstrument->PutProperty(PipeColor, ShownColour(IDC_PIPE_COLOR));
    m_pInstrument->PutProperty(FlowColor, ShownColour(IDC_FLOW_COLOR));
    m_pInstrument->PutProperty(FlowSize, m_nFlowSize);
    m_pInstrument->PutProperty(FlowSpacing, m_nFlowSpacing);
    RaiseFullSpeed();
    m_pInstrument->PutProperty(Symbol, m_nSymbol);
    m_pInstrument->PutProperty(Reverse, m_bReverse);
    m_pInstrument->PutProperty(HideWhenOff, m_bHideWhenOff);
}

// The pipe's full value in whole steps of 50.
double CPipeProperties::VariableFullSpeed() const
{
    // Rounds down to a multiple of 50: a full value of 120 gives floor(2.4) * 50 = 100, and one of
    // 30 gives 0. Without a pipe control the result is 0 as well.
    return m_pPipe ? std::floor(m_pPipe->m_FullValue / 50.0) * 50.0 : 0.0;
}

// --- tank ---------------------------------------------------------------

CTankProperties::CTankProperties(QWidget* parent, CInstrument* tank, CControlsApp& app)
    : CProcessProperties(parent, IDD, tank, app)
{
    setWindowTitle(QStringLiteral("Tank Properties"));
    QGridLayout* l = nullptr;
    QGroupBox* levels = group(this, "Levels", l);
    l->addWidget(new QLabel(QStringLiteral("Min Level:"), levels), 0, 0);
    l->addWidget(withControlId(new CNumericEdit(levels), IDC_MIN), 0, 1);
    l->addWidget(new QLabel(QStringLiteral("Max Level:"), levels), 1, 0);
    l->addWidget(withControlId(new CNumericEdit(levels), IDC_MAX), 1, 1);
    AddColour(l, 2, "Tank Contents / Level:", IDC_CONTENTS);
    AddColour(l, 3, "Tank Outside Color:", IDC_OUTSIDE);
    AddColour(l, 4, "Outside Shading:", IDC_SHADING);
    Body()->addWidget(levels, 1, 0, 1, 2);
    QGridLayout* b = nullptr;
    QGroupBox* background = group(this, "Background", b);
    // Has to precede the connections below, which look up the transparent and background radios by
    // id.
    AddBackgroundRows(background, b, background, 0);
    Body()->addWidget(background, 1, 2, 1, 2);
    QGridLayout* s = nullptr;
    QGroupBox* shapes = group(this, "Sightglass", s);
    AddRadios(s, 0, {{"Slot", kShapeIds[0]}, {"Jagged cutout 1", kShapeIds[1]}, {"Jagged cutout 2", kShapeIds[2]},
                     {"Large window", kShapeIds[3]}});
    Body()->addWidget(shapes, 2, 2, 1, 2);
    // The colour button follows the background choice once one is clicked.
    for (const int id : {IDC_TRANSPARENT, IDC_BACKGROUND})
        connect(Control<QRadioButton>(id), &QRadioButton::clicked, this, [this] {
            TakeFields();
            // Mode 1 is the second radio, IDC_BACKGROUND; a transparent tank has no use for the
            // colour, so its button is greyed.
            Control<CColorButton>(IDC_BACK_COLOR)->setEnabled(m_nBackgroundMode == 1);
        });
    for (const int id : kShapeIds)
        connect(Control<QRadioButton>(id), &QRadioButton::clicked, this, [this] {
            TakeFields();
            ShowFields();
        });
}

void CTankProperties::ReadInstrument()
{
    using namespace dispid::tank;
    m_nShape = m_pInstrument->GetInt(Shape);
    // The flag turns into a radio position: transparent is 0, a filled background 1.
    // ApplyToInstrument converts it back with the test for 0.
    m_nBackgroundMode = m_pInstrument->GetBool(Transparent) ? 0 : 1;
    m_dMinLevel = m_pInstrument->GetDouble(Min);
    m_dMaxLevel = m_pInstrument->GetDouble(Max);
    SetColour(IDC_BACK_COLOR, m_pInstrument->GetInt(BackColor));
    SetColour(IDC_CONTENTS, m_pInstrument->GetInt(ContentsColor));
    SetColour(IDC_OUTSIDE, m_pInstrument->GetInt(OutsideColor));
    SetColour(IDC_SHADING, m_pInstrument->GetInt(ShadingColor));
}

void CTankProperties::ShowFields()
{
    CheckRadio({kShapeIds[0], kShapeIds[1], kShapeIds[2], kShapeIds[3]}, m_nShape);
    CheckRadio({IDC_TRANSPARENT, IDC_BACKGROUND}, m_nBackgroundMode);
    ShowDouble(Control<QLineEdit>(IDC_MIN), m_dMinLevel);
    ShowDouble(Control<QLineEdit>(IDC_MAX), m_dMaxLevel);
}

bool CTankProperties::TakeFields()
{
    m_nShape = CheckedRadio({kShapeIds[0], kShapeIds[1], kShapeIds[2], kShapeIds[3]});
    m_nBackgroundMode = CheckedRadio({IDC_TRANSPARENT, IDC_BACKGROUND});
    return TakeDouble(Control<QLineEdit>(IDC_MIN), m_dMinLevel, true) &&
           TakeDouble(Control<QLineEdit>(IDC_MAX), m_dMaxLevel, true);
}

// Makes sure that Min lies below Max before anything is written. Equal levels, such as 50 and 50,
// are refused and the dialog stays open; reversed ones, such as 80 and 20, are announced, swapped
// to 20 and 80, and accepted. The message has only an OK button, so the swap cannot be declined.
bool CTankProperties::ValidateAfterProbe()
{
    const auto say = [this](const char* text) {
        plat::ui::messageBox(QString::fromLatin1(text), QStringLiteral("Min/Max"), plat::ui::Buttons::Ok,
                             plat::ui::Icon::None, this);
    };
    if (m_dMinLevel == m_dMaxLevel) {
        say("Min cannot equal Max");
        return false;
    }
    if (m_dMinLevel > m_dMaxLevel) {
        say("Swapping Min and Max");
        std::swap(m_dMinLevel, m_dMaxLevel);
        // The edits must show the swapped levels, since OnOK reads them once more before closing
        // and would otherwise restore the reversed order.
        ShowFields();
    }
    return true;
}

void CTankProperties::ApplyToInstrument()
{
    using namespace dispid::tank;
    m_pInstrument->PutProperty(Shape, m_nShape);
    m_pInstrument->PutProperty(Transparent, m_nBackgroundMode == 0);
    m_pInstrument->PutProperty(Min, m_dMinLevel);
    m_pInstrument->PutProperty(Max, m_dMaxLevel);
    m_pInstrument->PutProperty(BackColor, ShownColour(IDC_BACK_COLOR));
    m_pInstrument->PutProperty(ContentsColor, ShownColour(IDC_CONTENTS));
    m_pInstrument->PutProperty(OutsideColor, ShownColour(IDC_OUTSIDE));
    m_pInstrument->PutProperty(ShadingColor, ShownColour(IDC_SHADING));
}

// --- valve --------------------------------------------------------------

CValveProperties::CValveProperties(QWidget* parent, CInstrument* valve, CControlsApp& app)
    : CProcessProperties(parent, IDD, valve, app)
{
    setWindowTitle(QStringLiteral("Valve Properties"));
    QGridLayout* m = nullptr;
    QGroupBox* mode = group(this, "Input state shows in", m);
    AddRadios(m, 0, {{"Only Valve Top color", IDC_TOP_ONLY}, {"Complete Valve Body color", IDC_WHOLE_BODY}});
    Body()->addWidget(mode, 1, 0, 1, 4);
    QGridLayout* c = nullptr;
    Body()->addWidget(group(this, "Colors", c), 2, 0, 1, 4);
    AddColour(c, 0, "Background:", IDC_BACK_COLOR);
    AddColour(c, 1, "HIGH Color:", IDC_HIGH);
    AddColour(c, 2, "LOW Color:", IDC_LOW);
    for (const int id : {IDC_TOP_ONLY, IDC_WHOLE_BODY})
        connect(Control<QRadioButton>(id), &QRadioButton::clicked, this, [this] {
            // The take stores the clicked choice in m_nBodyMode first; ShowFields alone would set
            // the radios back to the former one.
            TakeFields();
            ShowFields();
        });
}

void CValveProperties::ReadInstrument()
{
    using namespace dispid::valve;
    // The WholeBody flag doubles as the radio position, 0 for the valve top only and 1 for the
    // whole body; ApplyToInstrument writes it back by comparing with 1.
    m_nBodyMode = m_pInstrument->GetBool(WholeBody) ? 1 : 0;
    SetColour(IDC_HIGH, m_pInstrument->GetInt(HighColor));
    SetColour(IDC_LOW, m_pInstrument->GetInt(LowColor));
    SetColour(IDC_BACK_COLOR, m_pInstrument->GetInt(BackColor));
}

void CValveProperties::ShowFields()
{
    CheckRadio({IDC_TOP_ONLY, IDC_WHOLE_BODY}, m_nBodyMode);
}

// Radios hold no text that could be refused, so this cannot fail and OnOK always goes on from
// here.
bool CValveProperties::TakeFields()
{
    m_nBodyMode = CheckedRadio({IDC_TOP_ONLY, IDC_WHOLE_BODY});
    return true;
}

void CValveProperties::ApplyToInstrument()
{
    using namespace dispid::valve;
    m_pInstrument->PutProperty(WholeBody, m_nBodyMode == 1);
    m_pInstrument->PutProperty(HighColor, ShownColour(IDC_HIGH));
    m_pInstrument->PutProperty(LowColor, ShownColour(IDC_LOW));
    m_pInstrument->PutProperty(BackColor, ShownColour(IDC_BACK_COLOR));
}

}  // namespace tsc

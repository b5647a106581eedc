/*
 * Runs the properties dialog for two sorts of LED. A shaped LED passes its appearance record and
 * gets every control; a rectangle LED passes null and gets the probe choice alone. The Run
 * functions copy probe and threshold in before the dialog opens and out after OK, while the
 * appearance record is edited in place through the pointer. The controls are filled on the first
 * show, and EnableControls then follows the user's clicks.
 */
#include "LedProperties.h"

#include "BackgroundRows.h"
#include "NumberEdit.h"
#include "NumericEdit.h"
#include "PageFields.h"

#include "plat/ui/ControlId.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSizePolicy>
#include <QVBoxLayout>

using plat::ui::withControlId;

namespace tsc {
namespace {

constexpr int kHelpContext = 133100;
// The place of "Arrow" in kShapes, and so also its button id and its value in the record's Shape.
constexpr int kArrow = 2;
// The order matters: the index is the button id, the offset from IDC_ROUND and the number stored
// as Shape.
constexpr const char* kShapes[3] = {"Round", "Diamond", "Arrow"};
// Ordered like the shapes: the index is the button id, the offset from IDC_RIGHT and the stored
// Orientation.
constexpr const char* kOrientations[6] = {"Right", "Left", "Up", "Down", "Left/Right", "Up/Down"};

}  // namespace

CLedProperties::CLedProperties(QWidget* parent, LedAppearance* appearance, CControlsApp& app)
    : CPropertyDialog(parent, IDD, app), m_pAppearance(appearance)
{
    setWindowTitle(QStringLiteral("LED Properties"));
    QGridLayout* g = Body();
    g->addWidget(new QLabel(QStringLiteral("Probe-Point linked to the LED:"), this), 0, 0);
    g->addWidget(MakeProbeControls(), 0, 1);

    auto* shapes = new QGroupBox(QStringLiteral("LED Shape"), this);
    auto* sg = new QVBoxLayout(shapes);
    m_pShapes = new QButtonGroup(this);
    for (int s = 0; s < 3; ++s) {
        auto* radio = static_cast<QRadioButton*>(
            withControlId(new QRadioButton(QString::fromLatin1(kShapes[s]), shapes), IDC_ROUND + s));
        m_pShapes->addButton(radio, s);
        sg->addWidget(radio);
    }
    sg->addStretch();
    // idClicked comes from clicks only, not from setChecked, which is why OnInitDialog calls
    // EnableControls itself.
    connect(m_pShapes, &QButtonGroup::idClicked, this, [this] { EnableControls(); });
    g->addWidget(shapes, 1, 0);

    auto* colors = new QGroupBox(QStringLiteral("Colors"), this);
    auto* cg = new QGridLayout(colors);
    const BackgroundRows rows = AddBackgroundRows(colors, cg, this, IDC_BORDER);
    m_pTransparent = rows.transparent;
    m_pBackground = rows.background;
    m_pBackColor = rows.backColor;
    m_pBorder = rows.border;
    connect(rows.choice, &QButtonGroup::idClicked, this, [this] { EnableControls(); });
    cg->addWidget(withControlId(new QLabel(QStringLiteral("LED Color when Input HIGH:"), colors), IDC_HIGH_LABEL), 3,
                  0);
    m_pHighColor = static_cast<CColorButton*>(withControlId(new CColorButton(colors), IDC_HIGH_COLOR));
    cg->addWidget(m_pHighColor, 3, 1, Qt::AlignLeft);
    m_pLowLabel = static_cast<QLabel*>(
        withControlId(new QLabel(QStringLiteral("LED Color when Input LOW:"), colors), IDC_LOW_LABEL));
    cg->addWidget(m_pLowLabel, 4, 0);
    m_pLowColor = static_cast<CColorButton*>(withControlId(new CColorButton(colors), IDC_LOW_COLOR));
    cg->addWidget(m_pLowColor, 4, 1, Qt::AlignLeft);
    m_pAutoLow = static_cast<QCheckBox*>(
        withControlId(new QCheckBox(QStringLiteral("Automatic LOW Color"), colors), IDC_AUTO_LOW));
    connect(m_pAutoLow, &QCheckBox::clicked, this, [this] { EnableControls(); });
    cg->addWidget(m_pAutoLow, 5, 0, 1, 2);
    g->addWidget(colors, 1, 1);

    auto* thresholdLabel = new QLabel(QStringLiteral("Threshold Value:"), this);
    m_pThreshold = static_cast<QLineEdit*>(withControlId(new CNumericEdit(this), IDC_THRESHOLD));
    m_pThreshold->setMaximumWidth(90);
    auto* note = new QLabel(QStringLiteral("NOTE: Set value to 0.5 for logic type inputs"), this);
    g->addWidget(thresholdLabel, 2, 0);
    g->addWidget(m_pThreshold, 2, 1, Qt::AlignLeft);
    g->addWidget(note, 3, 0, 1, 2);

    m_pArrowGroup = static_cast<QGroupBox*>(
        withControlId(new QGroupBox(QStringLiteral("Arrow Appearance"), this), IDC_ARROW_GROUP));
    auto* ag = new QGridLayout(m_pArrowGroup);
    ag->addWidget(new QLabel(QStringLiteral("Head size:"), m_pArrowGroup), 0, 0);
    m_pHeadSize = static_cast<QLineEdit*>(withControlId(new QLineEdit(m_pArrowGroup), IDC_HEAD_SIZE));
    GuardNumberEdit(m_pHeadSize, NumberForm::Whole);
    m_pHeadSize->setMaximumWidth(50);
    ag->addWidget(m_pHeadSize, 0, 1);
    ag->addWidget(new QLabel(QStringLiteral("Shank Length:"), m_pArrowGroup), 1, 0);
    m_pShankLength = static_cast<QLineEdit*>(withControlId(new QLineEdit(m_pArrowGroup), IDC_SHANK_LENGTH));
    GuardNumberEdit(m_pShankLength, NumberForm::Whole);
    m_pShankLength->setMaximumWidth(50);
    ag->addWidget(m_pShankLength, 1, 1);
    ag->addWidget(withControlId(new QLabel(QStringLiteral("Orientation:"), m_pArrowGroup), IDC_ORIENTATION_LABEL), 0,
                  2);
    m_pOrientations = new QButtonGroup(this);
    for (int o = 0; o < 6; ++o) {
        auto* radio = static_cast<QRadioButton*>(
            withControlId(new QRadioButton(QString::fromLatin1(kOrientations[o]), m_pArrowGroup), IDC_RIGHT + o));
        m_pOrientations->addButton(radio, o);
        // Two buttons to a row, below the caption: "Down", index 3, goes to row 1 + 1 and column 2
        // + 1; "Left/Right", index 4, starts row 3.
        ag->addWidget(radio, 1 + o / 2, 2 + o % 2);
    }
    connect(m_pOrientations, &QButtonGroup::idClicked, this, [this] { EnableControls(); });
    g->addWidget(m_pArrowGroup, 4, 0, 1, 2);
    // Everything but the probe row. Hiding a group box hides its contents too, so only the outer
    // widgets are listed; a new outer widget for the look belongs here, or it would stay visible
    // for a rectangle LED.
    m_lookOnly = {shapes, colors, thresholdLabel, m_pThreshold, note, m_pArrowGroup};
}

int CLedProperties::HelpContext() const
{
    return kHelpContext;
}

void CLedProperties::showEvent(QShowEvent* event)
{
    if (!m_bInitialized) {
        m_bInitialized = true;
        OnInitDialog();
    }
    CPropertyDialog::showEvent(event);
}

// Fills the probe list in both modes. Without an appearance it then hides the look controls,
// shrinks the dialog and stops, leaving those controls unfilled.
void CLedProperties::OnInitDialog()
{
    SetUpProbeControls(ProbeFill::IdNameUnits, m_nProbe);
    if (!m_pAppearance) {
        for (QWidget* w : m_lookOnly)
            w->hide();
        adjustSize();
        return;
    }
    // The arrow group comes and goes with the shape; the dialog keeps its
    // place for it, so that it neither grows nor shrinks under the cursor.
    QSizePolicy keep = m_pArrowGroup->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_pArrowGroup->setSizePolicy(keep);
    const LedAppearance& a = *m_pAppearance;
    const bool arrow = a.Shape == kArrow;
    // A stored shape outside 0 to 2 has no button; none is checked then, and ShapeChosen falls
    // back to 0, "Round".
    if (QAbstractButton* b = m_pShapes->button(a.Shape))
        b->setChecked(true);
    (a.Transparent ? m_pTransparent : m_pBackground)->setChecked(true);
    m_pBorder->setChecked(a.Show3DBorder != 0);
    m_pAutoLow->setChecked(a.AutoLowColor != 0);
    // The threshold shown is the one the caller put into m_dThreshold, not the record's own
    // Threshold.
    ShowDouble(m_pThreshold, m_dThreshold);
    // The record's arrow values are shown only if it holds an arrow. For another shape the fields
    // start at head 20, shank 30 and "Right", ready for a switch to the arrow.
    ShowInt(m_pHeadSize, arrow ? a.HeadSize : 20);
    ShowInt(m_pShankLength, arrow ? a.ShankLength : 30);
    if (QAbstractButton* b = m_pOrientations->button(arrow ? a.Orientation : 0))
        b->setChecked(true);
    m_pBackColor->SetColor(a.BackgroundColor);
    m_pHighColor->SetColor(a.HighColor);
    m_pLowColor->SetColor(a.LowColor);
    EnableControls();
}

// With no button checked, checkedId is -1, which must not reach the record.
int CLedProperties::ShapeChosen() const
{
    return m_pShapes->checkedId() >= 0 ? m_pShapes->checkedId() : 0;
}

// Works out all enabling from the present state of the buttons, so it can be called at any time
// and after any click.
void CLedProperties::EnableControls()
{
    const bool colour = m_pBackground->isChecked();
    m_pBorder->setEnabled(colour);
    m_pBackColor->setEnabled(colour);
    const bool automatic = m_pAutoLow->isChecked();
    m_pLowLabel->setEnabled(!automatic);
    m_pLowColor->setEnabled(!automatic);
    // Without the test, a call for a rectangle LED could bring back the arrow group that
    // OnInitDialog had hidden.
    if (m_pAppearance)
        m_pArrowGroup->setVisible(ShapeChosen() == kArrow);
}

// No range is checked; a field that holds no number keeps the dialog open
// and the record untouched.
void CLedProperties::OnOK()
{
    // The fields are read into locals first, and the record is written only after all three have
    // succeeded. The tests stop at the first field that fails.
    double threshold = m_dThreshold;
    int head = 0, shank = 0;
    if (m_pAppearance && (!TakeDouble(m_pThreshold, threshold, true) || !TakeInt(m_pHeadSize, head, true) ||
                          !TakeInt(m_pShankLength, shank, true)))
        return;
    // Outside edit mode the probe keeps the number the caller gave.
    if (IsEditMode())
        m_nProbe = SelectedProbeData(m_nProbe);
    if (m_pAppearance) {
        LedAppearance& a = *m_pAppearance;
        // The threshold goes to two places: the member, which RunLedProperties copies into the
        // LED, and the record.
        m_dThreshold = threshold;
        a.Shape = ShapeChosen();
        a.Show3DBorder = m_pBorder->isChecked() ? 1 : 0;
        a.Transparent = m_pTransparent->isChecked() ? 1 : 0;
        a.Threshold = threshold;
        a.BackgroundColor = m_pBackColor->GetColor();
        a.HighColor = m_pHighColor->GetColor();
        a.LowColor = m_pLowColor->GetColor();
        a.AutoLowColor = m_pAutoLow->isChecked() ? 1 : 0;
        // Head, shank and orientation are stored for every shape, so a round LED keeps what its
        // hidden arrow fields held, such as 20 and 30.
        a.HeadSize = head;
        a.ShankLength = shank;
        // No checked orientation is stored as 0, "Right", and not as checkedId's -1.
        a.Orientation = m_pOrientations->checkedId() >= 0 ? m_pOrientations->checkedId() : 0;
    }
    accept();
}

// The appearance is read before the dialog opens, because the dialog shows and edits that very
// record. Cancel returns 0 and leaves probe and threshold alone; after OK both are copied back
// before the instrument is recreated, and that call's result is returned.
int RunLedProperties(CShapedLed& led, QWidget* parent, CControlsApp& app)
{
    led.ReadAppearance();
    CLedProperties dialog(parent, &led.m_Appearance, app);
    dialog.m_nProbe = led.m_ProbePoint;
    dialog.m_dThreshold = led.m_ThresholdValue;
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    led.m_ProbePoint = dialog.m_nProbe;
    led.m_ThresholdValue = dialog.m_dThreshold;
    // The new instrument of the chosen shape keeps the old one's place and
    // size.
    return led.RecreateInstrument();
}

// The null appearance reduces the dialog to the probe choice. The threshold is handed in but has
// no visible field, so only the probe is copied back. The result is 0 after OK as well as after
// Cancel, as no instrument is recreated.
int RunRectangleLedProperties(CRectangleLed& led, QWidget* parent, CControlsApp& app)
{
    CLedProperties dialog(parent, nullptr, app);
    dialog.m_nProbe = led.m_ProbePoint;
    dialog.m_dThreshold = led.m_ThresholdValue;
    if (dialog.exec() == QDialog::Accepted)
        led.m_ProbePoint = dialog.m_nProbe;
    return 0;
}

}  // namespace tsc

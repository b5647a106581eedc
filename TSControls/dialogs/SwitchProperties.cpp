/*
 * Runs two property dialogs that edit a hosted instrument: one for a slide or rotary switch with
 * its points and labels, one for a variable's range, precision, units and error colour. In both,
 * the constructor builds the controls, the first showEvent reads the instrument into members and
 * controls, and OnOK checks the number fields before it writes anything back. Outside edit mode
 * the fields are read-only and OK just closes. A null instrument is allowed: reading and writing
 * are skipped and the members' own values are shown.
 */
#include "SwitchProperties.h"

#include "Instrument.h"
#include "InstrumentIds.h"
#include "InstrumentPropertyEditor.h"
#include "NumberEdit.h"
#include "PageFields.h"
#include "SwitchLabels.h"
#include "plat/ui/ControlId.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <cstring>

using plat::ui::withControlId;

namespace tsc {
namespace {

// Told by the kind's name, compared exactly. Null counts as not rotary, so the slide switch's ids
// are taken then.
bool isRotary(const CInstrument* instrument)
{
    return instrument && std::strcmp(instrument->Kind().name, "CiSwitchRotaryX") == 0;
}

// The instrument's own editor, over the dialog; only while a page is designed.
void openEditor(CPropertyDialog& dialog, CInstrument* instrument)
{
    if (!instrument || !dialog.IsEditMode())
        return;
    // exec blocks until the editor closes, so the editor can live on the stack with the dialog as
    // its parent.
    CInstrumentPropertyEditor editor(&dialog, *instrument, dialog.App());
    editor.exec();
}

}  // namespace

CSwSlideProperties::CSwSlideProperties(QWidget* parent, CInstrument* hostedSwitch, CControlsApp& app)
    : CPropertyDialog(parent, IDD, app), m_pSwitch(hostedSwitch)
{
    setWindowTitle(QStringLiteral("Sliding Switch Properties..."));
    // The two kinds use their own property ids for the same three things. Choosing them once here
    // lets showEvent and OnOK run without asking the kind again.
    if (isRotary(m_pSwitch)) {
        m_idPoints = dispid::rotary::Points;
        m_idLabels = dispid::rotary::Labels;
        m_idColour = dispid::rotary::IndicatorColor;
    } else {
        m_idPoints = dispid::slider::Points;
        m_idLabels = dispid::slider::Labels;
        m_idColour = dispid::slider::IndicatorColor;
    }
    auto* general = new QGroupBox(QStringLiteral(" General Settings "), this);
    auto* gg = new QGridLayout(general);
    gg->addWidget(withControlId(new QLabel(QStringLiteral("Color of Indicator:"), general), IDC_INDICATOR_LABEL), 0, 0);
    gg->addWidget(withControlId(new CColorButton(general), IDC_INDICATOR), 0, 1, Qt::AlignLeft);
    Body()->addWidget(general, 0, 0, 1, 2);
    auto* points = new QGroupBox(QStringLiteral("Switch points"), this);
    auto* pg = new QGridLayout(points);
    pg->addWidget(new QLabel(QStringLiteral("Number of points:"), points), 0, 0);
    auto* count = withControlId(new QLineEdit(points), IDC_POINTS);
    GuardNumberEdit(count, NumberForm::Whole);
    pg->addWidget(count, 0, 1);
    auto* list = new QListWidget(points);
    list->setMinimumHeight(110);
    pg->addWidget(withControlId(list, IDC_LABELS), 1, 0, 1, 2);
    Body()->addWidget(points, 1, 0, 1, 2);
    Body()->addWidget(new QLabel(QStringLiteral("Probe Point associated with this control:"), this), 2, 0);
    Body()->addWidget(MakeProbeControls(), 2, 1);
    auto* extended = new QPushButton(QStringLiteral("Extended Control Properties >>"), this);
    Body()->addWidget(withControlId(extended, IDC_EXTENDED), 3, 0, 1, 2);
    connect(extended, &QPushButton::clicked, this, [this] { openEditor(*this, m_pSwitch); });
    // editingFinished comes on Enter or when the field loses focus, so the list is not cut while a
    // number is half typed: entering 12 does not first shrink it to 1.
    connect(Control<QLineEdit>(IDC_POINTS), &QLineEdit::editingFinished, this, [this] { OnPointsChanged(); });
    // The template has no Help.
    Control<QPushButton>(ID_HELP)->hide();
}

void CSwSlideProperties::showEvent(QShowEvent* event)
{
    if (!m_bInitialized) {
        m_bInitialized = true;
        if (m_pSwitch) {
            m_nPoints = m_pSwitch->GetInt(m_idPoints);
            m_labels.clear();
            // The split is given the point count, so m_nPoints has to be read before the labels.
            for (const std::string& label : SplitSwitchLabels(m_pSwitch->GetText(m_idLabels), m_nPoints))
                m_labels << QString::fromStdString(label);
            m_crIndicator = static_cast<COLORREF>(m_pSwitch->GetInt(m_idColour));
        }
        m_strProbe = QString::asprintf("%d", m_nProbe);
        SetUpProbeControls(ProbeFill::IdNameUnits, m_nProbe);
        Control<CColorButton>(IDC_INDICATOR)->SetColor(m_crIndicator);
        ShowInt(Control<QLineEdit>(IDC_POINTS), m_nPoints);
        auto* list = Control<QListWidget>(IDC_LABELS);
        for (const QString& label : m_labels) {
            // Built with the list as parent, the item is appended to it and owned by it. The
            // editable flag is set in either mode; the edit triggers below decide whether the user
            // can start editing.
            auto* item = new QListWidgetItem(label, list);
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        }
        const bool edit = IsEditMode();
        Control<QLineEdit>(IDC_POINTS)->setReadOnly(!edit);
        list->setEditTriggers(edit ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   : QAbstractItemView::NoEditTriggers);
        Control<CColorButton>(IDC_INDICATOR)->setEnabled(edit);
        Control<QPushButton>(IDC_EXTENDED)->setEnabled(edit);
    }
    CPropertyDialog::showEvent(event);
}

// Copies the list's texts, in row order, into m_labels. Text edited in the list reaches the member
// through this call, so it must run before the labels are written out.
void CSwSlideProperties::TakeLabels()
{
    auto* list = Control<QListWidget>(IDC_LABELS);
    m_labels.clear();
    for (int i = 0; i < list->count(); ++i)
        m_labels << list->item(i)->text();
}

// Fits the list to the typed count. Rows go and come at the end, so the labels before them stay:
// Off, Low, High set to 2 keeps Off and Low, and set back to 3 gains a row named 2, not High. A
// count that is refused or outside 1 to kMaxPoints changes nothing.
void CSwSlideProperties::OnPointsChanged()
{
    int points = m_nPoints;
    if (!TakeInt(Control<QLineEdit>(IDC_POINTS), points, false) || points < 1 || points > kMaxPoints)
        return;
    TakeLabels();
    auto* list = Control<QListWidget>(IDC_LABELS);
    // takeItem hands the item over to the caller, which must delete it.
    while (list->count() > points)
        delete list->takeItem(list->count() - 1);
    for (int i = list->count(); i < points; ++i) {
        auto* item = new QListWidgetItem(QString::asprintf("%d", i), list);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    m_nPoints = points;
    TakeLabels();
}

void CSwSlideProperties::OnOK()
{
    if (!IsEditMode()) {
        accept();
        return;
    }
    int points = m_nPoints;
    // Checks into a local copy; m_nPoints is set by OnPointsChanged, which reads the same field
    // again. That call is needed even when the count is unchanged, because it also gathers the
    // edited labels.
    if (!TakeWhole(Control<QLineEdit>(IDC_POINTS), points, 1, kMaxPoints, QStringLiteral("Number of points")))
        return;
    OnPointsChanged();
    m_nProbe = SelectedProbeData(m_nProbe);
    m_crIndicator = Control<CColorButton>(IDC_INDICATOR)->ShownColor();
    if (m_pSwitch) {
        m_pSwitch->PutProperty(m_idPoints, m_nPoints);
        // The labels go out as one text, such as Off, Low, High, in row order.
        m_pSwitch->PutProperty(m_idLabels, m_labels.join(QStringLiteral(", ")).toStdString());
        m_pSwitch->PutProperty(m_idColour, static_cast<int>(m_crIndicator));
    }
    accept();
}

CRvProperties::CRvProperties(QWidget* parent, CInstrument* hostedVariable, CControlsApp& app)
    : CPropertyDialog(parent, IDD, app), m_pVariable(hostedVariable)
{
    setWindowTitle(QStringLiteral("Remote Variable Properties..."));
    auto* general = new QGroupBox(QStringLiteral(" General Settings "), this);
    auto* g = new QGridLayout(general);
    const std::pair<const char*, int> fields[4] = {
        {"Min:", IDC_MIN}, {"Max:", IDC_MAX}, {"Precision:", IDC_PRECISION}, {"Units (V, mA, etc.):", IDC_UNITS}};
    // The row number also picks the guard, so the order of the table matters: rows 0 and 1 take
    // signed numbers, row 2 whole ones, and row 3, the units, free text.
    for (int k = 0; k < 4; ++k) {
        g->addWidget(new QLabel(QString::fromLatin1(fields[k].first), general), k, 0);
        auto* field = withControlId(new QLineEdit(general), fields[k].second);
        // Min and Max are decimal numbers, the precision a count of digits.
        if (k < 2)
            GuardNumberEdit(field, NumberForm::Signed);
        else if (k == 2)
            GuardNumberEdit(field, NumberForm::Whole);
        g->addWidget(field, k, 1);
    }
    g->addWidget(new QLabel(QStringLiteral("Color of Error:"), general), 4, 0);
    g->addWidget(withControlId(new CColorButton(general), IDC_ERROR_COLOR), 4, 1, Qt::AlignLeft);
    auto* sample = new QLabel(QStringLiteral("Out of range"), general);
    sample->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    sample->setAlignment(Qt::AlignCenter);
    g->addWidget(withControlId(sample, IDC_SAMPLE), 5, 0, 1, 2);
    Body()->addWidget(general, 0, 0, 1, 2);
    Body()->addWidget(new QLabel(QStringLiteral("Probe Point associated with this control:"), this), 1, 0);
    Body()->addWidget(MakeProbeControls(), 1, 1);
    auto* extended = new QPushButton(QStringLiteral("Extended Properties >>"), this);
    Body()->addWidget(withControlId(extended, IDC_EXTENDED), 2, 0, 1, 2);
    connect(extended, &QPushButton::clicked, this, [this] { openEditor(*this, m_pVariable); });
}

void CRvProperties::showEvent(QShowEvent* event)
{
    if (!m_bInitialized) {
        m_bInitialized = true;
        if (m_pVariable) {
            using namespace dispid::analogout;
            m_crError = static_cast<COLORREF>(m_pVariable->GetInt(ErrorColor));
            m_dMin = m_pVariable->GetDouble(Min);
            m_dMax = m_pVariable->GetDouble(Max);
            m_nPrecision = m_pVariable->GetInt(Precision);
            m_strUnits = QString::fromStdString(m_pVariable->GetText(Units));
        }
        m_strProbe = QString::asprintf("%d", m_nProbe);
        SetUpProbeControls(ProbeFill::IdNameUnits, m_nProbe);
        ShowDouble(Control<QLineEdit>(IDC_MIN), m_dMin);
        ShowDouble(Control<QLineEdit>(IDC_MAX), m_dMax);
        ShowInt(Control<QLineEdit>(IDC_PRECISION), m_nPrecision);
        Control<QLineEdit>(IDC_UNITS)->setText(m_strUnits);
        Control<CColorButton>(IDC_ERROR_COLOR)->SetColor(m_crError);
        ShowSample(m_crError);
        const bool edit = IsEditMode();
        for (const int id : {IDC_MIN, IDC_MAX, IDC_PRECISION, IDC_UNITS})
            Control<QLineEdit>(id)->setReadOnly(!edit);
        Control<CColorButton>(IDC_ERROR_COLOR)->setEnabled(edit);
        Control<QPushButton>(IDC_EXTENDED)->setEnabled(edit);
    }
    CPropertyDialog::showEvent(event);
}

// Sets the text colour through a style sheet: a COLORREF of 0x0000FF is red and becomes "color:
// #ff0000".
void CRvProperties::ShowSample(COLORREF colour)
{
    Control<QLabel>(IDC_SAMPLE)->setStyleSheet(
        QStringLiteral("color: %1").arg(ColorFromColorRef(colour).name()));
}

void CRvProperties::OnColorMessage(int message, COLORREF colour, int controlId)
{
    // The preview follows the colour a message carries; on cancel that colour is dropped for the
    // one the button shows. m_crError stays as it was until OK. Opening the drop-down changes
    // nothing.
    if (controlId == IDC_ERROR_COLOR && message != WM_COLOR_DROPDOWN)
        ShowSample(message == WM_COLOR_SELENDCANCEL ? Control<CColorButton>(IDC_ERROR_COLOR)->ShownColor() : colour);
}

void CRvProperties::OnOK()
{
    if (!IsEditMode()) {
        accept();
        return;
    }
    // The fields are read into copies, and the chain of tests stops at the first one refused. The
    // members change after all three have passed, so a refused OK leaves the old values whole.
    double minimum = m_dMin, maximum = m_dMax;
    int precision = m_nPrecision;
    if (!TakeDouble(Control<QLineEdit>(IDC_MIN), minimum, true) ||
        !TakeDouble(Control<QLineEdit>(IDC_MAX), maximum, true) ||
        !TakeWhole(Control<QLineEdit>(IDC_PRECISION), precision, 0, kMaxPrecision, QStringLiteral("Precision")))
        return;
    m_nPrecision = precision;
    m_dMin = minimum;
    m_dMax = maximum;
    m_strUnits = Control<QLineEdit>(IDC_UNITS)->text();
    m_crError = Control<CColorButton>(IDC_ERROR_COLOR)->ShownColor();
    m_nProbe = SelectedProbeData(m_nProbe);
    if (m_pVariable) {
        using namespace dispid::analogout;
        m_pVariable->PutProperty(Min, minimum);
        m_pVariable->PutProperty(Max, maximum);
        m_pVariable->PutProperty(Precision, m_nPrecision);
        m_pVariable->PutProperty(Units, m_strUnits.toStdString());
        m_pVariable->PutProperty(ErrorColor, static_cast<int>(m_crError));
    }
    accept();
}

}  // namespace tsc

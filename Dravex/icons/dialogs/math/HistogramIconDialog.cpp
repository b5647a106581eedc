#include "HistogramIconDialog.h"

#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "ModalIconDialog.h"
#include "NumberEdit.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"
#include "plat/ui/MessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

namespace {

constexpr int kCheckIds[] = {CHistogramIconDialog::IDC_OUTPUT_ON_DISABLE, CHistogramIconDialog::IDC_CLEAR_ON_ENABLE,
                             CHistogramIconDialog::IDC_CLEAR_AFTER_OUTPUT};
constexpr std::uint16_t kCheckBits[] = {CHistogramIcon::kOutputOnDisable, CHistogramIcon::kClearOnEnable,
                                        CHistogramIcon::kClearAfterOutput};
constexpr const char* kSamplesRange = "The number of Samples must be between 1 and 65535";

// The counts are read as far as the dialog holds them; OK's checks then
// tell the bins and the samples together, each put back to 1, in the
// words given here for a number past the dialog's too.
WholeRefusal CountRefusal(const QString& words)
{
    WholeRefusal refusal;
    refusal.above = words;
    refusal.title = QString::fromLatin1(CHistogramIconDialog::kTitle);
    return refusal;
}

}  // namespace

CHistogramIconDialog::CHistogramIconDialog(CHistogramIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QString::fromLatin1(kTitle));
    SetOptionalFields(true, false, false);
    // The form has no fourth input; its field's id is the X bin count's here.
    plat::ui::setControlId(SourceEdit(4), 0);
    const auto label = [this](int id) { return plat::ui::withControlId(new QLabel(this), id); };
    const auto edit = [this](QLineEdit* e, int id, bool rows) {
        connect(e, &QLineEdit::editingFinished, this, [this, rows] { OnLeaveEdit(rows); });
        return plat::ui::withControlId(e, id);
    };

    auto* modeGroup = new QGroupBox(QStringLiteral("Mode"), this);
    auto* mode = new QVBoxLayout(modeGroup);
    mode->addWidget(label(IDC_MODE));
    auto* about = new QLabel(QStringLiteral("Periodically outputs to memory a Frequency Distribution array of "
                                            "Input(s) values by sorting the values into Bins."),
                             modeGroup);
    about->setWordWrap(true);
    mode->addWidget(about);

    auto* x = new QGridLayout;
    x->addWidget(label(IDC_X_TITLE), 0, 0, 1, 5);
    x->addWidget(new QLabel(QStringLiteral("Number of Bins:"), this), 1, 0);
    x->addWidget(edit(new CUnsignedNumberEdit(this), IDC_X_BINS, true), 1, 1);
    m_XWidth = label(IDC_X_WIDTH);
    x->addWidget(m_XWidth, 1, 2, 1, 3);
    x->addWidget(new QLabel(QStringLiteral("Histogram Range:"), this), 2, 0);
    x->addWidget(edit(new CSignedNumberEdit(this), IDC_X_MINIMUM, true), 2, 1);
    x->addWidget(new QLabel(QStringLiteral("<= "), this), 2, 2);
    x->addWidget(SourceEdit(1), 2, 3);
    auto* below = new QHBoxLayout;
    below->addWidget(new QLabel(QStringLiteral("< "), this));
    below->addWidget(edit(new CSignedNumberEdit(this), IDC_X_MAXIMUM, true));
    x->addLayout(below, 2, 4);
    m_Swapped = label(IDC_SWAPPED);
    m_Swapped->setText(QStringLiteral("Swapped to keep Min < Max"));
    m_Swapped->hide();
    x->addWidget(m_Swapped, 3, 3, 1, 2);

    // The second dimension: kept as stored, never shown.
    for (int id : {IDC_Y_TITLE, IDC_Y_WIDTH})
        label(id)->hide();
    m_YWidth = qobject_cast<QLabel*>(plat::ui::findControl(this, IDC_Y_WIDTH));
    for (auto [e, id] : {std::pair<QLineEdit*, int>{new CUnsignedNumberEdit(this), IDC_Y_BINS},
                         {new CSignedNumberEdit(this), IDC_Y_MINIMUM},
                         {new CSignedNumberEdit(this), IDC_Y_MAXIMUM}})
        edit(e, id, false)->hide();

    auto* output = new QGridLayout;
    output->addWidget(label(IDC_OUTPUT_TEXT), 0, 0, 1, 3);
    output->addWidget(plat::ui::withControlId(new CUnsignedNumberEdit(this), IDC_SAMPLES), 1, 0);
    QLineEdit* trigger = SourceEdit(3);
    trigger->setReadOnly(true);
    output->addWidget(trigger, 1, 1);
    output->addWidget(label(IDC_SAMPLES_LABEL), 1, 2);
    const char* checkTexts[] = {"Output Histogram Data upon Disable", "Clear Sample Count and Totals upon Enable",
                                "Clear Histogram Data after Output"};
    auto* checks = new QVBoxLayout;
    for (int i : {0, 2, 1})
        checks->addWidget(plat::ui::withControlId(new QCheckBox(QString::fromLatin1(checkTexts[i]), this),
                                                  kCheckIds[i]));

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [] { return kDialogHelpContextBase + IDD; });
    layout->addWidget(modeGroup);
    layout->addLayout(x);
    layout->addLayout(output);
    layout->addLayout(checks);
}

void CHistogramIconDialog::OnInitDialog()
{
    const HistogramDimension x = m_Icon.GetX();
    const HistogramDimension y = m_Icon.GetY();
    m_X = {x.bins, x.minimum, x.maximum};
    m_Y = {y.bins, y.minimum, y.maximum};
    m_Samples = m_Icon.GetSamples();
    for (int i = 0; i < 3; ++i)
        m_Checks[i] = (m_Icon.GetFlags() & kCheckBits[i]) != 0;
    CIconDialog::OnInitDialog();

    const bool triggered = m_Icon.TriggerWired();
    QString trigger;
    if (triggered)
        trigger = RecordNameText(*m_Icon.FindIcon(0, m_Icon.GetRecord().trigger.sourceId));
    SourceEdit(3)->setText(trigger);
    SourceEdit(3)->setVisible(triggered);
    plat::ui::findControl(this, IDC_SAMPLES)->setVisible(!triggered);
    qobject_cast<QLabel*>(plat::ui::findControl(this, IDC_OUTPUT_TEXT))
        ->setText(triggered ? QStringLiteral("Output Histogram Data to Memory upon receipt of")
                            : QStringLiteral("Output Histogram Data to Memory after receipt of:"));
    qobject_cast<QLabel*>(plat::ui::findControl(this, IDC_SAMPLES_LABEL))
        ->setText(triggered ? QStringLiteral("Trigger Pulse") : QStringLiteral("Samples"));

    const bool xWired = m_Icon.InputWired(0);
    for (int id : {IDC_X_BINS, IDC_X_MINIMUM, IDC_X_MAXIMUM})
        plat::ui::findControl(this, id)->setEnabled(xWired);
    if (xWired)
        Validate(m_X, true);
    const bool yWired = m_Icon.GetDataInputCount() > 1 && m_Icon.InputWired(1);
    for (int id : {IDC_Y_BINS, IDC_Y_MINIMUM, IDC_Y_MAXIMUM})
        plat::ui::findControl(this, id)->setEnabled(yWired);
    if (yWired)
        Validate(m_Y, false);
    qobject_cast<QLabel*>(plat::ui::findControl(this, IDC_MODE))
        ->setText(yWired ? QStringLiteral("2-Dimensional") : QStringLiteral("Single Dimensional (one input)"));
    qobject_cast<QLabel*>(plat::ui::findControl(this, IDC_X_TITLE))->setText(QStringLiteral("X-Input %1:").arg(m_Source[0]));
    UpdateData(false);
    m_Opened = true;
}

void CHistogramIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    constexpr std::uint32_t kHeld = 0xFFFFFFFF;
    ddxWhole(dx, IDC_X_BINS, m_X.bins, 0, kHeld, CountRefusal(QString::fromStdString(HistogramBinsMessage(true))));
    ddxNumber(dx, IDC_X_MINIMUM, m_X.minimum);
    ddxNumber(dx, IDC_X_MAXIMUM, m_X.maximum);
    ddxWhole(dx, IDC_Y_BINS, m_Y.bins, 0, kHeld, CountRefusal(QString::fromStdString(HistogramBinsMessage(false))));
    ddxNumber(dx, IDC_Y_MINIMUM, m_Y.minimum);
    ddxNumber(dx, IDC_Y_MAXIMUM, m_Y.maximum);
    // Hidden while a trigger is wired: kept as stored, never refused.
    ddxGivenWhole(dx, IDC_SAMPLES, m_Samples, 0, kHeld, CountRefusal(QString::fromLatin1(kSamplesRange)));
    // A refused field stops OK, as the base's do.
    if (!dx.succeeded())
        NoteExchangeFailed();
    for (int i = 0; i < 3; ++i) {
        auto* box = qobject_cast<QCheckBox*>(plat::ui::findControl(this, kCheckIds[i]));
        if (saveAndValidate)
            m_Checks[i] = box->isChecked();
        else
            box->setChecked(m_Checks[i]);
    }
}

bool CHistogramIconDialog::Validate(Dimension& dimension, bool rows)
{
    HistogramDimension checked{dimension.bins, dimension.minimum, dimension.maximum};
    std::string text;
    bool swapped = false;
    const bool ok = ValidateHistogramDimension(checked, rows, text, swapped);
    if (swapped)
        std::swap(dimension.minimum, dimension.maximum);
    (rows ? m_XWidth : m_YWidth)->setText(QString::fromStdString(text));
    if (m_Opened)
        m_Swapped->setVisible(swapped);
    return ok;
}

void CHistogramIconDialog::OnLeaveEdit(bool rows)
{
    if (!UpdateData(true))
        return;
    Validate(rows ? m_X : m_Y, rows);
    UpdateData(false);
}

bool CHistogramIconDialog::ValidateEntries()
{
    const auto warn = [this](const QString& text) {
        plat::ui::messageBox(text, QString::fromLatin1(kTitle), plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
    };
    bool ok = true;
    if ((!m_Icon.TriggerWired() && m_Samples == 0) || m_Samples > 65535) {
        warn(QString::fromLatin1(kSamplesRange));
        m_Samples = 1;
        ok = false;
    }
    for (const bool rows : {true, false}) {
        Dimension& dimension = rows ? m_X : m_Y;
        if (!Validate(dimension, rows)) {
            dimension.bins = 1;
            warn((rows ? m_XWidth : m_YWidth)->text());
            ok = false;
        }
    }
    if (!ok)
        UpdateData(false);
    return ok;
}

void CHistogramIconDialog::StoreEntries()
{
    m_Icon.SetX({m_X.bins, m_X.minimum, m_X.maximum});
    m_Icon.SetY({m_Y.bins, m_Y.minimum, m_Y.maximum});
    m_Icon.SetSamples(static_cast<std::uint16_t>(m_Samples));
    std::uint16_t flags = CHistogramIcon::kAlwaysSet;
    const InputEntry* entries = m_Icon.GetRecord().inputs;
    if (entries && m_Icon.GetDataInputCount() > 1 && entries[0].sourceId != 0 && entries[1].sourceId != 0)
        flags |= CHistogramIcon::kTwoDimensional;
    for (int i = 0; i < 3; ++i)
        if (m_Checks[i])
            flags |= kCheckBits[i];
    m_Icon.SetFlags(flags);
}

void RegisterHistogramIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CHistogramIconDialog, CHistogramIcon>(dialogs, CHistogramIcon::kPaletteTypeId);
}

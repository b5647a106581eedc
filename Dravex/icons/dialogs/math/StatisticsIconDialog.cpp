/*
 * Serves the sum, average and min/max icons with one form whose texts are chosen by the icon's
 * palette type. The user picks between output after a number of samples and output upon the
 * trigger, and sets four flags. OnInitDialog derives the mode from the icon's sample count and
 * shows the trigger's source; DoDataExchange moves mode, count and checks between members and
 * controls; StoreEntries folds them back into the count and the flags. EnableModeFields follows
 * m_Mode, so it runs after each change of mode made by opening the dialog or clicking a radio.
 */
#include "StatisticsIconDialog.h"

#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "ModalIconDialog.h"
#include "RangeChecks.h"
#include "StatisticsIcons.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>
#include <cstring>

namespace {

constexpr std::array kStatisticsDialogModeRadios{static_cast<int>(CStatisticsIconDialog::IDC_AFTER_SAMPLES),
                                 static_cast<int>(CStatisticsIconDialog::IDC_ACCUMULATED)};
// Check box i, its bit in kStatisticsDialogCheckBits and its caption in texts[3 + i] belong
// together, so the orders must match: i = 2 is clear after output in all three.
constexpr int kStatisticsDialogCheckIds[] = {CStatisticsIconDialog::IDC_OUTPUT_ON_DISABLE, CStatisticsIconDialog::IDC_CLEAR_ON_ENABLE,
                             CStatisticsIconDialog::IDC_CLEAR_AFTER_OUTPUT, CStatisticsIconDialog::IDC_CLEAR_ON_RESET};
constexpr std::uint16_t kStatisticsDialogCheckBits[] = {CMaxMinAvgSumIcon::kOutputOnDisable, CMaxMinAvgSumIcon::kClearOnEnable,
                                        CMaxMinAvgSumIcon::kClearAfterOutput, CMaxMinAvgSumIcon::kClearOnReset};

// By kind: the caption, then the two radios and the four check boxes.
struct KindTexts {
    int paletteTypeId;
    int help;
    const char* texts[7];
};

constexpr KindTexts kKinds[] = {
    {10026, 791,
     {"Summation", "Output Sum after:", "Output accumulated Sum upon:", "Output Current Sum upon DISABLE",
      "Clear Sample Count and Sum upon ENABLE", "Clear Sum after Output", "Clear Sum after Logger Reset"}},
    {10027, 761,
     {"Statistical Average", "Output Average after:", "Output accumulated Average upon:",
      "Output Current Average upon DISABLE", "Clear Sample Count and  Average upon ENABLE",
      "Clear Average after Output", "Clear Sample Count and  Average upon Logger Reset"}},
    {10028, 661,
     {"Minimum and Maximum", "Output Min and Max after:", "Output accumulated Min and Max upon:",
      "Output Current Min and Max upon DISABLE", "Clear Sample Count and  Min and Max upon ENABLE",
      "Clear Min and Max after Output", "Clear Min and Max after Logger Reset"}},
};

// An id with no row in kKinds gets the average's texts, so the caller has a valid reference in any
// case.
const KindTexts& TextsOf(int paletteTypeId)
{
    for (const KindTexts& kind : kKinds)
        if (kind.paletteTypeId == paletteTypeId)
            return kind;
    return kKinds[1];
}

}  // namespace

CStatisticsIconDialog::CStatisticsIconDialog(CMaxMinAvgSumIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    SetOptionalFields(true, true, false);
    const KindTexts& kind = TextsOf(icon.GetPaletteTypeId());
    setWindowTitle(QString::fromLatin1(kind.texts[0]));

    auto* nameRow = new QGridLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Icon Name:"), this), 0, 0);
    nameRow->addWidget(NameEdit(), 0, 1);
    nameRow->addWidget(new QLabel(QStringLiteral("Input Name:"), this), 1, 0);
    nameRow->addWidget(SourceEdit(1), 1, 1);

    auto* mode = new QGridLayout;
    for (int i = 0; i < 2; ++i) {
        auto* radio = plat::ui::withControlId(new QRadioButton(QString::fromLatin1(kind.texts[1 + i]), this),
                                              kStatisticsDialogModeRadios[static_cast<std::size_t>(i)]);
        // The clicked signal comes from the user and not from setChecked(), so filling the radios
        // from m_Mode does not call the handler.
        connect(radio, &QRadioButton::clicked, this, [this] { OnModeRadio(); });
        mode->addWidget(radio, i, 0);
    }
    auto* samples = plat::ui::withControlId(new CUnsignedNumberEdit(this), IDC_SAMPLES);
    mode->addWidget(samples, 0, 1);
    mode->addWidget(new QLabel(QStringLiteral("Samples"), this), 0, 2);
    // The base's third source field is borrowed to show the trigger's name; read-only, so the name
    // cannot be typed over.
    QLineEdit* trigger = SourceEdit(3);
    trigger->setReadOnly(true);
    mode->addWidget(trigger, 1, 1);
    mode->addWidget(new QLabel(QStringLiteral("going HIGH"), this), 1, 2);

    auto* checks = new QVBoxLayout;
    auto* dateAndTime = plat::ui::withControlId(
        new QCheckBox(QStringLiteral("Include Date and Time that Min and Max occurred"), this), IDC_DATE_AND_TIME);
    // Hidden, and neither DoDataExchange nor StoreEntries touches it, so its state has no effect
    // on the icon.
    dateAndTime->hide();
    checks->addWidget(dateAndTime);
    for (int i = 0; i < 4; ++i)
        checks->addWidget(
            plat::ui::withControlId(new QCheckBox(QString::fromLatin1(kind.texts[3 + i]), this), kStatisticsDialogCheckIds[i]));

    QVBoxLayout* layout = LayOutIconDialog(*this, nullptr, [this] { return HelpContext(); });
    layout->addLayout(nameRow);
    layout->addLayout(mode);
    layout->addLayout(checks);
}

int CStatisticsIconDialog::HelpContext() const
{
    return TextsOf(m_Icon.GetPaletteTypeId()).help;
}

void CStatisticsIconDialog::OnInitDialog()
{
    m_Samples = m_Icon.GetSamples();
    // The mode is read from the count: 0 stands for output upon the trigger and selects radio 1,
    // while a count such as 100 selects radio 0. StoreEntries applies the same rule in reverse.
    m_Mode = m_Samples == 0 ? 1 : 0;
    for (int i = 0; i < 4; ++i)
        m_Checks[i] = (m_Icon.GetFlags() & kStatisticsDialogCheckBits[i]) != 0;
    CIconDialog::OnInitDialog();
    // The trigger input's source, in the field of the third input.
    QString trigger = QString::fromLatin1(kUnconnected);
    // A source id of 0, or one for which FindIcon gives no icon, leaves the unconnected text
    // standing.
    if (const std::uint16_t source = m_Icon.GetRecord().trigger.sourceId)
        if (CDravexIcon* icon = m_Icon.FindIcon(0, source))
            trigger = RecordNameText(*icon);
    // Set after the base's OnInitDialog, so that nothing the base does with its third field
    // replaces the trigger's name.
    SourceEdit(3)->setText(trigger);
    SourceEdit(3)->show();
    EnableModeFields();
}

void CStatisticsIconDialog::EnableModeFields()
{
    // Just one of the two fields is enabled at a time, the one the chosen mode uses.
    SourceEdit(3)->setEnabled(m_Mode == 1);
    plat::ui::findControl(this, IDC_SAMPLES)->setEnabled(m_Mode == 0);
}

void CStatisticsIconDialog::OnModeRadio()
{
    // Only the mode is read: a click checks no field.
    plat::ui::DataExchange dx(this, true);
    plat::ui::ddxRadio(dx, kStatisticsDialogModeRadios, m_Mode);
    EnableModeFields();
}

void CStatisticsIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    // Must come before the count: when saving, m_Mode as just read decides whether the count is
    // checked at all.
    plat::ui::ddxRadio(dx, kStatisticsDialogModeRadios, m_Mode);
    // A trigger leaves the count unused: the icon keeps none.
    if (!saveAndValidate || m_Mode == 0)
        ddxWhole(dx, IDC_SAMPLES, m_Samples, 1, 65535, ConfigurationRange(QStringLiteral("Number of Samples")));
    // A refused field stops OK, as the base's do.
    if (!dx.succeeded())
        NoteExchangeFailed();
    for (int i = 0; i < 4; ++i) {
        auto* box = qobject_cast<QCheckBox*>(plat::ui::findControl(this, kStatisticsDialogCheckIds[i]));
        if (saveAndValidate)
            m_Checks[i] = box->isChecked();
        else
            box->setChecked(m_Checks[i]);
    }
}

void CStatisticsIconDialog::StoreEntries()
{
    // Starts from the icon's present flags, so bits outside the four check boxes survive. Each box
    // then sets or clears its own bit; the cast is there because the bit operators yield int.
    std::uint16_t flags = m_Icon.GetFlags();
    for (int i = 0; i < 4; ++i)
        flags = static_cast<std::uint16_t>(m_Checks[i] ? flags | kStatisticsDialogCheckBits[i] : flags & ~kStatisticsDialogCheckBits[i]);
    m_Icon.SetFlags(flags);
    // Trigger mode stores 0 whatever count the member still holds. Otherwise the exchange has held
    // the count to 1 to 65535, which fits 16 bits and cannot be mistaken for trigger mode.
    m_Icon.SetSamples(m_Mode == 1 ? 0 : static_cast<std::uint16_t>(m_Samples));
}

void RegisterStatisticsIconDialog(IconPropertyDialogs& dialogs)
{
    // The three types share the dialog through their common icon class. A further type needs its
    // id here and a row in kKinds, or it opens with the average's texts and help.
    for (int typeId : {CSumIcon::kPaletteTypeId, CAverageIcon::kPaletteTypeId, CMinMaxIcon::kPaletteTypeId})
        RegisterModalIconDialog<CStatisticsIconDialog, CMaxMinAvgSumIcon>(dialogs, typeId);
}

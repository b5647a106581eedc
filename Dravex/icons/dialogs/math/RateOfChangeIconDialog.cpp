/*
 * Edits a derivative icon's names, time unit, interval count and output units. OnInitDialog copies
 * the icon's values into m_Intervals and m_Unit, lets the base initialise, and then writes the
 * source name into two sentences on the form. DoDataExchange carries both members to and from the
 * controls and reports a refused field to the base. StoreEntries turns the radio position back
 * into the icon's word.
 */
#include "RateOfChangeIconDialog.h"

#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "ModalIconDialog.h"
#include "RangeChecks.h"
#include "RateOfChangeIcon.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

namespace {

// A position names the same unit here, in kUnitWords and in the constructor's unitNames; m_Unit
// relies on that, so a new unit needs an entry in each, at the same place.
constexpr std::array kUnitRadios{
    static_cast<int>(CRateOfChangeIconDialog::IDC_PER_SECOND), static_cast<int>(CRateOfChangeIconDialog::IDC_PER_MINUTE),
    static_cast<int>(CRateOfChangeIconDialog::IDC_PER_HOUR), static_cast<int>(CRateOfChangeIconDialog::IDC_PER_DAY)};
constexpr std::uint16_t kUnitWords[] = {0, CRateOfChangeIcon::kPerMinute, CRateOfChangeIcon::kPerHour,
                                        CRateOfChangeIcon::kPerDay};

int UnitIndex(std::uint16_t word)
{
    // Tested first and against the whole mask: a word with every bit of kPerDay is a day, even if
    // it shares a bit with the hour or minute constant, whose tests accept any common bit.
    if ((word & CRateOfChangeIcon::kPerDay) == CRateOfChangeIcon::kPerDay)
        return 3;
    if (word & CRateOfChangeIcon::kPerHour)
        return 2;
    if (word & CRateOfChangeIcon::kPerMinute)
        return 1;
    // A word that passes none of the tests counts as per second, as 0 does.
    return 0;
}

}  // namespace

CRateOfChangeIconDialog::CRateOfChangeIconDialog(CRateOfChangeIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("Derivative; Rate of Change"));
    SetOptionalFields(true, false, true);

    auto* names = new QGridLayout;
    names->addWidget(new QLabel(QStringLiteral("Icon Name:"), this), 0, 0);
    // The name field goes into this grid, so LayOutIconDialog below is given nullptr in its place.
    names->addWidget(NameEdit(), 0, 1);
    names->addWidget(new QLabel(QStringLiteral("Input Name:"), this), 1, 0);
    names->addWidget(SourceEdit(1), 1, 1);

    // Left empty here, like m_DerivativeText: both texts quote the source name, which OnInitDialog
    // puts in.
    m_UnitsText = plat::ui::withControlId(new QLabel(this), IDC_UNITS_TEXT);
    auto* units = new QGridLayout;
    const char* unitNames[] = {"per Second", "per Minute", "per Hour", "per Day"};
    // Two radios to a row: i = 2, per Hour, lands in row 1, column 0.
    for (std::size_t i = 0; i < kUnitRadios.size(); ++i)
        units->addWidget(plat::ui::withControlId(new QRadioButton(QString::fromLatin1(unitNames[i]), this),
                                                 kUnitRadios[i]),
                         static_cast<int>(i / 2), static_cast<int>(i % 2));
    units->addWidget(new QLabel(QStringLiteral("(e.g. revolutions per second)"), this), 2, 0, 1, 2);

    m_DerivativeText = plat::ui::withControlId(new QLabel(this), IDC_DERIVATIVE_TEXT);
    m_DerivativeText->setWordWrap(true);
    auto* intervals = new QHBoxLayout;
    intervals->addWidget(new QLabel(QStringLiteral("Calculate over:"), this));
    intervals->addWidget(plat::ui::withControlId(new CUnsignedNumberEdit(this), IDC_INTERVALS));
    intervals->addWidget(new QLabel(QStringLiteral("Sample Intervals"), this));
    intervals->addStretch();

    auto* outputGroup = new QGroupBox(QStringLiteral("Output"), this);
    auto* output = new QHBoxLayout(outputGroup);
    output->addWidget(new QLabel(QStringLiteral("Units:"), outputGroup));
    output->addWidget(UnitsEdit(), 1);

    QVBoxLayout* layout = LayOutIconDialog(*this, nullptr, [] { return kDialogHelpContextBase + IDD; });
    layout->addLayout(names);
    layout->addWidget(m_UnitsText);
    layout->addLayout(units);
    layout->addWidget(m_DerivativeText);
    layout->addLayout(intervals);
    layout->addWidget(outputGroup);
}

void CRateOfChangeIconDialog::OnInitDialog()
{
    m_Intervals = m_Icon.GetIntervals();
    m_Unit = UnitIndex(m_Icon.GetUnitWord());
    CIconDialog::OnInitDialog();
    // Read after the base's OnInitDialog, because m_Source is the base's field. A source named
    // Flow gives "[Flow] Rate is in units:".
    const QString source = m_Source[0];
    m_UnitsText->setText(QStringLiteral("[%1] Rate is in units:").arg(source));
    m_DerivativeText->setText(QStringLiteral("Upon Trigger, output the derivative (rate of change) of [%1] "
                                             "calculated over the specified number of Sample intervals.")
                                  .arg(source));
}

void CRateOfChangeIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    plat::ui::ddxRadio(dx, kUnitRadios, m_Unit);
    // Accepts 1 to 16, so the narrowing cast in StoreEntries loses nothing.
    ddxWhole(dx, IDC_INTERVALS, m_Intervals, 1, 16, ConfigurationRange(QStringLiteral("Number of Samples")));
    // A refused field stops OK, as the base's do.
    if (!dx.succeeded())
        NoteExchangeFailed();
}

void CRateOfChangeIconDialog::StoreEntries()
{
    m_Icon.SetIntervals(static_cast<std::uint16_t>(m_Intervals));
    // The word is replaced, not merged with the old one: position 1 stores kPerMinute alone.
    m_Icon.SetUnitWord(kUnitWords[m_Unit]);
}

void RegisterRateOfChangeIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CRateOfChangeIconDialog, CRateOfChangeIcon>(dialogs, CRateOfChangeIcon::kPaletteTypeId);
}

/*
 * Lets the user pick a page size from presets or type one. The two edits hold the size in either
 * case: a preset writes its numbers into them and locks them, so OnOK() reads and checks the edits
 * without asking which radio button is set. m_RadioIndex ties the buttons, the presets and the
 * locking together, and m_Width and m_Height change only when both numbers pass.
 */
#include "PageSizeDialog.h"

#include "DialogChores.h"
#include "DialogHelpers.h"
#include "NumberEdit.h"
#include "RangeChecks.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>
#include <iterator>

namespace {

constexpr int kTextLimit = 5;
// In the order of kPresets, with the custom button last; the place in this array is the index
// OnRadio() receives.
constexpr std::array<int, 5> kRadioIds = {1234, 1235, 1236, 1237, 1238};
struct Preset {
    int width;
    int height;
    const char* text;
};
constexpr Preset kPresets[] = {
    {640, 480, "640 x 480 pixel (VGA)"}, {800, 600, "800 x 600"}, {1024, 768, "1024 x 768"}, {1280, 1024, "1280 x 1024"}};
// Equals the number of presets, so a smaller index is a valid one into kPresets.
constexpr int kCustomIndex = 4;

}  // namespace

CPageSizeDialog::CPageSizeDialog(QWidget* parent) : CInitOnceDialog(parent, InitAt::kBeforePlacing)
{
    setWindowTitle(QStringLiteral("Page Size"));
    auto* group = new QGroupBox(QStringLiteral("Desired Web Page Size"), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Object placement will be constrained to specified screen size"), group),
                    0, 0, 1, 4);
    for (int i = 0; i < static_cast<int>(kRadioIds.size()); ++i) {
        const QString text =
            i < kCustomIndex ? QString::fromLatin1(kPresets[i].text) : QStringLiteral("Custom:");
        auto* radio = plat::ui::withControlId(new QRadioButton(text, group), kRadioIds[static_cast<std::size_t>(i)]);
        // Qt emits clicked for a user's click and not for setChecked(), so OnInitDialog() sets the
        // edits' state itself.
        connect(radio, &QRadioButton::clicked, this, [this, i] { OnRadio(i); });
        grid->addWidget(radio, 1 + i, 0, 1, 4);
    }
    m_WidthEdit = plat::ui::withControlId(new QLineEdit(group), IDC_WIDTH);
    m_HeightEdit = plat::ui::withControlId(new QLineEdit(group), IDC_HEIGHT);
    for (QLineEdit* edit : {m_WidthEdit, m_HeightEdit}) {
        // The guard refuses a paste past five digits whole, where a maximum
        // of the edit's own would cut it to its first digits unsaid.
        GuardNumberEdit(edit, NumberForm::Whole, kTextLimit);
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 8);
    }
    grid->addWidget(new QLabel(QStringLiteral("Width :"), group), 6, 1);
    grid->addWidget(m_WidthEdit, 6, 2);
    grid->addWidget(new QLabel(QStringLiteral("Height :"), group), 7, 1);
    grid->addWidget(m_HeightEdit, 7, 2);
    grid->setColumnMinimumWidth(0, 24);

    auto* buttons = MakeOkCancelHelpBox(this, IDC_OK, IDC_CANCEL, [this] { OnOK(); }, IDC_HELP,
                                        [this] { OpenHelpFile(this, kDialogHelpContextBase + IDD, windowTitle()); });

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons, 0, Qt::AlignTop);
}

void CPageSizeDialog::OnInitDialog()
{
    // Custom unless both numbers match a preset: 1024 x 768 selects index 2, while 1024 x 600
    // stays custom.
    m_RadioIndex = kCustomIndex;
    for (int i = 0; i < kCustomIndex; ++i)
        if (kPresets[i].width == m_Width && kPresets[i].height == m_Height)
            m_RadioIndex = i;
    m_WidthEdit->setText(QString::number(m_Width));
    m_HeightEdit->setText(QString::number(m_Height));
    plat::ui::DataExchange dx(this, false);
    plat::ui::ddxRadio(dx, kRadioIds, m_RadioIndex);
    EnableSizeEdits();
}

void CPageSizeDialog::EnableSizeEdits()
{
    m_WidthEdit->setEnabled(m_RadioIndex == kCustomIndex);
    m_HeightEdit->setEnabled(m_RadioIndex == kCustomIndex);
}

void CPageSizeDialog::OnRadio(int index)
{
    m_RadioIndex = index;
    // Choosing "Custom:" leaves the last numbers in the edits as a starting point.
    if (index < kCustomIndex) {
        m_WidthEdit->setText(QString::number(kPresets[index].width));
        m_HeightEdit->setText(QString::number(kPresets[index].height));
    }
    EnableSizeEdits();
}

void CPageSizeDialog::OnOK()
{
    // Read into locals so that a refused height does not leave a new width in the members.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    plat::ui::DataExchange dx(this, true);
    // A page needs a size: none, a negative one or more than five digits is refused.
    const auto take = [&](int id, std::uint32_t& value, const char* name) {
        return ddxWhole(dx, id, value, 1, kMaxSize, ConfigurationRange(QString::fromLatin1(name)));
    };
    // The height is not looked at when the width is refused, so one fault is dealt with at a time
    // and the dialog stays open.
    if (!take(IDC_WIDTH, width, "Width") || !take(IDC_HEIGHT, height, "Height"))
        return;
    plat::ui::ddxRadio(dx, kRadioIds, m_RadioIndex);
    m_Width = static_cast<int>(width);
    m_Height = static_cast<int>(height);
    accept();
}

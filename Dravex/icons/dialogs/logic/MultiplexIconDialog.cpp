#include "MultiplexIconDialog.h"

#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "ModalIconDialog.h"
#include "MultiplexIcon.h"

#include "plat/ui/ControlId.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CMultiplexIconDialog::CMultiplexIconDialog(CMultiplexIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("Multiplexer"));
    SetOptionalFields(false, false, false);

    auto* function = new QGroupBox(QStringLiteral("Function"), this);
    auto* grid = new QGridLayout(function);
    const auto field = [function](int id) {
        auto* edit = plat::ui::withControlId(new QLineEdit(QString::fromLatin1(kUnconnected), function), id);
        edit->setReadOnly(true);
        return edit;
    };
    // Input A's field is the base's fourth source field, which has the same id.
    QLineEdit* inputA = SourceEdit(4);
    inputA->setParent(function);
    inputA->setText(QString::fromLatin1(kUnconnected));
    inputA->show();
    const std::pair<const char*, const char*> rows[] = {{"Pass Input A:", "is Low"}, {"Pass Input B:", "is High"}};
    QLineEdit* inputs[] = {inputA, field(IDC_INPUT_B)};
    QLineEdit* selects[] = {field(IDC_SELECT_LOW), field(IDC_SELECT_HIGH)};
    for (int row = 0; row < 2; ++row) {
        grid->addWidget(new QLabel(QString::fromLatin1(rows[row].first), function), row, 0);
        grid->addWidget(inputs[row], row, 1);
        grid->addWidget(new QLabel(QStringLiteral("to Output when:"), function), row, 2);
        grid->addWidget(selects[row], row, 3);
        grid->addWidget(new QLabel(QString::fromLatin1(rows[row].second), function), row, 4);
    }

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [] { return kDialogHelpContextBase + IDD; });
    layout->addWidget(function);
    layout->addStretch();
}

void CMultiplexIconDialog::OnInitDialog()
{
    CIconDialog::OnInitDialog();
    // Entries: the select input, then A and B.
    const std::pair<int, int> fields[] = {
        {IDC_INPUT_A, 1}, {IDC_SELECT_LOW, 0}, {IDC_INPUT_B, 2}, {IDC_SELECT_HIGH, 0}};
    for (const auto& [id, entry] : fields) {
        auto* edit = qobject_cast<QLineEdit*>(plat::ui::findControl(this, id));
        edit->setText(WiredSourceName(m_Icon, entry));
        edit->setEnabled(WiredSource(m_Icon, entry) != nullptr);
    }
}

void RegisterMultiplexIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CMultiplexIconDialog, CMultiplexIcon>(dialogs, CMultiplexIcon::kPaletteTypeId);
}

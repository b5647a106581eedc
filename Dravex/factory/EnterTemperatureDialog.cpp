/*
 * Asks for one temperature as text and hands it back as a float through a reference the caller
 * gave. accept() is the only place that writes it, so leaving the dialog any other way keeps the
 * caller's value.
 */
#include "EnterTemperatureDialog.h"

#include "NumberEdit.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/MessageBox.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <optional>

// temperature is kept by reference, so the caller's variable must outlive the dialog.
CEnterTemperatureDialog::CEnterTemperatureDialog(float& temperature, QWidget* parent)
    : QDialog(parent), m_Temperature(temperature), m_Edit(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Enter Temperature"));
    plat::ui::setControlId(m_Edit, IDC_TEMPERATURE);
    GuardNumberEdit(m_Edit, NumberForm::Signed);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(plat::ui::MakeDialogButton(this, plat::ui::OkButton(1), plat::ui::ButtonsIn::kLayout),
                       QDialogButtonBox::AcceptRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Enter Actual Temperature in 'C"), this));
    layout->addWidget(m_Edit);
    layout->addWidget(buttons);
}

void CEnterTemperatureDialog::accept()
{
    // A value beyond a float's range would not convert.
    QString refusal = plat::ui::notNumberMessage();
    const std::optional<double> value = ReadNumberText(m_Edit->text(), &refusal);
    // The range is tested on the double, before narrowing: 1e39 is a finite double but exceeds a
    // float's maximum of about 3.4e38, so it is refused.
    if (!value || std::abs(*value) > std::numeric_limits<float>::max()) {
        plat::ui::messageBox(refusal, QStringLiteral("Enter Temperature"),
                             plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
        m_Edit->setFocus();
        return;
    }
    m_Temperature = static_cast<float>(*value);
    QDialog::accept();
}

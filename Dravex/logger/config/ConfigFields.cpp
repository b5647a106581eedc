#include "ConfigFields.h"

#include <QLineEdit>

void SetNumberField(QLineEdit* edit, std::uint32_t value)
{
    edit->setText(QString::number(value));
}

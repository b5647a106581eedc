#include "ConfigFields.h"

#include <QLineEdit>
#include <QValidator>

namespace {

class Utf8LengthValidator final : public QValidator {
public:
    Utf8LengthValidator(int maxBytes, QObject* parent) : QValidator(parent), m_MaxBytes(maxBytes) {}
    State validate(QString& input, int&) const override
    {
        return input.toUtf8().size() <= m_MaxBytes ? Acceptable : Invalid;
    }

private:
    int m_MaxBytes;
};

}  // namespace

void LimitFieldBytes(QLineEdit* edit, int maxBytes)
{
    edit->setMaxLength(maxBytes);
    edit->setValidator(new Utf8LengthValidator(maxBytes, edit));
}

std::string FieldBytes(const QString& text, std::size_t maxBytes)
{
    std::string bytes = text.toStdString();
    if (bytes.size() <= maxBytes)
        return bytes;
    std::size_t end = maxBytes;
    // Back to the first byte of the character that would be split.
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
        --end;
    bytes.resize(end);
    return bytes;
}

void SetNumberField(QLineEdit* edit, std::uint32_t value)
{
    edit->setText(QString::number(value));
}

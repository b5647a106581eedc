/*
 * An input for an IPv4 address made of four line edits with dots between them. The address is a
 * 32-bit number whose highest byte is the leftmost field. Typing moves the focus on by itself:
 * OnTextEdited handles a full field, and eventFilter handles the dot, the arrows and Backspace.
 * Blank fields are allowed, so GetAddress also reports how many are filled.
 */
#include "plat/ui/IPAddressCtrl.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStringList>

namespace plat::ui {

namespace {

const QRegularExpression& FieldPattern()
{
    // Matches 0 to 255 without leading zeros: "256" and "07" do not match as a whole. The
    // validator anchors the pattern itself, while ParseDotted has to do so explicitly.
    static const QRegularExpression pattern(QStringLiteral("25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9]"));
    return pattern;
}

}  // namespace

CIPAddressCtrl::CIPAddressCtrl(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < 4; ++i) {
        auto* field = new QLineEdit(this);
        field->setMaxLength(3);
        field->setAlignment(Qt::AlignCenter);
        field->setValidator(new QRegularExpressionValidator(FieldPattern(), field));
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8);
        field->installEventFilter(this);
        // textEdited reports only the user's edits, not setText or clear, so setting an address
        // from code does not move the focus.
        connect(field, &QLineEdit::textEdited, this, [this, i] { OnTextEdited(i); });
        m_Fields[static_cast<std::size_t>(i)] = field;
        layout->addWidget(field);
        if (i < 3)
            layout->addWidget(new QLabel(QStringLiteral("."), this));
    }
    layout->addStretch();
    setFocusProxy(m_Fields[0]);
}

void CIPAddressCtrl::SetAddress(std::uint32_t address)
{
    // The shifts are 24, 16, 8 and 0: 0xC0A80001 gives 192, 168, 0 and 1. The signal follows once,
    // after the four fields agree.
    for (int i = 0; i < 4; ++i)
        m_Fields[static_cast<std::size_t>(i)]->setText(QString::number((address >> (24 - 8 * i)) & 0xFF));
    emit addressChanged();
}

// A blank field counts as 0 in the address but not in the result: 10, blank, blank, 1 gives
// 0x0A000001 and returns 2.
int CIPAddressCtrl::GetAddress(std::uint32_t& address) const
{
    address = 0;
    int filled = 0;
    for (int i = 0; i < 4; ++i) {
        const QString text = m_Fields[static_cast<std::size_t>(i)]->text();
        if (text.isEmpty())
            continue;
        ++filled;
        address |= (text.toUInt() & 0xFF) << (24 - 8 * i);
    }
    return filled;
}

void CIPAddressCtrl::ClearAddress()
{
    for (QLineEdit* field : m_Fields)
        field->clear();
    emit addressChanged();
}

bool CIPAddressCtrl::IsBlank() const
{
    for (const QLineEdit* field : m_Fields)
        if (!field->text().isEmpty())
            return false;
    return true;
}

QString CIPAddressCtrl::DottedText(std::uint32_t address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

// Blanks around the whole text are accepted, but not around a single part. On failure address
// keeps its old value, since it is written only at the end.
bool CIPAddressCtrl::ParseDotted(const QString& text, std::uint32_t& address)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    std::uint32_t value = 0;
    for (const QString& part : parts) {
        // Anchored, because a plain match would also accept a part that merely contains a valid
        // number, such as "1234".
        static const QRegularExpression whole(QRegularExpression::anchoredPattern(FieldPattern().pattern()));
        if (!whole.match(part).hasMatch())
            return false;
        value = value << 8 | part.toUInt();
    }
    address = value;
    return true;
}

void CIPAddressCtrl::OnTextEdited(int index)
{
    emit addressChanged();
    // Three digits fill a field, so the focus moves on; selecting the next field's text lets the
    // following digit replace it. Shorter numbers need the dot or an arrow key.
    if (index < 3 && m_Fields[static_cast<std::size_t>(index)]->text().size() == 3) {
        QLineEdit* next = m_Fields[static_cast<std::size_t>(index + 1)];
        next->setFocus();
        next->selectAll();
    }
}

bool CIPAddressCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    for (int i = 0; i < 4; ++i) {
        QLineEdit* field = m_Fields[static_cast<std::size_t>(i)];
        if (watched != field)
            continue;
        // A selection starting at the left edge does not count as atStart, so Backspace deletes it
        // instead of leaving the field.
        const bool atStart = field->cursorPosition() == 0 && !field->hasSelectedText();
        const bool atEnd = field->cursorPosition() == field->text().size();
        if ((key->text() == QStringLiteral(".") || (key->key() == Qt::Key_Right && atEnd)) && i < 3) {
            // A dot in an empty field is swallowed, so a doubled dot does not skip a field.
            if (key->text() == QStringLiteral(".") && field->text().isEmpty())
                return true;
            m_Fields[static_cast<std::size_t>(i + 1)]->setFocus();
            m_Fields[static_cast<std::size_t>(i + 1)]->selectAll();
            return true;
        }
        if ((key->key() == Qt::Key_Left || key->key() == Qt::Key_Backspace) && atStart && i > 0) {
            QLineEdit* previous = m_Fields[static_cast<std::size_t>(i - 1)];
            previous->setFocus();
            // The cursor lands behind the last digit with nothing selected. Backspace only crosses
            // over here; the next press deletes that digit.
            previous->setCursorPosition(previous->text().size());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace plat::ui

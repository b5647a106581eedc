#pragma once
// An IP address in four decimal fields, each 0 to 255, with dots between.
// Typing three digits or a dot moves on to the next field. An address is a
// u32 whose most significant byte is the first field.

#include <QWidget>

#include <array>
#include <cstdint>

class QLineEdit;

namespace plat::ui {

class CIPAddressCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CIPAddressCtrl(QWidget* parent = nullptr);

    void SetAddress(std::uint32_t address);
    // The number of fields that hold a value; empty ones count as 0 in address.
    int GetAddress(std::uint32_t& address) const;
    void ClearAddress();
    bool IsBlank() const;

    QLineEdit* Field(int index) const { return m_Fields[static_cast<std::size_t>(index)]; }

    // "a.b.c.d" of an address, and back (false for any other text).
    static QString DottedText(std::uint32_t address);
    static bool ParseDotted(const QString& text, std::uint32_t& address);

signals:
    void addressChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnTextEdited(int index);

    std::array<QLineEdit*, 4> m_Fields{};
};

}  // namespace plat::ui

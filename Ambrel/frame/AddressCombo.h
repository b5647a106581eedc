#pragma once
// The address bar: an editable combo box whose list is the history of the
// addresses opened, newest first, kept in Ambrel's settings between runs.

#include <QComboBox>

#include <string>

class CAddressCombo : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kControlId = 0xE802;

    explicit CAddressCombo(QWidget* parent = nullptr);

    void SetHistoryLimit(int limit) { m_HistoryLimit = limit; }
    int GetHistoryLimit() const { return m_HistoryLimit; }

    // Fills the list from values prefix0, prefix1, ... of the section, in
    // the order of their numbers (one missing or unreadable hides none
    // after it); answers the last address shown (saveLast), which is
    // selected when an entry matches it in any case, else put in the edit part.
    std::string LoadHistory(const std::string& section, const std::string& keyPrefix, bool saveLast,
                            const std::string& lastKey = {});
    // The trimmed text on top, without a name and password written in it
    // (AddressLogin.h); at most one older equal entry (any case) goes. -1,
    // nothing added, for an address whose login reads no one way.
    int AddUnique(const std::string& item);
    // Writes entries 0 to min(count, limit + 1) - 1 and the last address,
    // and removes the entries numbered past them. False when the settings
    // did not take all of it (an entry past their bound among them).
    [[nodiscard]] bool SaveHistory(bool addCurrentText);

protected:
    // The box takes a step through its closed list (Up, Down, PageUp,
    // PageDown, the wheel) for a pick of the entry it steps to, which the
    // frame opens: the keys open the list instead, where Enter or a click
    // picks, and the wheel steps nowhere.
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    std::string LastKey() const;
    std::string KeyPath() const;

    std::string m_Section;
    std::string m_KeyPrefix;
    std::string m_LastKey;
    bool m_SaveLast = true;
    int m_HistoryLimit = 10;
};

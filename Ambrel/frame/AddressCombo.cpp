#include "AddressCombo.h"

#include "AddressLogin.h"
#include "AsciiCase.h"
#include "RegistryKey.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <string_view>

namespace {

std::string TrimmedText(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The address as the history keeps it: trimmed, and without a user name
// and password written in it, which go with that request alone.
std::string TrimAddressText(const std::string& text)
{
    return AddressWithoutLogin(TrimmedText(text));
}

// An address whose login reads no one way is kept nowhere.
bool IsRefusedAddress(const std::string& text)
{
    return ReadAddressLogin(TrimmedText(text)).kind == AddressLogin::Kind::Refused;
}

// The number of a history entry's value name, prefix and a number as the
// history writes it ("0", "12", never "012"); none for any other name.
std::optional<std::size_t> HistoryNumber(std::string_view name, std::string_view prefix)
{
    if (name.size() <= prefix.size() || !StartsWithAsciiNoCase(name, prefix))
        return std::nullopt;
    const std::string_view digits = name.substr(prefix.size());
    if (digits.size() > 9 || (digits.size() > 1 && digits[0] == '0'))
        return std::nullopt;
    std::size_t number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + static_cast<std::size_t>(c - '0');
    }
    return number;
}

// The history's entries in the key, by their numbers.
std::map<std::size_t, std::string> HistoryNames(const CRegistryKey& key, std::string_view prefix)
{
    std::map<std::size_t, std::string> names;
    for (std::string& name : key.StoredNames())
        if (const std::optional<std::size_t> number = HistoryNumber(name, prefix))
            names.emplace(*number, std::move(name));
    return names;
}

}  // namespace

CAddressCombo::CAddressCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // The history offers its matches in a list below the bar: completing
    // inline would put text the user never typed into the address Enter
    // opens. The completer is the edit's own, which the box does not hear,
    // so that a match taken from the list is opened by its Enter alone.
    auto* history = new QCompleter(model(), this);
    history->setCaseSensitivity(Qt::CaseInsensitive);
    history->setCompletionMode(QCompleter::PopupCompletion);
    lineEdit()->setCompleter(history);
    // The box takes a text the edit ends with (as the bar loses the focus)
    // that an entry of the history matches for a pick of that entry, and
    // opens it: typed, the address opens on Enter alone, and once.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    // The bar keeps what it is given, a paste of any length: cut short, an
    // address would open another page. One too long to open is told at Enter.
    lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    setObjectName(QStringLiteral("AddressCombo"));
    setMinimumWidth(200);
}

void CAddressCombo::keyPressEvent(QKeyEvent* event)
{
    // Ctrl with an arrow key is the edit's, and the list of matches below
    // the bar takes the keys while it shows.
    const int key = event->key();
    const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down;
    const bool step = (arrow && !(event->modifiers() & Qt::ControlModifier)) || key == Qt::Key_PageUp ||
                      key == Qt::Key_PageDown;
    const QAbstractItemView* matches = completer() ? completer()->popup() : nullptr;
    if (!step || (matches && matches->isVisible())) {
        QComboBox::keyPressEvent(event);
        return;
    }
    event->accept();
    showPopup();
}

void CAddressCombo::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}

std::string CAddressCombo::KeyPath() const
{
    return "Software\\Brackwen Applications\\Ambrel\\" + m_Section;
}

std::string CAddressCombo::LastKey() const
{
    if (!m_LastKey.empty())
        return m_LastKey;
    return m_KeyPrefix.empty() ? std::string("Last") : m_KeyPrefix;
}

std::string CAddressCombo::LoadHistory(const std::string& section, const std::string& keyPrefix, bool saveLast,
                                       const std::string& lastKey)
{
    if (section.empty() || keyPrefix.empty())
        return {};
    m_Section = section;
    m_KeyPrefix = keyPrefix;
    m_SaveLast = saveLast;
    m_LastKey = lastKey;
    CRegistryKey key;
    if (!key.Open(KeyPath(), HKEY_CURRENT_USER, KEY_QUERY_VALUE))
        return {};
    // In the order of their numbers: an entry that is missing or cannot be
    // read (written past the settings' bound by an older program) hides
    // none after it.
    for (const auto& [number, name] : HistoryNames(key, m_KeyPrefix)) {
        CRegistryValue& value = key[name];
        if (!value.Exists())
            continue;
        // Kept before names and passwords were left out: they go now, and
        // an address whose login reads no one way goes whole.
        if (const std::string kept = AddressWithoutLogin(value.GetString()); !kept.empty())
            addItem(QString::fromStdString(kept));
    }
    if (!m_SaveLast)
        return {};
    const std::string last = AddressWithoutLogin(key[LastKey()].GetString());
    if (last.empty())
        return {};
    const int match = findText(QString::fromStdString(last), Qt::MatchFixedString);
    if (match >= 0)
        setCurrentIndex(match);
    else
        setEditText(QString::fromStdString(last));
    return last;
}

int CAddressCombo::AddUnique(const std::string& item)
{
    if (m_Section.empty() || m_KeyPrefix.empty()) {
        addItem(QString::fromStdString(item));
        return count() - 1;
    }
    if (IsRefusedAddress(item))
        return -1;
    const QString text = QString::fromStdString(TrimAddressText(item));
    insertItem(0, text);
    const int n = count();
    for (int step = 1; step < n; ++step) {
        const int index = step % n;
        if (itemText(index).compare(text, Qt::CaseInsensitive) == 0) {
            removeItem(index);
            break;
        }
    }
    setCurrentIndex(0);
    return 0;
}

bool CAddressCombo::SaveHistory(bool addCurrentText)
{
    if (m_Section.empty())
        return true;
    if (addCurrentText) {
        const std::string text = TrimAddressText(currentText().toStdString());
        if (!text.empty())
            AddUnique(text);
    }
    CRegistryKey key(CRegistryKey::kCreate);
    if (!key.Open(KeyPath(), HKEY_CURRENT_USER, KEY_SET_VALUE | KEY_QUERY_VALUE))
        return false;
    bool saved = true;
    const int written = std::min(count(), m_HistoryLimit + 1);
    for (int i = 0; i < written; ++i) {
        const std::string name = m_KeyPrefix + std::to_string(i);
        // An entry the settings refuse leaves no older one in its place.
        if (!key[name].SetString(itemText(i).toStdString())) {
            saved = false;
            (void)key.DeleteValue(name);  // told by the answer either way
        }
    }
    // The entries past the list go: an older, longer list's would come back.
    for (const auto& [number, name] : HistoryNames(key, m_KeyPrefix))
        if (number >= static_cast<std::size_t>(written))
            saved &= key.DeleteValue(name);
    if (m_SaveLast)
        saved &= key[LastKey()].SetString(AddressWithoutLogin(currentText().toStdString()));
    return saved;
}

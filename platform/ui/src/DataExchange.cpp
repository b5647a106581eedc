/*
 * Moves values between a dialog's controls and the caller's variables, in the direction saving()
 * gives. Each ddx call finds its control through prepareControl, which remembers it, and a failure
 * puts the focus on the control remembered last. A ddv check therefore has to follow the exchange
 * of the control it checks. The first failure sticks: later lookups return null, so later
 * exchanges change nothing.
 */
#include "plat/ui/DataExchange.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QtDebug>

#include <vector>

namespace plat::ui {
namespace {

void standardRefusal(DataExchange& dx, const QString& text)
{
    messageBox(text, QGuiApplication::applicationDisplayName(), Buttons::Ok, Icon::Warning, dx.dialog());
}

}  // namespace

DataExchange::DataExchange(QWidget* dialog, bool saveAndValidate) : m_dialog(dialog), m_saving(saveAndValidate) {}

// After a failure m_last is left as it was. A control that isn't found leaves it null, so a later
// fail() has nothing to focus.
QWidget* DataExchange::prepareControl(int id)
{
    if (m_failed)
        return nullptr;
    m_last = findControl(m_dialog, id);
    if (!m_last) {
        qWarning("data exchange: the dialog has no control %d", id);
        m_failed = true;
    }
    return m_last;
}

QLineEdit* DataExchange::prepareLineEdit(int id)
{
    QWidget* control = prepareControl(id);
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (control && !edit) {
        qWarning("data exchange: control %d is no line edit", id);
        fail();
    }
    return edit;
}

// The text is selected along with the focus, so that typing replaces the refused value.
void DataExchange::fail()
{
    m_failed = true;
    if (!m_last)
        return;
    m_last->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(m_last))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(m_last); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

QString tooLongMessage(int maxChars)
{
    return QStringLiteral("Enter no more than %1 characters.").arg(maxChars);
}

QString notNumberMessage()
{
    return QStringLiteral("Please enter a number.");
}

bool ddxText(DataExchange& dx, int id, QString& value)
{
    QWidget* control = dx.prepareControl(id);
    if (!control)
        return false;
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        if (dx.saving())
            value = edit->text();
        else
            edit->setText(value);
        return true;
    }
    // When loading a list that can't be edited, the text is matched whole but without regard to
    // case; a text not in the list gives -1, which clears the selection.
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (dx.saving())
            value = combo->currentText();
        else if (combo->isEditable())
            combo->setEditText(value);
        else
            combo->setCurrentIndex(combo->findText(value, Qt::MatchFixedString));
        return true;
    }
    qWarning("data exchange: control %d holds no text", id);
    dx.fail();
    return false;
}

// Five characters of which one is an emoji fill six QChars, yet pass a maxChars of 5.
bool ddvMaxChars(DataExchange& dx, const QString& value, int maxChars)
{
    if (!dx.succeeded())
        return false;
    // Loading sets no maximum of the edit's own: it would count halves of a
    // pair and cut a paste between them without a word.
    if (!dx.saving())
        return true;
    // A character outside the Basic Multilingual Plane counts once.
    if (QStringView(value).toUcs4().size() <= maxChars)
        return true;
    standardRefusal(dx, tooLongMessage(maxChars));
    dx.fail();
    return false;
}

bool ddxCBIndex(DataExchange& dx, int id, int& index)
{
    auto* combo = qobject_cast<QComboBox*>(dx.prepareControl(id));
    // A null here means either a failed lookup, which has already warned, or a control of another
    // kind; succeeded() tells them apart, so there is one warning.
    if (!combo) {
        if (dx.succeeded()) {
            qWarning("data exchange: control %d is no combo box", id);
            dx.fail();
        }
        return false;
    }
    // Saving gives -1 when nothing is selected. Loading turns an index outside the list into -1:
    // with three entries, 3 selects none.
    if (dx.saving())
        index = combo->currentIndex();
    else
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    return true;
}

// The value is a position in ids, not a control id: with ids {10, 11, 12} and 11 checked, it is 1.
// All buttons are looked up before one is read or set, so a missing one leaves the value and the
// buttons as they were.
bool ddxRadio(DataExchange& dx, std::span<const int> ids, int& value)
{
    std::vector<QAbstractButton*> buttons;
    for (const int id : ids) {
        auto* button = qobject_cast<QAbstractButton*>(dx.prepareControl(id));
        if (!button) {
            if (dx.succeeded()) {
                qWarning("data exchange: control %d is no button", id);
                dx.fail();
            }
            return false;
        }
        buttons.push_back(button);
    }
    // With no button checked the value is -1; if several are, the last one counts.
    if (dx.saving()) {
        value = -1;
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i]->isChecked())
                value = static_cast<int>(i);
        return true;
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        QAbstractButton* b = buttons[i];
        const bool check = static_cast<int>(i) == value;
        // The checked button of an exclusive group refuses to be unchecked.
        QButtonGroup* group = b->group();
        const bool groupExclusive = group && group->exclusive();
        const bool autoExclusive = b->autoExclusive();
        // With both kinds of exclusivity off, checking a button doesn't clear the others, so each
        // pass sets just its own. A value outside the range, such as -1, thus clears them all.
        if (groupExclusive)
            group->setExclusive(false);
        b->setAutoExclusive(false);
        b->setChecked(check);
        b->setAutoExclusive(autoExclusive);
        if (groupExclusive)
            group->setExclusive(true);
    }
    return true;
}

}  // namespace plat::ui

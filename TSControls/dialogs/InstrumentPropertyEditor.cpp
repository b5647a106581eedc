/*
 * Builds a form from whatever properties an instrument reports and writes the edited values back.
 * The constructor makes one row for each property whose type it can edit, keeping the opening
 * value beside its widget. OnOK reads the widgets back by row kind, compares them with those
 * values and puts the differences into the instrument. All reading comes before the first write,
 * so a refused number leaves the instrument untouched.
 */
#include "InstrumentPropertyEditor.h"

#include "NumberEdit.h"
#include "PropertyDialog.h"

#include "plat/ui/DialogButtons.h"
#include "plat/ui/MessageBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

namespace tsc {
namespace {

// The largest number of rows shown without scrolling: 14 rows still stand whole, a 15th brings the
// scroll area.
constexpr std::size_t kRowsShownWhole = 14;

}  // namespace

// Three ids have names; any other shows its number, so 39 gives "Property 39".
QString CInstrumentPropertyEditor::PropertyName(int dispId)
{
    switch (dispId) {
    case -518:
        return QStringLiteral("Caption (-518)");
    case -514:
        return QStringLiteral("Enabled (-514)");
    case -512:
        return QStringLiteral("Font (-512)");
    default:
        return QStringLiteral("Property %1").arg(dispId);
    }
}

// Holds the instrument by reference, so the instrument must outlive the dialog. Each property's
// value type picks the editor, and the row's kind records that choice, because OnOK casts the
// widget back by it.
CInstrumentPropertyEditor::CInstrumentPropertyEditor(QWidget* parent, CInstrument& instrument, CControlsApp& app)
    : QDialog(DialogOwner(parent, app)), m_instrument(instrument)
{
    setWindowTitle(QStringLiteral("%1 Properties").arg(QString::fromLatin1(instrument.Kind().name)));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // Made without a parent: the scroll area or the layout takes ownership further down, once the
    // number of rows is known.
    auto* list = new QWidget;
    auto* grid = new QGridLayout(list);
    grid->setColumnStretch(1, 1);
    grid->setContentsMargins(0, 0, 0, 0);
    const std::vector<int>& colours = instrument.Kind().colourProperties;
    int line = 0;
    for (const auto& [id, value] : instrument.Properties()) {
        // The row copies the value, which gives OnOK something to compare with and a start value
        // of the right type.
        Row row{id, value, Editor::Text, nullptr};
        if (const bool* b = std::get_if<bool>(&value)) {
            auto* check = new QCheckBox(list);
            check->setChecked(*b);
            row.kind = Editor::Check;
            row.editor = check;
        } else if (const int* i = std::get_if<int>(&value)) {
            // A colour is stored as a plain int; only the instrument kind's list of colour ids
            // tells it from a number.
            if (std::find(colours.begin(), colours.end(), id) != colours.end()) {
                auto* button = new CColorButton(list);
                button->SetColor(static_cast<COLORREF>(*i));
                button->SetDefaultColor(static_cast<COLORREF>(*i));  // "Automatic": as it was
                row.kind = Editor::Colour;
                row.editor = button;
            } else {
                auto* edit = new QLineEdit(QString::number(*i), list);
                GuardNumberEdit(edit, NumberForm::SignedWhole);
                row.kind = Editor::Integer;
                row.editor = edit;
            }
        } else if (const double* d = std::get_if<double>(&value)) {
            auto* edit = new QLineEdit(DoubleFieldText(*d), list);
            GuardNumberEdit(edit, NumberForm::Signed);
            row.kind = Editor::Number;
            row.editor = edit;
        } else if (const std::string* s = std::get_if<std::string>(&value)) {
            auto* edit = new QLineEdit(QString::fromStdString(*s), list);
            // Puts the cursor at the start, so that a long text shows its beginning and not its
            // end.
            edit->setCursorPosition(0);
            row.kind = Editor::Text;
            row.editor = edit;
        } else {
            // A value of any other type gets no row. The line counter is not advanced, so the grid
            // has no gap, and EditorOf returns null for its id.
            continue;
        }
        grid->addWidget(new QLabel(PropertyName(id), list), line, 0);
        grid->addWidget(row.editor, line, 1, row.kind == Editor::Colour ? Qt::AlignLeft : Qt::Alignment());
        m_rows.push_back(row);
        ++line;
    }
    if (m_rows.empty())
        grid->addWidget(new QLabel(QStringLiteral("The instrument has no properties to edit."), list), 0, 0);

    // A long list scrolls; a short one is shown whole.
    QScrollArea* scroll = nullptr;
    if (m_rows.size() > kRowsShownWhole) {
        scroll = new QScrollArea(this);
        scroll->setWidget(list);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        layout->addWidget(scroll);
    } else {
        layout->addWidget(list);
    }
    auto* buttons = new QDialogButtonBox(this);
    const auto [ok, cancel] = plat::ui::MakeDialogButtons(
        this, {plat::ui::OkButton(0, [this] { OnOK(); }), plat::ui::CancelButton(0)}, plat::ui::ButtonsIn::kLayout);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    const QSize wanted = list->sizeHint();
    if (scroll) {
        // The horizontal bar is switched off, so the width must make room for the vertical one or
        // the editors would be cut at the right. A list 400 wide with a bar of 16 gets 416; one
        // 200 wide gets the minimum of 340.
        const int bar = scroll->verticalScrollBar()->sizeHint().width();
        scroll->setMinimumSize(std::max(340, wanted.width() + bar), 440);
    } else {
        list->setMinimumWidth(std::max(340, wanted.width()));
    }
    adjustSize();
}

QWidget* CInstrumentPropertyEditor::EditorOf(int dispId) const
{
    for (const Row& row : m_rows)
        if (row.id == dispId)
            return row.editor;
    return nullptr;
}

// Works in two passes: the first reads and checks every row into a list, the second writes that
// list. A number that cannot be read ends the first pass with a message, the focus on its field
// and the dialog still open.
void CInstrumentPropertyEditor::OnOK()
{
    std::vector<std::pair<int, InstrumentValue>> changed;
    for (const Row& row : m_rows) {
        InstrumentValue now = row.value;
        switch (row.kind) {
        case Editor::Check:
            now = static_cast<QCheckBox*>(row.editor)->isChecked();
            break;
        case Editor::Colour:
            // The button's default was set to the opening colour, so choosing "Automatic" counts
            // as no change.
            now = static_cast<int>(static_cast<CColorButton*>(row.editor)->ShownColor());
            break;
        case Editor::Integer: {
            auto* edit = static_cast<QLineEdit*>(row.editor);
            // Read as 64 bits and limited to the range of int, so the cast below cannot lose
            // anything: 2147483648 is refused, not wrapped to a negative number.
            const std::optional<std::int64_t> v = ReadWholeText(edit->text(), INT_MIN, INT_MAX);
            if (!v) {
                // The typed text is filled in last, so a "%1" in it is shown as typed and not
                // taken for a place marker.
                plat::ui::messageBox(QStringLiteral("%1 (%2) is not a whole number from %3 to %4: %5")
                                         .arg(PropertyName(row.id))
                                         .arg(row.id)
                                         .arg(INT_MIN)
                                         .arg(INT_MAX)
                                         .arg(edit->text().trimmed()),
                                     windowTitle(), plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
                edit->setFocus();
                edit->selectAll();
                return;
            }
            now = static_cast<int>(*v);
            break;
        }
        case Editor::Number: {
            auto* edit = static_cast<QLineEdit*>(row.editor);
            // An untouched number keeps its value, also one no field reads
            // (infinite, not a number).
            QString refusal;
            // The opening value goes in with the text, so that an untouched field can give back
            // the exact number and not its displayed form.
            const std::optional<double> v = ReadDoubleField(edit->text(), std::get<double>(row.value), &refusal);
            if (!v) {
                plat::ui::messageBox(QStringLiteral("%1 (%2): %3").arg(PropertyName(row.id)).arg(row.id).arg(refusal),
                                     windowTitle(), plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
                edit->setFocus();
                edit->selectAll();
                return;
            }
            now = *v;
            break;
        }
        case Editor::Text: {
            const QString text = static_cast<QLineEdit*>(row.editor)->text();
            // An untouched text keeps its bytes, also those that are not UTF-8.
            if (text != QString::fromStdString(std::get<std::string>(row.value)))
                now = text.toStdString();
            break;
        }
        }
        // The comparison covers type and value; rows equal to their opening value are not put,
        // which spares the instrument needless writes.
        if (!(now == row.value))
            changed.emplace_back(row.id, std::move(now));
    }
    for (const auto& [id, value] : changed)
        m_instrument.PutProperty(id, value);
    accept();
}

}  // namespace tsc

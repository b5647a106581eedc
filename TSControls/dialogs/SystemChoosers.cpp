/*
 * Asks the user for a colour or a font, or takes the answer from a test's script. Both functions
 * look at the shared recorder pointer first: when a recorder is installed, the request is noted
 * and the next scripted answer returned, and no dialog opens. Otherwise a Qt dialog runs modally,
 * and cancelling it gives an empty result.
 */
#include "SystemChoosers.h"

#include "ColorButton.h"

#include "plat/ui/DialogButtons.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tsc {
namespace {

// GUI thread only, as every dialog.
ChooserRecorder* g_recorder = nullptr;

}  // namespace

// Recorders nest: each remembers the one it replaced, so they must be destroyed in reverse order
// of creation.
ChooserRecorder::ChooserRecorder() : m_previous(g_recorder)
{
    g_recorder = this;
}

ChooserRecorder::~ChooserRecorder()
{
    g_recorder = m_previous;
}

std::optional<QColor> ChooseSystemColor(const QColor& initial, QWidget* parent)
{
    if (ChooserRecorder* r = g_recorder) {
        r->m_colorRequests.push_back(initial);
        // The action is taken out of the recorder before it runs, so it runs once, even if it
        // opens another colour dialog itself.
        if (r->m_whileColor)
            std::exchange(r->m_whileColor, nullptr)();
        // A spent script and a scripted empty answer both read as Cancel.
        if (r->m_colorScript.empty())
            return std::nullopt;
        std::optional<QColor> answer = r->m_colorScript.front();
        r->m_colorScript.pop_front();
        return answer;
    }
    const QColor chosen = QColorDialog::getColor(initial, parent, QString(), QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

std::optional<FontChoice> ChooseSystemFont(const QFont& initial, const std::optional<QColor>& colour, QWidget* parent)
{
    if (ChooserRecorder* r = g_recorder) {
        r->m_fontRequests.push_back({initial, colour});
        if (r->m_fontScript.empty())
            return std::nullopt;
        std::optional<FontChoice> answer = r->m_fontScript.front();
        r->m_fontScript.pop_front();
        return answer;
    }
    // Qt's font dialog offers no colour: it sits in a dialog of ours with a
    // colour button under it.
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Font"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* fonts = new QFontDialog(initial, &dialog);
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // A QFontDialog is a window of its own by default; as a plain widget it can sit in the layout.
    fonts->setWindowFlags(Qt::Widget);
    layout->addWidget(fonts);
    CColorButton* colourButton = nullptr;
    if (colour) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Color:"), &dialog));
        colourButton = new CColorButton(&dialog);
        colourButton->SetColor(ColorRefFromColor(*colour));
        row->addWidget(colourButton);
        row->addStretch();
        layout->addLayout(row);
    }
    auto* buttons = new QDialogButtonBox(&dialog);
    const auto [ok, cancel] = plat::ui::MakeDialogButtons(
        &dialog, {plat::ui::OkButton(0), plat::ui::CancelButton(0)}, plat::ui::ButtonsIn::kLayout);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    FontChoice choice{fonts->currentFont(), {}};
    if (colourButton) {
        const COLORREF c = colourButton->GetColor();
        // CLR_DEFAULT is a marker and no real colour, so the requested colour is returned in its
        // place.
        choice.colour = c == CLR_DEFAULT ? *colour : ColorFromColorRef(c);
    }
    return choice;
}

}  // namespace tsc

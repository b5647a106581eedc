/*
 * Edits a label instrument's text, font and background through a LabelLook. The first show reads
 * the look from the label and fills the controls, the font button changes label and look together,
 * and OK gathers text and background into the look and puts it back. Without a label the dialog
 * still works, on m_look alone.
 */
#include "LabelProperties.h"

#include "BackgroundRows.h"
#include "Instrument.h"

#include "plat/ui/MessageBox.h"
#include "plat/ui/ControlId.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using plat::ui::withControlId;

namespace tsc {

CLabelProperties::CLabelProperties(QWidget* parent, CInstrument* label, CControlsApp& app)
    : CPropertyDialog(parent, IDD, app), m_pLabel(label)
{
    setWindowTitle(QStringLiteral("Label Properties"));
    auto* background = new QGroupBox(QStringLiteral("Background"), this);
    auto* b = new QGridLayout(background);
    const BackgroundRows rows = AddBackgroundRows(background, b, background, IDC_BORDER, "Transparent Background");
    Body()->addWidget(background, 0, 0);

    auto* text = new QGroupBox(QStringLiteral("Label Text "), this);
    auto* t = new QGridLayout(text);
    auto* edit = new QPlainTextEdit(text);
    // Otherwise Tab would put a tab character into the text instead of moving to the next control.
    edit->setTabChangesFocus(true);
    edit->setMinimumWidth(240);
    edit->setFixedHeight(72);
    t->addWidget(withControlId(edit, IDC_TEXT), 0, 0);
    auto* font = new QPushButton(QStringLiteral("Font..."), text);
    t->addWidget(withControlId(font, IDC_FONT), 0, 1, Qt::AlignTop);
    Body()->addWidget(text, 1, 0);

    // Toggled also fires when code checks a button, not only on a click. A switch fires it for
    // both buttons, which does no harm, since the enabling is worked out afresh from the current
    // state.
    for (QRadioButton* radio : {rows.transparent, rows.background})
        connect(radio, &QRadioButton::toggled, this, [this] { EnableBackgroundControls(this, kBackground); });
    connect(font, &QPushButton::clicked, this, [this] { OnFont(); });
}

void CLabelProperties::showEvent(QShowEvent* event)
{
    // Later shows skip this, as reading the label again would discard edits not yet put.
    if (!m_bInitialized) {
        m_bInitialized = true;
        if (m_pLabel)
            m_look = ReadLabelLook(*m_pLabel);
        Control<QPlainTextEdit>(IDC_TEXT)->setPlainText(QString::fromStdString(m_look.caption));
        ShowLabelBackground(this, kBackground, m_look);
    }
    CPropertyDialog::showEvent(event);
}

void CLabelProperties::OnFont()
{
    if (m_pLabel)
        ChooseLabelFont(*m_pLabel, m_look, this);
}

void CLabelProperties::OnOK()
{
    QString text = Control<QPlainTextEdit>(IDC_TEXT)->toPlainText();
    // Tested before m_look is touched, so a refusal changes nothing. Only a text without any
    // character is refused; a single space passes.
    if (text.isEmpty()) {
        plat::ui::messageBox(QStringLiteral("The label was left blank"), QGuiApplication::applicationDisplayName(),
                             plat::ui::Buttons::Ok, plat::ui::Icon::None, this);
        return;
    }
    // A label shows one line; the text is kept whole, however long.
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_look.caption = text.toStdString();
    TakeLabelBackground(this, kBackground, m_look);
    if (m_pLabel)
        PutLabelLook(*m_pLabel, m_look);
    accept();
}

}  // namespace tsc

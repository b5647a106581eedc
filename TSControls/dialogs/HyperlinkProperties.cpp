/*
 * Builds and runs the dialog that edits a hyperlink's address, web-icon choice, label text, font
 * and background. The first show reads the hosted label's look into m_look and fills the controls;
 * colour and font changes then collect in m_look. OnOK gathers the rest and puts the look into the
 * label, while the link and the icon choice stay in members. The hosted label may be null, and the
 * steps that need it are then skipped.
 */
#include "HyperlinkProperties.h"

#include "BackgroundRows.h"
#include "Instrument.h"
#include "TextControls.h"
#include "CharacterLimits.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DesktopViewer.h"
#include "plat/ui/MessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

using plat::ui::withControlId;

namespace tsc {

const QString CHyperlinkProperties::kDefaultAddress = QString::fromLatin1(kHyperlinkPlaceholder);

CHyperlinkProperties::CHyperlinkProperties(QWidget* parent, CInstrument* hostedLabel, CControlsApp& app)
    : CPropertyDialog(parent, IDD, app), m_pLabel(hostedLabel)
{
    setWindowTitle(QStringLiteral("Hyperlink Properties"));
    QGridLayout* g = Body();
    g->addWidget(new QLabel(QStringLiteral("Link:"), this), 0, 0);
    g->addWidget(withControlId(new QLineEdit(this), IDC_LINK), 0, 1, 1, 2);
    auto* browser = new QPushButton(QStringLiteral("Browser..."), this);
    g->addWidget(withControlId(browser, IDC_BROWSER), 0, 3);
    auto* webIcon = new QCheckBox(QStringLiteral("Web icon from this net"), this);
    g->addWidget(withControlId(webIcon, IDC_WEB_ICON), 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Link Label:"), this), 2, 0);
    auto* label = new QLineEdit(this);
    LimitCharacters(label, kLabelLimit);
    g->addWidget(withControlId(label, IDC_LABEL), 2, 1, 1, 2);
    auto* font = new QPushButton(QStringLiteral("Font..."), this);
    g->addWidget(withControlId(font, IDC_FONT), 2, 3);
    const BackgroundRows rows = AddBackgroundRows(this, g, this, IDC_BORDER, "Transparent Background", 3, 1);

    connect(browser, &QPushButton::clicked, this, [this] { OnBrowser(); });
    connect(font, &QPushButton::clicked, this, [this] { OnFont(); });
    // Qt also emits this when showEvent's setChecked changes the box, so the member and the
    // Browser button follow there too.
    connect(webIcon, &QCheckBox::toggled, this, [this](bool on) {
        m_bWebIcon = on ? 1 : 0;
        UpdateEnabling();
    });
    connect(rows.transparent, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
    connect(rows.background, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
    // textEdited is emitted for the user's typing only, not for the setText in showEvent.
    connect(label, &QLineEdit::textEdited, this, [this] { OnLabelChanged(); });
}

void CHyperlinkProperties::showEvent(QShowEvent* event)
{
    // Filled once only: a dialog hidden and shown again keeps what the user has entered. The link
    // and icon members must therefore be set before the first show.
    if (!m_bInitialized) {
        m_bInitialized = true;
        if (m_pLabel)
            m_look = ReadLabelLook(*m_pLabel);
        // The caption in m_look replaces any label text set earlier.
        m_strLabel = QString::fromStdString(m_look.caption);
        Control<QLineEdit>(IDC_LINK)->setText(m_strLink);
        Control<QCheckBox>(IDC_WEB_ICON)->setChecked(m_bWebIcon != 0);
        Control<QLineEdit>(IDC_LABEL)->setText(m_strLabel);
        ShowLabelBackground(this, kBackground, m_look);
        UpdateEnabling();
    }
    CPropertyDialog::showEvent(event);
}

void CHyperlinkProperties::UpdateEnabling()
{
    EnableBackgroundControls(this, kBackground);
    // An address can be tried in the browser only while the web icon box is unticked.
    Control<QPushButton>(IDC_BROWSER)->setEnabled(!Control<QCheckBox>(IDC_WEB_ICON)->isChecked());
}

void CHyperlinkProperties::OnLabelChanged()
{
    // Kept literally: the text is never a format.
    m_strLabel = Control<QLineEdit>(IDC_LABEL)->text();
}

void CHyperlinkProperties::OnColorMessage(int message, COLORREF colour, int controlId)
{
    // A cancelled selection is handled like an accepted one: the colour that comes with the
    // message becomes the background colour.
    if (controlId == IDC_BACK_COLOR && (message == WM_COLOR_SELENDOK || message == WM_COLOR_SELENDCANCEL))
        m_look.backColor = colour;
}

void CHyperlinkProperties::OnFont()
{
    if (m_pLabel)
        ChooseLabelFont(*m_pLabel, m_look, this);
}

void CHyperlinkProperties::OnBrowser()
{
    // Trimming and the default address serve this launch only; the edit field keeps its text.
    QString link = Control<QLineEdit>(IDC_LINK)->text().trimmed();
    if (link.isEmpty())
        link = kDefaultAddress;
    // Only web addresses: a link is page data, and a file or a program named
    // in it must not be started from here.
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A bare host name has no scheme and is refused, as is a scheme with no host after it.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty()) {
        plat::ui::messageBox(QStringLiteral("Only web addresses (http:// or https://) can be opened in the browser:\n%1")
                                 .arg(link),
                             windowTitle(), plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
        return;
    }
    // Told once the desktop's opener ends, over the dialog while it lives.
    const QPointer<CHyperlinkProperties> over(this);
    // The callback can run after this method has returned, so it holds copies of the link and
    // title. The QPointer becomes null if the dialog is deleted, and the message then has no
    // parent.
    plat::ui::OpenUrlInDesktopViewer(url, [link, title = windowTitle(), over](const QString& why) {
        plat::ui::messageBox(QStringLiteral("The browser could not be started for %1: %2").arg(link, why), title,
                             plat::ui::Buttons::Ok, plat::ui::Icon::Warning, over.data());
    });
}

void CHyperlinkProperties::OnOK()
{
    // The controls are read again here, so the members match what is on screen whichever signals
    // came before.
    m_strLink = Control<QLineEdit>(IDC_LINK)->text();
    m_bWebIcon = Control<QCheckBox>(IDC_WEB_ICON)->isChecked() ? 1 : 0;
    m_strLabel = Control<QLineEdit>(IDC_LABEL)->text();
    // A blank link keeps the dialog open and the hosted label unchanged, though the members above
    // already hold the new values.
    if (m_strLink.isEmpty()) {
        plat::ui::messageBox(QStringLiteral("The link was left blank"), QGuiApplication::applicationDisplayName(),
                             plat::ui::Buttons::Ok, plat::ui::Icon::None, this);
        return;
    }
    // The caption and background must be in m_look before PutLabelLook passes it to the label.
    m_look.caption = m_strLabel.toStdString();
    TakeLabelBackground(this, kBackground, m_look);
    if (m_pLabel)
        PutLabelLook(*m_pLabel, m_look);
    accept();
}

}  // namespace tsc

#include "HyperlinkProperties.h"

#include "Instrument.h"
#include "SystemChoosers.h"
#include "TextControls.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

namespace tsc {

const QString CHyperlinkProperties::kDefaultAddress = QString::fromLatin1(kHyperlinkPlaceholder);

namespace {

template <class T>
T* control(const QWidget* dialog, int id)
{
    return static_cast<T*>(plat::ui::findControl(dialog, id));
}

}  // namespace

CHyperlinkProperties::CHyperlinkProperties(QWidget* parent, CInstrument* hostedLabel, CControlsApp& app)
    : CPropertyDialog(parent, IDD, app), m_pLabel(hostedLabel)
{
    setWindowTitle(QStringLiteral("Hyperlink Properties"));
    QGridLayout* g = Body();
    g->addWidget(new QLabel(QStringLiteral("Link:"), this), 0, 0);
    g->addWidget(WithId(new QLineEdit(this), IDC_LINK), 0, 1, 1, 2);
    auto* browser = new QPushButton(QStringLiteral("Browser..."), this);
    g->addWidget(WithId(browser, IDC_BROWSER), 0, 3);
    auto* webIcon = new QCheckBox(QStringLiteral("Web icon from this net"), this);
    g->addWidget(WithId(webIcon, IDC_WEB_ICON), 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Link Label:"), this), 2, 0);
    auto* label = new QLineEdit(this);
    g->addWidget(WithId(label, IDC_LABEL), 2, 1, 1, 2);
    auto* font = new QPushButton(QStringLiteral("Font..."), this);
    g->addWidget(WithId(font, IDC_FONT), 2, 3);
    auto* transparent = new QRadioButton(QStringLiteral("Transparent Background"), this);
    g->addWidget(WithId(transparent, IDC_TRANSPARENT), 3, 1, 1, 3);
    auto* background = new QRadioButton(QStringLiteral("Background Color:"), this);
    g->addWidget(WithId(background, IDC_BACKGROUND), 4, 1);
    g->addWidget(WithId(new CColorButton(this), IDC_BACK_COLOR), 4, 2, Qt::AlignLeft);
    g->addWidget(WithId(new QCheckBox(QStringLiteral("Show 3D Border"), this), IDC_BORDER), 5, 1, 1, 3);

    connect(browser, &QPushButton::clicked, this, [this] { OnBrowser(); });
    connect(font, &QPushButton::clicked, this, [this] { OnFont(); });
    connect(webIcon, &QCheckBox::toggled, this, [this](bool on) {
        m_bWebIcon = on ? 1 : 0;
        UpdateEnabling();
    });
    connect(transparent, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
    connect(background, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
    connect(label, &QLineEdit::textEdited, this, [this] { OnLabelChanged(); });
}

void CHyperlinkProperties::showEvent(QShowEvent* event)
{
    if (!m_bInitialized) {
        m_bInitialized = true;
        if (m_pLabel)
            m_look = ReadLabelLook(*m_pLabel);
        m_strLabel = QString::fromStdString(m_look.caption);
        control<QLineEdit>(this, IDC_LINK)->setText(m_strLink);
        control<QCheckBox>(this, IDC_WEB_ICON)->setChecked(m_bWebIcon != 0);
        control<QLineEdit>(this, IDC_LABEL)->setText(m_strLabel);
        control<QRadioButton>(this, m_look.transparent ? IDC_TRANSPARENT : IDC_BACKGROUND)->setChecked(true);
        control<QCheckBox>(this, IDC_BORDER)->setChecked(m_look.border);
        control<CColorButton>(this, IDC_BACK_COLOR)->SetColor(m_look.backColor);
        UpdateEnabling();
    }
    CPropertyDialog::showEvent(event);
}

void CHyperlinkProperties::UpdateEnabling()
{
    EnableBackgroundControls(this, IDC_BACKGROUND, IDC_BACK_COLOR, IDC_BORDER);
    control<QPushButton>(this, IDC_BROWSER)->setEnabled(!control<QCheckBox>(this, IDC_WEB_ICON)->isChecked());
}

void CHyperlinkProperties::OnLabelChanged()
{
    QLineEdit* edit = control<QLineEdit>(this, IDC_LABEL);
    m_strLabel = edit->text();
    if (m_strLabel.size() > kLabelLimit) {
        // Kept literally: the text is never a format.
        m_strLabel.truncate(kLabelLimit);
        edit->setText(m_strLabel);
    }
}

void CHyperlinkProperties::OnColorMessage(int message, COLORREF colour, int controlId)
{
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
    QString link = control<QLineEdit>(this, IDC_LINK)->text().trimmed();
    if (link.isEmpty())
        link = kDefaultAddress;
    // Only web addresses: a link is page data, and a file or a program named
    // in it must not be started from here.
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty()) {
        plat::ui::messageBox(QStringLiteral("Only web addresses (http:// or https://) can be opened in the browser:\n%1")
                                 .arg(link),
                             windowTitle(), plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
        return;
    }
    if (!OpenUrlWithDesktop(url))
        plat::ui::messageBox(QStringLiteral("The browser could not be started for %1").arg(link), windowTitle(),
                             plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
}

void CHyperlinkProperties::OnOK()
{
    m_strLink = control<QLineEdit>(this, IDC_LINK)->text();
    m_bWebIcon = control<QCheckBox>(this, IDC_WEB_ICON)->isChecked() ? 1 : 0;
    m_strLabel = control<QLineEdit>(this, IDC_LABEL)->text();
    if (m_strLink.isEmpty()) {
        plat::ui::messageBox(QStringLiteral("The link was left blank"), QGuiApplication::applicationDisplayName(),
                             plat::ui::Buttons::Ok, plat::ui::Icon::None, this);
        return;
    }
    m_look.caption = m_strLabel.toStdString();
    m_look.transparent = !control<QRadioButton>(this, IDC_BACKGROUND)->isChecked();
    m_look.border = control<QCheckBox>(this, IDC_BORDER)->isChecked();
    // "Automatic" is no colour an instrument knows: it gets what the button shows.
    m_look.backColor = control<CColorButton>(this, IDC_BACK_COLOR)->ShownColor();
    if (m_pLabel)
        PutLabelLook(*m_pLabel, m_look);
    accept();
}

}  // namespace tsc

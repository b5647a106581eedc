/*
 * Edits two port numbers and the web server switch on working copies in the controls. FillControls
 * copies the public members into the controls each time exec starts, and accept copies them back
 * once both ports have passed their checks. Cancel and a failed check therefore leave the members
 * as the caller set them.
 */
#include "AdvancedNetworkDialog.h"

#include "ConfigFields.h"
#include "DialogChores.h"
#include "NumberEdit.h"
#include "RangeChecks.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using plat::ui::withControlId;

CAdvancedNetworkDialog::CAdvancedNetworkDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Advanced Network Settings"));
    // Both port fields come from this lambda, so they share the same input guard and width.
    auto portEdit = [this](int id) {
        auto* edit = withControlId(new QLineEdit(this), id);
        GuardNumberEdit(edit, NumberForm::Whole, 10);
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 8);
        return edit;
    };
    m_TcpPortEdit = portEdit(IDC_TCP_PORT);
    m_HttpPortEdit = portEdit(IDC_HTTP_PORT);
    m_HttpPortLabel = withControlId(new QLabel(QStringLiteral("HTTP Port:"), this), IDC_HTTP_PORT_LABEL);
    m_EnableHttpBox = withControlId(new QCheckBox(QStringLiteral("Enable HTTP (Web) Server"), this), IDC_ENABLE_HTTP);
    connect(m_EnableHttpBox, &QCheckBox::clicked, this, [this] { OnEnableHttp(); });
    auto* reset = withControlId(new QPushButton(QStringLiteral("Reset to Defaults"), this), IDC_RESET_DEFAULTS);
    // Without this, Enter could press the reset button while it has the focus, as push buttons in
    // a QDialog are auto-default.
    reset->setAutoDefault(false);
    connect(reset, &QPushButton::clicked, this, [this] { OnResetDefaults(); });

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("TCP Port:"), this), 0, 0);
    fields->addWidget(m_TcpPortEdit, 0, 1);
    fields->addWidget(m_EnableHttpBox, 1, 0, 1, 2);
    fields->addWidget(m_HttpPortLabel, 2, 0);
    fields->addWidget(m_HttpPortEdit, 2, 1);
    fields->addWidget(reset, 3, 0, 1, 2, Qt::AlignLeft);
    fields->setColumnStretch(2, 1);

    const DialogButtons made = MakeOkCancelButtons(this, IDC_OK, IDC_CANCEL, [this] { accept(); });
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(made.ok);
    buttons->addWidget(made.cancel);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    FillControls();
}

int CAdvancedNetworkDialog::exec()
{
    // The caller sets the members after construction, so the constructor's fill is out of date by
    // now. Filling again also drops what was typed before an earlier Cancel.
    FillControls();
    return QDialog::exec();
}

void CAdvancedNetworkDialog::FillControls()
{
    SetNumberField(m_HttpPortEdit, m_HttpPort);
    SetNumberField(m_TcpPortEdit, m_TcpPort);
    m_EnableHttpBox->setChecked(m_EnableHttpServer);
    // setChecked does not emit clicked, so the enabled state of the HTTP field has to be brought
    // in line by hand.
    OnEnableHttp();
}

void CAdvancedNetworkDialog::OnEnableHttp()
{
    m_HttpPortEdit->setEnabled(m_EnableHttpBox->isChecked());
    m_HttpPortLabel->setEnabled(m_EnableHttpBox->isChecked());
}

// Changes only the controls; the members follow when OK is pressed, so a reset can still be
// cancelled.
void CAdvancedNetworkDialog::OnResetDefaults()
{
    SetNumberField(m_TcpPortEdit, kDefaultTcpPort);
    SetNumberField(m_HttpPortEdit, kDefaultHttpPort);
    m_EnableHttpBox->setChecked(true);
    OnEnableHttp();
}

// Nothing is stored until every check has passed; each early return leaves the dialog open with
// the typed text in place. The HTTP port is checked even when the web server is off and its field
// is disabled.
void CAdvancedNetworkDialog::accept()
{
    const auto port = [this](const QLineEdit* edit, const char* name) {
        return ReadWholeField(edit->text(), 2, 65535,
                              ConfigurationRange(QString::fromLatin1(name), NoNumberWords::Range), this);
    };
    const std::optional<std::int64_t> http = port(m_HttpPortEdit, "HTTP port");
    if (!http)
        return;
    const std::optional<std::int64_t> tcp = port(m_TcpPortEdit, "TCP port");
    if (!tcp)
        return;
    // Both optionals hold a value here, so this compares the numbers: 80 and 80 are refused, 4660
    // and 80 go through.
    if (http == tcp) {
        plat::ui::messageBox(QStringLiteral("TCP and HTTP Port Numbers are not allowed to match. Please select a "
                                            "different number for one of the ports."),
                             QStringLiteral("Port Configuration Error"), plat::ui::Buttons::Ok, plat::ui::Icon::Error,
                             this);
        return;
    }
    m_HttpPort = static_cast<std::uint32_t>(*http);
    m_TcpPort = static_cast<std::uint32_t>(*tcp);
    m_EnableHttpServer = m_EnableHttpBox->isChecked();
    QDialog::accept();
}

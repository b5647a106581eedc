/*
 * Builds the widgets that the derived transfer dialogs share and switches them between three
 * looks: running, done and failed. The constructor lays everything out once, StartBusy sets up the
 * running look, and ShowDone or ShowFailed ends it by stopping the animation and renaming the one
 * button. In between, the derived class reports through ShowStatus and SetProgress, and moves
 * itself on with Post, whose messages go to the comms window.
 */
#include "NetTransferDialog.h"

#include "AnimatedPicture.h"
#include "DialogHelpers.h"
#include "ThrottledProgress.h"

#include "plat/Window.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

CNetTransferDialog::CNetTransferDialog(const QString& title, int helpContext, QWidget* parent)
    : CCommsDialog(parent), m_Title(title), m_HelpContext(helpContext)
{
    plat::ui::InstallHelpKey(this, [this] { OnHelp(); });
    setWindowTitle(title);

    m_Animation = plat::ui::withControlId(new CAnimatedPicture(this), IDC_ANIMATION);
    // A layout gives a picture no room of its own: it keeps the busy
    // animation's size, and the warning icon below takes the same column.
    m_Animation->setFixedSize(kNetDialogAnimationSize, kNetDialogAnimationSize);
    m_StatusText = plat::ui::withControlId(new QLabel(this), IDC_STATUS);
    m_StatusText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_StatusText->setWordWrap(true);
    m_StatusText->setMinimumSize(260, 64);
    m_Progress = plat::ui::withControlId(new QProgressBar(this), IDC_PROGRESS);
    m_Progress->setTextVisible(false);
    // Progress values go through this wrapper, not straight to the bar. As a member it is
    // destroyed before the dialog's child widgets, so the bar it was given outlives it.
    m_ProgressShown = std::make_unique<ThrottledProgress>(m_Progress);
    m_WarningIcon = plat::ui::withControlId(new QLabel(this), IDC_WARNING_ICON);
    m_WarningIcon->hide();
    // The button ends the dialog whatever it says: Cancel, Done or Close.
    const auto [ok, help] = plat::ui::MakeDialogButtons(
        this, {plat::ui::OkButton(IDC_OK), plat::ui::HelpButton(IDC_HELP, [this] { OnHelp(); })});
    m_OkButton = ok;

    auto* top = new QHBoxLayout;
    auto* icons = new QVBoxLayout;
    icons->addWidget(m_Animation);
    icons->addWidget(m_WarningIcon);
    icons->addStretch();
    top->addLayout(icons);
    top->addWidget(m_StatusText, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_OkButton);
    buttons->addWidget(help);
    buttons->addStretch();
    top->addLayout(buttons);
    m_Layout = new QVBoxLayout(this);
    m_Layout->addLayout(top);
    m_Layout->addWidget(m_Progress);
    // The dialog follows its layout's size hint: it grows when a hidden widget below the bar is
    // shown, shrinks when the bar is hidden, and the user cannot resize it.
    m_Layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Defined here because the header only declares ThrottledProgress, and the unique_ptr needs the
// complete type to delete it.
CNetTransferDialog::~CNetTransferDialog() = default;

void CNetTransferDialog::AddBelowProgress(QWidget* widget)
{
    m_Layout->addWidget(widget, 1);
}

void CNetTransferDialog::StartBusy(int animationResource, const QString& status)
{
    // If the GIF does not load, the picture keeps the fixed size from the constructor and the
    // column does not collapse.
    if (m_Animation->LoadFromResource(QString::number(animationResource), QStringLiteral("GIF"))) {
        m_Animation->setFixedSize(m_Animation->GetSize());
        m_Animation->Draw();
    }
    ShowStatus(status);
    // The first steps report percentages of this range; a transfer may later replace it with its
    // own length in bytes.
    SetProgressRange(100);
    m_OkButton->setText(QStringLiteral("Cancel"));
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    m_WarningIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(size, size));
}

// Leaves the status text alone, so the caller has to show the reason for the failure itself.
void CNetTransferDialog::ShowFailed()
{
    StopAnimation();
    m_Animation->hide();
    m_WarningIcon->show();
    m_Progress->hide();
    m_OkButton->setText(QStringLiteral("Close"));
}

void CNetTransferDialog::ShowDone(const QString& status)
{
    StopAnimation();
    ShowStatus(status);
    m_OkButton->setText(QStringLiteral("&Done"));
}

void CNetTransferDialog::StopAnimation()
{
    m_Animation->Stop();
}

void CNetTransferDialog::ShowStatus(const QString& status)
{
    m_status = status;
    m_StatusText->setText(status);
}

void CNetTransferDialog::SetProgressRange(int upper)
{
    m_ProgressShown->SetRange(upper);
}

void CNetTransferDialog::SetProgress(int position)
{
    m_ProgressShown->SetPos(position);
}

int CNetTransferDialog::GetProgress() const
{
    return m_ProgressShown->Pos();
}

// Queues the message with both parameters zero. The step then runs from the message loop, after
// the handler that posted it has returned.
void CNetTransferDialog::Post(std::uint32_t message)
{
    plat::postMessage(GetCommsWindow(), message, 0, 0);
}

void CNetTransferDialog::OnHelp()
{
    OpenHelpFile(this, m_HelpContext, m_Title);
}

/*
 * Shows a page's name, size and background in a dialog that is built in two stages. The
 * constructor creates the widgets, gives the changing ones a control id and fixes the layout;
 * OnInitDialog later finds the labels by those ids and writes the caller's texts into them. The
 * texts have to be set between the two, since the constructor does not read them. The labels are
 * not kept as members, so the ids are the only tie between the stages.
 */
#include "PagePropertiesDialog.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/HelpFile.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

QFrame* EtchedLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

CPagePropertiesDialog::CPagePropertiesDialog(QWidget* parent)
    : plat::ui::InitOnceDialog(parent, InitAt::kBeforePlacing), m_Tab(plat::ui::withControlId(new QTabBar(this), IDC_TAB))
{
    setWindowTitle(QStringLiteral("Page Properties..."));
    m_Tab->setDrawBase(true);
    m_Tab->setExpanding(false);

    auto* body = new QFrame(this);
    body->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(body);
    grid->setVerticalSpacing(10);
    auto* icon = new QLabel(body);
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(32, 32));
    grid->addWidget(icon, 0, 0);
    grid->addWidget(plat::ui::withControlId(new QLabel(QString(), body), IDC_PAGE_NAME), 0, 1);
    grid->addWidget(EtchedLine(body), 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Page Dimensions:"), body), 2, 0, 1, 2);
    // Only a placeholder: OnInitDialog overwrites it, and "None" below too, so a text the caller
    // leaves empty shows as a blank line.
    grid->addWidget(plat::ui::withControlId(new QLabel(QStringLiteral("Width = 800, Height = 600"), body),
                                            IDC_DIMENSIONS),
                    3, 1);
    grid->addWidget(EtchedLine(body), 4, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Background Image:"), body), 5, 0, 1, 2);
    grid->addWidget(plat::ui::withControlId(new QLabel(QStringLiteral("None"), body), IDC_BACKGROUND), 6, 1);
    grid->addWidget(EtchedLine(body), 7, 0, 1, 2);
    grid->setColumnMinimumWidth(0, 40);
    grid->setColumnStretch(1, 1);
    // Row 8 holds no widget; it takes the spare height so that rows 0 to 7 stay together at the
    // top.
    grid->setRowStretch(8, 1);

    auto* buttons = new QDialogButtonBox(this);
    // The button closes the dialog through its own callback; the button box only places it.
    QPushButton* close = plat::ui::MakeDialogButton(
        this, plat::ui::CloseButton(IDC_CLOSE, [this] { accept(); }).Default(), plat::ui::ButtonsIn::kLayout);
    buttons->addButton(close, QDialogButtonBox::AcceptRole);
    plat::ui::InstallHelpKey(this, [this] { plat::ui::OpenHelpFile(this, kHelpContext, windowTitle()); });

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(m_Tab);
    layout->addWidget(body, 1);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    // 232 x 202 dialog units at 8-point type.
    resize(348, 330);
}

// The casts are unchecked, so each of these ids has to stay on a QLabel of this dialog.
void CPagePropertiesDialog::OnInitDialog()
{
    // The texts as the caller left them.
    static_cast<QLabel*>(plat::ui::findControl(this, IDC_BACKGROUND))->setText(m_Background);
    static_cast<QLabel*>(plat::ui::findControl(this, IDC_DIMENSIONS))->setText(m_Dimensions);
    static_cast<QLabel*>(plat::ui::findControl(this, IDC_PAGE_NAME))->setText(m_PageName);
    m_Tab->insertTab(0, QStringLiteral("General"));
}

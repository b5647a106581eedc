/*
 * Lets the user pick one of four security levels with radio buttons. The constructor builds the
 * buttons, OnInitDialog shows m_Level on them, and OnOK reads the choice back into m_Level before
 * the dialog closes.
 */
#include "WebPageSecurityDialog.h"

#include "DialogChores.h"
#include "DialogHelpers.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

namespace {

// Paired by position with kLevelNames: index 2 gives id 1236 and "Medium". The constructor's loop
// is bounded by this array alone, so an id added without a name would read past the names.
constexpr std::array<int, 4> kWebPageSecurityDialogRadioIds = {1234, 1235, 1236, 1237};
constexpr const char* kLevelNames[] = {"none", "Low", "Medium", "High"};

}  // namespace

CWebPageSecurityDialog::CWebPageSecurityDialog(QWidget* parent) : CInitOnceDialog(parent, InitAt::kBeforePlacing)
{
    setWindowTitle(QStringLiteral("Web Page Security"));
    auto* group = new QGroupBox(QStringLiteral("Security Level"), this);
    auto* radios = new QVBoxLayout(group);
    for (std::size_t i = 0; i < kWebPageSecurityDialogRadioIds.size(); ++i)
        radios->addWidget(plat::ui::withControlId(new QRadioButton(QString::fromLatin1(kLevelNames[i]), group),
                                                  kWebPageSecurityDialogRadioIds[i]));

    auto* buttons = MakeOkCancelHelpBox(this, IDC_OK, IDC_CANCEL, [this] { OnOK(); }, IDC_HELP,
                                        [this] { OpenHelpFile(this, kDialogHelpContextBase + IDD, windowTitle()); });

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons, 0, Qt::AlignTop);
}

void CWebPageSecurityDialog::OnInitDialog()
{
    // False carries m_Level to the buttons; OnOK passes true for the opposite direction.
    plat::ui::DataExchange dx(this, false);
    plat::ui::ddxRadio(dx, kWebPageSecurityDialogRadioIds, m_Level);
}

void CWebPageSecurityDialog::OnOK()
{
    plat::ui::DataExchange dx(this, true);
    // Done ahead of accept(), so m_Level already holds the choice when the dialog reports
    // acceptance.
    plat::ui::ddxRadio(dx, kWebPageSecurityDialogRadioIds, m_Level);
    accept();
}

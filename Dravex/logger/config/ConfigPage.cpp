#include "ConfigPage.h"

#include "ConfigSheet.h"

#include <QLabel>
#include <QVBoxLayout>

CConfigPage::CConfigPage(CConfigSheet& sheet, int templateId, const QString& title)
    : QWidget(nullptr), m_Sheet(sheet), m_TemplateId(templateId), m_Title(title)
{
}

bool CConfigPage::OnKillActive()
{
    // What the user typed goes into the image when the page is left, so that
    // coming back to the page (which loads from the image) keeps it.
    return OnOK();
}

ConfigImage& CConfigPage::Image()
{
    return m_Sheet.Image();
}

CLoggerSession& CConfigPage::Session()
{
    return m_Sheet.Session();
}

CPendingConfigPage::CPendingConfigPage(CConfigSheet& sheet, int templateId, const QString& title)
    : CConfigPage(sheet, templateId, title)
{
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("The %1 page is not built yet. The logger's %1 settings are kept "
                                            "as they were read and sent back unchanged.")
                                 .arg(title),
                             this);
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addStretch();
}

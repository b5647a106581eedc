#include "ConfigPage.h"

#include "ConfigSheet.h"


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

#include "ConfigPage.h"

#include "ConfigSheet.h"

#include "plat/ui/MessageBox.h"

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

void CConfigPage::StoreText(int item, const LoggerText& text, const QString& field)
{
    if (Image().SetText(item, text))
        return;
    plat::ui::messageBox(QStringLiteral("%1 holds at most %2 characters: it goes to the logger cut to its first %2.")
                             .arg(field)
                             .arg(ConfigTextCapacity(item)),
                         QStringLiteral("Text Too Long"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
}

#include "BrowserView.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cstring>

CBrowserView::CBrowserView(QWidget* parent) : plat::ui::View(parent)
{
    setObjectName(QStringLiteral("BrowserView"));
    auto* layout = new QVBoxLayout(this);
    m_Label = new QLabel(this);
    m_Label->setAlignment(Qt::AlignCenter);
    m_Label->setWordWrap(true);
    layout->addWidget(m_Label);
}

void CBrowserView::Navigate(const std::string& url)
{
    m_Url = url;
    m_Label->setText(tr("Web pages are not shown yet.\n%1").arg(QString::fromStdString(url)));
}

void CBrowserView::windowProc(plat::Message& m)
{
    if (m.message != WM_BROWSER_NAVIGATE || !m.lParam)
        return;
    const char* block = reinterpret_cast<const char*>(m.lParam);
    Navigate(std::string(block + 1, strnlen(block + 1, kBrowserNavigateBytes - 1)));
}

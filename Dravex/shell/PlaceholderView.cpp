#include "PlaceholderView.h"

#include "plat/ui/Document.h"

#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

CPlaceholderView::CPlaceholderView(const QString& what, QWidget* parent)
    : plat::ui::View(parent), m_What(what), m_Label(new QLabel(this))
{
    m_Label->setAlignment(Qt::AlignCenter);
    m_Label->setWordWrap(true);
    m_Label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Label);
    onUpdate(nullptr);
}

QString CPlaceholderView::Text() const
{
    return m_Label->text();
}

void CPlaceholderView::onUpdate(plat::ui::View*)
{
    QString text = m_What + QStringLiteral(" is not built yet.");
    if (plat::ui::Document* doc = document(); doc && !doc->pathName().isEmpty())
        text += QStringLiteral("\n\nFile: ") + QDir::toNativeSeparators(doc->pathName());
    if (!m_Detail.isEmpty())
        text += QStringLiteral("\n\n") + m_Detail;
    m_Label->setText(text);
}

void CPlaceholderView::SetDetail(const QString& detail)
{
    m_Detail = detail;
    onUpdate(nullptr);
}

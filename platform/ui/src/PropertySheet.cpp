#include "plat/ui/PropertySheet.h"

#include "plat/ui/ControlId.h"

#include <QSignalBlocker>
#include <QWidget>

namespace plat::ui {

PropertyPage::PropertyPage(int templateId, const QString& caption, QWidget* parent)
    : QWidget(parent), m_templateId(templateId), m_caption(caption)
{
}

PropertySheet::PropertySheet(QWidget* parent) : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this, [this](int index) { onCurrentChanged(index); });
}

void PropertySheet::AddPage(PropertyPage* page)
{
    const QSignalBlocker blocker(this);
    addTab(page, page->Caption());
    if (m_active < 0)
        m_active = currentIndex();
}

void PropertySheet::RemovePage(PropertyPage* page)
{
    const int index = indexOf(page);
    if (index < 0)
        return;
    const QSignalBlocker blocker(this);
    removeTab(index);
    page->setParent(nullptr);
    m_active = currentIndex();
}

PropertyPage* PropertySheet::PageAt(int index) const
{
    return dynamic_cast<PropertyPage*>(widget(index));
}

bool PropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= count())
        return false;
    if (index == m_active && currentIndex() == index)
        return true;
    setCurrentIndex(index);
    return m_active == index;
}

void PropertySheet::onCurrentChanged(int index)
{
    if (m_switching)
        return;
    PropertyPage* leaving = PageAt(m_active);
    if (leaving && index != m_active && !leaving->OnKillActive()) {
        // The page keeps the user: back to it.
        m_switching = true;
        setCurrentIndex(m_active);
        m_switching = false;
        return;
    }
    m_active = index;
    if (PropertyPage* page = PageAt(index))
        page->OnSetActive();
}

void PropertySheet::ActivateEachPage()
{
    const int start = m_active < 0 ? 0 : m_active;
    for (int i = 0; i < count(); ++i)
        SetActivePage(i);
    SetActivePage(start);
}

bool CreateChildSheet(QWidget* parent, QWidget* sheet)
{
    if (!parent || !sheet)
        return false;
    sheet->setParent(parent);
    sheet->show();
    return true;
}

bool PlaceSheetAtControl(QWidget* parent, QWidget* sheet, int controlId)
{
    QWidget* control = findControl(parent, controlId);
    if (!control || !sheet)
        return false;
    // In parent's client coordinates, or in those of whatever the sheet sits in.
    const QWidget* sheetParent = sheet->parentWidget();
    const QPoint at = !sheetParent || sheetParent == parent
                          ? control->mapTo(parent, QPoint(0, 0))
                          : sheetParent->mapFromGlobal(control->mapToGlobal(QPoint(0, 0)));
    sheet->setGeometry(QRect(at, control->size()));
    return true;
}

bool PlaceSheetOnDlgItem(QWidget* dialog, PropertySheet* sheet, int itemId)
{
    if (!PlaceSheetAtControl(dialog, sheet, itemId))
        return false;
    sheet->ActivateEachPage();
    return true;
}

}  // namespace plat::ui

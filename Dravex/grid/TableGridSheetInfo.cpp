/*
 * Gives a new sheet its heading look, its scroll bar sizes and its grid line pen, and makes its
 * own data source the current one.
 */
#include "TableGridSheetInfo.h"

#include "TableGridColors.h"

#include <QApplication>
#include <QStyle>

CTableGridSheetInfo::CTableGridSheetInfo()
    : m_Selection(std::make_unique<CTableGridSelection>())
{
    m_HeadingDefaultCell.SetBackColor(GetTableGridSysColor(COLOR_BTNFACE));
    m_HeadingDefaultCell.SetBorder(0x2000);
    m_HeadingDefaultCell.SetAlignment(36);
    m_HeadingDefaultCell.SetVisualElement(128);
    // The mask is extended, not replaced, so properties already flagged stay flagged.
    m_HeadingDefaultCell.SetPropertyMask(m_HeadingDefaultCell.GetPropertyMask() | CELLPROP_VISUALELEMENT);
    // The application's style is asked, so QApplication must exist before a sheet does.
    const int extent = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_VScrollWidth = extent;
    m_HScrollHeight = extent;
    m_DataSource = &m_OwnDataSource;
    m_GridLinePen = QPen(QColor(220, 220, 220), 1, Qt::SolidLine);
}

CTableGridSheetInfo::~CTableGridSheetInfo() = default;

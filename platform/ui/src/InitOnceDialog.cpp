/*
 * Calls OnInitDialog once, on the dialog's first show: before the base class handles the show,
 * straight after it, or queued.
 */
#include "plat/ui/InitOnceDialog.h"

#include <QMetaObject>
#include <QShowEvent>

namespace plat::ui {

void InitOnceDialog::showEvent(QShowEvent* event)
{
    const bool first = !m_Initialised;
    // Set before OnInitDialog runs, so a show nested inside it cannot initialise again.
    m_Initialised = true;
    if (first && m_InitAt == InitAt::kBeforePlacing)
        OnInitDialog();
    QDialog::showEvent(event);
    if (!first || m_InitAt == InitAt::kBeforePlacing)
        return;
    if (m_InitAt == InitAt::kAfterShow)
        OnInitDialog();
    else
        QMetaObject::invokeMethod(this, [this] { OnInitDialog(); }, Qt::QueuedConnection);
}

}  // namespace plat::ui

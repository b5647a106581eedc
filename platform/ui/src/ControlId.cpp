#include "plat/ui/ControlId.h"

#include <QVariant>
#include <QWidget>

namespace plat::ui {

void setControlId(QObject* control, int id)
{
    if (control)
        control->setProperty(kControlIdProperty, id);
}

int controlId(const QObject* control)
{
    return control ? control->property(kControlIdProperty).toInt() : 0;
}

QWidget* findControl(const QWidget* parent, int id)
{
    if (!parent || id == 0)
        return nullptr;
    // Nearest first: a dialog's own control wins over one of a page nested
    // in it that happens to carry the same id.
    QList<QWidget*> level = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    while (!level.isEmpty()) {
        QList<QWidget*> next;
        for (QWidget* w : level) {
            if (controlId(w) == id)
                return w;
            next += w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        }
        level = std::move(next);
    }
    return nullptr;
}

}  // namespace plat::ui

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
    const auto children = parent->findChildren<QWidget*>();
    for (QWidget* w : children)
        if (controlId(w) == id)
            return w;
    return nullptr;
}

}  // namespace plat::ui

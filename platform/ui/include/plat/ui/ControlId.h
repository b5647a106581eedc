#pragma once
// Numeric control ids: every control of a dialog carries its id in the Qt
// dynamic property "ctrlId", so code and tests address controls by number.

class QObject;
class QWidget;

namespace plat::ui {

inline constexpr char kControlIdProperty[] = "ctrlId";

// Also for actions: a menu or tool-bar command carries its command id.
void setControlId(QObject* control, int id);
// 0 when the object carries no id.
int controlId(const QObject* control);
// The descendant of parent with that id nearest to it, the first of its
// level (GetDlgItem); null when none.
QWidget* findControl(const QWidget* parent, int id);

// The control, given its id: for building a dialog in one expression.
template <class T>
T* withControlId(T* control, int id)
{
    setControlId(control, id);
    return control;
}

}  // namespace plat::ui

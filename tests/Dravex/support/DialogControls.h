#pragma once
// A dialog driven by control id, as a test drives it: its controls found,
// read and clicked.

#include "plat/ui/ControlId.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QWidget>

namespace dialogtest {

// The control of that id, of class T; a failure (and null) when there is none.
template <typename T = QWidget>
T* Control(QWidget& dialog, int id)
{
    auto* control = qobject_cast<T*>(plat::ui::findControl(&dialog, id));
    EXPECT_TRUE(control) << "control " << id;
    return control;
}

inline bool Checked(QWidget& dialog, int id)
{
    auto* button = Control<QAbstractButton>(dialog, id);
    return button && button->isChecked();
}

inline bool Shown(QWidget& dialog, int id)
{
    QWidget* control = Control(dialog, id);
    return control && control->isVisible();
}

inline void Click(QWidget& dialog, int id)
{
    if (auto* button = Control<QAbstractButton>(dialog, id))
        button->click();
}

inline QString Text(QWidget& dialog, int id)
{
    auto* edit = Control<QLineEdit>(dialog, id);
    return edit ? edit->text() : QString();
}

}  // namespace dialogtest

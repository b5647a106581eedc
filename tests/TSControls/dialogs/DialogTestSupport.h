#pragma once
// What the dialog tests share: the application, controls by id, a modal
// dialog driven from its own event loop, and a library object with
// registered probe points, the message boxes, system dialogs, help and the
// desktop's openings recorded.

#include "ControlsApp.h"
#include "HelpService.h"
#include "LoggerString.h"
#include "SystemChoosers.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DesktopViewer.h"
#include "plat/ui/MessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace dialogtest {

inline QApplication& app()
{
    static int argc = 1;
    static char name[] = "tscontrols_dialog_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

template <class T>
T* Find(const QWidget* dialog, int id)
{
    auto* c = dynamic_cast<T*>(plat::ui::findControl(dialog, id));
    EXPECT_NE(c, nullptr) << "no control " << id;
    return c;
}

// Runs action on the modal dialog of type T once its event loop runs; the
// loop is ended should it never show, so that the test fails, not hangs.
template <class T>
void WhenShown(std::function<void(T&)> action, int triesLeft = 500)
{
    QTimer::singleShot(0, [action, triesLeft] {
        if (auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget())) {
            action(*dialog);
            return;
        }
        if (triesLeft == 0) {
            ADD_FAILURE() << "the dialog was not shown";
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
            return;
        }
        WhenShown<T>(action, triesLeft - 1);
    });
}

inline void SendKey(QWidget* target, int key, const QString& text = {}, bool release = false)
{
    QKeyEvent press(release ? QEvent::KeyRelease : QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
}

// Puts text in a field as the user does: pasted over its whole text, or
// typed key by key into it emptied by the program.
inline void PutText(QLineEdit* field, const QString& text, bool paste)
{
    if (paste) {
        field->selectAll();
        field->insert(text);
        return;
    }
    field->setText(QString());
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
    }
}

// The field's last character taken out with Backspace and typed again, as a
// user edits a number digit by digit.
inline void RetypeLastCharacter(QLineEdit* field)
{
    const QString last = field->text().right(1);
    field->end(false);
    SendKey(field, Qt::Key_Backspace);
    SendKey(field, Qt::Key_unknown, last);
}

// The boxes shown so far, a refusal's among them once its edit is done.
inline std::vector<plat::ui::MessageBoxRecorder::Box> Told(const plat::ui::MessageBoxRecorder& boxes)
{
    QCoreApplication::sendPostedEvents();
    return boxes.boxes();
}

// What a field told once text was put in it: nothing when refused is 0,
// else the one box that names the refused character.
inline void ExpectRefused(const plat::ui::MessageBoxRecorder& boxes, char32_t refused)
{
    const auto told = Told(boxes);
    if (!refused) {
        EXPECT_TRUE(told.empty());
        return;
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].title, "Unacceptable Character");
    EXPECT_TRUE(told[0].text.contains(NameCharacter(refused))) << told[0].text.toStdString();
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        m_lib.EnsureInitialized();
    }
    // Probe points 3 "Flow" l/s (type 2), 9 "Level" m (type 1), 12 "Pump" "" (type 0).
    void RegisterProbes()
    {
        ASSERT_EQ(m_lib.AddProbePoint(3, "Flow", "l/s", 2), 0);
        ASSERT_EQ(m_lib.AddProbePoint(9, "Level", "m", 1), 0);
        ASSERT_EQ(m_lib.AddProbePoint(12, "Pump", "", 0), 0);
    }
    void EditMode(bool on) { m_lib.SetEditMode(on ? 1 : 0); }

    tsc::CControlsApp m_lib;
    plat::ui::MessageBoxRecorder m_boxes;
    tsc::ChooserRecorder m_choosers;
    tsc::CHelpRecorder m_help;
    // Reset by a test that runs the desktop's opener.
    std::optional<plat::ui::DesktopOpenRecorder> m_opened{std::in_place};
};

}  // namespace dialogtest

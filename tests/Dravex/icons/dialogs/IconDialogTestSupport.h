#pragma once
// What the tests of an icon kind's dialog share: a net of real icons, the
// message boxes and help topics recorded, the dialog opened over an icon,
// the net check's message for one icon, and a kind placed from its palette
// entry as the palette places it.

#include "AllIconDialogs.h"
#include "AllIconKinds.h"
#include "DialogControls.h"
#include "DialogHelpers.h"
#include "IconDialog.h"
#include "IconKindRegistry.h"
#include "IconNetTestSupport.h"
#include "ShellTestSupport.h"

#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

namespace icondialogtest {

// Double-clicks icon and presses button in the dialog that opens, after
// act (when given) has worked on it; the dialog's title (empty when none
// opened).
inline QString DoubleClickAnswering(CDravexIcon& icon, int button,
                                    const std::function<void(QWidget&)>& act = {})
{
    QString title;
    QTimer::singleShot(0, [&title, &act, button] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        title = dialog->windowTitle();
        if (act)
            act(*dialog);
        dialogtest::Click(*dialog, button);
    });
    icon.OnOpen(nullptr);
    return title;
}

// A change the net file holds: the icon's name, in its dialog.
inline void Rename(QWidget& dialog)
{
    dialogtest::Control<QLineEdit>(dialog, CIconDialog::IDC_ICON_NAME)->setText(QStringLiteral("Renamed"));
}

// What a double click's dialog is answered with, and whether the net is
// then marked changed: only by an OK that changed what its file holds.
struct DialogAnswer {
    const char* name;
    int button;
    void (*act)(QWidget&);
    bool changed;
};
inline constexpr DialogAnswer kDialogAnswers[] = {
    {"Cancel after a change", CIconDialog::IDC_CANCEL, Rename, false},
    {"OK untouched", CIconDialog::IDC_OK, nullptr, false},
    {"OK after a change", CIconDialog::IDC_OK, Rename, true},
};

// Each of kDialogAnswers given to the dialog a double click on icon opens,
// once expect has looked at it; a failure when none opens, or when the net
// is then marked changed otherwise than the answer says.
inline void ExpectAnswersMarkTheNet(nettest::IconNet& net, CDravexIcon& icon,
                                    const std::function<void(QWidget&)>& expect)
{
    for (const DialogAnswer& answer : kDialogAnswers) {
        SCOPED_TRACE(answer.name);
        net.Doc().setModified(false);
        bool looked = false;
        DoubleClickAnswering(icon, answer.button, [&looked, &expect, &answer](QWidget& dialog) {
            looked = true;
            expect(dialog);
            if (answer.act)
                answer.act(dialog);
        });
        EXPECT_TRUE(looked);
        EXPECT_EQ(net.Doc().isModified(), answer.changed);
    }
}

// The icon the palette entry places at (x, y), listed in net; a failure
// when the entry places no icon of class Icon.
template <typename Icon>
Icon* Place(nettest::IconNet& net, int paletteTypeId, int x = 40, int y = 40)
{
    const IconKind* kind = AllIconKinds().FindByPaletteType(paletteTypeId);
    EXPECT_TRUE(kind && kind->place) << paletteTypeId;
    if (!kind || !kind->place)
        return nullptr;
    std::unique_ptr<CDravexIcon> placed = kind->place(x, y);
    auto* icon = dynamic_cast<Icon*>(placed.get());
    EXPECT_TRUE(icon) << paletteTypeId << " places another class";
    if (!icon)
        return nullptr;
    placed.release();
    return &net.Adopt(std::unique_ptr<Icon>(icon));
}

// The icon read back from what it writes to a net file, as class Icon.
template <typename Icon>
std::unique_ptr<Icon> ReadBack(CDravexIcon& icon)
{
    std::unique_ptr<CDravexIcon> read = AllIconKinds().ReadIcon(nettest::WriteRecord(icon, true));
    auto* typed = dynamic_cast<Icon*>(read.get());
    if (!typed)
        return nullptr;
    read.release();
    return std::unique_ptr<Icon>(typed);
}

// What the net check says of icon: its first line, empty when it passes.
inline std::string CheckMessage(nettest::IconNet& net, CDravexIcon& icon)
{
    net.Doc().ClearCheckErrors();
    const bool passed = net.Doc().CheckIconConnections(icon);
    const auto& errors = net.Doc().GetCheckErrors();
    EXPECT_EQ(passed, errors.empty());
    return errors.empty() ? std::string() : errors.front();
}

class IconDialogTest : public testing::Test {
protected:
    IconDialogTest() { shellTestApp(); }

    template <typename Dialog, typename Icon>
    std::unique_ptr<Dialog> Open(Icon& icon)
    {
        auto dialog = std::make_unique<Dialog>(icon);
        dialog->show();
        return dialog;
    }
    static void SetText(QWidget& dialog, int id, const QString& text)
    {
        if (auto* edit = dialogtest::Control<QLineEdit>(dialog, id))
            edit->setText(text);
    }
    static void Choose(QWidget& dialog, int id, int index)
    {
        if (auto* combo = dialogtest::Control<QComboBox>(dialog, id))
            combo->setCurrentIndex(index);
    }
    static int Chosen(QWidget& dialog, int id)
    {
        auto* combo = dialogtest::Control<QComboBox>(dialog, id);
        return combo ? combo->currentIndex() : -1;
    }
    // The one box shown since the last look, then forgotten; a failure when
    // there was not exactly one.
    plat::ui::MessageBoxRecorder::Box OneBox()
    {
        const auto shown = boxes.boxes();
        boxes.clear();
        EXPECT_EQ(shown.size(), 1u);
        return shown.empty() ? plat::ui::MessageBoxRecorder::Box{} : shown.back();
    }

    nettest::IconNet net{AllIconKinds(), AllIconDialogs()};
    plat::ui::MessageBoxRecorder boxes;
    HelpRecorder help;
};

}  // namespace icondialogtest

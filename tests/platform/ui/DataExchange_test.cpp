// Dialog data exchange on real widgets: values into and out of the controls,
// the refusals with their messages and focus, and a failed pass that takes
// nothing more.

#include "plat/ui/DataExchange.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include "QtTestApp.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

namespace {

using plat::ui::DataExchange;

// The radio buttons take 1285 to 1287, right up to the combo's 1288: a fourth one added at the end
// would share the combo's id.
enum { IDC_NAME = 1001, IDC_PORT = 1002, IDC_OTHER = 1003, IDC_COMBO = 1288, IDC_R0 = 1285, IDC_R1, IDC_R2 };
// The order matters: ddxRadio's value is an index into this array, so 2 stands for IDC_R2.
constexpr std::array<int, 3> kRadios{IDC_R0, IDC_R1, IDC_R2};

// A live dialog with three edits, a combo and three radio buttons, each found by its control id.
// save and load run one pass in either direction, and boxes records the message boxes a pass
// raises, so a test can count and read them.
class DataExchangeTest : public ::testing::Test {
protected:
    DataExchangeTest()
    {
        auto* layout = new QVBoxLayout(&dialog);
        // The casts give the braced list a single element type; a mix of QLineEdit* and QComboBox*
        // would not compile.
        for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(port), static_cast<QWidget*>(other),
                           static_cast<QWidget*>(combo)})
            layout->addWidget(w);
        plat::ui::setControlId(name, IDC_NAME);
        plat::ui::setControlId(port, IDC_PORT);
        plat::ui::setControlId(other, IDC_OTHER);
        plat::ui::setControlId(combo, IDC_COMBO);
        combo->addItems({"COM1", "COM2", "COM3"});
        for (std::size_t i = 0; i < kRadios.size(); ++i) {
            radios[i] = new QRadioButton(QStringLiteral("R%1").arg(i), &dialog);
            plat::ui::setControlId(radios[i], kRadios[i]);
            layout->addWidget(radios[i]);
        }
        // A widget has to be visible to take the keyboard focus, and the refusals are checked by
        // the focus they leave.
        dialog.show();
        dialog.activateWindow();
    }

    // Each call makes its own DataExchange, because a failure sticks to the object: one refused
    // pass must not spoil the next.
    bool save(const std::function<void(DataExchange&)>& exchange)
    {
        DataExchange dx(&dialog, true);
        exchange(dx);
        return dx.succeeded();
    }
    // Returns void because ASSERT_TRUE needs that. A failure there leaves only this function, and
    // the calling test goes on.
    void load(const std::function<void(DataExchange&)>& exchange)
    {
        DataExchange dx(&dialog, false);
        exchange(dx);
        ASSERT_TRUE(dx.succeeded());
    }

    // Must stay the first member: members are built in the order declared, and Qt needs the
    // application before any widget. The dialog in turn comes before the controls it parents and
    // later deletes.
    QApplication& app = qtTestApp();
    QDialog dialog;
    QLineEdit* name = new QLineEdit(&dialog);
    QLineEdit* port = new QLineEdit(&dialog);
    QLineEdit* other = new QLineEdit(&dialog);
    QComboBox* combo = new QComboBox(&dialog);
    std::array<QRadioButton*, 3> radios{};
    plat::ui::MessageBoxRecorder boxes;
};

TEST_F(DataExchangeTest, ARefusalFocusesItsControlAndEndsThePass)
{
    name->setText("before");
    port->setText("abc");
    other->setText("after");
    QString nameValue, portValue, otherValue = "untouched";
    const bool ok = save([&](DataExchange& dx) {
        EXPECT_TRUE(plat::ui::ddxText(dx, IDC_NAME, nameValue));
        EXPECT_TRUE(plat::ui::ddxText(dx, IDC_PORT, portValue));
        // "abc" has 3 characters against a limit of 2. The check is given no control id, so its
        // refusal goes to the control of the exchange before it; a check has to follow its own
        // ddxText directly.
        EXPECT_FALSE(plat::ui::ddvMaxChars(dx, portValue, 2));
        EXPECT_FALSE(plat::ui::ddxText(dx, IDC_OTHER, otherValue));
        EXPECT_FALSE(plat::ui::ddvMaxChars(dx, otherValue, 1));
    });
    EXPECT_FALSE(ok);
    // A failed pass is not rolled back: what was taken before the refusal stays in the variables.
    EXPECT_EQ(nameValue, "before");
    EXPECT_EQ(otherValue, "untouched");
    // One box, the refusal's own.
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Enter no more than 2 characters."));
    EXPECT_EQ(dialog.focusWidget(), port);
    EXPECT_EQ(port->selectedText(), "abc");
}

// The limit counts characters as a user sees them: a character beyond the
// Basic Multilingual Plane (an emoji, two halves in a QString) is one. The
// edit gets no maximum of its own, which would count halves and cut a paste
// between them without a word: a longer text is refused at saving.
TEST_F(DataExchangeTest, MaxCharsCountsCharactersAndRefusesALongerTextAtSaving)
{
    const QString fire = QString::fromUtf8("\xF0\x9F\x94\xA5");
    QString value = QStringLiteral("short");
    const int maxLength = name->maxLength();
    load([&](DataExchange& dx) {
        plat::ui::ddxText(dx, IDC_NAME, value);
        plat::ui::ddvMaxChars(dx, value, 31);
    });
    EXPECT_EQ(name->text(), "short");
    EXPECT_EQ(name->maxLength(), maxLength) << "no maximum of the edit's own";
    name->clear();
    // 32 characters held in 34 QChars, over the limit of 31 by either count, and the edit must
    // still keep them all.
    name->insert(QString(30, QLatin1Char('x')) + fire + fire);
    EXPECT_EQ(name->text(), QString(30, QLatin1Char('x')) + fire + fire) << "nothing cut, no half left";

    const auto saveName = [&](const QString& text) {
        name->setText(text);
        return save([&](DataExchange& dx) {
            plat::ui::ddxText(dx, IDC_NAME, value);
            plat::ui::ddvMaxChars(dx, value, 31);
        });
    };
    // The second text is 31 characters but 32 QChars, so a count of QChars would wrongly refuse
    // it.
    for (const QString& taken : {QString(31, QLatin1Char('x')), QString(30, QLatin1Char('x')) + fire}) {
        EXPECT_TRUE(saveName(taken));
        EXPECT_EQ(value, taken);
        EXPECT_TRUE(boxes.boxes().empty());
    }
    for (const QString& refused : {QString(32, QLatin1Char('y')), QString(31, QLatin1Char('y')) + fire}) {
        // The recorder keeps its boxes from round to round; without this the second round would
        // find two.
        boxes.clear();
        EXPECT_FALSE(saveName(refused));
        const auto shown = boxes.boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, QStringLiteral("Enter no more than 31 characters."));
        EXPECT_EQ(shown[0].icon, plat::ui::Icon::Warning);
        EXPECT_EQ(dialog.focusWidget(), name);
        EXPECT_EQ(name->selectedText(), refused);
    }
}

TEST_F(DataExchangeTest, ComboIndexAndText)
{
    int index = 2;
    load([&](DataExchange& dx) { plat::ui::ddxCBIndex(dx, IDC_COMBO, index); });
    EXPECT_EQ(combo->currentIndex(), 2);
    index = 3;  // past the end: nothing selected
    load([&](DataExchange& dx) { plat::ui::ddxCBIndex(dx, IDC_COMBO, index); });
    EXPECT_EQ(combo->currentIndex(), -1);
    // Saving reads the combo, not the old variable: the 3 that selected nothing comes back as -1.
    EXPECT_TRUE(save([&](DataExchange& dx) { plat::ui::ddxCBIndex(dx, IDC_COMBO, index); }));
    EXPECT_EQ(index, -1);

    // The text is matched without regard to case, so "com2" selects item 1, and saving gives the
    // item's own spelling.
    QString text = QStringLiteral("com2");
    load([&](DataExchange& dx) { plat::ui::ddxText(dx, IDC_COMBO, text); });
    EXPECT_EQ(combo->currentIndex(), 1);
    text.clear();
    EXPECT_TRUE(save([&](DataExchange& dx) { plat::ui::ddxText(dx, IDC_COMBO, text); }));
    EXPECT_EQ(text, "COM2");
}

TEST_F(DataExchangeTest, RadioGroupByIndex)
{
    // Qt has two ways to make radio buttons exclusive, by their common parent or by a
    // QButtonGroup, and ddxRadio has to work with both.
    for (const bool inButtonGroup : {false, true}) {
        SCOPED_TRACE(inButtonGroup ? "button group" : "auto-exclusive");
        QButtonGroup group;
        if (inButtonGroup)
            for (QRadioButton* r : radios)
                group.addButton(r);
        int value = 2;
        load([&](DataExchange& dx) { plat::ui::ddxRadio(dx, kRadios, value); });
        EXPECT_TRUE(radios[2]->isChecked());
        radios[1]->click();
        EXPECT_TRUE(save([&](DataExchange& dx) { plat::ui::ddxRadio(dx, kRadios, value); }));
        EXPECT_EQ(value, 1);

        // A value outside the group clears every button, even an exclusive one.
        value = 7;
        // Qt does not let the checked button of an exclusive set be simply unchecked, so clearing
        // them all is a case of its own.
        load([&](DataExchange& dx) { plat::ui::ddxRadio(dx, kRadios, value); });
        for (QRadioButton* r : radios)
            EXPECT_FALSE(r->isChecked());
        EXPECT_TRUE(save([&](DataExchange& dx) { plat::ui::ddxRadio(dx, kRadios, value); }));
        EXPECT_EQ(value, -1);
        // Still exclusive afterwards.
        radios[0]->click();
        // Checking button 2 must uncheck button 0, which shows that clearing the buttons did not
        // leave them independent.
        radios[2]->click();
        EXPECT_FALSE(radios[0]->isChecked());
        for (QRadioButton* r : radios)
            group.removeButton(r);
    }
}

TEST_F(DataExchangeTest, AMissingControlFailsThePassWithoutABox)
{
    QString value = QStringLiteral("kept");
    // No control has the id 4242. The variable must keep its value, since there was nothing to
    // read.
    EXPECT_FALSE(save([&](DataExchange& dx) { plat::ui::ddxText(dx, 4242, value); }));
    EXPECT_EQ(value, "kept");
    EXPECT_TRUE(boxes.boxes().empty());
}

// A field that must be a line edit: found, it is the control of the
// exchange; missing or of another kind, the pass fails without a box and
// every exchange after it is given nothing.
TEST_F(DataExchangeTest, ALineEditIsFoundByItsIdAndAnyOtherControlFailsThePass)
{
    DataExchange found(&dialog, true);
    EXPECT_EQ(found.prepareLineEdit(IDC_PORT), port);
    EXPECT_EQ(found.lastControl(), port);
    EXPECT_TRUE(found.succeeded());
    // One id belongs to a control that is no line edit, the other to none at all; both must fail
    // alike.
    for (const int id : {static_cast<int>(IDC_COMBO), 4242}) {
        DataExchange dx(&dialog, true);
        EXPECT_EQ(dx.prepareLineEdit(id), nullptr) << id;
        EXPECT_FALSE(dx.succeeded()) << id;
        // IDC_NAME is a line edit and would be found in a fresh pass, so the null comes from the
        // earlier failure.
        EXPECT_EQ(dx.prepareLineEdit(IDC_NAME), nullptr) << "nothing after a failed exchange";
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace

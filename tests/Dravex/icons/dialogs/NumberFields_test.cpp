// Every field of the icons' dialogs that takes a decimal number, typed into
// key by key and pasted into, under a user's locale that writes a decimal
// comma and under one that does not: the number is stored as it was
// written, or the character is refused at the field with one box that
// names it; never dropped, never read as a grouping separator. What a field
// shows it takes back as the same number, untouched or edited key by key.

#include "IconDialogTestSupport.h"

#include "ComparatorIcon.h"
#include "ComparatorIconDialog.h"
#include "ConstIcon.h"
#include "ConstIconDialog.h"
#include "DeltaIcon.h"
#include "DeltaIconDialog.h"
#include "FilterIconDialogs.h"
#include "FilterIcons.h"
#include "HistogramIcon.h"
#include "HistogramIconDialog.h"
#include "LoggerString.h"
#include "RateOfChangeIcon.h"
#include "ScratchPadIcon.h"
#include "ScratchPadIconDialog.h"
#include "UserLocale.h"

#include "plat/ui/ControlId.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <functional>
#include <string_view>
#include <utility>

using dialogtest::Click;

namespace {

constexpr const char* kCommaLocale = "de_DE";
constexpr const char* kPointLocale = "en_US";

// Each character as a key of its own, into the field emptied by the program.
void TypeNumber(QLineEdit* edit, const QString& text)
{
    edit->setText(QString());
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
    }
}

// A paste over the field's whole text.
void PasteNumber(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    edit->insert(text);
}

struct OpenField {
    std::unique_ptr<QDialog> dialog;
    std::function<double()> stored;
};

// A field of a dialog made anew over an icon whose number is the one given.
struct DecimalField {
    const char* name;
    bool isSigned;
    int id;
    std::function<OpenField(nettest::IconNet&, float)> open;
};

template <typename Dialog, typename Icon>
std::unique_ptr<QDialog> ShownOver(Icon& icon)
{
    auto dialog = std::make_unique<Dialog>(icon);
    dialog->show();
    return dialog;
}

const std::vector<DecimalField>& DecimalFields()
{
    static const std::vector<DecimalField> fields = {
        {"Constant value", true, CConstIconDialog::IDC_VALUE,
         [](nettest::IconNet& net, float value) {
             auto& icon = net.Add<CConstIcon>(10, 10, CConstIcon::kConstantTypeId);
             icon.SetValue(value);
             return OpenField{ShownOver<CConstIconDialog>(icon), [&icon] { return double{icon.GetValue()}; }};
         }},
        {"Delta change", false, CDeltaIconDialog::IDC_CHANGE,
         [](nettest::IconNet& net, float value) {
             auto& icon = net.Add<CDeltaIcon>(10, 10);
             icon.SetChange(value);
             return OpenField{ShownOver<CDeltaIconDialog>(icon), [&icon] { return double{icon.GetChange()}; }};
         }},
        {"Histogram minimum", true, CHistogramIconDialog::IDC_X_MINIMUM,
         [](nettest::IconNet& net, float value) {
             auto& source = net.Add<CRateOfChangeIcon>(0, 100);
             auto& icon = net.Add<CHistogramIcon>(100, 100);
             nettest::Wire(source, 0, icon, 0);  // the range is for an input wired
             icon.SetX({icon.GetX().bins, value, 5000.0f});
             return OpenField{ShownOver<CHistogramIconDialog>(icon), [&icon] { return double{icon.GetX().minimum}; }};
         }},
        {"Filter magnitude", true, CSpikeBlockerIconDialog::IDC_MAGNITUDE,
         [](nettest::IconNet& net, float value) {
             auto& icon = net.Add<CSpikeBlockerIcon>(10, 10);
             icon.SetMagnitude(value);
             return OpenField{ShownOver<CSpikeBlockerIconDialog>(icon), [&icon] { return double{icon.GetMagnitude()}; }};
         }},
        {"Scratch Pad initial value", true, CScratchPadIconDialog::IDC_INITIAL_VALUE,
         [](nettest::IconNet& net, float value) {
             auto& icon = net.Add<CScratchPadIcon>(10, 10);
             icon.SetInitialValue(value);
             return OpenField{ShownOver<CScratchPadIconDialog>(icon), [&icon] { return double{icon.GetInitialValue()}; }};
         }},
        {"Comparator hysteresis", false, CComparatorIconDialog::IDC_VALUE,
         [](nettest::IconNet& net, float value) {
             auto& icon = *icondialogtest::Place<CComparatorIcon>(net, CComparatorIcon::kComparatorTypeId);
             icon.SetHysteresis(value);
             auto dialog = ShownOver<CComparatorIconDialog>(icon);
             Click(*dialog, CComparatorIconDialog::IDC_HYSTERESIS);
             return OpenField{std::move(dialog), [&icon] { return double{icon.GetHysteresis()}; }};
         }},
    };
    return fields;
}

enum class Fields { All, SignedOnly, UnsignedOnly };

struct Entry {
    const char* locale;
    bool paste;  // else typed
    const char* utf8;
    Fields fields;
    double stored;       // when taken: what OK stores
    char32_t refused;    // else the character the box names
    const char* left;    // and the field's text after it
};

constexpr Entry kEntries[] = {
    // The decimal comma of a German keyboard, typed and pasted.
    {kCommaLocale, false, "0,250", Fields::All, 0.25, 0, nullptr},
    {kCommaLocale, false, "31,5", Fields::All, 31.5, 0, nullptr},
    {kCommaLocale, true, "1,500", Fields::All, 1.5, 0, nullptr},
    {kCommaLocale, true, "2,5E-1", Fields::All, 0.25, 0, nullptr},
    {kCommaLocale, true, "-2,5", Fields::SignedOnly, -2.5, 0, nullptr},
    {kCommaLocale, true, "-2,5", Fields::UnsignedOnly, 0, U'-', "7"},
    // The point stays the decimal point: never a grouping separator (for
    // "1.500", which the locale writes for fifteen hundred, see below).
    {kCommaLocale, true, "1.5", Fields::All, 1.5, 0, nullptr},
    {kCommaLocale, false, "0.250", Fields::All, 0.25, 0, nullptr},
    {kCommaLocale, false, "1.5000", Fields::All, 1.5, 0, nullptr},
    {kCommaLocale, true, "1.500,5", Fields::All, 0, U',', "7"},
    {kCommaLocale, false, "1,5,0", Fields::All, 0, U',', "1,5"},
    {kCommaLocale, true, "1 000", Fields::All, 0, U' ', "7"},
    {kCommaLocale, false, "1e3", Fields::All, 1000, 0, nullptr},
    // Without a decimal comma a comma has no place in a number.
    {kPointLocale, false, "0,250", Fields::All, 0, U',', "0"},
    {kPointLocale, false, "31,5", Fields::All, 0, U',', "31"},
    {kPointLocale, true, "1,500", Fields::All, 0, U',', "7"},
    {kPointLocale, true, "1.500", Fields::All, 1.5, 0, nullptr},
    {kPointLocale, false, "0.250", Fields::All, 0.25, 0, nullptr},
    {kPointLocale, true, "1 000", Fields::All, 0, U' ', "7"},
    {kPointLocale, false, "1e3", Fields::All, 1000, 0, nullptr},
    {kPointLocale, true, "-0.5", Fields::SignedOnly, -0.5, 0, nullptr},
    {kPointLocale, false, "5-", Fields::All, 0, U'-', "5"},
    {kPointLocale, true, "\xD9\xA3", Fields::All, 0, U'\u0663', "7"},  // an Arabic-Indic three
};

class NumberFields : public icondialogtest::IconDialogTest {
protected:
    std::vector<plat::ui::MessageBoxRecorder::Box> Told()
    {
        QCoreApplication::sendPostedEvents();
        return boxes.boxes();
    }
};

TEST_F(NumberFields, ANumberIsStoredAsWrittenOrItsCharacterRefusedByName)
{
    for (const DecimalField& field : DecimalFields()) {
        for (const Entry& entry : kEntries) {
            if ((entry.fields == Fields::SignedOnly && !field.isSigned) ||
                (entry.fields == Fields::UnsignedOnly && field.isSigned))
                continue;
            SCOPED_TRACE(testing::Message() << field.name << ", " << entry.locale << ", "
                                            << (entry.paste ? "pasted " : "typed ") << entry.utf8);
            const ScopedUserLocale locale(entry.locale);
            boxes.clear();
            OpenField open = field.open(net, 7.0f);
            auto* edit = qobject_cast<QLineEdit*>(plat::ui::findControl(open.dialog.get(), field.id));
            ASSERT_NE(edit, nullptr);
            ASSERT_EQ(edit->text(), "7");
            const QString text = QString::fromUtf8(entry.utf8);
            if (entry.paste)
                PasteNumber(edit, text);
            else
                TypeNumber(edit, text);
            const auto told = Told();
            if (entry.refused) {
                EXPECT_EQ(edit->text(), QString::fromUtf8(entry.left));
                ASSERT_EQ(told.size(), 1u);
                EXPECT_EQ(told[0].title, "Unacceptable Character");
                EXPECT_TRUE(told[0].text.contains(NameCharacter(entry.refused))) << told[0].text.toStdString();
                continue;
            }
            EXPECT_TRUE(told.empty()) << told[0].text.toStdString();
            EXPECT_EQ(edit->text(), text);
            Click(*open.dialog, CIconDialog::IDC_OK);
            EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text.toStdString();
            EXPECT_FALSE(open.dialog->isVisible());
            EXPECT_FLOAT_EQ(open.stored(), static_cast<float>(entry.stored));
        }
    }
}

// Where the point groups thousands, "1.500" is fifteen hundred as the
// locale writes it and one and a half as the program reads a point: OK
// refuses it naming both, the dialog stays open and the icon keeps its number.
TEST_F(NumberFields, ANumberWithAThousandsPointIsRefusedAtOkNamingBothReadings)
{
    for (const DecimalField& field : DecimalFields()) {
        for (const char* name : {kCommaLocale, "tr_TR"}) {
            SCOPED_TRACE(testing::Message() << field.name << ", " << name);
            const ScopedUserLocale locale(name);
            boxes.clear();
            OpenField open = field.open(net, 7.0f);
            auto* edit = qobject_cast<QLineEdit*>(plat::ui::findControl(open.dialog.get(), field.id));
            ASSERT_NE(edit, nullptr);
            TypeNumber(edit, QStringLiteral("1.500"));
            EXPECT_EQ(edit->text(), "1.500");
            Click(*open.dialog, CIconDialog::IDC_OK);
            const auto told = Told();
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].text, QString::fromUtf8("\u201C1.500\u201D can be read as 1.5 or as 1500. Please write "
                                                      "it without the thousands separator, as 1500 or 1,5."));
            EXPECT_TRUE(open.dialog->isVisible());
            EXPECT_FLOAT_EQ(open.stored(), 7.0f);
        }
    }
}

// Each key of the field's last character, taken out and typed again.
void RetypeLast(QLineEdit* edit)
{
    const QString last = edit->text().right(1);
    edit->setFocus();
    for (const auto& [key, text] : {std::pair{Qt::Key_End, QString()}, std::pair{Qt::Key_Backspace, QString()},
                                    std::pair{Qt::Key_unknown, last}}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(edit, &press);
    }
}

// What a field shows it reads back as the same number, OK'd untouched or
// edited key by key, under every locale: where the point groups thousands
// a field shows "1,875", never the "1.875" its own rule refuses.
TEST_F(NumberFields, AFieldReadsBackTheNumberItShowsUnderEveryLocale)
{
    const float values[] = {1.875f, 2.375f, 12.345f, 101.325f, 9.807f, -1.5f, 1e-05f, -1.5e-05f};
    for (const DecimalField& field : DecimalFields()) {
        for (const char* name : {"C", kCommaLocale, "tr_TR"}) {
            const ScopedUserLocale locale(name);
            const bool comma = std::string_view(name) != "C";
            for (const float value : values) {
                if (value < 0 && !field.isSigned)
                    continue;
                for (const bool retyped : {false, true}) {
                    SCOPED_TRACE(testing::Message() << field.name << ", " << name << ", " << value
                                                    << (retyped ? ", retyped" : ", untouched"));
                    boxes.clear();
                    OpenField open = field.open(net, value);
                    auto* edit = qobject_cast<QLineEdit*>(plat::ui::findControl(open.dialog.get(), field.id));
                    ASSERT_NE(edit, nullptr);
                    EXPECT_FALSE(edit->text().contains(QLatin1Char(comma ? '.' : ','))) << edit->text().toStdString();
                    if (retyped)
                        RetypeLast(edit);
                    Click(*open.dialog, CIconDialog::IDC_OK);
                    const auto told = Told();
                    EXPECT_TRUE(told.empty()) << edit->text().toStdString() << ": " << told[0].text.toStdString();
                    EXPECT_FALSE(open.dialog->isVisible());
                    EXPECT_EQ(open.stored(), value);
                }
            }
        }
    }
}

// The walk of a user in Germany or Turkey: a Constant of 1,875 typed,
// reopened, OK'd untouched and then with its last digit typed over, kept
// in what the icon writes to the net file as the number shown.
TEST_F(NumberFields, AConstantReopenedKeepsTheNumberItShows)
{
    const struct {
        const char* locale;
        const char* typed;
        const char* shown;
        const char* edited;  // the last digit typed over
        float stored;        // then
    } rows[] = {
        {kCommaLocale, "1,875", "1,875", "1,876", 1.876f},
        {"tr_TR", "1,875", "1,875", "1,876", 1.876f},
        {kCommaLocale, "101,325", "101,325", "101,324", 101.324f},
        {"tr_TR", "-12,345", "-12,345", "-12,346", -12.346f},
        {kPointLocale, "1.875", "1.875", "1.876", 1.876f},
        {"C", "2.375", "2.375", "2.374", 2.374f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.locale << " " << row.typed);
        const ScopedUserLocale locale(row.locale);
        boxes.clear();
        auto& icon = net.Add<CConstIcon>(10, 10, CConstIcon::kConstantTypeId);
        const auto field = [](QDialog& dialog) {
            return qobject_cast<QLineEdit*>(plat::ui::findControl(&dialog, CConstIconDialog::IDC_VALUE));
        };
        auto first = ShownOver<CConstIconDialog>(icon);
        TypeNumber(field(*first), QString::fromLatin1(row.typed));
        Click(*first, CIconDialog::IDC_OK);
        ASSERT_FALSE(first->isVisible());
        const float typed = icon.GetValue();

        auto again = ShownOver<CConstIconDialog>(icon);
        EXPECT_EQ(field(*again)->text(), QString::fromLatin1(row.shown));
        Click(*again, CIconDialog::IDC_OK);
        EXPECT_FALSE(again->isVisible());
        const auto told = Told();
        EXPECT_TRUE(told.empty()) << told[0].text.toStdString();
        const std::unique_ptr<CConstIcon> saved = icondialogtest::ReadBack<CConstIcon>(icon);
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->GetValue(), typed);

        auto edited = ShownOver<CConstIconDialog>(icon);
        QLineEdit* edit = field(*edited);
        edit->setFocus();
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &end);
        QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &back);
        QKeyEvent digit(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromLatin1(row.edited).right(1));
        QCoreApplication::sendEvent(edit, &digit);
        EXPECT_EQ(edit->text(), QString::fromLatin1(row.edited));
        Click(*edited, CIconDialog::IDC_OK);
        EXPECT_FALSE(edited->isVisible());
        EXPECT_TRUE(Told().empty());
        EXPECT_EQ(icondialogtest::ReadBack<CConstIcon>(icon)->GetValue(), row.stored);
    }
}

// A field of a whole number takes digits alone, under either locale: a
// decimal separator or a blank is refused by name, not dropped.
TEST_F(NumberFields, AWholeNumberFieldRefusesWhatIsNoDigitByName)
{
    for (const char* name : {kCommaLocale, kPointLocale}) {
        const ScopedUserLocale locale(name);
        for (const char* typed : {"2,5", "2.5", "2 5"}) {
            SCOPED_TRACE(testing::Message() << name << ", " << typed);
            boxes.clear();
            auto& icon = net.Add<CDeltaIcon>(10, 10);
            icon.SetSampleCount(5);  // the count is shown for a delta that passes every so many
            auto dialog = ShownOver<CDeltaIconDialog>(icon);
            auto* count = dialogtest::Control<QLineEdit>(*dialog, CDeltaIconDialog::IDC_SAMPLE_COUNT);
            ASSERT_NE(count, nullptr);
            TypeNumber(count, QString::fromLatin1(typed));
            EXPECT_EQ(count->text(), "2");
            const auto told = Told();
            ASSERT_EQ(told.size(), 1u);
            EXPECT_TRUE(told[0].text.contains(NameCharacter(static_cast<unsigned char>(typed[1]))))
                << told[0].text.toStdString();
        }
    }
}

}  // namespace

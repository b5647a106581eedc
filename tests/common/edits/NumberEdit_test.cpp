// The one rule of the number fields: what a field takes, typed or pasted,
// under a locale that writes a decimal comma and one that does not; what a
// field's text reads as; the box that names a refused character; the data
// exchange of a decimal number.

#include "NumberEdit.h"

#include "LoggerString.h"
#include "TypedNumberCases.h"
#include "UserLocale.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"
#include "plat/ui/MessageBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string_view>
#include <type_traits>

namespace {

constexpr const char* kComma = "de_DE";
constexpr const char* kPoint = "en_US";
// Like de_DE, a decimal comma and a point between thousands.
constexpr const char* kTurkish = "tr_TR";

QApplication& NumberEditApp()
{
    static int argc = 1;
    static char name[] = "common_edits_tests";
    static char* argv[] = {name, nullptr};
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class NumberEditTest : public ::testing::Test {
protected:
    void SetUp() override { NumberEditApp(); }
    std::vector<plat::ui::MessageBoxRecorder::Box> Told()
    {
        QCoreApplication::sendPostedEvents();
        return boxes.boxes();
    }
    plat::ui::MessageBoxRecorder boxes;
};

// A dialog of one decimal field, exchanged by ddxNumber.
struct NumberFieldDialog {
    QDialog dialog;
    QLineEdit* field = plat::ui::withControlId(new QLineEdit(&dialog), 1001);

    // Whether ddxNumber's exchange of value with the field succeeded.
    template <typename Number>
    bool Exchange(bool saving, Number& value)
    {
        plat::ui::DataExchange dx(&dialog, saving);
        ddxNumber(dx, 1001, value);
        return dx.succeeded();
    }
};

TEST_F(NumberEditTest, ATextReadsAsTheNumberItWritesUnderTheUsersLocale)
{
    struct Row {
        const char* locale;
        const char* text;
        std::optional<double> value;
    };
    const Row rows[] = {
        {kComma, "0,250", 0.25},   {kComma, "1,500", 1.5},   {kComma, "0.250", 0.25}, {kComma, "-2,5e1", -25},
        // Fifteen hundred as the locale writes it, or one and a half: neither.
        {kComma, "1.500", std::nullopt}, {kComma, " -12.000 ", std::nullopt}, {kTurkish, "999.999", std::nullopt},
        {kTurkish, "+1.000", std::nullopt}, {kComma, "1.5", 1.5}, {kComma, "1.5000", 1.5},
        {kTurkish, "1000.000", 1000}, {kTurkish, "1.500e2", 150}, {kTurkish, "0.500", 0.5},
        {kComma, ",5", 0.5},       {kComma, "5,", 5},        {kComma, " 7 ", 7},      {kComma, "1.500,5", std::nullopt},
        {kComma, "1,5,0", std::nullopt}, {kComma, "1 000", std::nullopt},
        {kPoint, "1,500", std::nullopt}, {kPoint, "1.500", 1.5}, {kPoint, "1e3", 1000}, {kPoint, "+2.5E-1", 0.25},
        {kPoint, "-0", 0},         {kPoint, "1 000", std::nullopt}, {kPoint, "", std::nullopt},
        {kPoint, ".", std::nullopt}, {kPoint, "-", std::nullopt}, {kPoint, "1e", std::nullopt},
        {kPoint, "e1", std::nullopt}, {kPoint, "1e+", std::nullopt}, {kPoint, "nan", std::nullopt},
        {kPoint, "inf", std::nullopt}, {kPoint, "1e999", std::nullopt}, {kPoint, "0x10", std::nullopt},
        {kPoint, "1.5.", std::nullopt}, {kPoint, "5-", std::nullopt}, {kPoint, "\xD9\xA3", std::nullopt},
        {kPoint, "1\xC2\xA0" "000", std::nullopt},  // a no-break space between groups
    };
    for (const Row& row : rows) {
        const ScopedUserLocale locale(row.locale);
        EXPECT_EQ(ReadNumberText(QString::fromUtf8(row.text)), row.value) << row.locale << " '" << row.text << "'";
    }
}

// A whole number is read as written: never its leading digits, never with
// a grouping separator, never past 64 bits.
TEST_F(NumberEditTest, AWholeNumberReadsAsWrittenOrNotAtAll)
{
    struct Row {
        const char* locale;
        const char* text;
        std::optional<std::int64_t> value;
    };
    const Row rows[] = {
        {kComma, "12", 12},
        {kComma, " -7 ", -7},
        {kPoint, "+0", 0},
        {kPoint, "9223372036854775807", INT64_MAX},
        {kPoint, "-9223372036854775808", INT64_MIN},
        {kPoint, "9223372036854775808", std::nullopt},
        {kPoint, "-9223372036854775809", std::nullopt},
        {kComma, "1.000", std::nullopt},
        {kComma, "1,5", std::nullopt},
        {kPoint, "1,000", std::nullopt},
        {kPoint, "12abc", std::nullopt},
        {kPoint, "", std::nullopt},
        {kPoint, "-", std::nullopt},
        {kPoint, "1 000", std::nullopt},
        {kPoint, "\xD9\xA3", std::nullopt},
    };
    for (const Row& row : rows) {
        const ScopedUserLocale locale(row.locale);
        EXPECT_EQ(ReadWholeText(QString::fromUtf8(row.text)), row.value) << row.locale << " '" << row.text << "'";
    }
}

// What the whole reader says of a text the locale writes grouped: the one
// reading a whole number can be, fifteen hundred for "1.500".
QString WholeReadingOnly(const QString& text)
{
    const QString typed = text.trimmed();
    QString whole = typed;
    whole.remove(QLatin1Char('.'));
    if (whole.startsWith(QLatin1Char('+')))
        whole.remove(0, 1);
    return QStringLiteral("\u201C%1\u201D can be read only as %2 here. Please write it without the thousands "
                          "separator, as %2.")
        .arg(typed, whole);
}

// The numbers every dialog that reads a typed number is tried with, read as
// the table has them under each locale by the decimal, the float and the
// whole reader, each refusal in the fields' words: a number the locale
// writes grouped named with both its readings by the decimal and the float
// reader and with its whole reading alone by the whole reader, a float
// beyond the largest with the range, any other text with what the reader
// wants.
TEST_F(NumberEditTest, TheTypedNumbersReadAsTheTableHasThem)
{
    // Half a step past the largest float still rounds to it.
    const double floatEdge = std::numeric_limits<float>::max() + std::ldexp(1.0, 103);
    for (const char* name : typednumber::kLocales) {
        const ScopedUserLocale locale(name);
        const bool comma = DecimalCommaLocale();
        ASSERT_EQ(comma, std::string_view(name) != "C") << name;
        for (const typednumber::TypedNumber& row : typednumber::kTypedNumbers) {
            SCOPED_TRACE(testing::Message() << name << " \"" << row.text << '"');
            const QString text = QString::fromUtf8(row.text);
            const std::optional<double> number = comma ? row.comma : row.point;
            const QString grouped = GroupedNumberMessage(text);
            EXPECT_EQ(!grouped.isEmpty(), comma && row.point && !row.comma);

            QString refusal;
            const std::optional<double> read = ReadNumberText(text, &refusal);
            EXPECT_EQ(read, number);
            if (!read) {
                EXPECT_EQ(refusal, grouped.isEmpty() ? QStringLiteral("Please enter a number.") : grouped);
            }

            refusal.clear();
            const std::optional<float> single = ReadFloatText(text, &refusal);
            const bool fits = number && std::abs(*number) < floatEdge;
            ASSERT_EQ(single.has_value(), fits);
            if (single)
                EXPECT_EQ(std::bit_cast<std::uint32_t>(*single), std::bit_cast<std::uint32_t>(static_cast<float>(*number)));
            else if (number)
                EXPECT_EQ(refusal, QStringLiteral("Please enter a number from %1 to %2.")
                                       .arg(comma ? "-3,4028235e+38" : "-3.4028235e+38",
                                            comma ? "3,4028235e+38" : "3.4028235e+38"));
            else
                EXPECT_EQ(refusal, grouped.isEmpty() ? QStringLiteral("Please enter a number.") : grouped);

            refusal.clear();
            EXPECT_EQ(ReadWholeText(text, &refusal), row.whole);
            if (!row.whole) {
                EXPECT_EQ(refusal,
                          grouped.isEmpty() ? QStringLiteral("Please enter an integer.") : WholeReadingOnly(text));
            }
        }
    }
}

// A whole number for a destination of a width: the table's typed numbers
// under each locale, against every width, taken as typed while the width
// holds them and refused past either edge, naming the range, never cut to
// the width's bits nor brought to the nearer edge; a text the locale writes
// grouped refused naming its whole reading where the width holds it and
// the range where it does not; any other text that is no whole number
// refused as the reader without a range refuses it.
TEST_F(NumberEditTest, AWholeNumberPastItsWidthIsRefusedNamingTheRange)
{
    for (const char* name : typednumber::kLocales) {
        const ScopedUserLocale locale(name);
        for (const typednumber::WholeWidth& width : typednumber::kWholeWidths) {
            const QString range = QStringLiteral("Please enter an integer between %1 and %2.")
                                      .arg(QString::number(width.least), QString::number(width.greatest));
            EXPECT_EQ(WholeRangeMessage(width.least, width.greatest), range);
            for (const typednumber::TypedNumber& row : typednumber::kTypedNumbers) {
                SCOPED_TRACE(testing::Message() << name << ' ' << width.name << " \"" << row.text << '"');
                const QString text = QString::fromUtf8(row.text);
                // Digits alone that no 64 bits hold are past every width too.
                const bool beyond64Bits = !row.whole && row.point &&
                                          std::string_view(row.text).find_first_of(".eE") == std::string_view::npos;
                const bool holds = row.whole && *row.whole >= width.least && *row.whole <= width.greatest;
                QString refusal = QStringLiteral("untouched");
                const std::optional<std::int64_t> read = ReadWholeText(text, width.least, width.greatest, &refusal);
                if (holds) {
                    EXPECT_EQ(read, row.whole);
                    EXPECT_EQ(refusal, "untouched");
                    continue;
                }
                EXPECT_EQ(read, std::nullopt);
                const bool grouped = !GroupedNumberMessage(text).isEmpty();
                const std::int64_t groupedWhole = QString(text).remove(QLatin1Char('.')).trimmed().toLongLong();
                if (row.whole || beyond64Bits ||
                    (grouped && (groupedWhole < width.least || groupedWhole > width.greatest))) {
                    EXPECT_EQ(refusal, range);
                } else if (grouped) {
                    EXPECT_EQ(refusal, WholeReadingOnly(text));
                } else {
                    QString unranged;
                    ASSERT_FALSE(ReadWholeText(text, &unranged));
                    EXPECT_EQ(refusal, unranged);
                }
            }
        }
    }
    // The edges of 64 bits themselves.
    const std::int64_t least = std::numeric_limits<std::int64_t>::min();
    const std::int64_t greatest = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(ReadWholeText(u"-9223372036854775808", least, greatest), least);
    EXPECT_EQ(ReadWholeText(u"9223372036854775807", least, greatest), greatest);
    EXPECT_EQ(ReadWholeText(u"9223372036854775807", least, greatest - 1), std::nullopt);
}

// Where each typed number stands against each width, under each locale:
// within it as the range reader takes it, under or over it (digits that no
// 64 bits hold too, on the side of their sign), or no whole number at all.
TEST_F(NumberEditTest, ATextStandsWithinUnderOrOverARangeOrIsNoWholeNumber)
{
    for (const char* name : typednumber::kLocales) {
        const ScopedUserLocale locale(name);
        for (const typednumber::WholeWidth& width : typednumber::kWholeWidths) {
            for (const typednumber::TypedNumber& row : typednumber::kTypedNumbers) {
                SCOPED_TRACE(testing::Message() << name << ' ' << width.name << " \"" << row.text << '"');
                const QString text = QString::fromUtf8(row.text);
                const std::string_view typed(row.text);
                const bool beyond64Bits = !row.whole && row.point && typed.find_first_of(".eE") == typed.npos;
                std::int64_t value = -77;
                const WholeTextPlace place = PlaceWholeText(text, width.least, width.greatest, &value);
                if (!row.whole && !beyond64Bits) {
                    EXPECT_EQ(place, WholeTextPlace::NoNumber);
                } else if (beyond64Bits) {
                    EXPECT_EQ(place, *row.point < 0 ? WholeTextPlace::Below : WholeTextPlace::Above);
                } else if (*row.whole < width.least) {
                    EXPECT_EQ(place, WholeTextPlace::Below);
                } else if (*row.whole > width.greatest) {
                    EXPECT_EQ(place, WholeTextPlace::Above);
                } else {
                    EXPECT_EQ(place, WholeTextPlace::Within);
                    EXPECT_EQ(value, *row.whole);
                    continue;
                }
                EXPECT_EQ(value, -77) << "a number only for a text within";
                EXPECT_EQ(ReadWholeText(text, width.least, width.greatest), std::nullopt);
            }
        }
    }
}

// A dialog of one whole field, exchanged by ddxWhole.
struct WholeFieldDialog {
    QDialog dialog;
    QLineEdit* field = plat::ui::withControlId(new QLineEdit(&dialog), 1001);

    bool Exchange(bool saving, std::uint32_t& value, std::uint32_t least, std::uint32_t greatest,
                  const WholeRefusal& refusal = {})
    {
        plat::ui::DataExchange dx(&dialog, saving);
        ddxWhole(dx, 1001, value, least, greatest, refusal);
        return dx.succeeded();
    }
};

// A whole field shows its number and takes back a text within its range,
// blanks around it allowed; any other text is refused in one box, in the
// field's own words (the range's by default, or naming the field, or words
// of its own under and over the range, and for a text that holds no number
// "Please enter a positive integer." or the range's), under its title and
// icon, the value as it was, the field focused and its text selected.
TEST_F(NumberEditTest, AWholeFieldRefusesInItsOwnWords)
{
    WholeFieldDialog form;
    form.dialog.show();
    form.dialog.activateWindow();
    for (const std::uint32_t value : {0u, 4660u, 4294967295u}) {
        std::uint32_t shown = value;
        ASSERT_TRUE(form.Exchange(false, shown, 1, 2));
        EXPECT_EQ(form.field->text(), QString::number(value));
    }

    WholeRefusal named;
    named.name = QStringLiteral("Port");
    named.title = QStringLiteral("Settings");
    WholeRefusal own = named;
    own.below = QStringLiteral("Too few");
    own.above = QStringLiteral("Too many");
    own.icon = plat::ui::Icon::Error;
    WholeRefusal anyText = named;
    anyText.noNumberAsRange = true;
    const QString program = QGuiApplication::applicationDisplayName();
    const QString positive = QStringLiteral("Please enter a positive integer.");
    const struct {
        const WholeRefusal* refusal;
        const char* text;
        std::optional<std::uint32_t> taken;
        QString words;
        QString title;
        plat::ui::Icon icon;
    } rows[] = {
        {nullptr, "2", 2, {}, {}, plat::ui::Icon::Warning},
        {nullptr, "  4660 ", 4660, {}, {}, plat::ui::Icon::Warning},
        {nullptr, "007", 7, {}, {}, plat::ui::Icon::Warning},
        {nullptr, "65535", 65535, {}, {}, plat::ui::Icon::Warning},
        {nullptr, "1", {}, "Please enter an integer between 2 and 65535.", program, plat::ui::Icon::Warning},
        {nullptr, "65536", {}, "Please enter an integer between 2 and 65535.", program, plat::ui::Icon::Warning},
        {nullptr, "4294967296", {}, "Please enter an integer between 2 and 65535.", program, plat::ui::Icon::Warning},
        {nullptr, "-1", {}, "Please enter an integer between 2 and 65535.", program, plat::ui::Icon::Warning},
        {nullptr, "", {}, positive, program, plat::ui::Icon::Warning},
        {nullptr, "   ", {}, positive, program, plat::ui::Icon::Warning},
        {nullptr, "12a", {}, positive, program, plat::ui::Icon::Warning},
        {nullptr, "1 2", {}, positive, program, plat::ui::Icon::Warning},
        {nullptr, "0x10", {}, positive, program, plat::ui::Icon::Warning},
        {nullptr, "4.5", {}, positive, program, plat::ui::Icon::Warning},
        {nullptr, "\xd9\xa3", {}, positive, program, plat::ui::Icon::Warning},  // an Arabic-Indic three
        {&named, "65536", {}, "Port must be between 2 and 65535", "Settings", plat::ui::Icon::Warning},
        {&named, "99999999999999999999", {}, "Port must be between 2 and 65535", "Settings", plat::ui::Icon::Warning},
        {&named, "abc", {}, positive, program, plat::ui::Icon::Warning},
        {&own, "0", {}, "Too few", "Settings", plat::ui::Icon::Error},
        {&own, "-99999999999999999999", {}, "Too few", "Settings", plat::ui::Icon::Error},
        {&own, "70000", {}, "Too many", "Settings", plat::ui::Icon::Error},
        {&own, "", {}, positive, program, plat::ui::Icon::Warning},
        {&anyText, "", {}, "Port must be between 2 and 65535", "Settings", plat::ui::Icon::Warning},
        {&anyText, "80a", {}, "Port must be between 2 and 65535", "Settings", plat::ui::Icon::Warning},
        {&anyText, "80", 80, {}, {}, plat::ui::Icon::Warning},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        boxes.clear();
        form.field->setText(QString::fromUtf8(row.text));
        std::uint32_t value = 9;
        const bool taken = form.Exchange(true, value, 2, 65535, row.refusal ? *row.refusal : WholeRefusal{});
        EXPECT_EQ(taken, row.taken.has_value());
        if (row.taken) {
            EXPECT_EQ(value, *row.taken);
            EXPECT_TRUE(boxes.boxes().empty());
            continue;
        }
        EXPECT_EQ(value, 9u);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, row.words);
        EXPECT_EQ(boxes.boxes()[0].title, row.title);
        EXPECT_EQ(boxes.boxes()[0].icon, row.icon);
        EXPECT_EQ(form.dialog.focusWidget(), form.field);
        EXPECT_EQ(form.field->selectedText(), form.field->text());
    }

    // Where the point groups thousands, a grouped number is offered as the
    // whole number it may mean where the field holds that, else told in the
    // field's words for where that stands.
    for (const char* locale : {kComma, kTurkish}) {
        const ScopedUserLocale user(locale);
        const struct {
            const char* text;
            QString words;
        } grouped[] = {
            {"1.500", QStringLiteral("\u201C1.500\u201D can be read only as 1500 here. Please write it without the "
                                     "thousands separator, as 1500.")},
            {" 65.535 ", QStringLiteral("\u201C65.535\u201D can be read only as 65535 here. Please write it without "
                                        "the thousands separator, as 65535.")},
            {"65.536", QStringLiteral("Port must be between 2 and 65535")},
            {"-1.000", QStringLiteral("Port must be between 2 and 65535")},
        };
        for (const auto& row : grouped) {
            SCOPED_TRACE(std::string(locale) + " " + row.text);
            boxes.clear();
            form.field->setText(QString::fromUtf8(row.text));
            std::uint32_t value = 9;
            EXPECT_FALSE(form.Exchange(true, value, 2, 65535, named));
            EXPECT_EQ(value, 9u);
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text, row.words);
            EXPECT_EQ(boxes.boxes()[0].title, "Settings");
        }
    }

    // The same box where a range is decided elsewhere.
    boxes.clear();
    TellWholeRefusal(WholeTextPlace::Above, 0, 255, named, &form.dialog);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Port must be between 0 and 255");
    EXPECT_EQ(NamedRangeMessage(QStringLiteral("Port"), 0, 255), "Port must be between 0 and 255");
}

TEST_F(NumberEditTest, EachFormTakesWhatBeginsANumberOfIt)
{
    struct Row {
        NumberForm form;
        const char* locale;
        const char* text;
        qsizetype breaks;  // -1: nowhere
    };
    const Row rows[] = {
        {NumberForm::Whole, kComma, "0123", -1},     {NumberForm::Whole, kComma, "1,5", 1},
        {NumberForm::Whole, kPoint, "1.5", 1},       {NumberForm::Whole, kPoint, "-1", 0},
        {NumberForm::Whole, kPoint, "1e3", 1},       {NumberForm::Unsigned, kPoint, "-1", 0},
        {NumberForm::Unsigned, kPoint, "+1", -1},    {NumberForm::Unsigned, kPoint, "1e-3", -1},
        {NumberForm::Unsigned, kComma, "0,5", -1},   {NumberForm::Unsigned, kPoint, "0,5", 1},
        {NumberForm::Signed, kPoint, "-", -1},       {NumberForm::Signed, kPoint, "-.", -1},
        {NumberForm::Signed, kPoint, "--1", 1},      {NumberForm::Signed, kPoint, "1-", 1},
        {NumberForm::Signed, kPoint, "e", 0},        {NumberForm::Signed, kPoint, "1ee", 2},
        {NumberForm::Signed, kPoint, "1e-+", 3},     {NumberForm::Signed, kPoint, "1e5-", 3},
        {NumberForm::Signed, kPoint, "1e5.", 3},     {NumberForm::Signed, kComma, "1.5,", 3},
        {NumberForm::Signed, kComma, "1,5.", 3},     {NumberForm::Signed, kPoint, " 1", 0},
        {NumberForm::SignedWhole, kPoint, "-12", -1}, {NumberForm::SignedWhole, kPoint, "+7", -1},
        {NumberForm::SignedWhole, kPoint, "5-", 1},   {NumberForm::SignedWhole, kComma, "1,5", 1},
        {NumberForm::SignedWhole, kComma, "1.000", 1}, {NumberForm::SignedWhole, kPoint, "1e3", 1},
        {NumberForm::Hex, kPoint, "fE09", -1},        {NumberForm::Hex, kPoint, "G1", 0},
        {NumberForm::Hex, kComma, "a,b", 1},          {NumberForm::Hex, kPoint, "-1", 0},
    };
    for (const Row& row : rows) {
        const ScopedUserLocale locale(row.locale);
        const QString text = QString::fromLatin1(row.text);
        EXPECT_EQ(NumberTextBreak(text, row.form), row.breaks < 0 ? text.size() : row.breaks)
            << static_cast<int>(row.form) << " " << row.locale << " '" << row.text << "'";
    }
}

// Typed key by key, or pasted over the whole text: taken, or refused whole
// with one box naming the first character that has no place there.
TEST_F(NumberEditTest, AFieldTakesANumberOrTellsTheCharacterThatHasNoPlaceInIt)
{
    struct Row {
        NumberForm form;
        const char* locale;
        bool paste;
        const char* utf8;
        const char* after;
        char32_t told;  // 0: nothing told
    };
    const Row rows[] = {
        {NumberForm::Signed, kComma, false, "0,250", "0,250", 0},
        {NumberForm::Signed, kComma, true, "1,500", "1,500", 0},
        {NumberForm::Signed, kComma, true, "1.500,5", "7", U','},
        {NumberForm::Signed, kPoint, false, "0,250", "0", U','},
        {NumberForm::Signed, kPoint, true, "1,500", "7", U','},
        {NumberForm::Signed, kPoint, true, "1 000", "7", U' '},
        {NumberForm::Signed, kPoint, true, "-1e3", "-1e3", 0},
        {NumberForm::Signed, kPoint, true, "12\xF0\x9F\x94\xA5", "7", U'\U0001F525'},
        {NumberForm::Unsigned, kComma, true, "-2,5", "7", U'-'},
        {NumberForm::Whole, kComma, false, "2,5", "2", U','},
        {NumberForm::Whole, kPoint, true, "12", "12", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(row.form) << " " << row.locale << " "
                                        << (row.paste ? "pasted " : "typed ") << row.utf8);
        const ScopedUserLocale locale(row.locale);
        boxes.clear();
        QLineEdit edit;
        GuardNumberEdit(&edit, row.form);
        edit.setText(QStringLiteral("7"));
        const QString text = QString::fromUtf8(row.utf8);
        if (row.paste) {
            edit.selectAll();
            edit.insert(text);
        } else {
            edit.setText(QString());
            for (const QChar c : text) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(&edit, &press);
            }
        }
        EXPECT_EQ(edit.text(), QString::fromUtf8(row.after));
        const auto told = Told();
        if (!row.told) {
            EXPECT_TRUE(told.empty());
            continue;
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].title, "Unacceptable Character");
        EXPECT_TRUE(told[0].text.contains(NameCharacter(row.told))) << told[0].text.toStdString();
        EXPECT_TRUE(told[0].text.endsWith("What was typed or pasted was not taken."));
        // Only where the comma is no decimal point does the box say which is.
        EXPECT_EQ(told[0].text.contains("The decimal separator is a point."),
                  row.told == U',' && row.form != NumberForm::Whole && std::string_view(row.locale) == kPoint);
    }
}

// Where the point groups thousands, "1.500" is refused by name with both
// readings, at the data exchange and at a field's check, and nothing is stored.
TEST_F(NumberEditTest, ANumberTheLocaleWritesWithAThousandsPointIsRefusedNamingBothReadings)
{
    struct Row {
        const char* text;
        const char* told;
    };
    const Row rows[] = {
        {"1.500", "\u201C1.500\u201D can be read as 1.5 or as 1500. Please write it without the thousands separator, "
                  "as 1500 or 1,5."},
        {" 12.000", "\u201C12.000\u201D can be read as 12 or as 12000. Please write it without the thousands "
                    "separator, as 12000 or 12."},
        {"-1.250", "\u201C-1.250\u201D can be read as -1.25 or as -1250. Please write it without the thousands "
                   "separator, as -1250 or -1,25."},
    };
    QDialog dialog;
    auto* field = plat::ui::withControlId(new QLineEdit(&dialog), 1001);
    for (const char* name : {kComma, kTurkish}) {
        const ScopedUserLocale locale(name);
        for (const Row& row : rows) {
            boxes.clear();
            field->setText(QString::fromLatin1(row.text));
            double value = 9;
            plat::ui::DataExchange dx(&dialog, true);
            EXPECT_FALSE(ddxNumber(dx, 1001, value)) << name << row.text;
            EXPECT_FALSE(dx.succeeded());
            EXPECT_EQ(value, 9) << name << row.text;
            EXPECT_FALSE(CheckNumberEdit(field, NumberForm::Signed));
            const auto told = Told();
            ASSERT_EQ(told.size(), 2u) << name << row.text;
            for (const auto& box : told)
                EXPECT_EQ(box.text, QString::fromUtf8(row.told)) << name;
        }
    }
    // A locale that groups with a comma reads the point as a decimal one.
    const ScopedUserLocale point(kPoint);
    EXPECT_TRUE(GroupedNumberMessage(u"1.500").isEmpty());
    field->setText(QStringLiteral("1.500"));
    EXPECT_TRUE(CheckNumberEdit(field, NumberForm::Unsigned));
}

TEST_F(NumberEditTest, AFieldOfSoManyDigitsRefusesMoreByNumber)
{
    QLineEdit edit;
    GuardNumberEdit(&edit, NumberForm::Whole, 3);
    edit.insert(QStringLiteral("1234"));
    EXPECT_EQ(edit.text(), "");
    const auto told = Told();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].title, "Number Too Long");
    EXPECT_TRUE(told[0].text.startsWith("This field holds at most 3 characters."));
    edit.insert(QStringLiteral("123"));
    EXPECT_EQ(edit.text(), "123");
}

// What a field shows it reads back as the same number, OK'd untouched or
// edited key by key: the number as the locale writes a decimal, never a text
// the field's own rule refuses (1.875 as "1.875" where the point groups
// thousands), under a locale of each kind.
TEST_F(NumberEditTest, AFieldReadsBackTheNumberItShowsUntouchedOrEditedKeyByKey)
{
    struct Row {
        double value;
        const char* shown;   // as a locale with a decimal point shows it
        char lastDigit;      // typed over the last digit
        double edited;       // what the field then holds
    };
    const Row rows[] = {
        {1.875, "1.875", '6', 1.876},         {2.375, "2.375", '4', 2.374},
        {12.345, "12.345", '6', 12.346},      {101.325, "101.325", '0', 101.320},
        {9.807, "9.807", '8', 9.808},         {-1.5, "-1.5", '6', -1.6},
        {1e-05, "1e-05", '6', 1e-06},         {-1.5e-05, "-1.5e-05", '4', -1.5e-04},
        {1234567.5, "1234567.5", '7', 1234567.7}, {-999.125, "-999.125", '0', -999.120},
        // Every digit a double needs to come back as itself.
        {0.1 + 0.2, "0.30000000000000004", '9', 0.30000000000000009},
        {101325.5, "101325.5", '4', 101325.4},
    };
    NumberFieldDialog form;
    QLineEdit* field = form.field;
    GuardNumberEdit(field, NumberForm::Signed);
    const auto key = [field](Qt::Key code, const QString& typed) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, typed);
        QApplication::sendEvent(field, &press);
    };
    for (const char* name : {"C", kPoint, kComma, kTurkish}) {
        const ScopedUserLocale locale(name);
        const bool comma = std::string_view(name) == kComma || std::string_view(name) == kTurkish;
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << name << " " << row.shown);
            boxes.clear();
            double value = row.value;
            ASSERT_TRUE(form.Exchange(false, value));
            QString shown = QString::fromLatin1(row.shown);
            if (comma)
                shown.replace(QLatin1Char('.'), QLatin1Char(','));
            EXPECT_EQ(field->text(), shown);
            // Untouched.
            value = 9;
            EXPECT_TRUE(form.Exchange(true, value));
            EXPECT_EQ(value, QString::fromLatin1(row.shown).toDouble());
            // Its last digit taken out and typed again.
            field->setFocus();
            key(Qt::Key_End, QString());
            key(Qt::Key_Backspace, QString());
            key(Qt::Key_unknown, shown.right(1));
            EXPECT_EQ(field->text(), shown);
            value = 9;
            EXPECT_TRUE(form.Exchange(true, value));
            EXPECT_EQ(value, QString::fromLatin1(row.shown).toDouble());
            // And another typed over it.
            key(Qt::Key_Backspace, QString());
            key(Qt::Key_unknown, QString(QLatin1Char(row.lastDigit)));
            value = 9;
            EXPECT_TRUE(form.Exchange(true, value)) << field->text().toStdString();
            EXPECT_DOUBLE_EQ(value, row.edited);
            EXPECT_TRUE(Told().empty()) << Told()[0].text.toStdString();
        }
    }
}

TEST_F(NumberEditTest, TheDataExchangeShowsTheLocalesDecimalAndReadsByTheRule)
{
    NumberFieldDialog form;
    QLineEdit* field = form.field;
    const ScopedUserLocale comma(kComma);
    double value = -1234567.25;
    ASSERT_TRUE(form.Exchange(false, value));
    EXPECT_EQ(field->text(), "-1234567,25");
    field->setText(QStringLiteral("0,250"));
    EXPECT_TRUE(form.Exchange(true, value));
    EXPECT_EQ(value, 0.25);
    EXPECT_TRUE(boxes.boxes().empty());
    for (const char* refused : {"", "1,5,0", "1e999", "abc"}) {
        boxes.clear();
        field->setText(QString::fromLatin1(refused));
        value = 9;
        EXPECT_FALSE(form.Exchange(true, value)) << refused;
        EXPECT_EQ(value, 9) << refused;
        ASSERT_EQ(boxes.boxes().size(), 1u) << refused;
        EXPECT_EQ(boxes.boxes()[0].text, "Please enter a number.");
    }
}

// A number the program keeps, a float or a double, goes through its field
// untouched bit for bit, also one no text reads back (infinite, not a
// number); a float field refuses a number beyond a float, naming its range.
TEST_F(NumberEditTest, AnUntouchedFieldGivesBackTheNumberKeptBitForBit)
{
    NumberFieldDialog form;
    QLineEdit* field = form.field;
    const struct {
        float value;
        const char* shown;  // under C
    } floats[] = {{101325.5f, "101325.5"}, {123456789.0f, "1.2345679e+08"}, {0.0030518509f, "0.003051851"},
                  {-0.0f, "-0"}, {INFINITY, "inf"}, {std::nanf("7"), "nan"},
                  // Powers of two, whose lower neighbour is nearer than the upper.
                  {0x1p90f, "1.2379401e+27"}, {-0x1p-60f, "-8.6736174e-19"}};
    const struct {
        double value;
        const char* shown;
    } doubles[] = {{0.1 + 0.2, "0.30000000000000004"}, {1234567.0, "1234567"}, {-1e-300, "-1e-300"},
                   {-INFINITY, "-inf"}, {std::nan("9"), "nan"}, {0x1p-24, "5.960464477539063e-08"},
                   {0x1p-1074, "5e-324"}};
    for (const char* name : {"C", kComma}) {
        const ScopedUserLocale locale(name);
        const auto written = [name](const char* text) {
            QString shown = QString::fromLatin1(text);
            if (std::string_view(name) != "C")
                shown.replace(QLatin1Char('.'), QLatin1Char(','));
            return shown;
        };
        for (const auto& row : floats) {
            SCOPED_TRACE(testing::Message() << name << " float " << row.shown);
            float value = row.value;
            ASSERT_TRUE(form.Exchange(false, value));
            EXPECT_EQ(field->text(), written(row.shown));
            EXPECT_TRUE(form.Exchange(true, value));
            EXPECT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(row.value));
        }
        for (const auto& row : doubles) {
            SCOPED_TRACE(testing::Message() << name << " double " << row.shown);
            double value = row.value;
            ASSERT_TRUE(form.Exchange(false, value));
            EXPECT_EQ(field->text(), written(row.shown));
            EXPECT_TRUE(form.Exchange(true, value));
            EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(row.value));
        }
        EXPECT_TRUE(Told().empty());

        float kept = 2.5f;
        field->setText(QStringLiteral("1e39"));
        EXPECT_FALSE(form.Exchange(true, kept));
        EXPECT_EQ(kept, 2.5f);
        ASSERT_EQ(Told().size(), 1u);
        EXPECT_EQ(Told()[0].text, QStringLiteral("Please enter a number from %1 to %2.")
                                      .arg(written("-3.4028235e+38"), written("3.4028235e+38")));
        boxes.clear();
        field->setText(written("3.4028235e+38"));
        EXPECT_TRUE(form.Exchange(true, kept));
        EXPECT_EQ(kept, std::numeric_limits<float>::max());
        // What rounds to the largest float is taken, also a text just below
        // half a step past it, whose double is that half step; from the half
        // step, where no float is left, to far beyond, refused, either sign.
        const struct {
            const char* text;
            bool taken;
        } edges[] = {{"3.4028235677973362e+38", true},
                     {"-3.4028235677973362e+38", true},
                     {"3.4028235677973366e+38", true},
                     {"340282356779733661637539395458142568447", true},
                     {"-340282356779733661637539395458142568447.9999", true},
                     {"340282356779733661637539395458142568448", false},
                     {"-340282356779733661637539395458142568448", false},
                     {"3.4028235677973367e+38", false},
                     {"-3.4028235677973367e+38", false},
                     {"1e300", false},
                     {"-1.7976931348623157e+308", false}};
        for (const auto& edge : edges) {
            SCOPED_TRACE(testing::Message() << name << " " << edge.text);
            boxes.clear();
            kept = 2.5f;
            field->setText(written(edge.text));
            EXPECT_EQ(form.Exchange(true, kept), edge.taken);
            EXPECT_EQ(std::fabs(kept), edge.taken ? std::numeric_limits<float>::max() : 2.5f);
            EXPECT_EQ(Told().size(), edge.taken ? 0u : 1u);
        }
        boxes.clear();
    }
}

// What a field shows of a kept number reads back as that very number, bit
// for bit, also typed into a field that kept another: every power of two of
// a float and a double, either sign, each type's edges and a sample of any
// bits, under a user's locale with a decimal comma (one of them grouping
// with a point) and one with a point; a text the field's own rule takes
// whole. A power of two's lower neighbour is
// nearer than its upper, so that its digits rounded afresh may read back as
// that neighbour: the float 2^90 once showed "1,23794e+27", read as
// 0x6c7fffff.
TEST_F(NumberEditTest, WhatAFieldShowsReadsBackAsTheKeptNumberForEveryFloatAndDouble)
{
    const auto takenWhole = [](const QString& text) {
        return NumberTextBreak(text, NumberForm::Signed) == text.size();
    };
    const auto check = [&](auto value) {
        using Number = decltype(value);
        constexpr bool single = std::is_same_v<Number, float>;
        using Bits = std::conditional_t<single, std::uint32_t, std::uint64_t>;
        // A field that kept a number no text reads back, so that its text is read.
        const Number other = std::numeric_limits<Number>::quiet_NaN();
        QString text;
        QString refusal;
        std::optional<Number> read;
        if constexpr (single) {
            text = FloatFieldText(value);
            read = ReadFloatField(text, other, &refusal);
        } else {
            text = DoubleFieldText(value);
            read = ReadDoubleField(text, other, &refusal);
        }
        ASSERT_TRUE(takenWhole(text)) << text.toStdString();
        ASSERT_TRUE(read) << text.toStdString() << ": " << refusal.toStdString();
        EXPECT_EQ(std::bit_cast<Bits>(*read), std::bit_cast<Bits>(value)) << text.toStdString();
    };
    for (const char* name : {"C", kComma, kTurkish}) {
        const ScopedUserLocale locale(name);
        for (int exponent = -149; exponent <= 127; ++exponent)
            for (const float sign : {1.0f, -1.0f}) {
                SCOPED_TRACE(testing::Message() << name << " float " << sign << " * 2^" << exponent);
                check(sign * std::ldexp(1.0f, exponent));
            }
        for (int exponent = -1074; exponent <= 1023; ++exponent)
            for (const double sign : {1.0, -1.0}) {
                SCOPED_TRACE(testing::Message() << name << " double " << sign << " * 2^" << exponent);
                check(sign * std::ldexp(1.0, exponent));
            }
        // 0x1.5c87fap-84 reads through a double as the float above it.
        for (const float edge : {std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min(), 0.0f, 0x1.5c87fap-84f})
            for (const float sign : {1.0f, -1.0f}) {
                SCOPED_TRACE(testing::Message() << name << " float " << sign * edge);
                check(sign * edge);
            }
        for (const double edge : {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(), 0.0})
            for (const double sign : {1.0, -1.0}) {
                SCOPED_TRACE(testing::Message() << name << " double " << sign * edge);
                check(sign * edge);
            }
        std::mt19937_64 bits(19);
        for (int i = 0; i < 100000; ++i) {
            const float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
            const double d = std::bit_cast<double>(bits());
            SCOPED_TRACE(testing::Message() << name << " bits " << std::bit_cast<std::uint32_t>(f) << " and "
                                            << std::bit_cast<std::uint64_t>(d));
            if (std::isfinite(f))
                check(f);
            if (std::isfinite(d))
                check(d);
        }
    }
}

}  // namespace

// "Enter Temperature" typed key by key under a locale with a decimal comma
// and one without: the temperature as the user's locale writes it, or the
// character that has no place in it refused by name; nothing stored until
// the field holds a number.

#include "EnterTemperatureDialog.h"

#include "LoggerString.h"
#include "ShellTestSupport.h"
#include "UserLocale.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

TEST(EnterTemperatureDialog, TakesTheTemperatureAsTheLocaleWritesItOrRefusesTheCharacterByName)
{
    struct Row {
        const char* locale;
        const char* typed;
        const char* left;
        char32_t refused;  // 0: taken
        float stored;
    } const rows[] = {
        {"de_DE.UTF-8", "21,5", "21,5", 0, 21.5F},  {"de_DE.UTF-8", "-3.25", "-3.25", 0, -3.25F},
        {"en_US.UTF-8", "21.5", "21.5", 0, 21.5F},  {"en_US.UTF-8", "21,5", "21", U',', 21.0F},
        {"de_DE.UTF-8", "2x", "2", U'x', 2.0F},
    };
    shellTestApp();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.locale << " " << row.typed);
        const ScopedUserLocale locale(row.locale);
        plat::ui::MessageBoxRecorder boxes;
        float temperature = -99.0F;
        CEnterTemperatureDialog dialog(temperature);
        dialog.show();
        auto* field = qobject_cast<QLineEdit*>(plat::ui::findControl(&dialog, CEnterTemperatureDialog::IDC_TEMPERATURE));
        ASSERT_NE(field, nullptr);
        for (const char c : std::string(row.typed)) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QLatin1Char(c)));
            QCoreApplication::sendEvent(field, &press);
        }
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(field->text(), QString::fromLatin1(row.left));
        if (row.refused) {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].title, "Unacceptable Character");
            EXPECT_TRUE(boxes.boxes()[0].text.contains(NameCharacter(row.refused)))
                << boxes.boxes()[0].text.toStdString();
            boxes.clear();
        } else {
            EXPECT_TRUE(boxes.boxes().empty());
        }
        qobject_cast<QAbstractButton*>(plat::ui::findControl(&dialog, 1))->click();
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(temperature, row.stored);
    }
}

}  // namespace

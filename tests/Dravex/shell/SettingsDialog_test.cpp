// "Dravex Settings" on real settings files: what it shows of "BKW.ini" and
// the registry, what OK stores, and the entries it refuses, read as every
// number field reads a whole number.

#include "AppSettings.h"
#include "DialogHelpers.h"
#include "LoggerSession.h"
#include "SessionEnvironment.h"
#include "SettingsDialog.h"

#include "ComweaveInstance.h"
#include "RegistryKey.h"
#include "ScopedUnprivileged.h"
#include "ShellTestFolders.h"
#include "ShellTestSupport.h"
#include "TypedNumberCases.h"
#include "UserLocale.h"

#include "plat/PrivateProfile.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

using plat::ui::findControl;
using Dlg = CSettingsDialog;

namespace {

constexpr const char* kIni = "BKW.ini";
constexpr const char* kKey = "Software\\Brackwen\\Dravex";

class SettingsDialogTest : public ShellTestFolders {
protected:
    void SetUp() override
    {
        ShellTestFolders::SetUp();
        shellTestApp();
        session.SetEnvironment(&environment);
    }

    std::unique_ptr<Dlg> open()
    {
        auto dialog = std::make_unique<Dlg>(session);
        dialog->show();
        return dialog;
    }
    template <class T>
    static T* control(Dlg& dialog, int id)
    {
        auto* c = qobject_cast<T*>(findControl(&dialog, id));
        EXPECT_NE(nullptr, c) << "control " << id;
        return c;
    }
    static void press(Dlg& dialog, int id) { control<QPushButton>(dialog, id)->click(); }

    static std::string ini(const char* section, const char* key)
    {
        return plat::getProfileText(section, key, "<missing>", kIni);
    }
    static void setIni(const char* section, const char* key, const char* value)
    {
        ASSERT_TRUE(plat::WritePrivateProfileString(section, key, value, kIni));
    }
    static std::optional<int> registry(const char* name)
    {
        CRegistryKey key;
        if (!key.Open(kKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE) || !key[name].Exists())
            return std::nullopt;
        return key[name].AsInt();
    }
    static void setRegistry(const char* name, int value)
    {
        CRegistryKey key(CRegistryKey::kCreate);
        ASSERT_TRUE(key.Open(kKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE));
        EXPECT_TRUE(key[name].SetInt(value));
    }
    static std::string FileText(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool iniExists() const { return std::filesystem::exists(m_root + "/config/BKW.ini"); }

    commstest::ComweaveInstance comweave;
    plat::ui::MessageBoxRecorder boxes;
    // The program's session on the settings key, as the application binds it.
    CSessionEnvironment environment;
    CLoggerSession session;
};

TEST_F(SettingsDialogTest, ControlsTextsAndGroups)
{
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), "Dravex Settings");
    EXPECT_EQ(control<QCheckBox>(*dialog, 1430)->text(), "Limit Output File Size");
    EXPECT_EQ(control<QLabel>(*dialog, 1432)->text(), "Limit:");
    EXPECT_EQ(control<QLabel>(*dialog, 1433)->text(), "KB");
    EXPECT_EQ(control<QCheckBox>(*dialog, 1441)->text(), "Record Communications Trace");
    EXPECT_EQ(control<QPushButton>(*dialog, 1)->text(), "OK");
    EXPECT_EQ(control<QPushButton>(*dialog, 2)->text(), "Cancel");
    EXPECT_EQ(control<QPushButton>(*dialog, 57670)->text(), "Help");
    control<QLineEdit>(*dialog, 1189);
    control<QLineEdit>(*dialog, 1190);

    QStringList groups;
    for (const QGroupBox* g : dialog->findChildren<QGroupBox*>())
        groups << g->title();
    EXPECT_EQ(groups, (QStringList{"Compact Flash Card", "Diagnostic Log", "Communications"}));
    QStringList labels;
    for (const QLabel* l : dialog->findChildren<QLabel*>())
        labels << l->text();
    for (const char* text : {"Card Reader Drive Letter:", "Message Timeout:", "Socket Connection Timeout:",
                             "Seconds (Default = 2)"})
        EXPECT_TRUE(labels.contains(text)) << text;

    auto* drives = control<QComboBox>(*dialog, 1428);
    ASSERT_EQ(drives->count(), 26);
    EXPECT_EQ(drives->itemText(0), "A:");
    EXPECT_EQ(drives->itemText(25), "Z:");
}

TEST_F(SettingsDialogTest, FreshSettingsShowTheDefaultsAndOpeningStoresTheTimeouts)
{
    auto dialog = open();
    EXPECT_EQ(control<QComboBox>(*dialog, 1428)->currentText(), "F:");
    EXPECT_FALSE(control<QCheckBox>(*dialog, 1430)->isChecked());
    EXPECT_EQ(control<QLineEdit>(*dialog, 1431)->text(), "0");
    for (int id : {1431, 1432, 1433})
        EXPECT_FALSE(findControl(dialog.get(), id)->isEnabled()) << id;
    EXPECT_FALSE(control<QCheckBox>(*dialog, 1441)->isChecked());
    EXPECT_EQ(control<QLineEdit>(*dialog, 1189)->text(), "2");
    EXPECT_EQ(control<QLineEdit>(*dialog, 1190)->text(), "2");

    press(*dialog, 2);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // Cancelled, yet the missing time-outs were written when it opened.
    EXPECT_EQ(registry("LoggerRetryTime"), 2000);
    EXPECT_EQ(registry("SocketTimeout"), 2000);
    EXPECT_FALSE(iniExists());
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(SettingsDialogTest, StoredSettingsAreShown)
{
    setIni("CFCard", "DriveLetter", "g:");  // the list search ignores case
    setIni("CFCard", "LimitOutputFileSize", "1");
    setIni("CFCard", "OutputFileSizeLimit", "4096");
    setIni("CommFlags", "Bitmask", "15");  // anything but "0" is on
    setRegistry("LoggerRetryTime", 5999);
    setRegistry("SocketTimeout", 3000);

    auto dialog = open();
    EXPECT_EQ(control<QComboBox>(*dialog, 1428)->currentText(), "G:");
    EXPECT_TRUE(control<QCheckBox>(*dialog, 1430)->isChecked());
    EXPECT_EQ(control<QLineEdit>(*dialog, 1431)->text(), "4096");
    for (int id : {1431, 1432, 1433})
        EXPECT_TRUE(findControl(dialog.get(), id)->isEnabled()) << id;
    EXPECT_TRUE(control<QCheckBox>(*dialog, 1441)->isChecked());
    EXPECT_EQ(control<QLineEdit>(*dialog, 1189)->text(), "5");  // whole seconds
    EXPECT_EQ(control<QLineEdit>(*dialog, 1190)->text(), "3");

    // The limit check box switches the limit edit and its labels.
    control<QCheckBox>(*dialog, 1430)->click();
    for (int id : {1431, 1432, 1433})
        EXPECT_FALSE(findControl(dialog.get(), id)->isEnabled()) << id;
    control<QCheckBox>(*dialog, 1430)->click();
    for (int id : {1431, 1432, 1433})
        EXPECT_TRUE(findControl(dialog.get(), id)->isEnabled()) << id;
}

TEST_F(SettingsDialogTest, OkStoresEverythingAndSwitchesTheTraceAtOnce)
{
    auto dialog = open();
    control<QComboBox>(*dialog, 1428)->setCurrentIndex(7);  // H:
    control<QCheckBox>(*dialog, 1430)->setChecked(true);
    control<QLineEdit>(*dialog, 1431)->setText("2048");
    control<QCheckBox>(*dialog, 1441)->setChecked(true);
    control<QLineEdit>(*dialog, 1189)->setText("7");
    control<QLineEdit>(*dialog, 1190)->setText(" 10 ");
    ASSERT_EQ(CxSetLoggingFlags(0), TS_COMM_OK);
    // The session has read its time, as the program does as it starts.
    ASSERT_EQ(session.GetRetryTime(), 2000u);
    press(*dialog, 1);

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(ini("CFCard", "DriveLetter"), "H:");
    EXPECT_EQ(ini("CFCard", "LimitOutputFileSize"), "1");
    EXPECT_EQ(ini("CFCard", "OutputFileSizeLimit"), "2048");
    EXPECT_EQ(ini("CommFlags", "Bitmask"), "-1");
    std::uint16_t flags = 0;
    ASSERT_EQ(CxGetLoggingFlags(&flags), TS_COMM_OK);
    EXPECT_EQ(flags, 0xFFFF);
    EXPECT_EQ(registry("LoggerRetryTime"), 7000);
    EXPECT_EQ(registry("SocketTimeout"), 10000);
    EXPECT_EQ(session.GetRetryTime(), 7000u) << "the session's from OK on";

    // Off again: "0" and every category off.
    dialog = open();
    control<QCheckBox>(*dialog, 1430)->setChecked(false);
    control<QCheckBox>(*dialog, 1441)->setChecked(false);
    press(*dialog, 1);
    EXPECT_EQ(ini("CFCard", "LimitOutputFileSize"), "0");
    EXPECT_EQ(ini("CFCard", "OutputFileSizeLimit"), "2048");
    EXPECT_EQ(ini("CommFlags", "Bitmask"), "0");
    ASSERT_EQ(CxGetLoggingFlags(&flags), TS_COMM_OK);
    EXPECT_EQ(flags, 0);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(SettingsDialogTest, TimeoutsOutsideOneToSixtySecondsAreRefused)
{
    const char* refused[] = {"0", "", "   ", "abc", "2s", "2.5", "-1", "61", "99999999999"};
    for (int id : {1189, 1190}) {
        for (const char* text : refused) {
            SCOPED_TRACE(testing::Message() << id << " '" << text << "'");
            boxes.clear();
            auto dialog = open();
            control<QCheckBox>(*dialog, 1441)->setChecked(true);
            control<QLineEdit>(*dialog, id)->setText(text);
            press(*dialog, 1);

            EXPECT_TRUE(dialog->isVisible());
            EXPECT_NE(dialog->result(), QDialog::Accepted);
            const auto shown = boxes.boxes();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].title, "Dravex Settings");
            EXPECT_EQ(shown[0].text, "Please enter an integer between 1 and 60.");
            EXPECT_EQ(shown[0].icon, plat::ui::Icon::Warning);
            // Nothing stored: the time-outs keep what opening wrote.
            EXPECT_EQ(registry("LoggerRetryTime"), 2000);
            EXPECT_EQ(registry("SocketTimeout"), 2000);
            EXPECT_EQ(session.GetRetryTime(), 2000u);
            EXPECT_FALSE(iniExists());
        }
    }
    // The limits themselves pass.
    auto dialog = open();
    control<QLineEdit>(*dialog, 1189)->setText("1");
    control<QLineEdit>(*dialog, 1190)->setText("60");
    boxes.clear();
    press(*dialog, 1);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(registry("LoggerRetryTime"), 1000);
    EXPECT_EQ(registry("SocketTimeout"), 60000);
}

// The time-outs and the file size limit are read as every number field
// reads a whole number, the typed numbers of the shared table under each
// user's locale: a time-out of 1 to 60 seconds and a limit an int holds
// stored, any other text refused with the dialog's box, nothing stored.
TEST_F(SettingsDialogTest, NumbersAreReadAsEveryNumberFieldReadsAWholeNumber)
{
    const auto isInt = [](const std::optional<std::int64_t>& whole) {
        return whole && *whole >= std::numeric_limits<int>::min() && *whole <= std::numeric_limits<int>::max();
    };
    for (const char* locale : typednumber::kLocales) {
        const ScopedUserLocale user(locale);
        for (const typednumber::TypedNumber& row : typednumber::kTypedNumbers) {
            SCOPED_TRACE(testing::Message() << locale << " \"" << row.text << '"');
            const QString text = QString::fromUtf8(row.text);
            setRegistry("SocketTimeout", 2000);
            setIni("CFCard", "OutputFileSizeLimit", "7");
            boxes.clear();
            auto dialog = open();
            control<QLineEdit>(*dialog, 1190)->setText(text);
            press(*dialog, 1);
            if (row.whole && *row.whole >= 1 && *row.whole <= 60) {
                EXPECT_TRUE(boxes.boxes().empty());
                EXPECT_EQ(registry("SocketTimeout"), *row.whole * 1000);
            } else {
                ASSERT_EQ(boxes.boxes().size(), 1u);
                EXPECT_EQ(boxes.boxes()[0].text, "Please enter an integer between 1 and 60.");
                EXPECT_EQ(registry("SocketTimeout"), 2000);
            }

            boxes.clear();
            dialog = open();
            control<QLineEdit>(*dialog, 1431)->setText(text);
            press(*dialog, 1);
            if (isInt(row.whole)) {
                EXPECT_TRUE(boxes.boxes().empty());
                EXPECT_EQ(ini("CFCard", "OutputFileSizeLimit"), std::to_string(*row.whole));
            } else {
                ASSERT_EQ(boxes.boxes().size(), 1u);
                EXPECT_EQ(boxes.boxes()[0].text, "Please enter an integer.");
                EXPECT_EQ(ini("CFCard", "OutputFileSizeLimit"), "7");
            }
        }
    }
}

TEST_F(SettingsDialogTest, LimitThatIsNotANumberIsRefused)
{
    auto dialog = open();
    control<QLineEdit>(*dialog, 1431)->setText("12x");  // pasted past the digit filter
    press(*dialog, 1);
    EXPECT_TRUE(dialog->isVisible());
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Please enter an integer.");
    EXPECT_FALSE(iniExists());
}

TEST_F(SettingsDialogTest, UnknownDriveLetterIsKept)
{
    setIni("CFCard", "DriveLetter", "/media/cf");
    auto dialog = open();
    EXPECT_EQ(control<QComboBox>(*dialog, 1428)->currentIndex(), -1);
    press(*dialog, 1);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Read into 4 characters, shown as no selection, stored unchanged.
    EXPECT_EQ(ini("CFCard", "DriveLetter"), "/media/cf");
}

TEST_F(SettingsDialogTest, UnwritableSettingsFileIsReported)
{
    std::filesystem::create_directories(m_root + "/config/BKW.ini");  // a folder where the file should be
    auto dialog = open();
    press(*dialog, 1);
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.startsWith("The settings could not all be saved to ")) << shown[0].text.toStdString();
    // What does not go to the file is still applied.
    EXPECT_EQ(registry("LoggerRetryTime"), 2000);
}

// The time-outs go to the registry's file, not to BKW.ini: one that does
// not take them is told by its own name, and what it held stays.
TEST_F(SettingsDialogTest, TimeoutsTheRegistryDoesNotTakeAreReported)
{
    struct Case {
        const char* name;
        bool folderInItsPlace;  // else the file is read-only
    };
    const Case cases[] = {{"the file is read-only", false}, {"a folder stands in its place", true}};
    const std::filesystem::path place = DravexSettingsPlace().toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(place);
        boxes.clear();
        auto dialog = open();
        ASSERT_TRUE(std::filesystem::is_regular_file(place)) << "opening writes the missing time-outs";
        const std::string held = FileText(place);
        if (c.folderInItsPlace) {
            std::filesystem::remove(place);
            std::filesystem::create_directory(place);
        } else {
            std::filesystem::permissions(place, std::filesystem::perms::owner_read);
        }
        control<QLineEdit>(*dialog, 1189)->setText("7");
        control<QLineEdit>(*dialog, 1190)->setText("10");
        {
            ScopedUnprivileged unprivileged;
            ASSERT_TRUE(unprivileged.IsHeld()) << kRootsRightsKept;
            press(*dialog, 1);
            if (c.folderInItsPlace)
                EXPECT_TRUE(std::filesystem::is_directory(place));
            else
                EXPECT_EQ(FileText(place), held);
        }
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        const auto shown = boxes.boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, QStringLiteral("The time-outs could not be saved to %1.").arg(DravexSettingsPlace()));
        EXPECT_EQ(shown[0].icon, plat::ui::Icon::Warning);
        EXPECT_EQ(ini("CFCard", "OutputFileSizeLimit"), "0") << "the rest was saved";
        EXPECT_EQ(session.GetRetryTime(), 7000u) << "used this run all the same";
        std::filesystem::permissions(place, std::filesystem::perms::owner_all);
    }
    std::filesystem::remove_all(place);
}

TEST_F(SettingsDialogTest, HelpWithoutAHelpFileSaysSoOnceWithWhereItIsLookedFor)
{
    // The working folder's Dravex.chm, or the file the setting names.
    const std::string named = m_root + "/manuals/Dravex Help.chm";
    const std::filesystem::path working = std::filesystem::current_path() / "Dravex.chm";
    const std::pair<std::string, std::string> cases[] = {{"", working.string()}, {named, named}};
    for (const auto& [setting, place] : cases) {
        if (!setting.empty()) {
            CRegistryKey key(CRegistryKey::kCreate);
            ASSERT_TRUE(key.Open(kKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE));
            EXPECT_TRUE(key[kHelpFileValue].SetString(setting));
        }
        EXPECT_EQ(ReadHelpFilePath(), place);
        boxes.clear();
        auto dialog = open();
        press(*dialog, 57670);
        press(*dialog, 57670);
        const auto shown = boxes.boxes();
        ASSERT_EQ(shown.size(), 2u) << "said at every press";
        for (const auto& box : shown) {
            EXPECT_EQ(box.text,
                      QStringLiteral("The help file is not installed.\n\nDravex looks for it at %1 (the setting "
                                     "\"HelpFile\" in %2 names another place).")
                          .arg(QString::fromStdString(place),
                               QString::fromStdString(m_root + "/registry/Brackwen/Dravex.conf")));
            EXPECT_EQ(box.title, QStringLiteral("Dravex Settings"));
        }
        EXPECT_TRUE(dialog->isVisible());
    }
}

}  // namespace

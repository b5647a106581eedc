// The address bar's history against a private settings folder.

#include "FrameFixture.h"

#include "RegistryKey.h"

#include <filesystem>
#include <fstream>

using namespace frametest;

namespace {

constexpr const char* kComboKey = "Software\\Brackwen Applications\\Ambrel\\Settings";

class AddressComboTest : public PrivateFolder {
protected:
    static void Store(const std::vector<std::pair<std::string, std::string>>& values)
    {
        CRegistryKey key(CRegistryKey::kCreate);
        ASSERT_TRUE(key.Open(kComboKey, HKEY_CURRENT_USER, KEY_SET_VALUE | KEY_QUERY_VALUE));
        for (const auto& [name, value] : values)
            EXPECT_TRUE(key[name].SetString(value));
    }
    static std::string Stored(const std::string& name)
    {
        CRegistryKey key;
        if (!key.Open(kComboKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE))
            return {};
        return key[name].GetString();
    }
    static std::vector<std::string> Items(const CAddressCombo& combo)
    {
        std::vector<std::string> items;
        for (int i = 0; i < combo.count(); ++i)
            items.push_back(combo.itemText(i).toStdString());
        return items;
    }
    using Items_t = std::vector<std::string>;
};

// The entries are read in the order of their numbers, and a gap hides none
// after it; names that are not the history's own ("AddressCombo01", another
// prefix, "AddressComboX") are none of it.
TEST_F(AddressComboTest, AGapInTheHistoryHidesNoneAfterIt)
{
    Store({{"AddressCombo10", "K"}, {"AddressCombo3", "D"}, {"AddressCombo1", "B"}, {"AddressCombo0", "A"},
           {"AddressCombo01", "no"}, {"AddressComboX", "no"}, {"OtherCombo2", "no"}});
    CAddressCombo combo;
    EXPECT_EQ(combo.LoadHistory("Settings", "AddressCombo", true), "");
    EXPECT_EQ(Items(combo), (Items_t{"A", "B", "D", "K"}));
}

// The users' history: first, an address of 4,234 characters, third, fourth,
// fifth. Through a close and a start on the real settings file, every entry
// comes back in its place; a page more and another close keep them all,
// and nothing older comes back. Entries of 60 KB fare alike.
TEST_F(AddressComboTest, AHistoryWithALongEntryComesBackWholeThroughARestart)
{
    for (const std::size_t length : {std::size_t{4'234}, std::size_t{60'000}}) {
        SCOPED_TRACE(length);
        const std::string longAddress = "http://10.0.0.5/report.htm?q=" + std::string(length - 29, 'q');
        ASSERT_EQ(longAddress.size(), length);
        const Items_t history{"http://h/first.htm", longAddress, "http://h/third.htm", "http://h/fourth.htm",
                              "http://h/fifth.htm"};
        {
            CAddressCombo combo;
            combo.LoadHistory("Settings", "AddressCombo", true);
            for (auto it = history.rbegin(); it != history.rend(); ++it)
                combo.AddUnique(*it);
            combo.setEditText(QString::fromStdString(history[0]));
            ASSERT_TRUE(combo.SaveHistory(true));
        }
        {
            CAddressCombo combo;
            EXPECT_EQ(combo.LoadHistory("Settings", "AddressCombo", true), history[0]);
            EXPECT_EQ(Items(combo), history);
            combo.AddUnique("http://h/sixth.htm");
            ASSERT_TRUE(combo.SaveHistory(true));
        }
        CAddressCombo restarted;
        restarted.LoadHistory("Settings", "AddressCombo", true);
        Items_t expected = history;
        expected.insert(expected.begin(), "http://h/sixth.htm");
        EXPECT_EQ(Items(restarted), expected);
        while (restarted.count() > 0)
            restarted.removeItem(0);
        ASSERT_TRUE(restarted.SaveHistory(false));
    }
}

// A file an older program wrote holds an entry past the settings' bound:
// it is left out, and the entries after it are not; once saved, the list
// is what the bar holds. An entry past the bound is refused when saved.
TEST_F(AddressComboTest, AnEntryPastTheSettingsBoundHidesNoneAfterIt)
{
    Store({{"AddressCombo0", "http://h/first.htm"}, {"AddressCombo2", "http://h/third.htm"}});
    const std::filesystem::path file = m_Folder / "registry" / "Brackwen Applications" / "Ambrel.conf";
    {
        std::ofstream out(file, std::ios::app);
        out << "AddressCombo1=http://h/" << std::string(kMaxDataBytes, 'x') << "\n";
    }
    CAddressCombo combo;
    combo.LoadHistory("Settings", "AddressCombo", false);
    EXPECT_EQ(Items(combo), (Items_t{"http://h/first.htm", "http://h/third.htm"}));
    ASSERT_TRUE(combo.SaveHistory(false));
    EXPECT_EQ(Stored("AddressCombo1"), "http://h/third.htm");
    EXPECT_LT(std::filesystem::file_size(file), 1000u);

    // Such an address is refused before it reaches the history; one that
    // came into the bar another way is refused as it is written, and told;
    // the others are kept.
    const std::string past = "http://h/" + std::string(kMaxDataBytes, 'y');
    EXPECT_EQ(combo.AddUnique(past), -1);
    combo.insertItem(0, QString::fromStdString(past));
    EXPECT_FALSE(combo.SaveHistory(false));
    CAddressCombo reread;
    reread.LoadHistory("Settings", "AddressCombo", false);
    EXPECT_EQ(Items(reread), (Items_t{"http://h/first.htm", "http://h/third.htm"}));
}

TEST_F(AddressComboTest, AddingKeepsOneEntryOfAnAddressInAnyCase)
{
    Store({{"AddressCombo0", "A"}, {"AddressCombo1", "B"}});
    CAddressCombo combo;
    combo.LoadHistory("Settings", "AddressCombo", true);
    EXPECT_EQ(combo.AddUnique(" a "), 0);
    EXPECT_EQ(Items(combo), (Items_t{"a", "B"}));
    combo.AddUnique("a");
    EXPECT_EQ(Items(combo), (Items_t{"a", "B"}));
}

// A user name and password written in a web address, with its scheme or
// without (then http's), go with that request alone: the history keeps the
// address without them, in the list and in the settings file, the address
// typed as the bar closes and the last address shown among them; one kept
// by an earlier run goes as the history is read.
TEST_F(AddressComboTest, ANameAndPasswordInAWebAddressAreNeverKept)
{
    Store({{"AddressCombo0", "A"}, {"AddressCombo1", "plant:s3cretPW@10.0.0.7/old.htm"}});
    CAddressCombo combo;
    combo.LoadHistory("Settings", "AddressCombo", true);
    combo.AddUnique("http://op:s3cret@10.0.0.5/index.htm");
    combo.AddUnique(" plant:s3cretPW@127.0.0.1:18310/p20k.htm ");
    combo.setEditText(QStringLiteral("https://op:s3cret@10.0.0.5:8443/plant.htm"));
    EXPECT_TRUE(combo.SaveHistory(true));
    EXPECT_EQ(Items(combo), (Items_t{"https://10.0.0.5:8443/plant.htm", "http://127.0.0.1:18310/p20k.htm",
                                     "http://10.0.0.5/index.htm", "A", "http://10.0.0.7/old.htm"}));
    EXPECT_EQ(Stored("AddressCombo0"), "https://10.0.0.5:8443/plant.htm");
    EXPECT_EQ(Stored("AddressCombo1"), "http://127.0.0.1:18310/p20k.htm");
    EXPECT_EQ(Stored("AddressCombo2"), "http://10.0.0.5/index.htm");

    // The last address shown, when the bar closes on a login typed but not entered.
    combo.setEditText(QStringLiteral("plant:s3cretPW@127.0.0.1:18310/p20k.htm"));
    EXPECT_TRUE(combo.SaveHistory(false));
    EXPECT_EQ(Stored("AddressCombo"), "http://127.0.0.1:18310/p20k.htm");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Stored("AddressCombo" + std::to_string(i)).find("s3cret"), std::string::npos) << i;
}

TEST_F(AddressComboTest, TheLastAddressIsSelectedOrShownNotAdded)
{
    Store({{"AddressCombo0", "http://a/x.xml"}, {"AddressCombo1", "http://b/y.xml"}, {"AddressCombo", "HTTP://B/Y.XML"}});
    CAddressCombo matching;
    EXPECT_EQ(matching.LoadHistory("Settings", "AddressCombo", true), "HTTP://B/Y.XML");
    EXPECT_EQ(matching.currentIndex(), 1);

    Store({{"AddressCombo", "http://c/z.xml"}});
    CAddressCombo other;
    other.LoadHistory("Settings", "AddressCombo", true);
    EXPECT_EQ(other.currentText().toStdString(), "http://c/z.xml");
    EXPECT_EQ(other.count(), 2);
}

// The list written back is what the bar holds: entries past it, of a
// longer list before or of an older program, go.
TEST_F(AddressComboTest, SavingWritesLimitPlusOneEntriesAndRemovesHigherOnes)
{
    Store({{"AddressCombo35", "old"}, {"AddressCombo31", "older"}, {"ADDRESSCOMBO40", "oldest"}});
    CAddressCombo combo;
    combo.SetHistoryLimit(30);
    combo.LoadHistory("Settings", "AddressCombo", true);
    for (int i = 39; i >= 0; --i)
        combo.AddUnique("http://h/" + std::to_string(i) + ".xml");
    combo.setEditText(QStringLiteral("http://h/0.xml"));
    ASSERT_TRUE(combo.SaveHistory(true));
    EXPECT_EQ(Stored("AddressCombo0"), "http://h/0.xml");
    EXPECT_EQ(Stored("AddressCombo30"), "http://h/30.xml");
    for (const char* gone : {"AddressCombo31", "AddressCombo35", "AddressCombo40"})
        EXPECT_EQ(Stored(gone), "") << gone;
    EXPECT_EQ(Stored("AddressCombo"), "http://h/0.xml");

    // A shorter list leaves no entry of the longer one.
    for (int i = combo.count() - 1; i >= 3; --i)
        combo.removeItem(i);
    ASSERT_TRUE(combo.SaveHistory(false));
    CAddressCombo reread;
    reread.LoadHistory("Settings", "AddressCombo", false);
    EXPECT_EQ(Items(reread), (Items_t{"http://h/0.xml", "http://h/1.xml", "http://h/2.xml"}));
}

TEST_F(AddressComboTest, WithoutAHistoryNothingIsStored)
{
    CAddressCombo combo;
    EXPECT_EQ(combo.LoadHistory("", "AddressCombo", true), "");
    EXPECT_EQ(combo.AddUnique(" x "), 0);
    EXPECT_EQ(Items(combo), (Items_t{" x "}));
    EXPECT_TRUE(combo.SaveHistory(true));
    EXPECT_EQ(Stored("AddressCombo0"), "");
}

}  // namespace

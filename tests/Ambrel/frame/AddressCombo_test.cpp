// The address bar's history against a private settings folder.

#include "FrameFixture.h"

#include "RegistryKey.h"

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
            key[name].SetString(value);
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

TEST_F(AddressComboTest, TheHistoryEndsAtTheFirstGap)
{
    Store({{"AddressCombo0", "A"}, {"AddressCombo1", "B"}, {"AddressCombo3", "D"}});
    CAddressCombo combo;
    EXPECT_EQ(combo.LoadHistory("Settings", "AddressCombo", true), "");
    EXPECT_EQ(Items(combo), (Items_t{"A", "B"}));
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
    combo.SaveHistory(true);
    EXPECT_EQ(Items(combo), (Items_t{"https://10.0.0.5:8443/plant.htm", "http://127.0.0.1:18310/p20k.htm",
                                     "http://10.0.0.5/index.htm", "A", "http://10.0.0.7/old.htm"}));
    EXPECT_EQ(Stored("AddressCombo0"), "https://10.0.0.5:8443/plant.htm");
    EXPECT_EQ(Stored("AddressCombo1"), "http://127.0.0.1:18310/p20k.htm");
    EXPECT_EQ(Stored("AddressCombo2"), "http://10.0.0.5/index.htm");

    // The last address shown, when the bar closes on a login typed but not entered.
    combo.setEditText(QStringLiteral("plant:s3cretPW@127.0.0.1:18310/p20k.htm"));
    combo.SaveHistory(false);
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

TEST_F(AddressComboTest, SavingWritesLimitPlusOneEntriesAndLeavesHigherOnes)
{
    Store({{"AddressCombo35", "old"}});
    CAddressCombo combo;
    combo.SetHistoryLimit(30);
    combo.LoadHistory("Settings", "AddressCombo", true);
    for (int i = 39; i >= 0; --i)
        combo.AddUnique("http://h/" + std::to_string(i) + ".xml");
    combo.setEditText(QStringLiteral("http://h/0.xml"));
    combo.SaveHistory(true);
    EXPECT_EQ(Stored("AddressCombo0"), "http://h/0.xml");
    EXPECT_EQ(Stored("AddressCombo30"), "http://h/30.xml");
    EXPECT_EQ(Stored("AddressCombo31"), "");
    EXPECT_EQ(Stored("AddressCombo35"), "old");
    EXPECT_EQ(Stored("AddressCombo"), "http://h/0.xml");
}

TEST_F(AddressComboTest, WithoutAHistoryNothingIsStored)
{
    CAddressCombo combo;
    EXPECT_EQ(combo.LoadHistory("", "AddressCombo", true), "");
    EXPECT_EQ(combo.AddUnique(" x "), 0);
    EXPECT_EQ(Items(combo), (Items_t{" x "}));
    combo.SaveHistory(true);
    EXPECT_EQ(Stored("AddressCombo0"), "");
}

}  // namespace

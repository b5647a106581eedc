// The main menu's table as the features fill it: each feature's commands in
// it once, under the feature's menu and in the feature's order, and no
// command id given to two items.

#include "CommsWindowMenus.h"
#include "DravexApp.h"
#include "LaunchView.h"
#include "MainMenu.h"
#include "NetEditorMenus.h"
#include "TrackViewMenus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

TEST(MainMenu, NoCommandIdIsUsedTwice)
{
    const CCommandTable table = MakeMainMenu();
    std::map<int, std::vector<QString>> menusOf;
    for (const MenuOfCommands& menu : table.Menus())
        for (const MenuCommand& item : menu.items)
            if (item.id != 0)
                menusOf[item.id].push_back(menu.title);
    ASSERT_FALSE(menusOf.empty());
    for (const auto& [id, menus] : menusOf)
        EXPECT_EQ(menus.size(), 1u) << "command " << id << " first in " << menus.front().toStdString();
    // The commands the communications view appends while the program runs are new ones too.
    for (int id : {CLaunchView::ID_PASSWORD_MANAGEMENT, CLaunchView::ID_PRODUCTION_UTILITIES})
        EXPECT_EQ(menusOf.count(id), 0u) << "command " << id;
}

struct FeatureRow {
    const char* name;
    std::function<void(CCommandTable&)> add;
};

std::ostream& operator<<(std::ostream& out, const FeatureRow& row)
{
    return out << row.name;
}

class FeatureMenus : public testing::TestWithParam<FeatureRow> {};

TEST_P(FeatureMenus, EachCommandIsInTheMainMenuOnceUnderItsMenuInItsOrder)
{
    CCommandTable feature;
    GetParam().add(feature);
    const CCommandTable table = MakeMainMenu();
    ASSERT_FALSE(feature.Menus().empty());
    for (const MenuOfCommands& wanted : feature.Menus()) {
        const MenuOfCommands* found = nullptr;
        for (const MenuOfCommands& menu : table.Menus())
            if (menu.title == wanted.title)
                found = &menu;
        ASSERT_NE(found, nullptr) << wanted.title.toStdString();
        EXPECT_EQ(found->shownWithTemplate, wanted.shownWithTemplate) << wanted.title.toStdString();

        std::vector<int> wantedIds;
        for (const MenuCommand& item : wanted.items) {
            if (item.id == 0)
                continue;
            wantedIds.push_back(item.id);
            int copies = 0;
            for (const MenuOfCommands& menu : table.Menus())
                for (const MenuCommand& listed : menu.items)
                    if (listed.id == item.id) {
                        ++copies;
                        EXPECT_EQ(menu.title, wanted.title) << "command " << item.id;
                        EXPECT_EQ(listed.text, item.text) << "command " << item.id;
                        EXPECT_EQ(listed.keys, item.keys) << "command " << item.id;
                        EXPECT_EQ(listed.tip, item.tip) << "command " << item.id;
                    }
            EXPECT_EQ(copies, 1) << "command " << item.id << " in " << wanted.title.toStdString();
        }
        // The feature's commands keep their order among the menu's others.
        std::vector<int> listedIds;
        for (const MenuCommand& listed : found->items)
            if (std::find(wantedIds.begin(), wantedIds.end(), listed.id) != wantedIds.end())
                listedIds.push_back(listed.id);
        EXPECT_EQ(listedIds, wantedIds) << wanted.title.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Features, FeatureMenus,
    testing::Values(FeatureRow{"CommsWindow", [](CCommandTable& t) { AddCommsWindowMenus(t, IDR_DRAVEXTYPE); }},
                    FeatureRow{"NetEditor", [](CCommandTable& t) { AddNetEditorMenus(t, IDR_DRAVNETTYPE); }},
                    FeatureRow{"TrackView", [](CCommandTable& t) { AddTrackViewMenus(t, IDR_DRAVTRACKTYPE); }}),
    [](const testing::TestParamInfo<FeatureRow>& info) { return std::string(info.param.name); });

}  // namespace

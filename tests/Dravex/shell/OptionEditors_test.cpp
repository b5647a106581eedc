#include "DialogHelpers.h"
#include "IpAddressAndSubnet.h"
#include "OptionEditors.h"
#include "Screenshot.h"

#include "AnimatedPicture.h"
#include "ShellTestSupport.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/IPAddressCtrl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using plat::ui::CIPAddressCtrl;
using plat::ui::HTREEITEM;

// The window that owns a tree of allowed addresses, as the Modbus page will.
class AddressOwner final : public QWidget, public IAllowedAddressOwner {
public:
    AddressOwner()
    {
        auto* layout = new QVBoxLayout(this);
        tree = new plat::ui::CTreeOptionsCtrl(this);
        layout->addWidget(tree);
        resize(360, 200);
    }
    AllowedAddress* AllowedAddressAt(std::uint32_t index) override
    {
        return index < entries.size() ? &entries[index] : nullptr;
    }
    plat::ui::CTreeOptionsCtrl* tree;
    std::vector<AllowedAddress> entries;
};

class OptionEditorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shellTestApp();
        owner = std::make_unique<AddressOwner>();
        // 192.168.1.10 / 255.255.255.0, first segment first in memory.
        owner->entries.push_back({qToBigEndian(0xC0A8010Au), qToBigEndian(0xFFFFFF00u)});
        item = owner->tree->InsertItem(QStringLiteral("192.168.1.10  /  255.255.255.0"));
        ASSERT_TRUE(owner->tree->AddBrowseButton(item, "CIPAddressButton"));
        owner->show();
    }
    // Presses the item's button; answer runs on the dialog it opens. False
    // when no dialog opened.
    bool Browse(const std::function<void(CIpAddressAndSubnet&)>& answer)
    {
        owner->tree->SelectItem(item);
        auto* button = dynamic_cast<CIPAddressButton*>(owner->tree->ActiveEditor());
        EXPECT_NE(button, nullptr);
        if (!button)
            return false;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<CIpAddressAndSubnet*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = true;
            answer(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        button->Button()->click();
        return seen;
    }
    static CIPAddressCtrl* Address(QWidget& dialog, int id)
    {
        return dynamic_cast<CIPAddressCtrl*>(plat::ui::findControl(&dialog, id));
    }

    std::unique_ptr<AddressOwner> owner;  // made once the application is
    HTREEITEM item = nullptr;
};

TEST_F(OptionEditorsTest, TheNetworkAddressDialogShowsTheEntryAndOkStoresItBack)
{
    HelpRecorder help;
    ASSERT_TRUE(Browse([&](CIpAddressAndSubnet& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Network Address"));
        std::uint32_t address = 0, mask = 0;
        Address(d, CIpAddressAndSubnet::IDC_IP_ADDRESS)->GetAddress(address);
        Address(d, CIpAddressAndSubnet::IDC_SUBNET_MASK)->GetAddress(mask);
        EXPECT_EQ(address, 0xC0A8010Au);
        EXPECT_EQ(mask, 0xFFFFFF00u);
        CAnimatedPicture* picture = d.Picture();
        EXPECT_EQ(plat::ui::controlId(picture), CIpAddressAndSubnet::IDC_PICTURE);
        EXPECT_TRUE(picture->IsAnimated()) << picture->GetLoadError().toStdString();
        EXPECT_TRUE(picture->IsPlaying());
        EXPECT_EQ(picture->GetBackgroundColor(), d.palette().color(QPalette::Button));

        qobject_cast<QPushButton*>(plat::ui::findControl(&d, CIpAddressAndSubnet::IDC_HELP))->click();
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QCoreApplication::sendEvent(&d, &f1);
        EXPECT_FALSE(SaveScreenshot(d, QStringLiteral("network-address")).isEmpty());
        Address(d, CIpAddressAndSubnet::IDC_SUBNET_MASK)->Field(2)->setText(QStringLiteral("0"));
        qobject_cast<QPushButton*>(plat::ui::findControl(&d, CIpAddressAndSubnet::IDC_OK))->click();
    }));
    EXPECT_EQ(help.Topics(), (std::vector<int>{2141, 2141}));
    EXPECT_EQ(owner->tree->GetItemText(item), QStringLiteral("192.168.1.10  /  255.255.0.0"));
    const auto* bytes = reinterpret_cast<const unsigned char*>(&owner->entries[0].mask);
    EXPECT_EQ((std::vector<int>(bytes, bytes + 4)), (std::vector<int>{255, 255, 0, 0})) << "network byte order";
    EXPECT_EQ(owner->entries[0].address, qToBigEndian(0xC0A8010Au));

    // OK unchanged gives the entry's text.
    owner->tree->SetItemText(item, QStringLiteral("stale"));
    ASSERT_TRUE(Browse([](CIpAddressAndSubnet& d) { d.accept(); }));
    EXPECT_EQ(owner->tree->GetItemText(item), QStringLiteral("192.168.1.10  /  255.255.0.0"));
}

TEST_F(OptionEditorsTest, CancelAndAnIndexPastTheListChangeNothing)
{
    const AllowedAddress kept = owner->entries[0];
    ASSERT_TRUE(Browse([](CIpAddressAndSubnet& d) {
        Address(d, CIpAddressAndSubnet::IDC_IP_ADDRESS)->SetAddress(0x0A000001);
        d.reject();
    }));
    EXPECT_EQ(owner->entries[0].address, kept.address);
    EXPECT_EQ(owner->tree->GetItemText(item), QStringLiteral("192.168.1.10  /  255.255.255.0"));

    for (std::uint32_t index : {1u, 0xFFFFFFFFu}) {
        owner->tree->SelectItem(nullptr);
        owner->tree->SetItemData(item, index);
        EXPECT_FALSE(Browse([](CIpAddressAndSubnet&) {})) << index;
        EXPECT_EQ(owner->tree->GetItemText(item), QStringLiteral("192.168.1.10  /  255.255.255.0"));
    }
    // A tree without an owner opens nothing either.
    plat::ui::CTreeOptionsCtrl alone;
    HTREEITEM lone = alone.InsertItem(QStringLiteral("x"));
    ASSERT_TRUE(alone.AddBrowseButton(lone, "CIPAddressButton"));
    alone.SelectItem(lone);
    auto* button = dynamic_cast<CIPAddressButton*>(alone.ActiveEditor());
    ASSERT_NE(button, nullptr);
    button->OnBrowse();
    EXPECT_EQ(alone.GetItemText(lone), QStringLiteral("x"));
}

TEST_F(OptionEditorsTest, TheTreeCreatesTheEditorsByTheirNames)
{
    HTREEITEM text = owner->tree->InsertItem(QStringLiteral("502"));
    ASSERT_TRUE(owner->tree->AddEditBox(text, "COptionsEdit"));
    HTREEITEM address = owner->tree->InsertItem(QString());
    ASSERT_TRUE(owner->tree->AddIPAddress(address, "CTreeOptionsIPAddressCtrl", 0x0A000001));
    owner->tree->SelectItem(text);
    EXPECT_NE(dynamic_cast<COptionsEdit*>(owner->tree->ActiveEditor()), nullptr);
    EXPECT_EQ(CIPAddressButton::EntryText(0xC0A8010A, 0xFFFFFF00), QStringLiteral("192.168.1.10  /  255.255.255.0"));

    // Each editor open, as the user sees it.
    const std::pair<HTREEITEM, const char*> shots[] = {
        {text, "option-tree-edit"}, {address, "option-tree-ipaddress"}, {item, "option-tree-browse"}};
    for (const auto& [shown, name] : shots) {
        owner->tree->SelectItem(shown);
        QCoreApplication::processEvents();
        EXPECT_NE(owner->tree->ActiveEditor(), nullptr) << name;
        EXPECT_FALSE(SaveScreenshot(*owner, QString::fromLatin1(name)).isEmpty()) << name;
    }
}

}  // namespace

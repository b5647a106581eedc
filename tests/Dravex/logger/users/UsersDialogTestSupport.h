#pragma once
// Fixture of the Users and User Properties tests: the logger peer with an
// administrator and two plain users on loopback TCP (from the login tests'
// fixture, which checks that no password leaks), and helpers that open the
// Users dialog, select its rows and reach the User Properties dialog it opens.

#include "UserPropertiesDialog.h"
#include "UsersDialog.h"

#include "PasswordDialogTestSupport.h"

#include <QTreeWidget>

namespace userstest {

using namespace logintest;
using Users = CUsersDialog;
using Props = CUserPropertiesDialog;
using loggersim::Bytes;


constexpr std::uint32_t kEveryRight = 0xBFFFE07Fu;  // the bits of all 25 rows
constexpr std::uint32_t kAdministrator = 0x80000000u;
constexpr const char* kAdminPassword = "Adm1n-Pass";
constexpr const char* kNewPassword = "N3w-Secret";

class UsersDialogTest : public PasswordDialogTest {
protected:
    void SetUp() override
    {
        PasswordDialogTest::SetUp();
        Secret(kAdminPassword);
        Secret(kNewPassword);
        peer.WithModel([](loggersim::LoggerModel& m) {
            m.users = {{"admin", kAdminPassword, kEveryRight, 0},
                       {"alice", kAlicePassword, kDravexAccess | kGetStatus, 0},
                       {"bob", kBobPassword, kGetStatus, 0}};
            m.passwordStatus = {0, 0, 0};
        });
    }

    void LogInAs(const std::string& name, std::uint32_t maskA)
    {
        session.SetUserName(name);
        session.SetLoggedIn(true);
        session.SetPermissionMaskA(maskA);
        session.SetPasswordsEnabled(true);
    }

    std::unique_ptr<Users> Open()
    {
        auto dialog = std::make_unique<Users>(session);
        QObject::connect(dialog.get(), &QDialog::finished, [this](int result) { finished.push_back(result); });
        dialog->open();
        return dialog;
    }
    std::unique_ptr<Users> OpenListed()
    {
        auto dialog = Open();
        EXPECT_TRUE(PumpUntil([&] { return dialog->GetState() == Users::kStateIdle; }));
        return dialog;
    }

    // Retry tick by retry tick until done() holds: a request that times out
    // without a box. Each tick once every answer on its way has come.
    template <class Done>
    bool AdvanceUntil(Done done)
    {
        return peertest::StepUntil(peer, clock, done, 1200, 2000);
    }

    static QTreeWidget* List(Users& d) { return Control<QTreeWidget>(d, Users::IDC_USER_LIST); }
    static QStringList Rows(Users& d)
    {
        QStringList rows;
        for (int i = 0; i < List(d)->topLevelItemCount(); ++i)
            rows << List(d)->topLevelItem(i)->text(0);
        return rows;
    }
    static void Select(Users& d, int row)
    {
        QTreeWidget* list = List(d);
        list->clearSelection();
        list->setCurrentItem(list->topLevelItem(row), 0, QItemSelectionModel::ClearAndSelect);
    }
    // The User Properties dialog the last command opened.
    static Props& Properties(Users& d)
    {
        Props* p = d.GetPropertiesDialog();
        EXPECT_NE(p, nullptr);
        return *p;
    }
    const loggersim::LoggerUser* LoggerUser(const std::string& name) const
    {
        m_model = peer.Model();
        for (const auto& u : m_model.users)
            if (u.name == name)
                return &u;
        return nullptr;
    }
    std::vector<std::uint8_t> UserFunctions() const { return peer.Model().userRequests; }
    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const auto& b : boxes.boxes())
            texts << b.title + ": " + b.text;
        return texts;
    }

    std::vector<int> finished;

private:
    mutable loggersim::LoggerModel m_model;
};

}  // namespace userstest

// Send to Logger after a Read from File whose passwords the secret store did
// not give (it did not answer, or refused: a locked keyring whose unlock the
// user cancelled; or it holds none, though the file says it keeps them), or
// that the file leaves to a store the session does not have: such a
// password reads as empty but is unknown, so the send names it by its field
// and why, leaves it out and the logger keeps its own, byte for byte; one
// the user typed anew, or that a read from the logger filled, goes as any.

#include "ConfigTestSupport.h"

#include "ModemPage.h"
#include "ProductionPage.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace configtest;
using loggersim::Bytes;
using loggersim::LoggerModel;
using loggersim::TSM_CFSET;

// "Reset-Kühler" and "geheim–Öl€…" in the logger's code page.
constexpr const char* kLoggersResetPassword = "Reset-K\xFChler";
constexpr const char* kLoggersIspPassword = "geheim\x96\xD6l\x80\x85";

void HoldsBothPasswords(LoggerModel& m)
{
    m.SetConfigU32(0, 123456789);
    m.SetConfigU16(2, 0x0102);
    m.SetConfigU16(14, 0x8000);  // the modem alone
    m.SetConfigText(16, "Tank 7");
    m.SetConfigText(20, kLoggersResetPassword);
    m.SetConfigText(28, "operator");
    m.SetConfigText(29, kLoggersIspPassword);
}

struct UnreadPasswordSend {
    const char* what;
    // What the user does between the read from the file and the send.
    std::function<void(CLoggerConfigDialog&)> between;
    // The box before the send names these fields (none: no box).
    std::vector<std::string> named;
    plat::ui::Answer answer;
    // The items the send leaves out; every item, when the box is cancelled.
    std::vector<unsigned> leftOut;
    // The first bytes of item 29 once sent, when a new one was typed; every
    // other item the logger holds as before, byte for byte.
    Bytes ispAfter;
};

std::vector<UnreadPasswordSend> UnreadPasswordSends()
{
    return {
        {"nothing typed: both are left out",
         [](CLoggerConfigDialog&) {},
         {"Reset Password", "ISP Password"},
         plat::ui::Answer::Ok,
         {20, 29},
         {}},
        {"the user cancels the send at the box",
         [](CLoggerConfigDialog&) {},
         {"Reset Password", "ISP Password"},
         plat::ui::Answer::Cancel,
         FullSendOrder(),
         {}},
        {"a new ISP password typed goes, the reset password is left out",
         [](CLoggerConfigDialog& d) {
             qobject_cast<QLineEdit*>(plat::ui::findControl(d.Sheet().ModemPage(), CModemPage::IDC_PASSWORD))
                 ->setText(QStringLiteral("neu-\u00c4pfel"));
         },
         {"Reset Password"},
         plat::ui::Answer::Ok,
         {20},
         {'n', 'e', 'u', '-', 0xC4, 'p', 'f', 'e', 'l'}},
        {"read again from the logger: both are known and go",
         [](CLoggerConfigDialog& d) { d.OnReadFromLogger(); },
         {},
         plat::ui::Answer::Ok,
         {},
         {}},
    };
}

// The store as the file is read, and what the boxes before and at the send
// say of it.
struct StoreAtRead {
    const char* what;
    bool running;
    bool answering;
    bool holdsNone;  // it lost what the save gave it
    const char* toldAtRead;
    const char* toldAtSend;
};

constexpr StoreAtRead kStoresAtRead[] = {
    {"the store runs and does not answer", true, false, false, "did not answer", "did not answer"},
    {"the session has no store", false, true, false, "this session has none running",
     "this session had none running"},
    {"the store holds none of them", true, true, true, "it holds no copy of them",
     "held no copy of these passwords"},
};

class ConfigUnreadPasswordSend : public ConfigDialogTest {};

// Each field of a password not read shows its hint whole at the dialog's
// size, under the name the desktop's store gives itself, and tells the
// read's whole text as its tip, naming only itself; of a password the
// store holds no copy of, none calls it stored.
TEST_F(ConfigUnreadPasswordSend, AnUnreadPasswordsFieldShowsItsHintWholeAndTellsTheRestAsItsTip)
{
    secrets.name = "desktop secret store";
    Connect();
    peer.WithModel(HoldsBothPasswords);
    for (const StoreAtRead& store : kStoresAtRead) {
        SCOPED_TRACE(store.what);
        secrets.running = true;
        secrets.answering = true;
        Open();
        Press(CLoggerConfigDialog::IDC_SAVE_TO_FILE);
        ASSERT_TRUE(ControlsBack());
        secrets.running = store.running;
        secrets.answering = store.answering;
        if (store.holdsNone)
            secrets.secrets.clear();
        boxes.clear();
        Press(CLoggerConfigDialog::IDC_READ_FROM_FILE);
        ASSERT_TRUE(ControlsBack());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        const QString read = boxes.boxes()[0].text;
        const QString reset = QStringLiteral(" Reset Password \n");
        const QString isp = QStringLiteral(" ISP Password \n");
        const struct {
            const char* what;
            QLineEdit* field;
            QString other;  // the box's line of the other field
        } fields[] = {
            {"reset password", PageControl(dialog->Sheet().ProductionPage(), CProductionPage::IDC_RESET_PASSWORD), isp},
            {"ISP password", PageControl(dialog->Sheet().ModemPage(), CModemPage::IDC_PASSWORD), reset},
        };
        ASSERT_TRUE(read.contains(reset) && read.contains(isp)) << read.toStdString();
        for (const auto& f : fields) {
            SCOPED_TRACE(f.what);
            EXPECT_TRUE(f.field->placeholderText().startsWith(QStringLiteral("not read: ")))
                << f.field->placeholderText().toStdString();
            EXPECT_TRUE(HintShowsWhole(dialog->Sheet(), f.field));
            EXPECT_EQ(f.field->toolTip().toStdString(), QString(read).remove(f.other).toStdString());
        }
        if (store.holdsNone) {
            for (const QString& told : {read, fields[0].field->placeholderText(), fields[0].field->toolTip()})
                EXPECT_FALSE(told.contains(QStringLiteral("stored"))) << told.toStdString();
        }
        dialog.reset();
    }
}

TEST_F(ConfigUnreadPasswordSend, APasswordTheStoreDidNotGiveIsNeverSentAsEmpty)
{
    Connect();
    for (const StoreAtRead& store : kStoresAtRead) {
        for (const UnreadPasswordSend& row : UnreadPasswordSends()) {
            SCOPED_TRACE(store.what);
            SCOPED_TRACE(row.what);
            boxes.clear();
            secrets.running = true;
            secrets.answering = true;
            peer.WithModel([](LoggerModel& m) {
                m = LoggerModel();
                HoldsBothPasswords(m);
            });
            session.GetHardwareBitTable() = HardwareBitTable();
            Open();
            Press(CLoggerConfigDialog::IDC_SAVE_TO_FILE);
            ASSERT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text.toStdString();

            secrets.running = store.running;
            secrets.answering = store.answering;
            if (store.holdsNone)
                secrets.secrets.clear();
            Press(CLoggerConfigDialog::IDC_READ_FROM_FILE);
            ASSERT_EQ(boxes.boxes().size(), 1u);
            ASSERT_TRUE(boxes.boxes()[0].text.contains(QString::fromLatin1(store.toldAtRead)))
                << boxes.boxes()[0].text.toStdString();
            boxes.clear();
            row.between(*dialog);
            ASSERT_TRUE(WaitForSheet());

            const LoggerModel before = peer.Model();
            peer.ClearRequests();
            boxes.scriptAnswer(row.answer);
            Press(CLoggerConfigDialog::IDC_SEND_TO_LOGGER);
            if (row.answer == plat::ui::Answer::Ok) {
                ASSERT_TRUE(PumpUntil([&] { return !dialog->isVisible(); })) << "the send did not end";
            } else {
                ASSERT_TRUE(ControlsBack());
            }
            SyncWithPeer();

            const auto shown = boxes.boxes();
            if (row.named.empty()) {
                EXPECT_TRUE(shown.empty()) << shown[0].text.toStdString();
            } else {
                ASSERT_EQ(shown.size(), 1u);
                EXPECT_EQ(shown[0].buttons, plat::ui::Buttons::OkCancel);
                const QString& text = shown[0].text;
                EXPECT_TRUE(text.contains(QString::fromLatin1(store.toldAtSend))) << text.toStdString();
                for (const std::string& field : row.named)
                    EXPECT_TRUE(text.contains(QStringLiteral(" %1 \n").arg(QString::fromStdString(field))))
                        << text.toStdString();
                if (row.named.size() == 1) {
                    EXPECT_FALSE(text.contains(QStringLiteral("ISP Password"))) << text.toStdString();
                }
            }
            EXPECT_EQ(dialog->IsSendComplete(), row.answer == plat::ui::Answer::Ok);

            std::vector<unsigned> sent = FullSendOrder();
            std::erase_if(sent,
                          [&](unsigned item) { return std::count(row.leftOut.begin(), row.leftOut.end(), item); });
            EXPECT_EQ(ItemsRequested(TSM_CFSET), sent);
            const LoggerModel after = peer.Model();
            for (const auto& [item, bytes] : before.configItems) {
                if (item == 29 && !row.ispAfter.empty())
                    continue;
                EXPECT_EQ(after.configItems.at(item), bytes) << "item " << item;
            }
            if (!row.ispAfter.empty()) {
                EXPECT_EQ(Bytes(after.configItems.at(29).begin(),
                                after.configItems.at(29).begin() + static_cast<std::ptrdiff_t>(row.ispAfter.size())),
                          row.ispAfter);
            }
            dialog.reset();
        }
    }
}

}  // namespace

// The configuration sheet's "Modbus" page on a sheet of its own: item 42
// shown and stored, every refusal with its box and nothing of item 42
// changed by it, the roles' and filter's enabling, the subnet question,
// the address tables (plain, with masks through "Network Address", the
// priority list) and the page's section of the settings file in the
// sheet's one transaction.

#include "ConfigSheet.h"
#include "IpAddressAndSubnet.h"
#include "LoggerSession.h"
#include "MemorySecretStore.h"
#include "ModbusBlock.h"
#include "ModbusPage.h"
#include "Screenshot.h"

#include "ShellTestFolders.h"
#include "ShellTestSupport.h"

#include "plat/Clock.h"
#include "plat/PrivateProfile.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/IPAddressCtrl.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/TreeOptionsCtrl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using configtest::MemorySecretStore;
using plat::ui::Answer;
using plat::ui::Icon;
using Page = CModbusPage;

std::uint32_t Ip(int a, int b, int c, int d)
{
    return static_cast<std::uint32_t>(a << 24 | b << 16 | c << 8 | d);
}

// Holds a sheet that needs neither the dialog nor a logger: tests change the page's controls, let
// the page store, and read the sheet's image, the file or the recorded boxes for the outcome.
class ModbusPageTest : public ShellTestFolders {
protected:
    void SetUp() override
    {
        // The base comes first, and the application must exist before any widget is made, which is
        // why the sheet is a pointer filled here rather than a plain member.
        ShellTestFolders::SetUp();
        shellTestApp();
        std::filesystem::create_directories(m_root + "/config");
        session.SetLoggerType(0);
        sheet = std::make_unique<CConfigSheet>(session, &store);
        sheet->resize(640, 520);
        sheet->show();
    }
    // The page added as the dialog adds it, then opened.
    void OpenPage()
    {
        sheet->AddModbusPage();
        ASSERT_TRUE(sheet->ActivatePage(sheet->indexOf(page())));
        ASSERT_TRUE(page()->IsOpened());
    }
    Page* page() const { return sheet->ModbusPage(); }
    // The Block refers to the image's own bytes rather than holding a copy: SetWord through one
    // call is seen by the next, and begin and end from two calls belong together. To compare
    // later, a test must first copy the bytes into a vector.
    modbus::Block block() { return sheet->Image().modbus; }
    std::uint16_t FlagsA() { return modbus::Word(block(), modbus::kFlagsAOffset); }
    std::uint16_t FlagsB() { return modbus::Word(block(), modbus::kFlagsBOffset); }
    std::uint16_t Port() { return modbus::Word(block(), modbus::kPortOffset); }
    // The four bytes of an address field of item 42, first octet first.
    std::array<int, 4> Stored(std::size_t offset)
    {
        // Widened to int so that a failed comparison prints numbers instead of characters.
        return {block()[offset], block()[offset + 1], block()[offset + 2], block()[offset + 3]};
    }

    template <class T = QLineEdit>
    T* Control(int id)
    {
        // A wrong id or a control of another type gives null; the EXPECT records the id, but the
        // caller still gets the null pointer.
        auto* c = qobject_cast<T*>(plat::ui::findControl(page(), id));
        EXPECT_NE(c, nullptr) << id;
        return c;
    }
    void SetText(int id, const QString& text) { Control(id)->setText(text); }
    // Goes through click(), as a user would, so the page's handlers run. Qt ignores it on a
    // disabled button, so the role that enables a control must be clicked first.
    void Click(int id) { Control<QAbstractButton>(id)->click(); }
    bool Enabled(int id) { return Control<QWidget>(id)->isEnabled(); }
    plat::ui::MessageBoxRecorder::Box OneBox()
    {
        // Copied and cleared at once, so each call accounts for the boxes since the last one, and
        // a later check for no boxes starts from none. With several boxes the count fails and the
        // last is returned; with none, an empty box.
        const auto shown = boxes.boxes();
        boxes.clear();
        EXPECT_EQ(shown.size(), 1u);
        return shown.empty() ? plat::ui::MessageBoxRecorder::Box{} : shown.back();
    }
    plat::ui::CTreeOptionsCtrl* Tree() { return page()->Tree(); }
    void ShowTab(int tab) { page()->Tabs()->setCurrentIndex(tab); }
    std::string FileText() const
    {
        // Binary mode keeps the carriage returns the tests look for. A file that does not exist
        // yet reads as an empty string.
        std::ifstream in(m_root + "/config/BKW.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The order of these members matters: clockScope takes the clock above it, and the sheet,
    // declared last, is destroyed first, while the session, store and box recorder still exist.
    plat::ManualClock clock;
    plat::ScopedClock clockScope{clock};
    plat::ui::MessageBoxRecorder boxes;
    CLoggerSession session;
    MemorySecretStore store;
    std::unique_ptr<CConfigSheet> sheet;
};

TEST_F(ModbusPageTest, ItShowsItem42AsTheSheetMadeIt)
{
    OpenPage();
    EXPECT_EQ(sheet->tabText(sheet->indexOf(page())), QStringLiteral("Modbus"));
    EXPECT_EQ(Control(Page::IDC_PORT)->text(), QStringLiteral("502"));
    EXPECT_EQ(Control(Page::IDC_LOGGER_ADDRESS)->text(), QStringLiteral("1"));
    EXPECT_EQ(Control(Page::IDC_RESPONSE_TIMEOUT)->text(), QStringLiteral("4"));
    EXPECT_EQ(Control(Page::IDC_DELAY)->text(), QStringLiteral("1"));
    EXPECT_EQ(Control<QComboBox>(Page::IDC_BIT_RATE)->currentText(), QStringLiteral("1200 Baud"));
    EXPECT_EQ(Control<QComboBox>(Page::IDC_BIT_RATE)->count(), 4);
    EXPECT_TRUE(Control<QRadioButton>(Page::IDC_PARITY_FIRST)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(Page::IDC_SWAPPED)->isChecked()) << "bit 12 of A clear";
    EXPECT_FALSE(Control<QCheckBox>(Page::IDC_RTU_MASTER)->isChecked());
    QTabBar* tabs = Control<QTabBar>(Page::IDC_TABS);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Settings"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Priority Addresses"));
    EXPECT_FALSE(SaveScreenshot(*sheet, QStringLiteral("modbus-page-settings")).isEmpty());

    // Without filtering, tab 1 is the priority list.
    ShowTab(1);
    EXPECT_TRUE(Tree()->isVisible());
    EXPECT_EQ(page()->GetTreeMode(), Page::kPriorityAddresses);
    ASSERT_EQ(Tree()->topLevelItemCount(), 4);
    EXPECT_EQ(Tree()->GetItemLabel(Tree()->topLevelItem(3)), QStringLiteral("Priority 4  "));
    EXPECT_EQ(Tree()->GetItemText(Tree()->topLevelItem(3)), QStringLiteral("0.0.0.0"));
    EXPECT_FALSE(SaveScreenshot(*sheet, QStringLiteral("modbus-page-priority")).isEmpty());
}

// The port and the response time-out at the edges of what item 42 keeps:
// the edge is stored as typed, one past it and numbers past 32 and 64 bits
// are refused in the range box, item 42 as it was.
TEST_F(ModbusPageTest, ThePortAndTheTimeOutTakeTheirEdgesAndRefusePastThem)
{
    OpenPage();
    // Master enables the time-out. The port stays disabled without the TCP server, yet its text is
    // still checked and stored.
    Click(Page::IDC_RTU_MASTER);
    const struct {
        int id;
        const char* edge;
        const char* message;
    } fields[] = {{Page::IDC_PORT, "65535", "Logger TCP Port must be between 0 and 65535"},
                  {Page::IDC_RESPONSE_TIMEOUT, "255", "Response Timeout must be between 0 and 255"}};
    for (const auto& f : fields) {
        const std::string pastEdge = std::to_string(std::stoul(f.edge) + 1);
        // The edge comes first so that it is what the field returns to after each refusal.
        // 4294967296 is 2 to the 32nd, which cut to 32 bits would be a valid 0, and the
        // twenty-digit number is past 64 bits as well.
        for (const std::string& text : {std::string(f.edge), pastEdge, std::string("4294967296"),
                                       std::string("99999999999999999999")}) {
            SCOPED_TRACE(text);
            boxes.clear();
            const std::vector<std::uint8_t> before(block().begin(), block().end());
            const QString kept = Control(f.id)->text();
            SetText(f.id, QString::fromStdString(text));
            if (text == f.edge) {
                EXPECT_TRUE(page()->SaveToConfiguration());
                EXPECT_TRUE(boxes.boxes().empty());
                continue;
            }
            EXPECT_FALSE(page()->SaveToConfiguration());
            const auto box = OneBox();
            EXPECT_EQ(box.text.toStdString(), f.message);
            EXPECT_EQ(box.title.toStdString(), "Configuration Error");
            EXPECT_EQ(std::vector<std::uint8_t>(block().begin(), block().end()), before);
            // The field goes back to the edge: a bad port left in place would also refuse the
            // time-out's turns.
            SetText(f.id, kept);
        }
    }
    EXPECT_EQ(Port(), 65535);
    EXPECT_EQ(FlagsB() & modbus::kTimeoutMask, 255);
}

TEST_F(ModbusPageTest, ARefusedStoreTellsWhyAndChangesNothingOfItem42)
{
    OpenPage();
    Click(Page::IDC_RTU_MASTER);
    sheet->Image().ports[0] = 8080;  // the web server's port
    struct Row {
        int id;
        const char* text;
        const char* message;
        const char* title;
        Icon icon;
    };
    // Each row spoils one field. 80 and 4660 are refused as fixed numbers, 8080 because ports[0]
    // holds it, 0 and 248 lie just outside 1-247, and an empty delay is refused, whereas an empty
    // port is stored as 502.
    const Row rows[] = {
        {Page::IDC_PORT, "4660", "Ports 80 and 4660 are not valid for selection\n\nPlease select another port.",
         "Invalid Port Selected", Icon::Warning},
        {Page::IDC_PORT, "80", "Ports 80 and 4660 are not valid for selection\n\nPlease select another port.",
         "Invalid Port Selected", Icon::Warning},
        {Page::IDC_PORT, "8080", "The selected port conflicts with the HTTP port\n\nPlease select another port.",
         "Invalid Port Selected", Icon::Warning},
        {Page::IDC_PORT, "99999", "Logger TCP Port must be between 0 and 65535", "Configuration Error",
         Icon::Warning},
        {Page::IDC_LOGGER_ADDRESS, "0",
         "The selected Logger Modbus Address is out of range\n\nPlease select an address in the range 1-247.",
         "Invalid Logger Modbus Address Selected", Icon::Warning},
        {Page::IDC_LOGGER_ADDRESS, "248",
         "The selected Logger Modbus Address is out of range\n\nPlease select an address in the range 1-247.",
         "Invalid Logger Modbus Address Selected", Icon::Warning},
        {Page::IDC_RESPONSE_TIMEOUT, "256", "Response Timeout must be between 0 and 255", "Configuration Error",
         Icon::Warning},
        {Page::IDC_DELAY, "9", "The selected Transaction Delay Extension must be in the range of 1-8.",
         "Invalid Transaction Delay Extension selected", Icon::Warning},
        {Page::IDC_DELAY, "", "The selected Transaction Delay Extension must be in the range of 1-8.",
         "Invalid Transaction Delay Extension selected", Icon::Warning},
    };
    for (const Row& row : rows) {
        // Makes item 42 differ from the 502 in the port field. When another field such as the
        // delay is refused, a store that had already written the port would turn 1502 into 502 and
        // fail the comparison.
        modbus::SetWord(block(), modbus::kPortOffset, 1502);
        const std::vector<std::uint8_t> before(block().begin(), block().end());
        const QString kept = Control(row.id)->text();
        SetText(row.id, QString::fromLatin1(row.text));
        EXPECT_FALSE(page()->SaveToConfiguration()) << row.message;
        const auto box = OneBox();
        EXPECT_EQ(box.text.toStdString(), row.message);
        EXPECT_EQ(box.title.toStdString(), row.title);
        EXPECT_EQ(box.icon, row.icon);
        EXPECT_EQ(std::vector<std::uint8_t>(block().begin(), block().end()), before)
            << row.message << ": the port, the address byte and flags word B stay";
        // Only one field may be wrong at a time, or the next row would meet this row's box.
        SetText(row.id, kept);
    }
    // The link's own TCP port.
    SetText(Page::IDC_PORT, QStringLiteral("4661"));
    sheet->Image().ports[1] = 4661;
    // 4661 is no fixed refusal; it conflicts because ports[1] now holds it. The call goes through
    // the sheet, not the page, to see that the sheet brings the refusing page to the front.
    EXPECT_FALSE(sheet->ValidatePages());
    EXPECT_EQ(OneBox().text,
              QStringLiteral("The selected port conflicts with the primary TCP\n\nPlease select another port."));
    EXPECT_EQ(sheet->currentWidget(), page()) << "the sheet shows the page that refused";
}

TEST_F(ModbusPageTest, AStoreWritesThePortTheWordsAndTheRoles)
{
    OpenPage();
    Click(Page::IDC_RTU_MASTER);
    // Master and TCP server may be on together. The server also enables the swapped box and the
    // default port button, which are clicked below.
    Click(Page::IDC_TCP_SERVER);
    SetText(Page::IDC_PORT, QString());
    SetText(Page::IDC_LOGGER_ADDRESS, QStringLiteral("17"));
    SetText(Page::IDC_RESPONSE_TIMEOUT, QStringLiteral("25"));
    SetText(Page::IDC_DELAY, QStringLiteral("1"));
    // The parity buttons have consecutive ids; the fourth is stored as 3 in bits 10 and 11.
    Click(Page::IDC_PARITY_FIRST + 3);
    auto* rate = Control<QComboBox>(Page::IDC_BIT_RATE);
    rate->setCurrentIndex(2);
    // Qt sends activated only for a choice by the user, so setCurrentIndex alone would not reach
    // the page's handler.
    emit rate->activated(2);
    EXPECT_EQ(FlagsA() & modbus::kBitRateMask, 0x0200) << "the rate goes to item 42 at once";
    Click(Page::IDC_SWAPPED);
    // The box starts checked and the bit has the opposite sense, so unchecking it sets the bit,
    // again before any store.
    EXPECT_TRUE(FlagsA() & modbus::kNotSwapped);
    // A port other than 502 goes in first, so that the 502 below was written by the store and is
    // no leftover.
    modbus::SetWord(block(), modbus::kPortOffset, 1502);
    ASSERT_TRUE(page()->SaveToConfiguration());
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(Port(), 502) << "an empty port is 502";
    // With bit 12 for not swapped, the word is 0x1000 + 0x0200 + 0x0C00 + 0x0011 = 0x1E11.
    EXPECT_EQ(FlagsA(), modbus::kNotSwapped | 0x0200 | 3 << 10 | 17);
    EXPECT_EQ(FlagsB(), modbus::kRtuMaster | modbus::kTcpServer | 25) << "delay 1 stores 0";

    SetText(Page::IDC_PORT, QStringLiteral("1502"));
    Click(Page::IDC_DEFAULT_PORT);
    EXPECT_EQ(Control(Page::IDC_PORT)->text(), QStringLiteral("502"));
}

TEST_F(ModbusPageTest, TheRolesEnableTheirControlsAndMasterAndSlaveExcludeEachOther)
{
    OpenPage();
    struct Row {
        bool master, slave, tcp;
        bool serial, timing, tcpControls, swapped;
    };
    // Read by column: the serial controls need master or slave, the timing ones master, the port
    // and filter ones the TCP server, and the swapped box slave or server.
    const Row rows[] = {
        {false, false, false, false, false, false, false},
        {true, false, false, true, true, false, false},
        {false, true, false, true, false, false, true},
        {false, false, true, false, false, true, true},
        {true, false, true, true, true, true, true},
    };
    for (const Row& row : rows) {
        // Clicks only the boxes that differ from the row. Master is handled before slave, so going
        // from the second row to the third clears master first and the two are not on together,
        // which would raise a box.
        for (const auto& [id, on] : {std::pair{Page::IDC_RTU_MASTER, row.master}, {Page::IDC_RTU_SLAVE, row.slave},
                                     {Page::IDC_TCP_SERVER, row.tcp}})
            if (Control<QCheckBox>(id)->isChecked() != on)
                Click(id);
        EXPECT_EQ(Enabled(Page::IDC_BIT_RATE), row.serial);
        EXPECT_EQ(Enabled(Page::IDC_LOGGER_ADDRESS), row.serial);
        EXPECT_EQ(Enabled(Page::IDC_PARITY_FIRST + 2), row.serial);
        EXPECT_EQ(Enabled(Page::IDC_RESPONSE_TIMEOUT), row.timing);
        EXPECT_EQ(Enabled(Page::IDC_DELAY), row.timing);
        EXPECT_EQ(Enabled(Page::IDC_PORT), row.tcpControls);
        EXPECT_EQ(Enabled(Page::IDC_DEFAULT_PORT), row.tcpControls);
        EXPECT_EQ(Enabled(Page::IDC_FILTER_CLIENTS), row.tcpControls);
        EXPECT_FALSE(Enabled(Page::IDC_USE_SUBNET_MASKS)) << "filtering is off";
        EXPECT_EQ(Enabled(Page::IDC_SWAPPED), row.swapped);
    }
    EXPECT_TRUE(boxes.boxes().empty());

    // Master on, then slave: refused and the slave box cleared.
    Click(Page::IDC_RTU_SLAVE);
    // The last row of the table left master on, so the click above is the conflict.
    const auto box = OneBox();
    EXPECT_EQ(box.text, QStringLiteral("MODBUS RTU Slave and Server can not both be enabled at the same time. "
                                       "Please choose only one."));
    EXPECT_TRUE(box.title.isEmpty());
    EXPECT_FALSE(Control<QCheckBox>(Page::IDC_RTU_SLAVE)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(Page::IDC_RTU_MASTER)->isChecked());
}

TEST_F(ModbusPageTest, FilteringAddsTheAllowedTableWhoseAddressesAreCompactedOnStore)
{
    OpenPage();
    // The filter box is enabled only while the TCP server is on, so the server is clicked first.
    Click(Page::IDC_TCP_SERVER);
    Click(Page::IDC_FILTER_CLIENTS);
    EXPECT_TRUE(FlagsA() & modbus::kFilterClients);
    EXPECT_TRUE(Enabled(Page::IDC_USE_SUBNET_MASKS));
    QTabBar* tabs = page()->Tabs();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Allowed Addresses"));

    ShowTab(1);
    EXPECT_EQ(page()->GetTreeMode(), Page::kAllowedAddresses);
    ASSERT_EQ(Tree()->topLevelItemCount(), 16);
    EXPECT_EQ(Tree()->GetItemLabel(Tree()->topLevelItem(15)), QStringLiteral("Address 16  "));
    const std::uint32_t typed[] = {Ip(10, 0, 0, 1), 0, Ip(10, 0, 0, 1), Ip(10, 0, 0, 2)};
    for (int i = 0; i < 4; ++i)
        Tree()->SetIPAddress(Tree()->topLevelItem(i), typed[i]);
    // A refused store keeps what was typed in the page.
    SetText(Page::IDC_DELAY, QStringLiteral("9"));
    // The delay is checked although master is off and its field disabled.
    EXPECT_FALSE(page()->SaveToConfiguration());
    OneBox();
    EXPECT_EQ(Stored(4), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(Tree()->GetItemText(Tree()->topLevelItem(2)), QStringLiteral("10.0.0.1"));

    SetText(Page::IDC_DELAY, QStringLiteral("4"));
    ASSERT_TRUE(page()->SaveToConfiguration());
    // Offsets 4, 8 and 12 are the first three rows, four bytes each; the third, typed as a repeat,
    // ends up zero.
    EXPECT_EQ(Stored(4), (std::array<int, 4>{10, 0, 0, 1}));
    EXPECT_EQ(Stored(8), (std::array<int, 4>{10, 0, 0, 2}));
    EXPECT_EQ(Stored(12), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(Tree()->GetItemText(Tree()->topLevelItem(1)), QStringLiteral("10.0.0.2")) << "the tree follows";
    EXPECT_FALSE(SaveScreenshot(*sheet, QStringLiteral("modbus-page-allowed")).isEmpty());

    // The priority list is tab 2 now; its addresses go to offset 68.
    ShowTab(2);
    EXPECT_EQ(page()->GetTreeMode(), Page::kPriorityAddresses);
    // Typed in the second row, it must land in the first, at 68, right after the sixteen four-byte
    // rows: 4 + 16 * 4.
    Tree()->SetIPAddress(Tree()->topLevelItem(1), Ip(192, 168, 1, 1));
    // Leaving a table's tab stores it; SaveToConfiguration is not called here.
    ShowTab(0);
    EXPECT_EQ(Stored(68), (std::array<int, 4>{192, 168, 1, 1})) << "the tab change stored it, gap closed";

    // Filtering off again: the table's tab goes.
    Click(Page::IDC_FILTER_CLIENTS);
    EXPECT_FALSE(FlagsA() & modbus::kFilterClients);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_FALSE(Enabled(Page::IDC_USE_SUBNET_MASKS));
}

TEST_F(ModbusPageTest, SubnetMasksAskFirstThenClearTheTableToEightPairs)
{
    OpenPage();
    Click(Page::IDC_TCP_SERVER);
    Click(Page::IDC_FILTER_CLIENTS);
    auto* masks = Control<QCheckBox>(Page::IDC_USE_SUBNET_MASKS);
    for (const Answer answer : {Answer::No, Answer::Cancel}) {
        // The answer is scripted before the click because the box is raised and answered inside
        // it.
        boxes.scriptAnswer(answer);
        masks->click();
        const auto box = OneBox();
        EXPECT_EQ(box.text, QStringLiteral("Changing the state of this checkbox will clear\nall address settings.\n\n"
                                           "Are you sure you want to continue?"));
        EXPECT_EQ(box.title, QStringLiteral("Subnet Mask Change Confirmation"));
        EXPECT_EQ(box.buttons, plat::ui::Buttons::YesNoCancel);
        EXPECT_FALSE(masks->isChecked()) << "put back";
        EXPECT_FALSE(FlagsA() & modbus::kSubnetMasks);
    }
    boxes.scriptAnswer(Answer::Yes);
    masks->click();
    OneBox();
    EXPECT_TRUE(FlagsA() & modbus::kSubnetMasks);
    ShowTab(1);
    EXPECT_EQ(page()->GetTreeMode(), Page::kMaskedAddresses);
    // A masked entry takes eight bytes, address then mask, so eight of them fill the 64 bytes that
    // hold sixteen plain ones.
    ASSERT_EQ(Tree()->topLevelItemCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Tree()->GetItemText(Tree()->topLevelItem(i)), QStringLiteral("0.0.0.0  /  255.255.255.255"));
    for (const AllowedAddress& entry : page()->AllowedEntries())
        EXPECT_EQ(entry.mask, 0xFFFFFFFFu);

    // The browse button edits entry 2 through "Network Address".
    plat::ui::HTREEITEM third = Tree()->topLevelItem(2);
    // The active editor belongs to the selected row, so the row is selected first.
    Tree()->SelectItem(third);
    auto* button = dynamic_cast<CIPAddressButton*>(Tree()->ActiveEditor());
    ASSERT_NE(button, nullptr);
    bool answered = false;
    // Queued before the click because the click opens a modal dialog and returns only once it
    // closes. The timer fires in the dialog's own event loop, fills in both fields and presses OK.
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CIpAddressAndSubnet*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* address = dynamic_cast<plat::ui::CIPAddressCtrl*>(
            plat::ui::findControl(dialog, CIpAddressAndSubnet::IDC_IP_ADDRESS));
        auto* mask = dynamic_cast<plat::ui::CIPAddressCtrl*>(
            plat::ui::findControl(dialog, CIpAddressAndSubnet::IDC_SUBNET_MASK));
        address->SetAddress(Ip(172, 16, 0, 0));
        mask->SetAddress(Ip(255, 255, 0, 0));
        qobject_cast<QPushButton*>(plat::ui::findControl(dialog, CIpAddressAndSubnet::IDC_OK))->click();
        // Set last, so it is true only if the dialog was found and its OK pressed; a failed ASSERT
        // in here leaves just the lambda.
        answered = true;
    });
    button->Button()->click();
    ASSERT_TRUE(answered);
    EXPECT_EQ(Tree()->GetItemText(third), QStringLiteral("172.16.0.0  /  255.255.0.0"));
    EXPECT_FALSE(SaveScreenshot(*sheet, QStringLiteral("modbus-page-masks")).isEmpty());
    ASSERT_TRUE(page()->SaveToConfiguration());
    // Gaps closed: the pair is the first, the rest zero addresses with full masks.
    EXPECT_EQ(Stored(4), (std::array<int, 4>{172, 16, 0, 0}));
    // The pair came from entry 2, whose own place would be offset 20, and moves to 4 and 8; the
    // next entry then begins at 12 with a full mask at 16.
    EXPECT_EQ(Stored(8), (std::array<int, 4>{255, 255, 0, 0}));
    EXPECT_EQ(Stored(12), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(Stored(16), (std::array<int, 4>{255, 255, 255, 255}));
}

TEST_F(ModbusPageTest, ThePageKeepsItsSectionInTheSheetsTransaction)
{
    // Not yet opened: the page neither stores item 42 nor keeps a section.
    sheet->AddModbusPage();
    modbus::SetWord(block(), modbus::kFlagsBOffset, 0x2804);  // bits the page would not keep
    ASSERT_TRUE(sheet->SavePages(1));
    EXPECT_EQ(FileText().find("[Modbus]"), std::string::npos);
    // A store would rebuild this word from the page's controls, so the value coming through
    // unchanged shows that none took place.
    EXPECT_EQ(FlagsB(), 0x2804);

    // OpenPage adds the page a second time, so AddModbusPage has to cope with a page already
    // there.
    OpenPage();
    Click(Page::IDC_TCP_SERVER);
    SetText(Page::IDC_PORT, QStringLiteral("1502"));
    // The address field is disabled with just the TCP server on, but its text is stored all the
    // same.
    SetText(Page::IDC_LOGGER_ADDRESS, QStringLiteral("9"));
    ASSERT_TRUE(sheet->SavePages(1));
    const std::string text = FileText();
    EXPECT_NE(text.find("[Modbus]\r\nflag="), std::string::npos) << text;
    EXPECT_NE(text.find("TCPport=DE05E3\r\n"), std::string::npos) << "1502, least significant byte first";
    EXPECT_NE(text.find("PriorityAddress4="), std::string::npos);
    EXPECT_NE(text.find("RTUBaud=B004B4\r\n"), std::string::npos);
    EXPECT_NE(text.find("[SysConfig]"), std::string::npos) << "written with the other pages";

    // Read back into a fresh image, the port and address return; a file
    // without "TCPport" names the key.
    modbus::SetWord(block(), modbus::kPortOffset, 502);
    // Both words are overwritten so that 1502 and 9 can only come from the file.
    modbus::SetWord(block(), modbus::kFlagsAOffset, 1);
    // Updates both the image and the controls of the opened page, so both are checked.
    sheet->ReadPagesFromSettings(1);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(Port(), 1502);
    EXPECT_EQ(FlagsA() & 0xFF, 9);
    EXPECT_EQ(Control(Page::IDC_PORT)->text(), QStringLiteral("1502"));
    EXPECT_EQ(Control(Page::IDC_LOGGER_ADDRESS)->text(), QStringLiteral("9"));

    plat::WritePrivateProfileString("Modbus", "TCPport", nullptr, "BKW.ini");
    // The null value above removed the key; one missing key must raise one box.
    sheet->ReadPagesFromSettings(1);
    const auto box = OneBox();
    EXPECT_EQ(box.title, QStringLiteral("Configuration"));
    EXPECT_TRUE(box.text.contains(QStringLiteral(" TCPport in section Modbus \n"))) << box.text.toStdString();
}

}  // namespace

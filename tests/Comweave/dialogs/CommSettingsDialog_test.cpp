/*
 * Checks the communication settings dialog against a real link manager whose COM ports are made in
 * a temporary folder. Most tests follow one path: set values on the link, open a dialog that shows
 * them, work its controls by number, then close it with OK or Cancel and read the link again. A
 * dialog reads the link when it opens, so each new set of values needs a new dialog. Message boxes
 * are recorded rather than answered, so a refused entry can be checked right after the click. The
 * link is never started.
 */
#include "dialogs/CommSettingsDialog.h"
#include "link/LinkManager.h"
#include "log/CommLog.h"

#include "../../platform/ui/QtTestApp.h"
#include "DialogTestSupport.h"
#include "TypedNumberCases.h"
#include "UserLocale.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>
#include <vector>

using namespace comweave;
using plat::ui::findControl;
using Dlg = CCommSettingsDialog;

namespace {

// Lists the entries in the order shown, so that one comparison covers texts, count and order.
QStringList items(QComboBox* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

class CommSettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtTestApp();
        // The ports are set up before the link is made, so that the link finds them. The device
        // paths come back in the order of the numbers given.
        m_devices = dialogtest::useComPorts(m_dir.path(), {3, 7, 12});
        m_log.SetLoggingFlags(0);
        m_link = std::make_unique<CLinkManager>(m_log);
    }

    // A dialog opened on the link as it is now, shown as the user sees it.
    std::unique_ptr<Dlg> open()
    {
        auto dialog = std::make_unique<Dlg>(*m_link);
        dialog->show();
        return dialog;
    }
    // Reports a control that is missing or of another class by its number, which the null pointer
    // alone would not tell.
    template <class T>
    static T* control(Dlg& dialog, int id)
    {
        auto* c = qobject_cast<T*>(findControl(&dialog, id));
        EXPECT_NE(nullptr, c) << "control " << id;
        return c;
    }
    static QComboBox* list(Dlg& dialog, int id) { return control<QComboBox>(dialog, id); }

    // The log is declared before the link that is made on it and so outlives it; the folder with
    // the devices outlives both.
    dialogtest::TempDir m_dir;
    std::vector<std::filesystem::path> m_devices;
    CCommLog m_log;
    std::unique_ptr<CLinkManager> m_link;
    plat::ui::MessageBoxRecorder m_boxes;
};

TEST_F(CommSettingsDialogTest, ControlsTextsAndLists)
{
    auto dialog = open();
    EXPECT_EQ("Communication Settings...", dialog->windowTitle());
    EXPECT_EQ("Serial Port", control<QRadioButton>(*dialog, 1000)->text());
    EXPECT_EQ("Network", control<QRadioButton>(*dialog, 1001)->text());
    EXPECT_EQ("OK", control<QPushButton>(*dialog, 1)->text());
    EXPECT_EQ("Cancel", control<QPushButton>(*dialog, 2)->text());

    const std::pair<int, const char*> labels[] = {
        {1007, "COM Port"},  {1008, "Baud Rate"},         {1009, "Parity"},           {1010, "Data Bits"},
        {1011, "Stop Bits"}, {1012, "RTS/CTS handshake"}, {1013, "DSR/DTR handshake"}, {1021, "Server Name"},
        {1020, "Server Port"}};
    for (auto [id, text] : labels)
        EXPECT_EQ(text, control<QLabel>(*dialog, id)->text()) << id;
    // Only the lookup matters here: control() itself reports a missing edit field.
    for (int id : {1018, 1019})
        control<QLineEdit>(*dialog, id);

    // The ports are in order of number. Sorted as text, COM12 would come first.
    EXPECT_EQ(QStringList({"COM3", "COM7", "COM12"}), items(list(*dialog, 1002)));
    EXPECT_EQ(QStringList({"300", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "57600", "115200",
                           "128000", "256000"}),
              items(list(*dialog, 1003)));
    EXPECT_EQ(QStringList({"No Parity", "Odd Parity", "Even Parity", "Mark Parity", "Space Parity"}),
              items(list(*dialog, 1004)));
    EXPECT_EQ(QStringList({"4 Bits", "5 Bits", "6 Bits", "7 Bits", "8 Bits"}), items(list(*dialog, 1005)));
    EXPECT_EQ(QStringList({"1 Bit", "2 Bits"}), items(list(*dialog, 1006)));
    EXPECT_EQ(QStringList({"Disabled", "Enabled"}), items(list(*dialog, 1016)));
    EXPECT_EQ(QStringList({"Disabled", "Enabled"}), items(list(*dialog, 1017)));

    // The device behind each COM name is its tip.
    EXPECT_EQ(QString::fromStdString(m_devices[1].string()), list(*dialog, 1002)->itemData(1, Qt::ToolTipRole));
}

TEST_F(CommSettingsDialogTest, OpensOnTheLinksSettings)
{
    // A new link has COM1, 38400, N, 8, 1, "loopback" and 4660. The values set here all differ
    // from these, so a dialog that showed fixed defaults would fail.
    m_link->SetComPort(7);
    m_link->SetBaudRate(57600);
    m_link->SetParity('E');
    m_link->SetDataBits(7);
    m_link->SetStopBits(2);
    // Only one of the two handshakes is switched on, so lists 1016 and 1017 cannot be mistaken for
    // each other.
    m_link->GetPort().SetRtsCtsFlow(true);
    m_link->SetNetworkServer("logger.example", 4661);
    auto dialog = open();
    EXPECT_TRUE(control<QRadioButton>(*dialog, 1000)->isChecked());
    EXPECT_FALSE(control<QRadioButton>(*dialog, 1001)->isChecked());
    EXPECT_EQ("COM7", list(*dialog, 1002)->currentText());
    EXPECT_EQ("57600", list(*dialog, 1003)->currentText());
    EXPECT_EQ("Even Parity", list(*dialog, 1004)->currentText());
    EXPECT_EQ("7 Bits", list(*dialog, 1005)->currentText());
    EXPECT_EQ("2 Bits", list(*dialog, 1006)->currentText());
    EXPECT_EQ("Enabled", list(*dialog, 1016)->currentText());
    EXPECT_EQ("Disabled", list(*dialog, 1017)->currentText());
    EXPECT_EQ("logger.example", control<QLineEdit>(*dialog, 1018)->text());
    EXPECT_EQ("4661", control<QLineEdit>(*dialog, 1019)->text());
}

TEST_F(CommSettingsDialogTest, BaudRates)
{
    const std::uint32_t rates[] = {300, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200, 128000, 256000};
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(rates[i]);
        m_link->SetBaudRate(rates[i]);
        auto dialog = open();
        EXPECT_EQ(i, list(*dialog, 1003)->currentIndex());
        // OK stores the rate the list shows.
        m_link->SetBaudRate(1);
        // The link was set to 1 after the dialog opened, so only what OK writes can bring the
        // listed rate back.
        dialog->accept();
        EXPECT_EQ(rates[i], m_link->GetBaudRate());
    }

    // A rate that is not in the list shows 19200, and OK then stores it.
    for (std::uint32_t odd : {600u, 0u, 230400u}) {
        SCOPED_TRACE(odd);
        m_link->SetBaudRate(odd);
        auto dialog = open();
        // The nearest entry is not looked for: 230400 shows 19200 too, although 256000 is closer.
        EXPECT_EQ("19200", list(*dialog, 1003)->currentText());
        dialog->accept();
        EXPECT_EQ(19200u, m_link->GetBaudRate());
    }

    auto dialog = open();
    list(*dialog, 1003)->setCurrentIndex(-1);
    dialog->accept();
    EXPECT_EQ(19200u, m_link->GetBaudRate());
}

TEST_F(CommSettingsDialogTest, Parity)
{
    const char parities[] = {'N', 'O', 'E', 'M', 'S'};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(parities[i]);
        m_link->SetParity(parities[i]);
        auto dialog = open();
        EXPECT_EQ(i, list(*dialog, 1004)->currentIndex());
        // Spoils the stored letter while the dialog is open, so that the check after OK sees what
        // the dialog wrote.
        m_link->SetParity('?');
        dialog->accept();
        EXPECT_EQ(parities[i], m_link->GetParity());
    }
    for (char other : {'X', 'n', '\0'}) {
        SCOPED_TRACE(int(other));
        m_link->SetParity(other);
        auto dialog = open();
        // Letters that stand for no entry open on the first one, "No Parity".
        EXPECT_EQ(0, list(*dialog, 1004)->currentIndex());
    }
    auto dialog = open();
    // The loop closed no dialog with OK, so the link still holds '\0' here and the 'N' below is
    // written by this dialog.
    list(*dialog, 1004)->setCurrentIndex(-1);
    dialog->accept();
    EXPECT_EQ('N', m_link->GetParity());
}

TEST_F(CommSettingsDialogTest, DataAndStopBits)
{
    for (std::uint32_t bits = 4; bits <= 8; ++bits) {
        SCOPED_TRACE(bits);
        m_link->SetDataBits(bits);
        auto dialog = open();
        // The list starts at 4 bits, so the index is the number of bits less 4; 8 bits are entry
        // 4.
        EXPECT_EQ(static_cast<int>(bits) - 4, list(*dialog, 1005)->currentIndex());
        m_link->SetDataBits(0);
        dialog->accept();
        EXPECT_EQ(bits, m_link->GetDataBits());
    }
    for (std::uint32_t odd : {0u, 3u, 9u, 16u}) {
        SCOPED_TRACE(odd);
        m_link->SetDataBits(odd);
        auto dialog = open();
        // A number outside 4 to 8 opens on "8 Bits", the last entry.
        EXPECT_EQ(4, list(*dialog, 1005)->currentIndex());
    }
    {
        auto dialog = open();
        list(*dialog, 1005)->setCurrentIndex(-1);
        dialog->accept();
        // No selection stores 4, the first entry, although an unknown number opens on 8. The two
        // fallbacks differ, and a change to one must not carry the other along.
        EXPECT_EQ(4u, m_link->GetDataBits());
    }

    struct StopCase {
        std::uint32_t stored;
        int shown;
    };
    // Only 2 opens on "2 Bits"; everything else tried here, 0 and 3 included, opens on "1 Bit".
    for (StopCase c : {StopCase{1, 0}, StopCase{2, 1}, StopCase{0, 0}, StopCase{3, 0}}) {
        SCOPED_TRACE(c.stored);
        m_link->SetStopBits(c.stored);
        auto dialog = open();
        EXPECT_EQ(c.shown, list(*dialog, 1006)->currentIndex());
    }
    for (auto [index, stored] : {std::pair{0, 1u}, {1, 2u}, {-1, 1u}}) {
        SCOPED_TRACE(index);
        // 7 is none of the values OK can store here, so the check below cannot pass on an old
        // value.
        m_link->SetStopBits(7);
        auto dialog = open();
        list(*dialog, 1006)->setCurrentIndex(index);
        dialog->accept();
        EXPECT_EQ(stored, m_link->GetStopBits());
    }
}

TEST_F(CommSettingsDialogTest, Handshakes)
{
    // All four combinations are tried, so that a dialog which coupled the two handshakes or
    // swapped them would be caught.
    for (bool rts : {false, true})
        for (bool dsr : {false, true}) {
            SCOPED_TRACE(testing::Message() << "rts " << rts << " dsr " << dsr);
            m_link->GetPort().SetRtsCtsFlow(rts);
            m_link->GetPort().SetDsrDtrFlow(dsr);
            auto dialog = open();
            EXPECT_EQ(rts ? 1 : 0, list(*dialog, 1016)->currentIndex());
            EXPECT_EQ(dsr ? 1 : 0, list(*dialog, 1017)->currentIndex());
            // OK stores the opposite choices.
            list(*dialog, 1016)->setCurrentIndex(rts ? 0 : 1);
            list(*dialog, 1017)->setCurrentIndex(dsr ? 0 : 1);
            dialog->accept();
            EXPECT_EQ(!rts, m_link->GetPort().GetRtsCtsFlow());
            EXPECT_EQ(!dsr, m_link->GetPort().GetDsrDtrFlow());
        }
}

TEST_F(CommSettingsDialogTest, ComPort)
{
    m_link->SetComPort(3);
    {
        auto dialog = open();
        EXPECT_EQ("COM3", list(*dialog, 1002)->currentText());
        // Entry 2 is COM12: the stored number comes from the entry's port and not from its place
        // in the list.
        list(*dialog, 1002)->setCurrentIndex(2);
        dialog->accept();
        EXPECT_EQ(12, m_link->GetComPort());
    }
    // A port that is not present is not selected, and OK keeps it.
    m_link->SetComPort(5);
    {
        auto dialog = open();
        EXPECT_EQ(-1, list(*dialog, 1002)->currentIndex());
        dialog->accept();
        EXPECT_EQ(5, m_link->GetComPort());
    }
    // With no port present the list is empty and the port stays.
    dialogtest::useComPorts(m_dir / "none", {});
    // The link keeps the ports it found earlier, so it has to look again before a new dialog can
    // show the empty list.
    m_link->RefreshComPorts();
    {
        auto dialog = open();
        EXPECT_EQ(0, list(*dialog, 1002)->count());
        dialog->accept();
        EXPECT_EQ(5, m_link->GetComPort());
    }
}

TEST_F(CommSettingsDialogTest, RadioButtonsSwitchTheRows)
{
    // Each row is a label followed by its list or field, and both have to appear and go together.
    const std::vector<int> serial = {1007, 1002, 1008, 1003, 1009, 1004, 1010, 1005, 1011, 1006, 1012, 1016, 1013, 1017};
    const std::vector<int> network = {1021, 1018, 1020, 1019};
    // isVisible() is true only inside a window that is itself shown, so this needs a dialog from
    // open(). The two radio buttons, OK and Cancel stay visible with either choice.
    auto expectShown = [&](Dlg& dialog, bool serialShown) {
        for (int id : serial)
            EXPECT_EQ(serialShown, findControl(&dialog, id)->isVisible()) << id;
        for (int id : network)
            EXPECT_EQ(!serialShown, findControl(&dialog, id)->isVisible()) << id;
        for (int id : {1000, 1001, 1, 2})
            EXPECT_TRUE(findControl(&dialog, id)->isVisible()) << id;
    };

    {
        auto dialog = open();
        expectShown(*dialog, true);
        control<QRadioButton>(*dialog, 1001)->click();
        expectShown(*dialog, false);
        control<QRadioButton>(*dialog, 1000)->click();
        expectShown(*dialog, true);
    }

    // Type 1 is the network. Here the rows have to be right from the opening, without a click on a
    // radio button.
    m_link->SetCommType(1);
    auto dialog = open();
    EXPECT_TRUE(control<QRadioButton>(*dialog, 1001)->isChecked());
    expectShown(*dialog, false);
}

TEST_F(CommSettingsDialogTest, OkStoresTransportAndServerWithoutStartingTheLink)
{
    auto dialog = open();
    control<QRadioButton>(*dialog, 1001)->click();
    control<QLineEdit>(*dialog, 1018)->setText(" 192.168.1.20 ");
    control<QLineEdit>(*dialog, 1019)->setText("5025");
    control<QPushButton>(*dialog, 1)->click();

    EXPECT_EQ(QDialog::Accepted, dialog->result());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(1u, m_link->GetCommType());
    // The blanks typed around the address are removed before it is stored.
    EXPECT_EQ("192.168.1.20", m_link->GetNetworkServer());
    EXPECT_EQ(5025u, m_link->GetNetworkPort());
    // OK only stores: the link remains not started and has no control thread.
    EXPECT_EQ(LINK_STATUS_NOT_STARTED, m_link->GetStatus());
    EXPECT_EQ(0u, m_link->GetControlThreadId());
    EXPECT_TRUE(m_boxes.boxes().empty());

    // A second dialog shows the trimmed address, and going back to the serial port sets type 0
    // again.
    auto again = open();
    EXPECT_EQ("192.168.1.20", control<QLineEdit>(*again, 1018)->text());
    control<QRadioButton>(*again, 1000)->click();
    again->accept();
    EXPECT_EQ(0u, m_link->GetCommType());
}

// The server port is read as every number field reads a whole number, the
// typed numbers of the shared table under each user's locale: a port of 1
// to 65535 (a sign before it too) is stored, any other text refused in the
// dialog's box, the stored port kept.
TEST_F(CommSettingsDialogTest, ThePortIsReadAsEveryNumberFieldReadsAWholeNumber)
{
    for (const char* locale : typednumber::kLocales) {
        // Lives for one round of the outer loop, so each locale is undone before the next is set.
        const ScopedUserLocale user(locale);
        for (const typednumber::TypedNumber& row : typednumber::kTypedNumbers) {
            SCOPED_TRACE(testing::Message() << locale << " \"" << row.text << '"');
            // Set again for each row, because an accepted row leaves its own port in the link and
            // a refused one must be seen to keep 4660.
            m_link->SetNetworkServer("loopback", 4660);
            m_boxes.clear();
            auto dialog = open();
            control<QRadioButton>(*dialog, 1001)->click();
            list(*dialog, 1003)->setCurrentIndex(0);
            control<QLineEdit>(*dialog, 1018)->setText("logger");
            control<QLineEdit>(*dialog, 1019)->setText(QString::fromUtf8(row.text));
            control<QPushButton>(*dialog, 1)->click();
            // A row without a whole number is refused, as is one whose number is out of range,
            // such as 0 or 65536.
            if (row.whole && *row.whole >= 1 && *row.whole <= 65535) {
                EXPECT_TRUE(m_boxes.boxes().empty());
                EXPECT_FALSE(dialog->isVisible());
                EXPECT_EQ(m_link->GetNetworkPort(), *row.whole);
                continue;
            }
            // Stops here if there was no box, since the next line reads the first one.
            ASSERT_EQ(m_boxes.boxes().size(), 1u);
            EXPECT_EQ(m_boxes.boxes()[0].text, "Please enter a server port from 1 to 65535.");
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(m_link->GetNetworkPort(), 4660u);
        }
    }
}

TEST_F(CommSettingsDialogTest, UnusableNetworkEntriesKeepTheDialogOpen)
{
    struct Case {
        const char* name;
        const char* port;
        const char* box;
    };
    // Each case has just one bad entry, so exactly one box is due. The name of two blanks counts
    // as empty once trimmed, and its port is a good one.
    for (Case c : {Case{"logger", "70000", "Please enter a server port from 1 to 65535."},
                   Case{"logger", "0", "Please enter a server port from 1 to 65535."},
                   Case{"logger", "12ab", "Please enter a server port from 1 to 65535."},
                   Case{"logger", "", "Please enter a server port from 1 to 65535."},
                   Case{"logger", "-1", "Please enter a server port from 1 to 65535."},
                   Case{"  ", "4660", "Please enter the name or address of the server."}}) {
        SCOPED_TRACE(c.port);
        m_boxes.clear();
        auto dialog = open();
        control<QRadioButton>(*dialog, 1001)->click();
        // A valid change next to the bad entry. The rate must still be 38400 afterwards, which
        // shows that the entries are checked before anything is stored.
        list(*dialog, 1003)->setCurrentIndex(0);
        control<QLineEdit>(*dialog, 1018)->setText(c.name);
        control<QLineEdit>(*dialog, 1019)->setText(c.port);
        control<QPushButton>(*dialog, 1)->click();

        EXPECT_TRUE(dialog->isVisible());
        const auto boxes = m_boxes.boxes();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(c.box, boxes[0].text);
        EXPECT_EQ("Communication Settings...", boxes[0].title);
        // Nothing was stored.
        EXPECT_EQ(0u, m_link->GetCommType());
        EXPECT_EQ(38400u, m_link->GetBaudRate());
        EXPECT_EQ("loopback", m_link->GetNetworkServer());
        EXPECT_EQ(4660u, m_link->GetNetworkPort());
    }

    // With the serial port chosen, the hidden network entries that cannot be
    // used keep the stored values and the rest is stored.
    m_boxes.clear();
    // The cases above stored nothing, so this dialog opens on the serial port with its network
    // fields hidden.
    auto dialog = open();
    control<QLineEdit>(*dialog, 1018)->setText("");
    control<QLineEdit>(*dialog, 1019)->setText("99999");
    list(*dialog, 1003)->setCurrentIndex(0);
    dialog->accept();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(m_boxes.boxes().empty());
    // Entry 0 was stored while the unusable network entries were passed over without a box.
    EXPECT_EQ(300u, m_link->GetBaudRate());
    EXPECT_EQ("loopback", m_link->GetNetworkServer());
    EXPECT_EQ(4660u, m_link->GetNetworkPort());
}

TEST_F(CommSettingsDialogTest, CancelChangesNothing)
{
    auto dialog = open();
    control<QRadioButton>(*dialog, 1001)->click();
    // For the port, the rate and the data bits the first entry differs from what the link holds:
    // COM3 against 1, 300 against 38400, 4 against 8. Had Cancel stored the choices, the checks
    // below would fail.
    for (int id : {1002, 1003, 1004, 1005, 1006, 1016, 1017})
        list(*dialog, id)->setCurrentIndex(0);
    control<QLineEdit>(*dialog, 1018)->setText("elsewhere");
    control<QPushButton>(*dialog, 2)->click();

    EXPECT_EQ(QDialog::Rejected, dialog->result());
    EXPECT_EQ(0u, m_link->GetCommType());
    // COM1 is not among the ports set up, so the number has to survive although the list never
    // showed it.
    EXPECT_EQ(1, m_link->GetComPort());
    EXPECT_EQ(38400u, m_link->GetBaudRate());
    EXPECT_EQ('N', m_link->GetParity());
    EXPECT_EQ(8u, m_link->GetDataBits());
    EXPECT_EQ(1u, m_link->GetStopBits());
    EXPECT_EQ("loopback", m_link->GetNetworkServer());
}

}  // namespace

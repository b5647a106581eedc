// "Connection Settings" on real widgets: which controls each connection type
// shows, what OK writes into the entry and what it refuses, the USB loggers
// of a fake machine, and the modem's rates.

#include "ConnectionSettingsDialog.h"

#include "AnimatedPicture.h"
#include "LoggerDirectory.h"
#include "LoggerString.h"
#include "LoggerTextCases.h"
#include "LoggerTextEditChecks.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"
#include "UsbPortFinder.h"

#include "SerialTestSupport.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <cstring>
#include <memory>
#include <set>
#include <string>

using plat::ui::findControl;
using Dlg = CConnectionSettingsDialog;

namespace {

// The controls that belong to one connection type or another.
const std::set<int> kTypeControls{
    Dlg::IDC_COM_PORT_LABEL,  Dlg::IDC_COM_PORT,   Dlg::IDC_BAUD_RATE_LABEL, Dlg::IDC_BAUD_RATE,
    Dlg::IDC_IP_ADDRESS_LABEL, Dlg::IDC_IP_ADDRESS, Dlg::IDC_IP_PORT_LABEL,  Dlg::IDC_IP_PORT,
    Dlg::IDC_MODEM_INIT_LABEL, Dlg::IDC_MODEM_INIT, Dlg::IDC_PHONE_NUMBER_LABEL, Dlg::IDC_PHONE_NUMBER,
    Dlg::IDC_USB_DEVICES};

// Gives the exact set a test expects for one type, so a control wrongly left visible fails the
// comparison just as a missing one does. The sets are built on first use and handed out by
// reference; a value other than the first three types gets the modem's set.
const std::set<int>& ShownFor(int type)
{
    static const std::set<int> rs232{Dlg::IDC_COM_PORT_LABEL, Dlg::IDC_COM_PORT, Dlg::IDC_BAUD_RATE_LABEL,
                                     Dlg::IDC_BAUD_RATE};
    static const std::set<int> network{Dlg::IDC_IP_ADDRESS_LABEL, Dlg::IDC_IP_ADDRESS, Dlg::IDC_IP_PORT_LABEL,
                                       Dlg::IDC_IP_PORT};
    static const std::set<int> usb{Dlg::IDC_USB_DEVICES};
    // The modem is reached through a COM port, so its set holds the four RS-232 controls and adds
    // the init string and phone number, eight in all.
    static const std::set<int> modem{Dlg::IDC_COM_PORT_LABEL,   Dlg::IDC_COM_PORT,       Dlg::IDC_BAUD_RATE_LABEL,
                                     Dlg::IDC_BAUD_RATE,        Dlg::IDC_MODEM_INIT_LABEL, Dlg::IDC_MODEM_INIT,
                                     Dlg::IDC_PHONE_NUMBER_LABEL, Dlg::IDC_PHONE_NUMBER};
    switch (type) {
    case kConnectionRs232: return rs232;
    case kConnectionNetwork: return network;
    case kConnectionUsb: return usb;
    default: return modem;
    }
}

// Indexed directly by connection type, so the order has to follow the values of the kConnection
// constants: RS-232, network, USB, modem. The name table in the Screenshots test depends on the
// same order.
constexpr int kRadioOf[] = {Dlg::IDC_RS232, Dlg::IDC_NETWORK, Dlg::IDC_USB, Dlg::IDC_MODEM};

// Fills the fields of every type, not just those of the one asked for. A test can then see whether
// the dialog disturbs a value that belongs to a hidden page.
LoggerDirectoryEntry MakeEntry(int type)
{
    LoggerDirectoryEntry e = MakeNewLoggerDirectoryEntry();
    std::strcpy(e.Name, "Tank farm");
    e.ConnectionType = type;
    e.ComPortIndex = 4;  // COM5
    // The modem's list runs 19200, 38400, 57600, 115200, so index 2 reads as 57600. That differs
    // from the fixed 38400 of RS-232, which lets the tests tell the two apart.
    e.BaudRateIndex = 2;
    std::strcpy(e.Address, "logger7.example.net");
    e.TcpPort = 4661;
    std::strcpy(e.ModemInit, "AT&F");
    std::strcpy(e.PhoneNumber, "0123 456789");
    // The serial that several USB tests plug in as the second logger, so a preselection of row 1
    // cannot be confused with falling back to the first row.
    std::strcpy(e.UsbSerial, "FT2222B");
    return e;
}

// Compares the raw storage, not field by field. Bytes behind a text's terminator count as well, so
// a name rewritten with the same characters but other trailing bytes is a difference.
bool SameEntry(const LoggerDirectoryEntry& a, const LoggerDirectoryEntry& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The member order matters: the map file's path and the finder's two roots are taken from
// m_Machine, which therefore has to be constructed before them and is destroyed after them.
class ConnectionSettingsDialogTest : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget is constructed, so this call comes
    // ahead of every test body.
    ConnectionSettingsDialogTest() { shellTestApp(); }

    // A logger plugged in on the fake machine, with the COM number the map
    // gives it; without one, a logger whose device node is missing.
    void PlugIn(const std::string& tty, const std::string& serial, int comPort)
    {
        // The counter gives each logger a USB path of its own: the first call makes usb1/1-1, the
        // second usb1/1-2. The serial is passed on as UTF-8 bytes.
        serialtest::addUsbTty(m_Machine, tty, "usb1/1-" + std::to_string(++m_Devices), "0403", "cd20", serial,
                              comPort > 0);
        // For example PlugIn("ttyUSB0", "FT1111A", 5) adds a line that starts with COM5= and ends
        // in dev/ttyUSB0 under the temporary directory. A comPort of 0 adds no line, and the
        // dialog then lists the port as Unknown.
        if (comPort > 0)
            m_MapLines += "COM" + std::to_string(comPort) + "=" + (m_Machine.path() / "dev" / tty).string() + "\n";
        // The file is written from all lines gathered so far, so a second logger does not push out
        // the first one's COM number. Tests plug loggers in before Open, since they read the list
        // as soon as the dialog is shown.
        m_Machine.file("ports.conf", m_MapLines);
    }

    // The dialog writes through the pointer when OK is pressed, so the entry has to outlive it;
    // tests declare the entry first. show() returns at once, where exec() would block the test in
    // a modal loop.
    std::unique_ptr<Dlg> Open(LoggerDirectoryEntry& entry)
    {
        auto dialog = std::make_unique<Dlg>(&entry, m_Finder);
        dialog->show();
        return dialog;
    }

    // The cast gives nullptr both for an id the dialog lacks and for a control of another class.
    // Callers use the result straight away, so the recorded failure with the id is what explains a
    // wrong T or id.
    template <class T>
    static T* Control(Dlg& dialog, int id)
    {
        auto* c = qobject_cast<T*>(findControl(&dialog, id));
        // An ASSERT macro returns without a value and so cannot stand in a function that returns a
        // pointer.
        EXPECT_NE(nullptr, c) << "control " << id;
        return c;
    }
    static QLineEdit* Edit(Dlg& dialog, int id) { return Control<QLineEdit>(dialog, id); }
    // click() does nothing on a disabled button, so a press also depends on the button being
    // enabled.
    static void Press(Dlg& dialog, int id) { Control<QPushButton>(dialog, id)->click(); }
    static void PressOk(Dlg& dialog) { Press(dialog, Dlg::IDC_OK_BUTTON); }
    // Both halves are needed: hiding alone would also be true after Cancel, and the result alone
    // would not show that the dialog has closed.
    static bool Accepted(Dlg& dialog) { return !dialog.isVisible() && dialog.result() == QDialog::Accepted; }
    static bool StillOpen(Dlg& dialog) { return dialog.isVisible(); }

    // isVisible() is true only while the parents are visible too, so the dialog has to be shown
    // first, as Open does. Every id in kTypeControls must exist in the dialog, whichever type is
    // chosen, because hidden controls are looked up as well.
    static std::set<int> VisibleTypeControls(Dlg& dialog)
    {
        std::set<int> shown;
        for (const int id : kTypeControls)
            if (findControl(&dialog, id)->isVisible())
                shown.insert(id);
        return shown;
    }

    // Returns a copy: a list kept by a test does not grow when a later press raises another box.
    std::vector<plat::ui::MessageBoxRecorder::Box> Boxes() const { return m_Boxes.boxes(); }

    serialtest::TempDir m_Machine;
    serialtest::ScopedEnv m_MapFile{"BRACKWEN_SERIAL_PORT_MAP", (m_Machine.path() / "ports.conf").string()};
    // The finder looks below the temporary directory's dev and sys, so serial devices of the host
    // running the tests do not turn up in the list.
    CUsbPortFinder m_Finder{{m_Machine.dir("dev"), m_Machine.dir("sys")}};
    std::string m_MapLines;
    int m_Devices = 0;
    plat::ui::MessageBoxRecorder m_Boxes;
};

TEST_F(ConnectionSettingsDialogTest, EachTypeShowsExactlyItsControls)
{
    for (const int type : {kConnectionRs232, kConnectionNetwork, kConnectionUsb, kConnectionModem}) {
        SCOPED_TRACE(type);
        LoggerDirectoryEntry entry = MakeEntry(type);
        auto dialog = Open(entry);
        EXPECT_EQ(VisibleTypeControls(*dialog), ShownFor(type));
        EXPECT_TRUE(Control<QRadioButton>(*dialog, kRadioOf[type])->isChecked());
        // These belong to no single type and have to stay visible on every page, so switching may
        // hide only what kTypeControls lists.
        for (const int id : {int(Dlg::IDC_CONNECTION_NAME), int(Dlg::IDC_RS232), int(Dlg::IDC_NETWORK),
                             int(Dlg::IDC_USB), int(Dlg::IDC_MODEM), int(Dlg::IDC_OK_BUTTON), int(Dlg::IDC_CANCEL),
                             int(Dlg::IDC_HELP), int(Dlg::IDC_PICTURE)})
            EXPECT_TRUE(findControl(dialog.get(), id)->isVisible()) << id;
    }
}

TEST_F(ConnectionSettingsDialogTest, OpeningShowsTheEntry)
{
    LoggerDirectoryEntry entry = MakeEntry(kConnectionNetwork);
    auto dialog = Open(entry);
    EXPECT_EQ(dialog->windowTitle(), "Connection Settings");
    EXPECT_EQ(Edit(*dialog, Dlg::IDC_CONNECTION_NAME)->text(), "Tank farm");
    EXPECT_EQ(Edit(*dialog, Dlg::IDC_IP_ADDRESS)->text(), "logger7.example.net");
    EXPECT_EQ(Edit(*dialog, Dlg::IDC_IP_PORT)->text(), "4661");
    EXPECT_EQ(Edit(*dialog, Dlg::IDC_MODEM_INIT)->text(), "AT&F");
    EXPECT_EQ(Edit(*dialog, Dlg::IDC_PHONE_NUMBER)->text(), "0123 456789");
    // The limits are 31 characters for the name and 255 for the other texts, measured on the live
    // edits by putting text into them.
    EXPECT_TRUE(loggertext::TakesAtMost(Edit(*dialog, Dlg::IDC_CONNECTION_NAME), 31, m_Boxes));
    for (const int id : {Dlg::IDC_IP_ADDRESS, Dlg::IDC_MODEM_INIT, Dlg::IDC_PHONE_NUMBER})
        EXPECT_TRUE(loggertext::TakesAtMost(Edit(*dialog, id), 255, m_Boxes)) << id;
    // The limit checks work on the edits themselves and may raise boxes, so the list is emptied
    // and a fresh dialog opened before the rest is looked at.
    m_Boxes.clear();
    dialog = Open(entry);

    auto* com = Control<QComboBox>(*dialog, Dlg::IDC_COM_PORT);
    // The list is zero-based while the names start at COM1: index 4 reads COM5 and the last index,
    // 31, reads COM32.
    ASSERT_EQ(com->count(), 32);
    EXPECT_EQ(com->itemText(0), "COM1");
    EXPECT_EQ(com->itemText(31), "COM32");
    EXPECT_EQ(com->currentText(), "COM5");

    // The picture along the left edge is drawn from top to bottom.
    auto* picture = Control<CAnimatedPicture>(*dialog, Dlg::IDC_PICTURE);
    EXPECT_TRUE(picture->IsLoaded());
    EXPECT_EQ(picture->x(), 0);
    EXPECT_EQ(picture->height(), dialog->height());
    EXPECT_EQ(picture->GetSize(), picture->size());

    // The OK button takes the values; it is no more than a button of its own.
    EXPECT_EQ(Control<QPushButton>(*dialog, Dlg::IDC_OK_BUTTON)->text(), "OK");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ConnectionSettingsDialogTest, SwitchingTypesChangesNoValue)
{
    LoggerDirectoryEntry entry = MakeEntry(kConnectionModem);
    const LoggerDirectoryEntry before = entry;
    auto dialog = Open(entry);
    auto* baud = Control<QComboBox>(*dialog, Dlg::IDC_BAUD_RATE);
    auto* com = Control<QComboBox>(*dialog, Dlg::IDC_COM_PORT);
    // Taken once before any switch; each page is compared with it, so showing and hiding controls
    // must not resize the dialog.
    const QSize size = dialog->size();

    // The order comes back to the modem once from USB and once from RS-232, the type that replaces
    // the shown rate. It ends on the modem, the type the entry started with; otherwise the stored
    // type would differ and the final byte comparison would fail.
    for (const int type : {kConnectionRs232, kConnectionNetwork, kConnectionUsb, kConnectionModem, kConnectionUsb,
                           kConnectionRs232, kConnectionModem}) {
        SCOPED_TRACE(type);
        Control<QRadioButton>(*dialog, kRadioOf[type])->click();
        EXPECT_EQ(VisibleTypeControls(*dialog), ShownFor(type));
        EXPECT_EQ(Edit(*dialog, Dlg::IDC_CONNECTION_NAME)->text(), "Tank farm");
        EXPECT_EQ(Edit(*dialog, Dlg::IDC_IP_ADDRESS)->text(), "logger7.example.net");
        EXPECT_EQ(Edit(*dialog, Dlg::IDC_IP_PORT)->text(), "4661");
        EXPECT_EQ(Edit(*dialog, Dlg::IDC_MODEM_INIT)->text(), "AT&F");
        EXPECT_EQ(Edit(*dialog, Dlg::IDC_PHONE_NUMBER)->text(), "0123 456789");
        EXPECT_EQ(com->currentText(), "COM5");
        // RS-232 shows its fixed rate; the modem's own comes back after it.
        if (type == kConnectionRs232) {
            EXPECT_EQ(baud->currentText(), "38400");
            EXPECT_FALSE(baud->isEnabled());
        }
        if (type == kConnectionModem) {
            // Still index 2 of the modem's list. If the RS-232 page overwrote the remembered
            // choice, 38400 would be left standing here.
            EXPECT_EQ(baud->currentText(), "57600");
            EXPECT_TRUE(baud->isEnabled());
        }
        EXPECT_EQ(dialog->size(), size);
    }
    PressOk(*dialog);
    ASSERT_TRUE(Accepted(*dialog));
    EXPECT_TRUE(SameEntry(entry, before));
}

TEST_F(ConnectionSettingsDialogTest, OkStoresEveryField)
{
    LoggerDirectoryEntry entry = MakeEntry(kConnectionNetwork);
    auto dialog = Open(entry);
    Edit(*dialog, Dlg::IDC_CONNECTION_NAME)->setText("Pump house");
    Edit(*dialog, Dlg::IDC_IP_ADDRESS)->setText("10.1.2.3");
    // The blanks around the number are accepted and dropped, and 65535 is the highest port
    // allowed.
    Edit(*dialog, Dlg::IDC_IP_PORT)->setText(" 65535 ");
    Edit(*dialog, Dlg::IDC_MODEM_INIT)->setText("ATZ");
    Edit(*dialog, Dlg::IDC_PHONE_NUMBER)->setText("555 0199");
    // The type is chosen before the rate because the rate box depends on it: under RS-232 it is
    // disabled and fixed, under the modem it offers four rates.
    Control<QRadioButton>(*dialog, Dlg::IDC_MODEM)->click();
    // Index 31 is COM32, the last in the list, and index 3 below is 115200, the last modem rate,
    // so both boxes are stored at their upper end.
    Control<QComboBox>(*dialog, Dlg::IDC_COM_PORT)->setCurrentIndex(31);
    Control<QComboBox>(*dialog, Dlg::IDC_BAUD_RATE)->setCurrentIndex(3);
    PressOk(*dialog);

    ASSERT_TRUE(Accepted(*dialog));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_STREQ(entry.Name, "Pump house");
    EXPECT_STREQ(entry.Address, "10.1.2.3");
    EXPECT_EQ(entry.TcpPort, 65535);
    EXPECT_STREQ(entry.ModemInit, "ATZ");
    EXPECT_STREQ(entry.PhoneNumber, "555 0199");
    EXPECT_EQ(entry.ConnectionType, kConnectionModem);
    EXPECT_EQ(entry.ComPortIndex, 31);
    EXPECT_EQ(entry.BaudRateIndex, 3);
    EXPECT_STREQ(entry.UsbSerial, "FT2222B");  // not a USB entry: untouched
}

TEST_F(ConnectionSettingsDialogTest, CancelLeavesTheEntryUnchanged)
{
    // An index the modem does not know is shown as 19200, but only OK stores it.
    LoggerDirectoryEntry entry = MakeEntry(kConnectionModem);
    // The modem knows indexes 0 to 3. Showing a substitute for 9 must not write back, so the entry
    // has to hold 9 still after Cancel.
    entry.BaudRateIndex = 9;
    const LoggerDirectoryEntry before = entry;
    auto dialog = Open(entry);
    EXPECT_EQ(Control<QComboBox>(*dialog, Dlg::IDC_BAUD_RATE)->currentText(), "19200");
    Edit(*dialog, Dlg::IDC_CONNECTION_NAME)->setText("Other");
    Edit(*dialog, Dlg::IDC_PHONE_NUMBER)->setText("999");
    // A change of type is thrown away with the edited texts; the entry's type is covered by the
    // byte comparison below.
    Control<QRadioButton>(*dialog, Dlg::IDC_NETWORK)->click();
    Press(*dialog, Dlg::IDC_CANCEL);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(SameEntry(entry, before));

    // Help does nothing of its own.
    auto again = Open(entry);
    Press(*again, Dlg::IDC_HELP);
    EXPECT_TRUE(StillOpen(*again));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(SameEntry(entry, before));
}

TEST_F(ConnectionSettingsDialogTest, ThePortIsCheckedWhateverTheType)
{
    // A port outside the range is refused with the range message, even for
    // an RS-232 entry, which does not show it.
    LoggerDirectoryEntry entry = MakeEntry(kConnectionRs232);
    // The entry's port field is wide enough to hold 70000, so a directory entry can carry a value
    // beyond 65535 and the dialog shows it unaltered.
    entry.TcpPort = 70000;
    const LoggerDirectoryEntry before = entry;
    auto dialog = Open(entry);
    EXPECT_EQ(Edit(*dialog, Dlg::IDC_IP_PORT)->text(), "70000");
    Edit(*dialog, Dlg::IDC_CONNECTION_NAME)->setText("Renamed");
    PressOk(*dialog);

    EXPECT_TRUE(StillOpen(*dialog));
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The lower bound in the message depends on the chosen type: 0 here for RS-232, but 1 when a
    // network connection is being entered.
    EXPECT_EQ(boxes[0].text, "IP port must be between 0 and 65535");
    EXPECT_EQ(boxes[0].title, "Configuration Error");
    EXPECT_EQ(boxes[0].icon, plat::ui::Icon::Warning);
    // The new name was not stored either: the port is checked before anything is written, so a
    // refusal here leaves the entry whole.
    EXPECT_TRUE(SameEntry(entry, before));

    // Put right on the network page, it is taken; back on RS-232 it is stored.
    Control<QRadioButton>(*dialog, Dlg::IDC_NETWORK)->click();
    // Port 0 would be refused if OK were pressed on the network page. Going back to RS-232 first
    // makes it acceptable, because the check uses the type chosen when OK is pressed.
    Edit(*dialog, Dlg::IDC_IP_PORT)->setText("0");
    Control<QRadioButton>(*dialog, Dlg::IDC_RS232)->click();
    PressOk(*dialog);
    ASSERT_TRUE(Accepted(*dialog));
    EXPECT_EQ(entry.TcpPort, 0);
    EXPECT_EQ(entry.ConnectionType, kConnectionRs232);
    // The name typed before the refusal stayed in the dialog and is stored by the second OK.
    EXPECT_STREQ(entry.Name, "Renamed");
}

TEST_F(ConnectionSettingsDialogTest, APortThatIsNoNumberIsRefused)
{
    // A trailing letter, nothing at all, a sign, a hexadecimal prefix, and 4294967296, which is 2
    // to the power 32 and would come out as port 0 if it were cut to 32 bits.
    for (const char* text : {"80a", "", "-1", "4294967296", "0x50"}) {
        SCOPED_TRACE(text);
        // The recorder lives as long as the test, so it is emptied each round for the count of one
        // box to mean this round's refusal.
        m_Boxes.clear();
        LoggerDirectoryEntry entry = MakeEntry(kConnectionNetwork);
        const LoggerDirectoryEntry before = entry;
        auto dialog = Open(entry);
        dialog->activateWindow();
        Edit(*dialog, Dlg::IDC_IP_PORT)->setText(text);
        PressOk(*dialog);

        EXPECT_TRUE(StillOpen(*dialog));
        auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "IP port must be between 1 and 65535");
        EXPECT_EQ(boxes[0].title, "Configuration Error");
        // After the message the focus is on the field at fault, so the user can correct it without
        // looking for it.
        EXPECT_EQ(dialog->focusWidget(), Edit(*dialog, Dlg::IDC_IP_PORT));
        EXPECT_TRUE(SameEntry(entry, before));
    }
}

// A network connection reaches no logger through port 0, nor through an
// address of digits and dots with a part above 255: the port and each part
// take their edges as typed, and one past them, or past 32 or 64 bits, is
// refused when entered with the range message, the field given the focus
// and the entry as it was.
TEST_F(ConnectionSettingsDialogTest, ANetworkConnectionRefusesPort0AndAddressPartsAbove255)
{
    const char* const kPartMessage = "Each part of the IP address must be between 0 and 255";
    const char* const kPortMessage = "IP port must be between 1 and 65535";
    // In these cases 4294967296 would wrap to 0 in 32 bits, and twenty nines exceed 64 bits;
    // neither may slip through as a small number. An empty part as in 192.168..47 is refused like
    // one too large, and blanks around the address do not hide the part 1000. 999.example.net is
    // accepted because its letters make it a host name, to which the limit of 255 does not apply.
    const struct {
        const char* address;
        const char* port;
        const char* refusal;  // nullptr: accepted
        // The control that must have the focus after a refusal; accepted cases leave it 0 and
        // never read it.
        int focus;
    } cases[] = {
        {"999.1.2.3", "4660", kPartMessage, Dlg::IDC_IP_ADDRESS},
        {"192.168.10.256", "4660", kPartMessage, Dlg::IDC_IP_ADDRESS},
        {"192.168..47", "4660", kPartMessage, Dlg::IDC_IP_ADDRESS},
        {" 10.0.0.1000 ", "4660", kPartMessage, Dlg::IDC_IP_ADDRESS},
        {"256.255.255.0", "4660", kPartMessage, Dlg::IDC_IP_ADDRESS},
        {"10.4294967296.0.1", "4660", kPartMessage, Dlg::IDC_IP_ADDRESS},
        {"10.0.0.99999999999999999999", "4660", kPartMessage, Dlg::IDC_IP_ADDRESS},
        {"192.168.10.47", "0", kPortMessage, Dlg::IDC_IP_PORT},
        {"192.168.10.47", "65536", kPortMessage, Dlg::IDC_IP_PORT},
        {"192.168.10.47", "4294967296", kPortMessage, Dlg::IDC_IP_PORT},
        {"192.168.10.47", "99999999999999999999", kPortMessage, Dlg::IDC_IP_PORT},
        {"192.168.10.47", "1", nullptr, 0},
        {"0.0.0.0", "65535", nullptr, 0},
        {"255.255.255.255", "4660", nullptr, 0},
        {"logger7.example.net", "4660", nullptr, 0},
        {"999.example.net", "4660", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " port " + c.port);
        m_Boxes.clear();
        LoggerDirectoryEntry entry = MakeEntry(kConnectionNetwork);
        const LoggerDirectoryEntry before = entry;
        auto dialog = Open(entry);
        dialog->activateWindow();
        Edit(*dialog, Dlg::IDC_IP_ADDRESS)->setText(c.address);
        Edit(*dialog, Dlg::IDC_IP_PORT)->setText(c.port);
        PressOk(*dialog);
        if (!c.refusal) {
            EXPECT_TRUE(Accepted(*dialog));
            EXPECT_TRUE(Boxes().empty());
            // An accepted address is stored as typed, host name or digits.
            EXPECT_STREQ(entry.Address, c.address);
            EXPECT_EQ(entry.TcpPort, QString::fromLatin1(c.port).toUInt());
            continue;
        }
        EXPECT_TRUE(StillOpen(*dialog));
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.refusal);
        EXPECT_EQ(boxes[0].title, "Configuration Error");
        EXPECT_EQ(boxes[0].icon, plat::ui::Icon::Warning);
        EXPECT_EQ(dialog->focusWidget(), Edit(*dialog, c.focus));
        EXPECT_TRUE(SameEntry(entry, before));
    }

    // Another type keeps its hidden address and port as they are.
    LoggerDirectoryEntry serial = MakeEntry(kConnectionRs232);
    std::strcpy(serial.Address, "999.1.2.3");
    // The same address and a port of 0 are each refused for a network entry above; here they pass,
    // since the stricter rules apply only while the network type is chosen.
    serial.TcpPort = 0;
    auto dialog = Open(serial);
    PressOk(*dialog);
    EXPECT_TRUE(Accepted(*dialog));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ConnectionSettingsDialogTest, TextsTakeTheirFieldsCharactersInTheLoggersCodePage)
{
    // A name of 31 characters, the other texts 255, each a byte in the file.
    const struct {
        int id;
        int chars;
    } texts[] = {{Dlg::IDC_CONNECTION_NAME, 31},
                 {Dlg::IDC_IP_ADDRESS, 255},
                 {Dlg::IDC_MODEM_INIT, 255},
                 {Dlg::IDC_PHONE_NUMBER, 255}};
    for (const auto& t : texts) {
        SCOPED_TRACE(t.id);
        m_Boxes.clear();
        LoggerDirectoryEntry entry = MakeEntry(kConnectionModem);
        auto dialog = Open(entry);
        QLineEdit* edit = Edit(*dialog, t.id);
        EXPECT_TRUE(loggertext::TakesAtMost(edit, t.chars, m_Boxes));
        EXPECT_TRUE(loggertext::RefusesWhatTheLoggerCannotKeep(edit, m_Boxes));
        // The two checks before this provoke refusals of their own; only boxes from the insert and
        // from OK should count below.
        m_Boxes.clear();
        // U+00E9 is the single byte E9 in the code page but two bytes in UTF-8, so a limit counted
        // in UTF-8 would take only half of them. insert() passes through the edit's validation as
        // typing does.
        edit->insert(QString(t.chars, QChar(0x00E9)));
        PressOk(*dialog);
        ASSERT_TRUE(Accepted(*dialog));
        // Picks the entry's field that belongs to the edit under test; its whole content is then
        // compared, so neither a lost character nor a leftover one goes unnoticed.
        const char* field = t.id == Dlg::IDC_CONNECTION_NAME ? entry.Name
                            : t.id == Dlg::IDC_IP_ADDRESS   ? entry.Address
                            : t.id == Dlg::IDC_MODEM_INIT   ? entry.ModemInit
                                                            : entry.PhoneNumber;
        EXPECT_EQ(std::string(field), std::string(static_cast<std::size_t>(t.chars), '\xE9'));
        EXPECT_TRUE(Boxes().empty());
    }
}

TEST_F(ConnectionSettingsDialogTest, TheEntrysTextsAreShownAndKeptByteForByte)
{
    // Texts of a user abroad, in the directory's code page: shown as they
    // read, typed as they are kept, and an unedited entry keeps its bytes.
    for (const auto& c : loggertext::kKeptTexts) {
        SCOPED_TRACE(c.name);
        LoggerDirectoryEntry entry = MakeEntry(kConnectionModem);
        const std::string bytes(c.bytes);
        std::strcpy(entry.Name, bytes.c_str());
        std::strcpy(entry.ModemInit, ("AT" + bytes).c_str());
        std::strcpy(entry.PhoneNumber, bytes.c_str());
        const LoggerDirectoryEntry before = entry;
        auto dialog = Open(entry);
        // The same text as c.bytes, in UTF-8: what the user should read on the screen for those
        // stored bytes.
        const QString shown = QString::fromUtf8(c.utf8.data(), static_cast<qsizetype>(c.utf8.size()));
        EXPECT_EQ(Edit(*dialog, Dlg::IDC_CONNECTION_NAME)->text(), shown);
        EXPECT_EQ(Edit(*dialog, Dlg::IDC_PHONE_NUMBER)->text(), shown);
        PressOk(*dialog);
        ASSERT_TRUE(Accepted(*dialog));
        // Opening and pressing OK takes each text from bytes to Unicode and back, and that round
        // trip must not alter a single byte.
        EXPECT_TRUE(SameEntry(entry, before));

        LoggerDirectoryEntry typed = MakeEntry(kConnectionNetwork);
        auto again = Open(typed);
        Edit(*again, Dlg::IDC_IP_ADDRESS)->clear();
        // Uses insert() after clear(), not setText(), so the text has to get past the edit's
        // validation as well as the conversion at OK.
        Edit(*again, Dlg::IDC_IP_ADDRESS)->insert(shown);
        PressOk(*again);
        ASSERT_TRUE(Accepted(*again));
        EXPECT_EQ(std::string(typed.Address), bytes);
    }
    // Every high byte comes back as it went.
    LoggerDirectoryEntry entry = MakeEntry(kConnectionModem);
    // Bytes 0x80 to 0xFF are 128 at most, which fits the 255 characters a phone number may have.
    std::strcpy(entry.PhoneNumber, loggertext::HighBytes().c_str());
    const LoggerDirectoryEntry before = entry;
    auto dialog = Open(entry);
    PressOk(*dialog);
    ASSERT_TRUE(Accepted(*dialog));
    EXPECT_TRUE(SameEntry(entry, before));
    // The recorder was not emptied during this test, so this covers every round of the loop as
    // well.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ConnectionSettingsDialogTest, ATextTheLoggerCannotKeepIsRefusedAtOk)
{
    // A text that reached the edit by a road its limits do not watch.
    LoggerDirectoryEntry entry = MakeEntry(kConnectionNetwork);
    const LoggerDirectoryEntry before = entry;
    auto dialog = Open(entry);
    // setText() does not ask the edit's validator, unlike insert(). The character therefore gets
    // as far as OK, which has to check the text again by itself.
    Edit(*dialog, Dlg::IDC_CONNECTION_NAME)->setText(QStringLiteral("Kessel \u65E5"));
    PressOk(*dialog);
    EXPECT_TRUE(StillOpen(*dialog));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].title, "Unacceptable Character");
    // The message has to name the offending character, in the form NameCharacter gives it.
    EXPECT_TRUE(Boxes()[0].text.contains(NameCharacter(U'\u65E5')));
    EXPECT_TRUE(SameEntry(entry, before));
}

TEST_F(ConnectionSettingsDialogTest, UsbWithNoLoggerPluggedIn)
{
    LoggerDirectoryEntry entry = MakeEntry(kConnectionNetwork);
    auto dialog = Open(entry);
    auto* list = Control<QTreeWidget>(*dialog, Dlg::IDC_USB_DEVICES);
    EXPECT_EQ(list->topLevelItemCount(), 0);
    Control<QRadioButton>(*dialog, Dlg::IDC_USB)->click();
    Edit(*dialog, Dlg::IDC_CONNECTION_NAME)->setText("Field station");
    PressOk(*dialog);

    EXPECT_TRUE(StillOpen(*dialog));
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "No logger has been selected");
    EXPECT_EQ(boxes[0].title, "Invalid Selection");
    EXPECT_EQ(boxes[0].icon, plat::ui::Icon::Warning);
    // The other fields were written before the selection was looked at; the
    // caller uses the entry only when the dialog ends with OK.
    EXPECT_STREQ(entry.Name, "Field station");
    EXPECT_EQ(entry.ConnectionType, kConnectionUsb);
    // The old serial stays because there was no selected logger to take a new one from.
    EXPECT_STREQ(entry.UsbSerial, "FT2222B");
}

TEST_F(ConnectionSettingsDialogTest, UsbPreselectsTheStoredLoggerAndStoresTheChosenOne)
{
    PlugIn("ttyUSB0", "FT1111A", 5);
    PlugIn("ttyUSB1", "FT2222B", 6);
    LoggerDirectoryEntry entry = MakeEntry(kConnectionUsb);
    // Differs from the plugged-in FT2222B in case alone; the match has to ignore case for the
    // second row to be selected.
    std::strcpy(entry.UsbSerial, "ft2222b");  // any case
    auto dialog = Open(entry);
    auto* list = Control<QTreeWidget>(*dialog, Dlg::IDC_USB_DEVICES);

    ASSERT_EQ(list->columnCount(), 3);
    EXPECT_EQ(list->headerItem()->text(0), "Logger");
    EXPECT_EQ(list->headerItem()->text(1), "ID");
    EXPECT_EQ(list->headerItem()->text(2), "Port");
    EXPECT_EQ(list->columnWidth(0), 80);
    EXPECT_EQ(list->columnWidth(1), 230);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    const char* rows[2][3] = {{"1", "FT1111A", "COM5"}, {"2", "FT2222B", "COM6"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(list->topLevelItem(r)->text(c), rows[r][c]) << r << "," << c;
    // The first column also carries the plain COM number as item data, so it can be had without
    // parsing the text "COM5".
    EXPECT_EQ(list->topLevelItem(0)->data(0, Qt::UserRole).toUInt(), 5u);
    EXPECT_EQ(list->topLevelItem(1)->data(0, Qt::UserRole).toUInt(), 6u);
    EXPECT_FALSE(list->topLevelItem(0)->icon(0).isNull());

    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems().front(), list->topLevelItem(1));

    // Making a row current also selects it here, which moves the selection away from the
    // preselected second row.
    list->setCurrentItem(list->topLevelItem(0));
    PressOk(*dialog);
    ASSERT_TRUE(Accepted(*dialog));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_STREQ(entry.UsbSerial, "FT1111A");
    EXPECT_EQ(entry.ConnectionType, kConnectionUsb);
}

// sysfs gives a serial in the host's UTF-8; the entry keeps the logger's
// code page, and the stored logger is found again by it.
TEST_F(ConnectionSettingsDialogTest, AUsbSerialGoesIntoTheEntryThroughTheCodecAndIsFoundAgain)
{
    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, \x84 would swallow the 1A.
    PlugIn("ttyUSB0", "FT\xC3\x84" "1A", 5);  // "FTÄ1A"
    PlugIn("ttyUSB1", "FT\xF0\x9F\x94\xA5", 6);  // an emoji the logger cannot keep
    LoggerDirectoryEntry entry = MakeEntry(kConnectionUsb);
    auto dialog = Open(entry);
    auto* list = Control<QTreeWidget>(*dialog, Dlg::IDC_USB_DEVICES);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(1), QString::fromUtf8("FT\xC3\x84" "1A"));

    list->setCurrentItem(list->topLevelItem(1));
    PressOk(*dialog);
    EXPECT_TRUE(StillOpen(*dialog));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Boxes()[0].text.contains(QString::fromUtf8("\xF0\x9F\x94\xA5"))) << Boxes()[0].text.toStdString();
    // The refused serial left the stored one as it was, with no part of it written.
    EXPECT_STREQ(entry.UsbSerial, "FT2222B");

    list->setCurrentItem(list->topLevelItem(0));
    PressOk(*dialog);
    ASSERT_TRUE(Accepted(*dialog));
    // Still one box, the one from the emoji; the second OK in the same dialog raised none.
    EXPECT_EQ(Boxes().size(), 1u);
    // The two UTF-8 bytes C3 84 have become the single code page byte C4.
    EXPECT_STREQ(entry.UsbSerial, "FT\xC4" "1A");

    // Opened again on the stored bytes, the dialog has to match C4 against the UTF-8 form the
    // machine reports, so both must be brought to one encoding before they are compared.
    auto again = Open(entry);
    auto* listAgain = Control<QTreeWidget>(*again, Dlg::IDC_USB_DEVICES);
    ASSERT_EQ(listAgain->selectedItems().size(), 1);
    EXPECT_EQ(listAgain->selectedItems().front(), listAgain->topLevelItem(0));
}

TEST_F(ConnectionSettingsDialogTest, UsbLoggerNotFoundSelectsTheFirstAndNothingSelectedIsRefused)
{
    PlugIn("ttyUSB0", "FT1111A", 5);
    PlugIn("ttyUSB1", "FT3333C", 0);  // no COM port
    // A converter with the loggers' ids but no serial number is no logger
    // that can be stored, and is not offered.
    serialtest::addUsbTty(m_Machine, "ttyUSB2", "usb1/1-9", "0403", "cd20", "");
    LoggerDirectoryEntry entry = MakeEntry(kConnectionUsb);
    std::strcpy(entry.UsbSerial, "FT9999Z");
    auto dialog = Open(entry);
    auto* list = Control<QTreeWidget>(*dialog, Dlg::IDC_USB_DEVICES);

    // Two rows for three devices: the logger without a COM port is listed, the converter without a
    // serial is not.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(1), "FT3333C");
    EXPECT_EQ(list->topLevelItem(1)->text(2), "Unknown");
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems().front(), list->topLevelItem(0));

    // clearSelection() leaves Qt's current item in place, so OK has to go by the selection; going
    // by the current row would quietly store a logger nobody selected.
    list->clearSelection();
    PressOk(*dialog);
    EXPECT_TRUE(StillOpen(*dialog));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "No logger has been selected");
    EXPECT_STREQ(entry.UsbSerial, "FT9999Z");

    list->topLevelItem(1)->setSelected(true);
    PressOk(*dialog);
    ASSERT_TRUE(Accepted(*dialog));
    // A logger whose port is Unknown can still be chosen, because the entry keeps its serial
    // number and not its port.
    EXPECT_STREQ(entry.UsbSerial, "FT3333C");
}

TEST_F(ConnectionSettingsDialogTest, ModemRatesAreTheRatesItDials)
{
    LoggerDirectoryEntry entry = MakeEntry(kConnectionModem);
    auto dialog = Open(entry);
    auto* baud = Control<QComboBox>(*dialog, Dlg::IDC_BAUD_RATE);
    ASSERT_EQ(baud->count(), 4);
    const char* rates[] = {"19200", "38400", "57600", "115200"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(baud->itemText(i), rates[i]);
    EXPECT_EQ(baud->currentIndex(), 2);
    EXPECT_TRUE(baud->isEnabled());
    PressOk(*dialog);
    ASSERT_TRUE(Accepted(*dialog));
    EXPECT_EQ(entry.BaudRateIndex, 2);

    auto again = Open(entry);
    // Index 0 is a real rate, 19200, and must be stored as such and not taken for "nothing
    // chosen".
    Control<QComboBox>(*again, Dlg::IDC_BAUD_RATE)->setCurrentIndex(0);
    PressOk(*again);
    ASSERT_TRUE(Accepted(*again));
    EXPECT_EQ(entry.BaudRateIndex, 0);
}

TEST_F(ConnectionSettingsDialogTest, Rs232ShowsItsFixedRateAndKeepsTheModemIndex)
{
    LoggerDirectoryEntry entry = MakeEntry(kConnectionRs232);
    // Index 3 is 115200, whereas the 38400 on show is index 1 in the modem's list. Writing the
    // shown rate back would turn the 3 into a 1.
    entry.BaudRateIndex = 3;
    auto dialog = Open(entry);
    auto* baud = Control<QComboBox>(*dialog, Dlg::IDC_BAUD_RATE);
    EXPECT_EQ(baud->currentText(), "38400");
    EXPECT_FALSE(baud->isEnabled());
    // Index 11 is COM12; the port is stored while the rate beside it is left alone.
    Control<QComboBox>(*dialog, Dlg::IDC_COM_PORT)->setCurrentIndex(11);
    PressOk(*dialog);
    ASSERT_TRUE(Accepted(*dialog));
    EXPECT_EQ(entry.ComPortIndex, 11);
    EXPECT_EQ(entry.BaudRateIndex, 3);
}

TEST_F(ConnectionSettingsDialogTest, EnterRunsOk)
{
    LoggerDirectoryEntry entry = MakeEntry(kConnectionNetwork);
    auto dialog = Open(entry);
    QLineEdit* port = Edit(*dialog, Dlg::IDC_IP_PORT);
    port->setText("x");
    // The key goes to a text field and not to the OK button, so the dialog itself has to turn it
    // into OK. An invalid port makes that visible: one refusal box means OK ran.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent() delivers before it returns and does not take ownership, so an event on the stack
    // will do and the outcome can be checked on the next line.
    QCoreApplication::sendEvent(port, &enter);
    EXPECT_TRUE(StillOpen(*dialog));
    ASSERT_EQ(Boxes().size(), 1u);

    port->setText("8080");
    // The keypad's Enter is a different key code from Return and is tried from another field, so
    // both keys have to work.
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QCoreApplication::sendEvent(Edit(*dialog, Dlg::IDC_CONNECTION_NAME), &again);
    ASSERT_TRUE(Accepted(*dialog));
    EXPECT_EQ(entry.TcpPort, 8080);
}

TEST_F(ConnectionSettingsDialogTest, Screenshots)
{
    PlugIn("ttyUSB0", "FT1111A", 5);
    PlugIn("ttyUSB1", "FT2222B", 6);
    for (const int type : {kConnectionNetwork, kConnectionUsb, kConnectionModem, kConnectionRs232}) {
        LoggerDirectoryEntry entry = MakeEntry(type);
        auto dialog = Open(entry);
        // Indexed by connection type, not by the order of the loop: RS-232 is first here though it
        // is photographed last.
        const char* names[] = {"ConnectionSettings-rs232", "ConnectionSettings-network", "ConnectionSettings-usb",
                               "ConnectionSettings-modem"};
        EXPECT_FALSE(SaveScreenshot(*dialog, names[type]).isEmpty());
    }
}

}  // namespace

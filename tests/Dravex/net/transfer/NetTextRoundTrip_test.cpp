// The road of the logger's text through a net: names, a note and the net's
// description typed in the icons' own dialogs, saved to a net file, opened
// again, compiled and sent to the logger peer (Upload Net), read back
// (Download Net): the same bytes, Windows-1252, all the way, and the same
// text shown at the end as was typed at the start. And a net file written
// before, with Latin-1 names, reads as it always did.

#include "AllIconDialogs.h"
#include "AllIconKinds.h"
#include "NetDownloadDialog.h"
#include "NetUploadDialog.h"

#include "DialogControls.h"
#include "FileBytes.h"
#include "GlobalIcon.h"
#include "GlobalSettingsPages.h"
#include "IconDialog.h"
#include "IconNetTestSupport.h"
#include "LogicIcons.h"
#include "LoggerString.h"
#include "LoggerTextCases.h"
#include "NetFile.h"
#include "PasswordDialogTestSupport.h"
#include "RoundTripFixture.h"
#include "SampleRateClockIcon.h"
#include "TbusEnumerator.h"
#include "TnoteIcon.h"
#include "TnoteIconDialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>

using namespace logintest;
using nettest::IconNet;
using nettest::Wire;

namespace {

using Bytes = std::vector<std::uint8_t>;

QString Typed(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Keys at the focus of an edit, a character each.
void TypeKeys(QWidget* edit, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &key);
    }
}

// Double-clicks icon and, in the dialog that opens, types text into the
// control id (cleared first) and presses OK.
void TypeInDialog(CDravexIcon& icon, int id, const QString& text)
{
    QTimer::singleShot(0, [id, text] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        QWidget* edit = plat::ui::findControl(dialog, id);
        ASSERT_TRUE(edit);
        if (auto* line = qobject_cast<QLineEdit*>(edit))
            line->clear();
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
            plain->clear();
        TypeKeys(edit, text);
        dialogtest::Click(*dialog, CIconDialog::IDC_OK);
    });
    icon.OnOpen(nullptr);
}

// What the dialog of icon shows in control id.
QString ShownInDialog(CDravexIcon& icon, int id)
{
    QString shown;
    QTimer::singleShot(0, [id, &shown] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        QWidget* edit = plat::ui::findControl(dialog, id);
        ASSERT_TRUE(edit);
        if (auto* line = qobject_cast<QLineEdit*>(edit))
            shown = line->text();
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
            shown = plain->toPlainText();
        dialogtest::Click(*dialog, CIconDialog::IDC_CANCEL);
    });
    icon.OnOpen(nullptr);
    return shown;
}

// The names of a net image's records, in order.
std::vector<std::string> RecordNames(const Bytes& image)
{
    NetFileContents contents;
    std::string error;
    EXPECT_TRUE(ParseNetFile(image, contents, error)) << error;
    std::vector<std::string> names;
    for (const auto& record : contents.records) {
        const char* name = reinterpret_cast<const char*>(record.data()) + 18;
        names.emplace_back(name, strnlen(name, IconRecord::kNameChars));
    }
    return names;
}

template <typename Icon>
std::vector<Icon*> IconsOf(CNetDoc& doc)
{
    std::vector<Icon*> icons;
    for (const auto& object : doc.GetObjects())
        if (auto* icon = dynamic_cast<Icon*>(object.get()))
            icons.push_back(icon);
    return icons;
}

class NetTextRoundTrip : public RoundTripFixture {};

TEST_F(NetTextRoundTrip, TypedTextsReachTheLoggerAndComeBackAsTheyWereTyped)
{
    const auto& texts = loggertext::kKeptTexts;
    const std::string file = m_root + "/start/texts.nt2";

    // Typed in the dialogs, saved.
    {
        IconNet net{AllIconKinds(), AllIconDialogs()};
        auto& global = net.Add<CGlobalIcon>(10, 10, 0);
        global.SetName(LoggerText::FromLoggersOwnBytes("Texts"));
        auto& first = net.Add<CSampleRateClockIcon>(60, 100);
        CDravexIcon* previous = &first;
        for (std::size_t i = 0; i < std::size(texts); ++i) {
            auto& inverter = net.Add<CNotIcon>(160 + 100 * static_cast<int>(i), 100);
            Wire(*previous, 0, inverter, 0);
            TypeInDialog(inverter, CIconDialog::IDC_ICON_NAME, Typed(texts[i].utf8));
            auto& note = net.Add<CTnoteIcon>(160 + 100 * static_cast<int>(i), 300);
            TypeInDialog(note, CTnoteIconDialog::IDC_NOTE, Typed(texts[i].utf8));
            previous = &inverter;
        }
        auto& last = net.Add<CSampleRateClockIcon>(1200, 100);
        Wire(*previous, 0, last, 0);
        TypeInDialog(global, CSystemPage::IDC_DESCRIPTION, Typed(texts[0].utf8));
        EXPECT_EQ(global.GetDescription().Bytes(), texts[0].bytes);
        ASSERT_TRUE(net.Doc().SaveNet(true, file));
    }
    EXPECT_TRUE(boxes.boxes().empty());
    const std::vector<std::string> savedNames = RecordNames(testfiles::ReadFile(file));
    for (const auto& c : texts)
        EXPECT_NE(std::find(savedNames.begin(), savedNames.end(), std::string(c.bytes)), savedNames.end())
            << c.name << ": the net file holds the logger's bytes";

    // Opened again, compiled and sent.
    Bytes sent;
    {
        IconNet net{AllIconKinds(), AllIconDialogs()};
        std::string path = file;
        ASSERT_TRUE(net.Doc().OpenNet(false, true, path));
        const auto inverters = IconsOf<CNotIcon>(net.Doc());
        ASSERT_EQ(inverters.size(), std::size(texts));
        for (std::size_t i = 0; i < inverters.size(); ++i) {
            EXPECT_EQ(inverters[i]->GetName().Bytes(), texts[i].bytes);
            EXPECT_EQ(ShownInDialog(*inverters[i], CIconDialog::IDC_ICON_NAME), Typed(texts[i].utf8));
        }
        net.Doc().SetLoggerSession(&session);
        net.Doc().SetModulePollMaker(MakeTbusEnumerator);
        Connect();
        ASSERT_TRUE(Uploaded(net.Doc()));
        sent = testfiles::ReadFile(m_root + "/start/net.bin");
    }
    ASSERT_FALSE(sent.empty());
    Bytes kept;
    peer.WithModel([&](loggersim::LoggerModel& m) { kept = m.netImage; });
    EXPECT_EQ(kept, sent);
    const std::vector<std::string> names = RecordNames(kept);
    for (const auto& c : texts) {
        EXPECT_NE(std::find(names.begin(), names.end(), std::string(c.bytes)), names.end())
            << c.name << ": the logger keeps the name's bytes";
    }

    // Read back from the logger: the same bytes, shown as typed.
    IconNet readBack{AllIconKinds(), AllIconDialogs()};
    CNetDoc& doc = readBack.Doc();
    ASSERT_TRUE(Downloaded(doc));
    EXPECT_EQ(testfiles::ReadFile(m_root + "/start/dlnet.bin"), sent);

    const auto inverters = IconsOf<CNotIcon>(doc);
    const auto notes = IconsOf<CTnoteIcon>(doc);
    ASSERT_EQ(inverters.size(), std::size(texts));
    ASSERT_EQ(notes.size(), std::size(texts));
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        SCOPED_TRACE(texts[i].name);
        EXPECT_EQ(inverters[i]->GetName().Bytes(), texts[i].bytes);
        EXPECT_EQ(FromLoggerText(inverters[i]->GetName()), Typed(texts[i].utf8));
        EXPECT_EQ(ShownInDialog(*inverters[i], CIconDialog::IDC_ICON_NAME), Typed(texts[i].utf8));
        EXPECT_EQ(notes[i]->GetNote().Bytes(), texts[i].bytes);
        EXPECT_EQ(ShownInDialog(*notes[i], CTnoteIconDialog::IDC_NOTE), Typed(texts[i].utf8));
    }
    EXPECT_EQ(IconsOf<CGlobalIcon>(doc).front()->GetDescription().Bytes(), texts[0].bytes);
}

TEST(NetTextFile, ANetFileWrittenWithLatin1NamesReadsAsItAlwaysDid)
{
    // Bytes 0xA0 to 0xFF are the same characters in Latin-1 and Windows-1252.
    std::string latin1;
    for (int b = 0xA0; b <= 0xFF; ++b)
        latin1 += static_cast<char>(b);
    const std::string folder = ::testing::TempDir() + "/net-text-latin1";
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/old.nt2";
    std::vector<std::string> written;
    {
        IconNet net{AllIconKinds()};
        net.Add<CGlobalIcon>(10, 10, 0).SetName(LoggerText::FromLoggersOwnBytes("Old"));
        for (std::size_t at = 0; at < latin1.size(); at += IconRecord::kNameChars) {
            written.push_back(latin1.substr(at, IconRecord::kNameChars));
            net.Add<CNotIcon>(100, 100 + static_cast<int>(at)).SetName(LoggerText::FromLoggersOwnBytes(written.back()));
        }
        ASSERT_TRUE(net.Doc().SaveNet(true, file));
    }
    IconNet net{AllIconKinds()};
    std::string path = file;
    ASSERT_TRUE(net.Doc().OpenNet(false, true, path));
    const auto inverters = IconsOf<CNotIcon>(net.Doc());
    ASSERT_EQ(inverters.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(inverters[i]->GetName().Bytes(), written[i]);
        EXPECT_EQ(FromLoggerText(inverters[i]->GetName()),
                  QString::fromLatin1(written[i].data(), static_cast<qsizetype>(written[i].size())));
    }
    std::filesystem::remove_all(folder);
}

}  // namespace

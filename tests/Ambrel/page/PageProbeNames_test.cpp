// The logger's probe names and units, which it keeps in its code page
// (Windows-1252), in Ambrel: the value stream's probe list registered with
// the page's library in UTF-8, so that a control's property dialog lists
// them as the logger means them; a page written with them, as Dravex writes
// it, and a page the Windows program wrote in its code page, opened with
// their names as meant.

#include "PageOverLinkFixture.h"

#include "Cp1252.h"
#include "LoggerText.h"
#include "LoggerTextCases.h"
#include "PageControls.h"
#include "Screenshot.h"
#include "TestPaths.h"

#include <QComboBox>
#include <QTimer>

#include <fstream>
#include <iterator>

using namespace pagetest;

namespace {

class PageProbeNames : public PageOverLinkFixture {
protected:
    // The logger lists a probe point for each text of the table: its name
    // and units in the logger's bytes.
    void ServeProbes()
    {
        m_Peer.WithModel([&](loggersim::LoggerModel& m) {
            std::uint16_t id = 5;
            for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
                loggersim::LoggerModel::ProbePoint p;
                p.id = id++;
                p.name = std::string(c.bytes);
                p.units = p.id % 2 ? "\xB0" "C" : "\x80/h";
                p.dataType = 2;
                p.time = 1;
                m.probes.push_back(p);
            }
            m.state.clock = 1'700'000'000;
            m.streamIntervalMs = 20;
        });
    }

    // Logs in to the peer's value stream, which registers its probe list.
    void LogIn()
    {
        ConnectToPeer();
        for (const int state : {CCommsWindow::STREAM_REQUEST_STATE_INFO, CCommsWindow::STREAM_REQUEST_STREAMING}) {
            Advance(CCommsWindow::kTickMs);
            ASSERT_TRUE(RunUntil([&] { return m_Comms->GetStreamState() == state; })) << state;
        }
    }

    // Opens bytes as a page file of the cache, as the frame does.
    bool Open(const std::string& bytes, const std::string& name)
    {
        std::ofstream(Cache() / name, std::ios::binary) << bytes;
        return m_Doc.onOpenDocument(QString::fromStdString((Cache() / name).string()));
    }

    std::string Settings(int index)
    {
        int length = 0;
        if (Library().GetLengthOfWindowControlXmlString(Key(), index, &length) != 0 || length <= 0)
            return {};
        std::string text(static_cast<std::size_t>(length), '\0');
        Library().GetWindowControlXmlSettingsString(Key(), index, text.data(), length);
        return text.c_str();
    }

    // The items of the probe point list of control index's property dialog.
    QStringList ListedInProperties(int index)
    {
        QStringList items;
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                for (const QComboBox* list : modal->findChildren<QComboBox*>())
                    for (int i = 0; i < list->count(); ++i)
                        items << list->itemText(i);
                modal->close();
            }
        });
        Library().DisplayControlProperties(Key(), index, reinterpret_cast<std::intptr_t>(&m_Frame.m_Window));
        return items;
    }
};

TEST_F(PageProbeNames, TheStreamsProbeListShowsInTheControlsDialogsAsTheLoggerMeansIt)
{
    ServeProbes();
    ASSERT_NO_FATAL_FAILURE(LogIn());
    const auto& records = m_Comms->GetProbeRecords();
    ASSERT_EQ(records.size(), std::size(loggertext::kKeptTexts));
    PageSetup setup;
    setup.width = 400;
    setup.height = 300;
    ASSERT_TRUE(Open(PageFileBytes({Control(22, 10, 10, 150, 56, "<VALUES><ProbePoint>5</ProbePoint></VALUES>")},
                                   setup),
                     "readout.xml"));
    const QStringList listed = ListedInProperties(0);
    std::size_t i = 0;
    for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
        // What the logger keeps goes back with its own bytes.
        EXPECT_EQ(records[i].m_Name.Bytes(), c.bytes) << c.name;
        std::string name;
        ASSERT_EQ(Library().GetProbePointInfoByIconNo(static_cast<int>(5 + i), &name, nullptr), 0);
        EXPECT_EQ(name, c.utf8) << c.name;
        // Listed as "id  name  units".
        const QString item = QStringLiteral("%1  %2  %3")
                                 .arg(5 + i, 2)
                                 .arg(QString::fromUtf8(c.utf8.data(), static_cast<qsizetype>(c.utf8.size())))
                                 .arg(QString::fromUtf8(i % 2 ? "\xE2\x82\xAC/h" : "\xC2\xB0" "C"));
        EXPECT_TRUE(listed.contains(item)) << c.name << " in " << listed.join(QLatin1Char('|')).toStdString();
        ++i;
    }
    EXPECT_TRUE(listed.filter(QChar(0xFFFD)).isEmpty()) << listed.join(QLatin1Char('|')).toStdString();
    EXPECT_NE(Settings(0).find("<ProbePointName>K\xC3\xBChler</ProbePointName>"), std::string::npos) << Settings(0);
    EXPECT_NE(Settings(0).find("<ProbePointUnits>\xC2\xB0" "C</ProbePointUnits>"), std::string::npos);
}

// Every byte of the logger's code page, the five it leaves undefined too
// (the C1 controls U+0081..), which a probe name and units may hold: the
// records keep the logger's bytes, the library is given their characters
// and the control's dialog lists them.
TEST_F(PageProbeNames, EveryByteOfTheLoggersNamesAndUnitsReachesTheLibrary)
{
    const std::string high = loggertext::HighBytes();
    constexpr std::uint16_t kFirst = 20;
    const auto name = [&](std::size_t i) { return high.substr(i * 8, 8); };
    const auto units = [&](std::size_t i) { return high.substr((15 - i) * 8, 8); };
    m_Peer.WithModel([&](loggersim::LoggerModel& m) {
        for (std::size_t i = 0; i < 16; ++i) {
            loggersim::LoggerModel::ProbePoint p;
            p.id = static_cast<std::uint16_t>(kFirst + i);
            p.name = name(i);
            p.units = units(i);
            p.dataType = 2;
            p.time = 1;
            m.probes.push_back(p);
        }
        m.state.clock = 1'700'000'000;
        m.streamIntervalMs = 20;
    });
    ASSERT_NO_FATAL_FAILURE(LogIn());
    const auto& records = m_Comms->GetProbeRecords();
    ASSERT_EQ(records.size(), 16u);
    PageSetup setup;
    setup.width = 400;
    setup.height = 300;
    ASSERT_TRUE(Open(PageFileBytes({Control(22, 10, 10, 150, 56, "<VALUES><ProbePoint>20</ProbePoint></VALUES>")},
                                   setup),
                     "readout.xml"));
    const QStringList listed = ListedInProperties(0);
    for (std::size_t i = 0; i < 16; ++i) {
        const LoggerText shownName = LoggerText::FromLoggersOwnBytes(name(i));
        SCOPED_TRACE(shownName.ToUtf8());
        EXPECT_EQ(records[i].m_Name.Bytes(), name(i));
        EXPECT_EQ(records[i].m_Units.Bytes(), units(i));
        std::string registered;
        ASSERT_EQ(Library().GetProbePointInfoByIconNo(static_cast<int>(kFirst + i), &registered, nullptr), 0);
        EXPECT_EQ(registered, shownName.ToUtf8());
        const QString item = QStringLiteral("%1  %2  %3")
                                 .arg(kFirst + i, 2)
                                 .arg(QString::fromStdString(shownName.ToUtf8()),
                                      QString::fromStdString(LoggerText::FromLoggersOwnBytes(units(i)).ToUtf8()));
        EXPECT_TRUE(listed.contains(item)) << listed.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_TRUE(listed.filter(QChar(0xFFFD)).isEmpty()) << listed.join(QLatin1Char('|')).toStdString();
}

// A chart made while the logger's probe points are registered takes them as
// its columns; the page written with it (as Dravex writes a page) is UTF-8
// and opens again with the names as the logger means them.
TEST_F(PageProbeNames, APageWrittenWithTheLoggersNamesOpensWithThem)
{
    ServeProbes();
    ASSERT_NO_FATAL_FAILURE(LogIn());
    PageSetup setup;
    setup.width = 640;
    setup.height = 480;
    ASSERT_TRUE(Open(PageFileBytes({}, setup), "empty.xml"));
    int chart = -1;
    ASSERT_EQ(Library().AddControlToWindow(Key(), 29, 10, 10, &chart), 0);
    std::string page = WritePageText(CollectPageControls(Library(), Key(), 0, 0), setup);
    AppendChecksum(page);
    EXPECT_TRUE(IsUtf8(page));
    EXPECT_EQ(page.find("\xEF\xBF\xBD"), std::string::npos);

    Library().RemoveAllProbePoints();
    ASSERT_TRUE(Open(page, "chart.xml"));
    ASSERT_EQ(m_Doc.GetTrackers().size(), 1u);
    const std::string settings = Settings(0);
    for (const loggertext::TextCase& c : loggertext::kKeptTexts)
        EXPECT_NE(settings.find("<ColumnName>" + std::string(c.utf8) + "</ColumnName>"), std::string::npos)
            << c.name << "\n" << settings;
    EXPECT_NE(settings.find("<UnitsString>\xE2\x82\xAC/h</UnitsString>"), std::string::npos) << settings;
    m_Frame.m_Window.resize(660, 500);
    Settle();
    SaveScreenshot(m_Frame.m_Window, QStringLiteral("ambrel-page-chart-of-the-loggers-names"));
}

TEST_F(PageProbeNames, APageTheWindowsProgramWroteOpensWithItsNamesAsMeant)
{
    std::ifstream in(std::string(testpaths::kPagesGoldenDir) + "/cp1252-page.xml", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(IsUtf8(bytes));
    ASSERT_TRUE(Open(bytes, "old.xml"));
    ASSERT_EQ(m_Doc.GetTrackers().size(), 3u);
    EXPECT_NE(Settings(0).find("<ColumnName>K\xC3\xBChler</ColumnName>\r\n<UnitsString>\xC2\xB0" "C</UnitsString>"),
              std::string::npos)
        << Settings(0);
    EXPECT_NE(Settings(1).find("<BelowThresholdMessage>Gro\xC3\x9F" "e K\xC3\xBChlhalle S\xC3\xBC" "d<"),
              std::string::npos)
        << Settings(1);
    EXPECT_EQ(m_Doc.GetPageSetup().PageName, "C:\\Seiten\\K\xC3\xBChlhalle S\xC3\xBC" "d.xml");
    m_Frame.m_Window.resize(660, 500);
    Settle();
    SaveScreenshot(m_Frame.m_Window, QStringLiteral("ambrel-page-windows-code-page"));
}

}  // namespace

// The card download dialog over a card in a temporary folder, its worker
// stepped by the test, and the communications window's card commands.

#include "CardDownloadDialog.h"
#include "CardManagerWorkerThread.h"
#include "CardTestSupport.h"
#include "ConnectedAppTest.h"
#include "Cp1252.h"
#include "DataDownloadTestSupport.h"
#include "DownloadRoom.h"
#include "FileChildDialog.h"
#include "FolderSettings.h"
#include "FullDisk.h"
#include "ScopedLocale.h"
#include "ScopedUnprivileged.h"
#include "Screenshot.h"
#include "SessionTranslation.h"

#include "plat/ErrorText.h"
#include "plat/ui/ControlId.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

namespace fs = std::filesystem;
using cardtest::Card;
using cardtest::ReadText;
using plat::ui::Answer;
using plat::ui::findControl;

namespace {

constexpr std::uint32_t kJan = 1484685005;

class CardDialogTest : public ConnectedAppTest {
protected:
    void SetUp() override
    {
        ConnectedAppTest::SetUp();
        NewCard();
    }
    void TearDown() override
    {
        m_Dialog.reset();
        m_Manager.reset();
        m_Card.reset();
        ConnectedAppTest::TearDown();
    }

    // A card of three sessions, in a folder of its own.
    void NewCard()
    {
        m_Card.emplace();
        m_Names.clear();
        m_Names.push_back(m_Card->AddSession(Card::Session(kJan, 1200, 0), kJan + 1200));
        m_Names.push_back(m_Card->AddSession(Card::Session(kJan + 86400, 3000, 1), kJan + 86400 + 3000));
        m_Names.push_back(m_Card->AddSession(Card::Session(kJan + 2 * 86400, 500, 2)));
    }

    // The dialog shown on a manager whose worker the test runs; the list
    // is filled on the first tick.
    CCardDownloadDialog& Open(bool tick = true)
    {
        m_Manager = std::make_unique<CCardManager>(false);
        return Show(tick);
    }
    // A dialog shown on the manager there is, as the card command opens one.
    CCardDownloadDialog& Show(bool tick = true)
    {
        m_Dialog = std::make_unique<CCardDownloadDialog>(*m_Manager, &m_Folders, nullptr);
        m_Dialog->show();
        pumpEvents();
        if (!m_Manager->Worker()->isRunning())
            m_Manager->Worker()->pumpPending();
        if (tick)
            advance(CCardDownloadDialog::kFillDelayMs);
        return *m_Dialog;
    }
    void RunWorker()
    {
        m_Manager->Worker()->pumpPending();
        pumpEvents();
    }
    QTreeWidget* List() { return qobject_cast<QTreeWidget*>(findControl(m_Dialog.get(), 1011)); }
    QPushButton* Button(int id) { return qobject_cast<QPushButton*>(findControl(m_Dialog.get(), id)); }
    void Select(std::vector<int> rows)
    {
        List()->clearSelection();
        for (int row : rows)
            List()->topLevelItem(row)->setSelected(true);
    }
    QStringList Names()
    {
        QStringList names;
        for (int i = 0; i < List()->topLevelItemCount(); ++i)
            names << List()->topLevelItem(i)->text(5);
        return names;
    }
    // Presses "Download Data" and answers the save dialog.
    void Download(const std::string& path, int naming = -1, bool erase = false)
    {
        Button(CCardDownloadDialog::IDC_DOWNLOAD)->click();
        pumpEvents();
        CFileChildDialog* save = m_Dialog->GetSaveDialog();
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(save->windowTitle(), QStringLiteral("Download File Save"));
        if (naming == 1)
            qobject_cast<QRadioButton*>(findControl(save, CFileChildDialog::IDC_INCREMENTING))->click();
        if (erase)
            qobject_cast<QCheckBox*>(findControl(save, CFileChildDialog::IDC_ERASE_AFTER))->setChecked(true);
        qobject_cast<QLineEdit*>(findControl(save, CFileChildDialog::IDC_FILE_NAME))
            ->setText(QString::fromStdString(path));
        qobject_cast<QPushButton*>(findControl(save, 1))->click();
        pumpEvents();
    }
    bool Running() { return Button(CCardDownloadDialog::IDC_CANCEL_DOWNLOAD)->isVisible(); }
    std::string Out(const std::string& name) { return (m_Out.path() / name).string(); }
    std::string Converted(const std::string& name)
    {
        return sessiontest::Convert((m_Card->Log() / name).string(), ',').text;
    }
    QStringList BoxTexts()
    {
        QStringList texts;
        for (const auto& box : m_boxes.boxes())
            texts << box.title + QStringLiteral(": ") + box.text;
        return texts;
    }

    // The name the save dialog took: it has closed and left no dialog behind.
    bool SaveTaken() { return m_Dialog->GetSaveDialog() == nullptr; }
    std::vector<std::string> OutFiles()
    {
        std::vector<std::string> files;
        for (const auto& e : fs::directory_iterator(m_Out.path()))
            files.push_back(e.path().filename().string());
        std::sort(files.begin(), files.end());
        return files;
    }
    std::string Remembered() { return m_Folders.GetDownloadPath("x.csv"); }

    CFolderSettings m_Folders;
    std::optional<Card> m_Card;
    std::vector<std::string> m_Names;
    sessiontest::TempFolder m_Out;
    std::unique_ptr<CCardManager> m_Manager;
    std::unique_ptr<CCardDownloadDialog> m_Dialog;
};

TEST_F(CardDialogTest, TheFirstTickListsTheCardsSessions)
{
    CCardDownloadDialog& d = Open(false);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Compact Flash Card DownloadDialog"));
    EXPECT_EQ(List()->topLevelItemCount(), 0);
    advance(CCardDownloadDialog::kFillDelayMs);
    ASSERT_EQ(List()->topLevelItemCount(), 3);
    const char* const titles[] = {"Rotary/Log To Full", "Data Type", "Enabled Date/Time", "Stopped Data/Time",
                                  "Size (KB)", "Session or Icon Name"};
    const int widths[] = {125, 80, 130, 130, 80, 178};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(List()->headerItem()->text(i), QString::fromLatin1(titles[i]));
        EXPECT_EQ(List()->header()->sectionSize(i), widths[i]);
    }
    EXPECT_EQ(List()->topLevelItem(0)->text(0), QStringLiteral("Log To Full"));
    EXPECT_EQ(List()->topLevelItem(1)->text(0), QStringLiteral("Rotary"));
    EXPECT_EQ(List()->topLevelItem(2)->text(1), QStringLiteral("Histogram"));
    EXPECT_EQ(List()->topLevelItem(2)->text(3), QString());
    EXPECT_EQ(Names(), (QStringList{QString::fromStdString(m_Names[0]), QString::fromStdString(m_Names[1]),
                                    QString::fromStdString(m_Names[2])}));
    EXPECT_EQ(d.GetProgress(), 0);
    EXPECT_TRUE(Button(CCardDownloadDialog::IDC_DOWNLOAD)->isVisible());
    EXPECT_FALSE(Running());
    Select({0, 2});
    d.resize(d.sizeHint());
    EXPECT_FALSE(SaveScreenshot(d, QStringLiteral("card_download_dialog")).isEmpty());
}

TEST_F(CardDialogTest, OneSessionIsSavedUnderTheChosenNameWithItsPartNumber)
{
    ASSERT_TRUE(DownloadFits(m_Out.path(), "one-000000.csv"));
    Open();
    Select({1});
    Button(CCardDownloadDialog::IDC_DOWNLOAD)->click();
    pumpEvents();
    CFileChildDialog* save = m_Dialog->GetSaveDialog();
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(findControl(save, CFileChildDialog::IDC_INCREMENTING)->isVisible());
    EXPECT_TRUE(findControl(save, CFileChildDialog::IDC_ERASE_AFTER)->isVisible());
    EXPECT_FALSE(qobject_cast<QCheckBox*>(findControl(save, CFileChildDialog::IDC_ERASE_AFTER))->isChecked());
    qobject_cast<QLineEdit*>(findControl(save, CFileChildDialog::IDC_FILE_NAME))->setText(QString::fromStdString(Out("one.csv")));
    qobject_cast<QPushButton*>(findControl(save, 1))->click();
    pumpEvents();
    EXPECT_TRUE(Running());

    // The worker's first steps as the user sees them, before it has run.
    const plat::WindowHandle dialog = m_Dialog->GetWindowHandle();
    auto* name = new CardSessionName;
    std::snprintf(name->text, sizeof name->text, "%s", m_Names[1].c_str());
    plat::postMessage(dialog, WM_CARD_DOWNLOADING, 0, reinterpret_cast<plat::LPARAM>(name),
                      plat::deleteObject<CardSessionName>);
    plat::postMessage(dialog, WM_CARD_PROGRESS, 0, 40);
    pumpEvents();
    EXPECT_EQ(m_Dialog->GetStatusText(),
              QStringLiteral("Downloading Session %1...").arg(QString::fromStdString(m_Names[1])));
    EXPECT_EQ(m_Dialog->GetProgress(), 40);
    EXPECT_FALSE(SaveScreenshot(*m_Dialog, QStringLiteral("card_download_progress")).isEmpty());

    RunWorker();
    EXPECT_EQ(m_Dialog->GetStatusText(), QStringLiteral("Data Download Complete."));
    EXPECT_EQ(m_Dialog->GetProgress(), 0);
    EXPECT_FALSE(Running());
    EXPECT_TRUE(ReadText(Out("one-000000.csv")) == Converted(m_Names[1]));
    EXPECT_EQ(List()->topLevelItemCount(), 3);
    EXPECT_TRUE(m_boxes.boxes().empty());
}

TEST_F(CardDialogTest, SeveralSessionsAreNumberedAndErasedAfterTheirDownload)
{
    ASSERT_TRUE(DownloadFits(m_Out.path(), "run0-000000.csv"));
    Open();
    std::vector<std::string> expected;
    for (const std::string& name : m_Names)
        expected.push_back(Converted(name));
    Select({0, 1, 2});
    m_boxes.scriptAnswer(Answer::Yes);
    Download(Out("run.csv"), 1, true);
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Clearing Memory: Continuing will delete all logged data "
                                                     "contained in the selected sessions.\n Are you sure you want to "
                                                     "proceed with memory download and clear?")});
    RunWorker();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ReadText(Out("run" + std::to_string(i) + "-000000.csv")) == expected[static_cast<std::size_t>(i)])
            << i;
    EXPECT_EQ(m_Dialog->GetStatusText(), QStringLiteral("Data Deletion Complete."));
    EXPECT_EQ(List()->topLevelItemCount(), 0);
    EXPECT_FALSE(fs::exists(m_Card->Log() / m_Names[0]));
}

// Names on the card are the logger's, in its code page (Windows-1252):
// each byte shows as its character, also where the bytes would read as
// UTF-8. The session a row names is found by the folder's own bytes,
// whatever it shows.
TEST_F(CardDialogTest, SessionNamesShowAsTheCardKeepsThemAndFindTheirFolders)
{
    ASSERT_TRUE(DownloadFits(m_Out.path(), "cold-000000.csv"));
    const std::string windows = "K\xFChl\x80";  // "Kühl€"
    const std::string utf8 = "\xC3\xBC" "ber";   // "Ã¼ber", not "über"
    fs::rename(m_Card->Log() / m_Names[1], m_Card->Log() / windows);
    fs::rename(m_Card->Log() / m_Names[2], m_Card->Log() / utf8);
    Open();
    EXPECT_EQ(Names(), (QStringList{QString::fromStdString(m_Names[0]), QStringLiteral("K\u00FChl\u20AC"),
                                    QStringLiteral("\u00C3\u00BC" "ber")}));
    SaveScreenshot(*m_Dialog, QStringLiteral("card_download_names"));

    Select({1});
    Download(Out("cold.csv"));
    EXPECT_TRUE(Running());
    auto* name = new CardSessionName;
    std::snprintf(name->text, sizeof name->text, "%s", windows.c_str());
    plat::postMessage(m_Dialog->GetWindowHandle(), WM_CARD_DOWNLOADING, 0, reinterpret_cast<plat::LPARAM>(name),
                      plat::deleteObject<CardSessionName>);
    pumpEvents();
    EXPECT_EQ(m_Dialog->GetStatusText(), QStringLiteral("Downloading Session K\u00FChl\u20AC..."));
    RunWorker();
    EXPECT_EQ(m_Dialog->GetStatusText(), QStringLiteral("Data Download Complete."));
    EXPECT_TRUE(ReadText(Out("cold-000000.csv")) == Cp1252ToUtf8(Converted(windows)));

    Select({1, 2});
    m_boxes.scriptAnswer(Answer::Yes);
    Button(CCardDownloadDialog::IDC_ERASE)->click();
    RunWorker();
    EXPECT_EQ(m_Dialog->GetStatusText(), QStringLiteral("Data Deletion Complete."));
    EXPECT_FALSE(fs::exists(m_Card->Log() / windows));
    EXPECT_FALSE(fs::exists(m_Card->Log() / utf8));
    EXPECT_EQ(Names(), QStringList{QString::fromStdString(m_Names[0])});
}

TEST_F(CardDialogTest, RawCopiesAreNamedByTheSessionsStartTime)
{
    ASSERT_TRUE(DownloadFits(m_Out.path(), "raw2017_01_17_203005.xid"));
    Open();
    Select({0, 2});
    Download(Out("raw.xid"));
    RunWorker();
    EXPECT_TRUE(fs::exists(Out("raw2017_01_17_203005.xid")));
    EXPECT_TRUE(fs::exists(Out("raw2017_01_19_203005.xid")));
    EXPECT_EQ(List()->topLevelItemCount(), 3);
}

TEST_F(CardDialogTest, RefusalsQueueNothing)
{
    ASSERT_TRUE(DownloadFits(m_Out.path(), "keep-000000.csv"));
    Open();
    Button(CCardDownloadDialog::IDC_DOWNLOAD)->click();
    Button(CCardDownloadDialog::IDC_ERASE)->click();
    EXPECT_EQ(BoxTexts(), (QStringList{QStringLiteral(": Please select at least one session"),
                                       QStringLiteral(": Please select at least one session")}));
    m_boxes.clear();

    Select({0});
    Download(Out("DATA.DAT"));
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral(": Invalid File Type")});
    EXPECT_FALSE(Running());
    m_boxes.clear();

    // The erase question answered No.
    m_boxes.scriptAnswer(Answer::No);
    Download(Out("keep.csv"), -1, true);
    m_boxes.scriptAnswer(Answer::No);
    Button(CCardDownloadDialog::IDC_ERASE)->click();
    EXPECT_EQ(m_boxes.boxes().size(), 2u);
    RunWorker();
    EXPECT_TRUE(fs::is_empty(m_Out.path()));
    EXPECT_EQ(List()->topLevelItemCount(), 3);
}

TEST_F(CardDialogTest, EraseSelectedTakesTheSessionsOffTheList)
{
    Open();
    Select({1});
    m_boxes.scriptAnswer(Answer::Yes);
    Button(CCardDownloadDialog::IDC_ERASE)->click();
    RunWorker();
    EXPECT_EQ(m_Dialog->GetStatusText(), QStringLiteral("Data Deletion Complete."));
    EXPECT_EQ(Names(), (QStringList{QString::fromStdString(m_Names[0]), QString::fromStdString(m_Names[2])}));

    // A file the erase cannot take: the session stays, and the user is told.
    std::ofstream(m_Card->Log() / m_Names[0] / ".keep") << "x";
    Select({0});
    m_boxes.scriptAnswer(Answer::Yes);
    Button(CCardDownloadDialog::IDC_ERASE)->click();
    RunWorker();
    EXPECT_EQ(m_Dialog->GetStatusText(), QStringLiteral("Data Deletion Incomplete."));
    EXPECT_EQ(List()->topLevelItemCount(), 2);
}

// The download folder is remembered once a file is written there: neither a
// download that fails nor one cancelled leaves it.
TEST_F(CardDialogTest, AFailedDownloadIsAbortedAndKeepsTheSessionAndTheFolderRemembered)
{
    ASSERT_TRUE(DownloadFits(m_Out.path(), "gone/x-000000.csv"));
    Open();
    const std::string remembered = Remembered();
    ASSERT_NE(remembered, Out("x.csv"));
    Select({0});
    fs::create_directory(Out("gone"));
    Download(Out("gone/x.csv"));
    ASSERT_TRUE(SaveTaken());
    // The folder goes once the save dialog took it; the worker cannot write.
    fs::remove(Out("gone"));
    RunWorker();
    const QString session = QString::fromStdString(m_Names[0]);
    EXPECT_EQ(m_Dialog->GetStatusText(),
              QStringLiteral("Not written: the data of session %1 was not saved.").arg(session));
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Data Download: Not written: the data of session %1 was not "
                                                     "saved.\n\n%1: x-000000.csv cannot be written in %2:\n%3")
                                          .arg(session, QString::fromStdString(Out("gone")),
                                               QString::fromStdString(plat::errorText(ENOENT)))});
    EXPECT_FALSE(Running());
    EXPECT_TRUE(fs::exists(m_Card->Log() / m_Names[0]));
    EXPECT_EQ(Remembered(), remembered);
    m_boxes.clear();

    // The user's cancel is no failure to tell in a box.
    Download(Out("closed.csv"));
    ASSERT_TRUE(SaveTaken());
    m_Dialog->OnCancelDownload();
    RunWorker();
    EXPECT_EQ(m_Dialog->GetStatusText(), QStringLiteral("Data Download Aborted."));
    EXPECT_TRUE(m_boxes.boxes().empty()) << BoxTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(OutFiles().empty());
    EXPECT_EQ(Remembered(), remembered);

    Download(Out("one.csv"));
    RunWorker();
    EXPECT_EQ(m_Dialog->GetStatusText(), QStringLiteral("Data Download Complete."));
    EXPECT_EQ(OutFiles(), std::vector<std::string>{"one-000000.csv"});
    EXPECT_EQ(Remembered(), Out("x.csv"));
}

// A cancelled run ends once the worker has answered each of its requests:
// until then no new run starts in the dialog, which follows one at a time.
TEST_F(CardDialogTest, ACancelledRunEndsBeforeAnotherCanStart)
{
    ASSERT_TRUE(DownloadFits(m_Out.path(), "gone0-000000.csv"));
    Open();
    Select({0, 1, 2});
    Download(Out("gone.csv"), 1);
    ASSERT_TRUE(SaveTaken());
    m_Dialog->OnCancelDownload();
    pumpEvents();
    EXPECT_TRUE(Running());
    EXPECT_FALSE(Button(CCardDownloadDialog::IDC_DOWNLOAD)->isVisible());
    Button(CCardDownloadDialog::IDC_DOWNLOAD)->click();
    pumpEvents();
    EXPECT_EQ(m_Dialog->GetSaveDialog(), nullptr);

    RunWorker();
    EXPECT_FALSE(Running());
    EXPECT_EQ(m_Dialog->GetStatusText(), QStringLiteral("Data Download Aborted."));
    EXPECT_TRUE(OutFiles().empty());
    EXPECT_EQ(List()->topLevelItemCount(), 3);

    Select({1});
    Download(Out("next.csv"));
    ASSERT_TRUE(SaveTaken());
    RunWorker();
    EXPECT_EQ(m_Dialog->GetStatusText(), QStringLiteral("Data Download Complete."));
    EXPECT_EQ(OutFiles(), std::vector<std::string>{"next-000000.csv"});
    EXPECT_TRUE(m_boxes.boxes().empty()) << BoxTexts().join(QLatin1Char('\n')).toStdString();
}

// A cancel belongs to its run. The dialog closed during a run cancels it;
// opened again, it starts another while the worker is still inside the
// first run's session (a slow card): nothing queued of the first run is
// written or erased, and the second run is. A run left to go on (Escape)
// goes on when the run after it is cancelled.
TEST_F(CardDialogTest, ACancelHoldsForItsRunAloneWhateverRunStartsAfterIt)
{
    ASSERT_TRUE(DownloadFits(m_Out.path(), "eins0-000000.csv"));
    struct Case {
        const char* label;
        bool closeFirst;  // the first dialog closed, else left by Escape
        QString end;      // the second dialog's status at the end
    };
    const Case cases[] = {
        {"the first run cancelled", true, QStringLiteral("Data Deletion Complete.")},
        {"the second run cancelled", false, QStringLiteral("Data Download Aborted.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        m_Dialog.reset();
        m_Manager.reset();
        NewCard();
        std::vector<std::string> whole;
        for (const std::string& name : m_Names)
            whole.push_back(Converted(name));
        const std::string first = c.closeFirst ? "eins" : "erst";
        const std::string second = c.closeFirst ? "zwei" : "dann";
        m_Manager = std::make_unique<CCardManager>();   // its worker on a thread of its own
        Show();
        // The worker is held at the first step of the first session.
        cardtest::GateWindow gate;
        m_Manager->Worker()->postThreadMessage(WM_CARD_SET_TARGET, 0, static_cast<plat::LPARAM>(gate.Handle()));
        Select({0, 1});
        m_boxes.scriptAnswer(Answer::Yes);
        Download(Out(first + ".csv"), 1, true);
        ASSERT_TRUE(SaveTaken());
        ASSERT_TRUE(gate.WaitHeld(peertest::kGuard));
        if (c.closeFirst) {
            Button(CCardDownloadDialog::IDOK)->click();
        } else {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(m_Dialog.get(), &escape);
        }
        pumpEvents();
        EXPECT_FALSE(m_Dialog->isVisible());
        m_Dialog.reset();

        Show();
        Select({2});
        m_boxes.scriptAnswer(Answer::Yes);
        Download(Out(second + ".csv"), -1, true);
        ASSERT_TRUE(SaveTaken());
        if (!c.closeFirst) {
            Button(CCardDownloadDialog::IDOK)->click();
            pumpEvents();
        }
        m_boxes.clear();
        gate.Open();
        ASSERT_TRUE(waitUntil([&] { return m_Dialog->GetStatusText() == c.end; }))
            << m_Dialog->GetStatusText().toStdString();
        EXPECT_TRUE(m_boxes.boxes().empty()) << BoxTexts().join(QLatin1Char('\n')).toStdString();

        const bool firstGoesOn = !c.closeFirst;
        for (const std::size_t i : {0u, 1u})
            EXPECT_EQ(fs::exists(m_Card->Log() / m_Names[i]), !firstGoesOn) << m_Names[i];
        EXPECT_EQ(fs::exists(m_Card->Log() / m_Names[2]), firstGoesOn) << m_Names[2];
        const std::string inHand = ReadText(Out(first + "0-000000.csv"));
        if (firstGoesOn) {
            EXPECT_TRUE(inHand == whole[0]);
            EXPECT_TRUE(ReadText(Out(first + "1-000000.csv")) == whole[1]);
            EXPECT_FALSE(fs::exists(Out(second + "-000000.csv")));
        } else {
            // The session in hand stopped at the cancel, what it had written kept.
            EXPECT_LT(inHand.size(), whole[0].size());
            EXPECT_EQ(whole[0].compare(0, inHand.size(), inHand), 0);
            EXPECT_FALSE(fs::exists(Out(first + "1-000000.csv")));
            EXPECT_TRUE(ReadText(Out(second + "-000000.csv")) == whole[2]);
        }
    }
}

// The save dialog tries each file the download writes (a conversion's first
// part, "-000000" before its ending; with several sessions each session's
// own) and refuses, saying why and before anything is copied, a name where
// one cannot be written; the dialog stays for another name.
TEST_F(CardDialogTest, TheSaveDialogRefusesANameWhoseFilesCannotBeWritten)
{
    ASSERT_TRUE(DownloadFits(m_Out.path(), "nur-lesen/lauf0-000000.csv"));
    Open();
    LockableFolder readOnly(m_Out.path() / "nur-lesen");
    readOnly.Lock();
    fs::create_directory(Out("ordner.csv"));
    fs::create_directory(Out("teil-000000.csv"));
    // A folder where the name typed takes the download's 259 bytes to the
    // byte, so that only its first part's name goes past them: its name
    // takes what the temporary folder's path leaves beside a short file name.
    const std::string edgeName = std::string(8, 'e') + ".csv";
    ASSERT_TRUE(DownloadFits(m_Out.path(), "d/" + edgeName));
    const std::size_t edgeBeside = m_Out.str().size() + 2 + edgeName.size();
    const std::string deep = Out(std::string(kMaxOutputPath - edgeBeside, 'd'));
    fs::create_directory(deep);
    const std::string edge = deep + "/" + edgeName;
    ASSERT_EQ(edge.size(), kMaxOutputPath);
    // Folders nested far past the bound, each name within its folder's.
    fs::path nested = Out("tief");
    for (int i = 0; i < 8; ++i)
        nested /= std::string(100, 'a' + i);
    fs::create_directories(nested);
    const std::string far = (nested / "x.csv").string();
    const std::string farPart = (nested / "x-000000.csv").string();
    ASSERT_GT(far.size(), 3 * kMaxOutputPath);
    const auto nameMax = static_cast<std::size_t>(pathconf(m_Out.path().c_str(), _PC_NAME_MAX));
    // Fits its folder as typed, but not once "-000000" is put in.
    const std::string longName(nameMax - 4, 'n');
    const std::string remembered = Remembered();
    const QString denied = QString::fromStdString(plat::errorText(EACCES));
    const QString readOnlyFolder = QString::fromStdString(readOnly.str());
    const SaveRefusal cases[] = {
        {"read-only folder", {0}, readOnly.In("karte.csv"), -1,
         QStringLiteral("karte-000000.csv cannot be written in %1:\n%2").arg(readOnlyFolder, denied)},
        {"read-only folder, raw copy", {0}, readOnly.In("karte.xid"), -1,
         QStringLiteral("karte.xid cannot be written in %1:\n%2").arg(readOnlyFolder, denied)},
        {"read-only folder, several sessions", {0, 1}, readOnly.In("lauf.csv"), 1,
         QStringLiteral("lauf0-000000.csv cannot be written in %1:\n%2").arg(readOnlyFolder, denied)},
        {"name past the folder's limit once numbered", {0}, Out(longName + ".csv"), -1,
         QStringLiteral("%1-000000.csv cannot be written: its name is %2 bytes long, longer than the %3 its folder "
                        "allows.")
             .arg(QString::fromStdString(longName))
             .arg(nameMax + 7)
             .arg(nameMax)},
        {"path at the bound, its part past it", {0}, edge, -1,
         QStringLiteral("%1-000000.csv cannot be written: its path is %2 bytes long, longer than the 259 a download "
                        "takes.")
             .arg(QString::fromStdString(fs::path(edge).stem().string()))
             .arg(kMaxOutputPath + 7)},
        {"path far past the bound", {0}, far, -1,
         QStringLiteral("x-000000.csv cannot be written: its path is %1 bytes long, longer than the 259 a download "
                        "takes.")
             .arg(farPart.size())},
        {"folder", {0}, Out("ordner.csv"), -1, QStringLiteral("ordner.csv is a folder.\n\nChoose the name of a file.")},
        {"folder, the ending added", {0}, Out("ordner"), -1,
         QStringLiteral("ordner.csv is a folder.\n\nChoose the name of a file.")},
        {"folder of the first part's name", {0}, Out("teil.csv"), -1,
         QStringLiteral("teil-000000.csv is a folder.\n\nChoose the name of a file.")},
    };
    ScopedUnprivileged unprivileged;
    ASSERT_TRUE(unprivileged.IsHeld()) << kRootsRightsKept;
    const std::vector<std::string> standing = OutFiles();
    for (const SaveRefusal& c : cases) {
        SCOPED_TRACE(c.label);
        Select(c.rows);
        Download(c.typed, c.naming, true);
        EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Download File Save: ") + c.box});
        CFileChildDialog* save = m_Dialog->GetSaveDialog();
        ASSERT_NE(save, nullptr) << "the dialog stays for another name";
        EXPECT_TRUE(save->isVisible());
        save->reject();
        pumpEvents();
        RunWorker();
        EXPECT_FALSE(Running());
        EXPECT_EQ(OutFiles(), standing);
        EXPECT_EQ(readOnly.Files(), std::vector<std::string>{});
        EXPECT_TRUE(fs::is_empty(Out("ordner.csv")));
        EXPECT_EQ(List()->topLevelItemCount(), 3) << "nothing erased";
        EXPECT_EQ(Remembered(), remembered);
        m_boxes.clear();
    }
}

// The replace question names the files the download writes, never the name
// typed, which none of them takes; Enter and No keep them and write nothing.
TEST_F(CardDialogTest, TheReplaceQuestionNamesTheFilesWritten)
{
    ASSERT_TRUE(DownloadFits(m_Out.path(), "raw2017_01_17_203005.xid"));
    Open();
    struct Case {
        const char* label;
        std::vector<int> rows;
        int naming;
        std::string typed;
        std::vector<std::string> standing;
        QString question;  // empty: none asked
    };
    const Case cases[] = {
        {"the name typed, never written", {0}, -1, "one.csv", {"one.csv"}, QString()},
        {"the first part", {0}, -1, "one.csv", {"one-000000.csv"},
         QStringLiteral("one-000000.csv already exists.\nDo you want to replace it?")},
        {"several sessions, one of them", {0, 1}, 1, "lauf.csv", {"lauf.csv", "lauf1-000000.csv"},
         QStringLiteral("lauf1-000000.csv already exists.\nDo you want to replace it?")},
        {"several raw copies", {0, 2}, 0, "raw.xid", {"raw2017_01_17_203005.xid", "raw2017_01_19_203005.xid"},
         QStringLiteral("These files already exist:\nraw2017_01_17_203005.xid\nraw2017_01_19_203005.xid\nDo you "
                        "want to replace them?")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const auto& e : fs::directory_iterator(m_Out.path()))
            fs::remove_all(e.path());
        for (const std::string& name : c.standing)
            std::ofstream(Out(name)) << "kept";
        Select(c.rows);
        // Unanswered, the box takes its default.
        Download(Out(c.typed), c.naming);
        if (c.question.isEmpty()) {
            EXPECT_TRUE(m_boxes.boxes().empty()) << BoxTexts().join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(SaveTaken());
            RunWorker();
            EXPECT_EQ(ReadText(Out(c.standing[0])), "kept");
            continue;
        }
        ASSERT_EQ(m_boxes.boxes().size(), 1u);
        EXPECT_EQ(m_boxes.boxes()[0].text, c.question);
        EXPECT_EQ(m_boxes.boxes()[0].defaultButton, Answer::No);
        ASSERT_FALSE(SaveTaken()) << "No keeps the dialog for another name";
        m_Dialog->GetSaveDialog()->reject();
        pumpEvents();
        RunWorker();
        EXPECT_FALSE(Running());
        for (const std::string& name : c.standing)
            EXPECT_EQ(ReadText(Out(name)), "kept") << name;
        std::vector<std::string> sorted = c.standing;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(OutFiles(), sorted) << "nothing written";

        // Yes replaces them.
        m_boxes.clear();
        m_boxes.scriptAnswer(Answer::Yes);
        Download(Out(c.typed), c.naming);
        EXPECT_TRUE(SaveTaken());
        RunWorker();
        EXPECT_EQ(m_Dialog->GetStatusText(), QStringLiteral("Data Download Complete."));
        EXPECT_NE(ReadText(Out(c.standing.back())), "kept");
        m_boxes.clear();
    }
}

// An ending is taken in any letter case by ASCII rules, also under a Turkish
// locale, where "I" is no capital "i" to the C library.
TEST_F(CardDialogTest, EndingsAreTakenInAnyLetterCaseUnderATurkishLocale)
{
    ASSERT_TRUE(DownloadFits(m_Out.path(), "DATEN-000000.CSV"));
    Open();
    ScopedLocale turkish(kTurkishLocale);
    ASSERT_TRUE(turkish.IsSet()) << kMissingTurkishLocale;
    struct Case {
        std::string typed;
        std::string written;
    };
    const Case cases[] = {
        {"DATEN.CSV", "DATEN-000000.CSV"},
        {"Liste.Txt", "Liste-000000.Txt"},
        {"ROH.XID", "ROH.XID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A completed download lists the card again, the selection with it.
        Select({0});
        Download(Out(c.typed));
        RunWorker();
        EXPECT_TRUE(m_boxes.boxes().empty()) << BoxTexts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(m_Dialog->GetStatusText(), QStringLiteral("Data Download Complete."));
        EXPECT_TRUE(fs::exists(Out(c.written)));
    }
    EXPECT_TRUE(ReadText(Out("DATEN-000000.CSV")) == Converted(m_Names[0]));
    EXPECT_TRUE(ReadText(Out("Liste-000000.Txt")) ==
                sessiontest::Convert((m_Card->Log() / m_Names[0]).string(), '\t').text);
}

TEST_F(CardDialogTest, CloseCancelsWhatIsQueuedWhileEscapeLetsItRun)
{
    ASSERT_TRUE(DownloadFits(m_Out.path(), "escaped-000000.csv"));
    Open();
    Select({0});
    Download(Out("closed.csv"));
    EXPECT_TRUE(Running());
    Button(CCardDownloadDialog::IDOK)->click();
    pumpEvents();
    EXPECT_FALSE(m_Dialog->isVisible());
    RunWorker();
    EXPECT_FALSE(fs::exists(Out("closed-000000.csv")));
    EXPECT_EQ(m_Dialog->GetStatusText(), QStringLiteral("Data Download Aborted."));

    m_Dialog.reset();
    Open();
    Select({0});
    Download(Out("escaped.csv"));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(m_Dialog.get(), &escape);
    pumpEvents();
    EXPECT_FALSE(m_Dialog->isVisible());
    // The dialog is gone; the worker goes on and finds no window to tell.
    m_Dialog.reset();
    m_Manager->Worker()->pumpPending();
    EXPECT_TRUE(ReadText(Out("escaped-000000.csv")) == Converted(m_Names[0]));
}

TEST_F(CardDialogTest, TheWindowGoesOnHandlingEventsWhileTheWorkerConverts)
{
    ASSERT_TRUE(DownloadFits(m_Out.path(), "big-000000.csv"));
    const std::string big = m_Card->AddSession(Card::Session(kJan + 3 * 86400, 100000));
    m_Manager = std::make_unique<CCardManager>();   // its worker on a thread of its own
    m_Dialog = std::make_unique<CCardDownloadDialog>(*m_Manager, nullptr, nullptr);
    m_Dialog->show();
    pumpEvents();
    advance(CCardDownloadDialog::kFillDelayMs);
    ASSERT_EQ(List()->topLevelItemCount(), 4);
    // Each progress shown while the output is still being written was
    // handled by this thread during the conversion.
    int shownDuring = 0;
    auto* progress = qobject_cast<QProgressBar*>(findControl(m_Dialog.get(), CCardDownloadDialog::IDC_PROGRESS));
    QObject::connect(progress, &QProgressBar::valueChanged, [&](int value) {
        if (value > 0 && !fs::exists(Out("big-000000.csv")))
            ++shownDuring;
    });
    Select({3});
    Download(Out("big.csv"));
    ASSERT_TRUE(processEventsUntil(
        [&] { return m_Dialog->GetStatusText() == QStringLiteral("Data Download Complete."); },
        std::chrono::seconds(60)));
    EXPECT_GT(shownDuring, 0);
    EXPECT_TRUE(ReadText(Out("big-000000.csv")) == Converted(big));
}

TEST_F(CardDialogTest, ScanCardSetsTheCardFlagsAndDownloadDataOpensTheDialog)
{
    start();
    m_app->GetMainFrame()->ShowWorkspace(0);
    EXPECT_FALSE(view().handlesCommand(ID_CARD_DOWNLOAD_DATA));
    ASSERT_TRUE(command(ID_SCAN_CARD));
    EXPECT_TRUE(m_boxes.boxes().empty()) << BoxTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(view().handlesCommand(ID_CARD_DOWNLOAD_DATA));
    bool reader = false;
    bool data = false;
    for (const auto& object : doc().GetObjects())
        if (const auto* element = dynamic_cast<const CDravexCtrl*>(object.get())) {
            reader |= element->GetCommandId() == 19 && element->GetShownBitmap() == 469;
            data |= element->GetCommandId() == 20;
        }
    EXPECT_TRUE(reader);
    EXPECT_TRUE(data);

    ASSERT_TRUE(command(ID_CARD_DOWNLOAD_DATA));
    auto* dialog = view().findChild<CCardDownloadDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    advance(CCardDownloadDialog::kFillDelayMs);
    auto* list = qobject_cast<QTreeWidget*>(findControl(dialog, CCardDownloadDialog::IDC_SESSION_LIST));
    EXPECT_EQ(list->topLevelItemCount(), 3);
    qobject_cast<QPushButton*>(findControl(dialog, CCardDownloadDialog::IDOK))->click();
    pumpEvents();

    // The card taken out: the drive is no removable mount any more.
    m_Card->Unmount();
    ASSERT_TRUE(command(ID_SCAN_CARD));
    const QString root = QString::fromStdString(m_Card->Root().string());
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Compact Flash Card Error: Directory Log on a card under %1/media/user "
                                                     "was not Found\n\nA card folder is set for F: in "
                                                     "%1/card-drives.conf, as F:=%1/media/user/CARD")
                                          .arg(root)});
    EXPECT_FALSE(view().handlesCommand(ID_CARD_DOWNLOAD_DATA));
    m_boxes.clear();

    // No drive at all.
    writeIni("[CFCard]\nDriveLetter=\n");
    ASSERT_TRUE(command(ID_SCAN_CARD));
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Compact Flash Card: Drive not Specified")});
    EXPECT_EQ(m_boxes.boxes().front().icon, plat::ui::Icon::Information);
}

// Of several sessions, one the disk has no room for is not written, nothing
// of it kept, and the others are; with their erase, that one stays on the
// card and the others go. The end names it and why, in the status and in one
// box, and never calls the download complete; the reason is the system's, in
// the language and character set of the user's messages.
TEST_F(CardDialogTest, OfSeveralSessionsOneNotWrittenIsNamedWithItsReasonAtTheEnd)
{
    ASSERT_TRUE(DownloadFits(m_Out.path(), "erased0-000000.csv"));
    Open();
    std::vector<std::string> expected;
    for (const std::string& name : m_Names)
        expected.push_back(Converted(name));
    const std::size_t room = std::max(expected[0].size(), expected[2].size()) + 1;
    ASSERT_GT(expected[1].size(), room);
    const QString missing = QString::fromStdString(m_Names[1]);
    for (const bool erase : {false, true}) {
        SCOPED_TRACE(erase ? "with their erase" : "kept on the card");
        const std::string run = erase ? "erased" : "kept";
        Select({0, 1, 2});
        if (erase)
            m_boxes.scriptAnswer(Answer::Yes);
        Download(Out(run + ".csv"), 1, erase);
        ASSERT_TRUE(SaveTaken());
        m_boxes.clear();
        {
            const ScopedLatin1Messages latin1;
            ASSERT_TRUE(latin1.IsSet()) << kMissingLatin1Locale;
            FullDisk disk(room);
            RunWorker();
        }
        EXPECT_FALSE(Running());
        const QString status = m_Dialog->GetStatusText();
        EXPECT_EQ(status.toStdString(),
                  QStringLiteral("Not written: the data of session %1 was not saved.").arg(missing).toStdString());
        const QString why = QStringLiteral("Unable to write to %1:\n%2")
                                .arg(QString::fromStdString(Out(run + "1-000000.csv")),
                                     QString::fromStdString(GermanErrorText(EFBIG)));
        ASSERT_EQ(m_boxes.boxes().size(), 1u) << BoxTexts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(BoxTexts()[0].toStdString(),
                  QStringLiteral("Data Download: Not written: the data of session %1 was not saved.\n\n%1: %2")
                      .arg(missing, why)
                      .toStdString());
        EXPECT_EQ(m_boxes.boxes()[0].icon, plat::ui::Icon::Warning);
        EXPECT_TRUE(ReadText(Out(run + "0-000000.csv")) == expected[0]);
        EXPECT_TRUE(ReadText(Out(run + "2-000000.csv")) == expected[2]);
        EXPECT_FALSE(fs::exists(Out(run + "1-000000.csv")));
        EXPECT_EQ(fs::exists(m_Card->Log() / m_Names[0]), !erase);
        EXPECT_TRUE(fs::exists(m_Card->Log() / m_Names[1])) << "the session not written stays on the card";
        EXPECT_EQ(fs::exists(m_Card->Log() / m_Names[2]), !erase);
        EXPECT_TRUE(Names().contains(missing));
        m_boxes.clear();
    }
    EXPECT_EQ(OutFiles(), (std::vector<std::string>{"erased0-000000.csv", "erased2-000000.csv", "kept0-000000.csv",
                                                    "kept2-000000.csv"}));
}

// A single session that cannot be written ends with its reason, not with a
// bare "aborted": its folder taken from the user's rights, or a folder put
// under its name, after the save dialog's check; or its data gone from the
// card. The reason is the system's where the system gave one, in the user's
// language; nothing is written, the session stays, nothing is remembered.
TEST_F(CardDialogTest, ASingleSessionNotWrittenEndsWithItsReason)
{
    ASSERT_TRUE(DownloadFits(m_Out.path(), "nur-lesen/lesen-000000.csv"));
    Open();
    LockableFolder folder(m_Out.path() / "nur-lesen");
    const QString locked = QString::fromStdString(folder.str());
    const std::string remembered = Remembered();
    const QString session = QString::fromStdString(m_Names[0]);
    struct Case {
        const char* label;
        std::string typed;
        std::function<void()> after;  // what changes once the save dialog has taken the name
        QString why;
    };
    const ScopedLatin1Messages latin1;
    ASSERT_TRUE(latin1.IsSet()) << kMissingLatin1Locale;
    const QString denied = QString::fromStdString(GermanErrorText(EACCES));
    const Case cases[] = {
        {"its folder locked", folder.In("lesen.csv"), [&] { folder.Lock(); },
         QStringLiteral("lesen-000000.csv cannot be written in %1:\n%2").arg(locked, denied)},
        {"its folder locked, raw copy", folder.In("lesen.xid"), [&] { folder.Lock(); },
         QStringLiteral("lesen.xid cannot be written in %1:\n%2").arg(locked, denied)},
        {"a folder under its name", Out("ordner.xid"), [&] { fs::create_directory(Out("ordner.xid")); },
         QStringLiteral("ordner.xid is a folder.")},
        {"its data gone from the card", Out("weg.csv"), [&] { fs::remove(m_Card->Log() / m_Names[0] / "HEADER"); },
         QStringLiteral("Its data on the card could not be read.")},
    };
    ScopedUnprivileged unprivileged;
    ASSERT_TRUE(unprivileged.IsHeld()) << kRootsRightsKept;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Select({0});
        Download(c.typed);
        ASSERT_TRUE(SaveTaken());
        EXPECT_TRUE(m_boxes.boxes().empty()) << BoxTexts().join(QLatin1Char('\n')).toStdString();
        c.after();
        RunWorker();
        folder.Unlock();
        EXPECT_FALSE(Running());
        EXPECT_EQ(m_Dialog->GetStatusText().toStdString(),
                  QStringLiteral("Not written: the data of session %1 was not saved.").arg(session).toStdString());
        ASSERT_EQ(m_boxes.boxes().size(), 1u) << BoxTexts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(BoxTexts()[0].toStdString(),
                  QStringLiteral("Data Download: Not written: the data of session %1 was not saved.\n\n%1: %2")
                      .arg(session, c.why)
                      .toStdString());
        EXPECT_EQ(folder.Files(), std::vector<std::string>{});
        EXPECT_TRUE(fs::exists(m_Card->Log() / m_Names[0]));
        EXPECT_EQ(Remembered(), remembered);
        m_boxes.clear();
    }
    EXPECT_EQ(OutFiles(), (std::vector<std::string>{"nur-lesen", "ordner.xid"}));
}

}  // namespace

// The main frame's binding of the display-control library: made and loaded
// with the frame, its version learnt once by the communications window (or
// the failure said once), connected to the page view of the trending or web
// design workspace when it is shown, and let go of when the frame goes (the
// page documents first). The
// library is the real libTSControls.so, or a stand-in the tests build that
// records its calls (tests/common/pages).

#include "AppTestSupport.h"

#include "ControlLibrary.h"
#include "FrameMessages.h"
#include "LaunchDoc.h"
#include "ProbeDataStore.h"
#include "ProbeValues.h"
#include "StubLibrary.h"
#include "TrackDoc.h"
#include "WebDoc.h"
#include "WebView.h"
#include "ControlHandlingView.h"

#include "plat/ui/View.h"


#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const QString kProblemTitle = QStringLiteral("Problem Initializing Control Library");

class DisplayLibraryTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Stub().Reset();
        LackingStub().Reset();
    }

    // A started application whose main frame loads file as the library.
    CDravexApp& startWith(const std::string& file)
    {
        m_app = std::make_unique<CDravexApp>([] { return std::make_unique<plat::MessageThread>(); }, file);
        m_started = m_app->InitInstance({"-nosplash"});
        EXPECT_TRUE(m_started);
        pumpEvents();
        return *m_app;
    }

    CMainFrame& frame() { return *m_app->GetMainFrame(); }

    std::vector<plat::ui::MessageBoxRecorder::Box> problemBoxes() const
    {
        std::vector<plat::ui::MessageBoxRecorder::Box> found;
        for (const auto& box : m_boxes.boxes())
            if (box.title == kProblemTitle)
                found.push_back(box);
        return found;
    }

    static std::string keyOf(plat::ui::Document* doc)
    {
        return std::to_string(reinterpret_cast<std::intptr_t>(static_cast<QWidget*>(doc->firstView())));
    }

    static std::string pageKeyOf(plat::ui::Document* doc)
    {
        return std::to_string(static_cast<CControlHandlingView*>(doc->firstView())->GetPageKey());
    }

    static long countOf(const std::string& call)
    {
        const auto& calls = Stub().calls;
        return std::count(calls.begin(), calls.end(), call);
    }
};

TEST_F(DisplayLibraryTest, TheRealLibraryIsBoundAndTheSessionKeepsItsVersion)
{
    start();
    ASSERT_NE(frame().GetControlLibrary(), nullptr);
    EXPECT_EQ(frame().GetControlLibrary()->GetStatus(), CControlLibrary::kBound);
    EXPECT_EQ(m_app->GetSession().GetControlLibraryVersion(), BRACKWEN_VERSION_TEXT);
    EXPECT_TRUE(problemBoxes().empty());
}

TEST_F(DisplayLibraryTest, TheVersionIsAskedOnceAtTheFirstUpdateAndTheBindingIsNotConnectedYet)
{
    startWith(kRecordingStub);
    EXPECT_EQ(countOf("GetLibVersion(&,59)"), 1);
    EXPECT_EQ(m_app->GetSession().GetControlLibraryVersion(), "9.8.7.6");
    for (plat::ui::Document* doc : {static_cast<plat::ui::Document*>(m_app->GetTrackDoc()),
                                    static_cast<plat::ui::Document*>(m_app->GetWebDoc())})
        EXPECT_EQ(countOf("InitializeDllConnection(" + keyOf(doc) + ")"), 0);
    // The page documents attach their pages as they are made (only the
    // trending page takes probe data); each palette connects a binding of its own.
    EXPECT_EQ(countOf("AttachWindow(" + pageKeyOf(m_app->GetTrackDoc()) + ",8195)"), 1);
    EXPECT_EQ(countOf("AttachWindow(" + pageKeyOf(m_app->GetWebDoc()) + ",4097)"), 1);

    m_app->GetLaunchDoc()->updateAllViews();
    pumpEvents();
    EXPECT_EQ(countOf("GetLibVersion(&,59)"), 1) << "checked once";
    EXPECT_TRUE(problemBoxes().empty());
}

struct FailureRow {
    const char* what;
    const char* file;                // null: the recording stub
    int versionAnswer;               // what the recording stub's GetLibVersion answers
    int code;                        // the code the box shows
};

void PrintTo(const FailureRow& row, std::ostream* out) { *out << row.what; }

class LibraryFailure : public DisplayLibraryTest, public testing::WithParamInterface<FailureRow> {};

TEST_P(LibraryFailure, IsReportedOnceWithItsCodeAndTheProgramGoesOn)
{
    const FailureRow& row = GetParam();
    Stub().answers["GetLibVersion"] = row.versionAnswer;
    startWith(row.file ? row.file : kRecordingStub);

    const auto boxes = problemBoxes();
    ASSERT_EQ(boxes.size(), 1u) << row.what;
    EXPECT_EQ(boxes[0].text.toStdString(),
              "WARNING: An error was encountered while initializing the control library\n\n"
              "Ensure the latest version of libTSControls.so is installed.\n\n"
              "ErrorCode : " + std::to_string(row.code))
        << row.what;
    EXPECT_EQ(boxes[0].icon, plat::ui::Icon::Warning) << row.what;
    EXPECT_EQ(boxes[0].buttons, plat::ui::Buttons::Ok) << row.what;
    EXPECT_EQ(m_app->GetSession().GetControlLibraryVersion(), "") << row.what;

    // Later updates say nothing more; the workspaces still switch.
    m_app->GetLaunchDoc()->updateAllViews();
    frame().ShowWorkspace(2);
    pumpEvents();
    EXPECT_EQ(frame().GetWorkspace(), 2) << row.what;
    EXPECT_EQ(problemBoxes().size(), 1u) << row.what;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LibraryFailure,
    testing::Values(FailureRow{"a library lacking a function: not bound", kLackingStub, 0, 3},
                    FailureRow{"no library file at all", "/nonexistent/libTSControls.so", 0, 3},
                    FailureRow{"the library refuses its version", nullptr, 9, 9}));

TEST_F(DisplayLibraryTest, EachPageWorkspaceShownLoadsTheLibraryWithItsViewUntilOneConnects)
{
    startWith(kRecordingStub);
    const std::string track = "InitializeDllConnection(" + keyOf(m_app->GetTrackDoc()) + ")";
    const std::string web = "InitializeDllConnection(" + keyOf(m_app->GetWebDoc()) + ")";

    // Refused: the next page workspace shown tries again with its own view.
    Stub().answers["InitializeDllConnection"] = 1;
    frame().ShowWorkspace(2);
    EXPECT_EQ(countOf(track), 1);
    frame().ShowWorkspace(0);
    Stub().answers.clear();
    frame().ShowWorkspace(4);
    pumpEvents();
    EXPECT_EQ(countOf(web), 1);

    // Connected: later loads answer at once.
    frame().ShowWorkspace(2);
    frame().ShowWorkspace(4);
    pumpEvents();
    EXPECT_EQ(countOf(track), 1);
    EXPECT_EQ(countOf(web), 1);
    EXPECT_EQ(frame().GetControlLibrary()->Load(), 0);
}

TEST_F(DisplayLibraryTest, TheWebDesignWorkspaceGivesTheLibraryTheNetsProbePoints)
{
    startWith(kRecordingStub);
    Stub().calls.clear();
    frame().ShowWorkspace(4);
    pumpEvents();
    // The program net holds no probe: the old probe points go, none come.
    EXPECT_EQ(countOf("RemoveAllProbePoints()"), 1);
    EXPECT_EQ(frame().GetControlLibrary()->GetProbePointCount(), 0);

    auto* view = dynamic_cast<CWebView*>(m_app->GetWebDoc()->firstView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->OnWebPageShown(), 0);
    EXPECT_EQ(countOf("RemoveAllProbePoints()"), 2);
}

TEST_F(DisplayLibraryTest, DestroyingTheFrameLetsGoOfTheLibraryAfterTheStore)
{
    startWith(kRecordingStub);
    CProbeDataStore& store = *m_app->GetProbeDataStore();
    EXPECT_TRUE(store.IsIdle());
    EXPECT_TRUE(store.IsHeld());
    store.SetLibrary(frame().GetControlLibrary());
    store.Start();
    std::array<std::uint8_t, kProbeBlockSize> block{};
    block[0] = 1;  // stream id 1
    ASSERT_EQ(store.AddValues(block.data(), 0), 0);
    ASSERT_EQ(store.GetBlockCount(), 1);

    ASSERT_EQ(m_app->GetTrackDoc()->GetControlLibrary(), frame().GetControlLibrary());
    ASSERT_EQ(m_app->GetWebDoc()->GetControlLibrary(), frame().GetControlLibrary());
    Stub().calls.clear();
    frame().OnDestroy();
    EXPECT_EQ(Stub().calls, (std::vector<std::string>{"FlushProbeData()", "DetachAllWindows()"}));
    EXPECT_EQ(frame().GetControlLibrary(), nullptr);
    // The page documents outlive the frame too, without the binding.
    EXPECT_EQ(m_app->GetTrackDoc()->GetControlLibrary(), nullptr);
    EXPECT_EQ(m_app->GetWebDoc()->GetControlLibrary(), nullptr);
    EXPECT_EQ(m_app->GetWebDoc()->GetPageXml().find("<Control>"), std::string::npos);
    EXPECT_TRUE(store.IsIdle());
    EXPECT_EQ(store.GetBlockCount(), 0);

    // The store outlives the binding and never calls it again.
    store.Start();
    ASSERT_EQ(store.AddValues(block.data(), 0), 0);
    EXPECT_EQ(store.PushFirstBlock(), CProbeDataStore::kNoLibrary);
    store.Clear();
    EXPECT_EQ(Stub().calls.size(), 2u);
}

}  // namespace

// The page view with pages of n controls (the palette's types in turn, on
// a grid) and the real display library, on the offscreen platform.
//
// BM_MoveControl: one control dragged back and forth by a pixel, each move
// with the repaint it asks for. A move repaints the union of the control's
// old and new frames only. Qt itself spends time on every sibling of a
// moved widget, so BM_BareMove moves the same control among the same
// controls in a bare widget, in the same run: the "ratio" counter of a
// move over the bare move should stay flat from 10 to 1,000 controls.
//
// BM_FullRepaint / BM_BareRepaint: the whole page of 100 controls repainted
// (page, frames, controls) against the same 100 controls in a bare widget
// in the same run; the "ratio" counter of the first is its time over the
// second's, which should stay at or below 1.5.

#include "BenchApp.h"

#include "ControlHandlingFrm.h"
#include "ControlLibrary.h"
#include "TrackDoc.h"
#include "TrackView.h"

#include "plat/ui/DocTemplate.h"

#include <QMouseEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

CControlLibrary& Library()
{
    static CControlLibrary library;
    static const int loaded = library.Load();
    (void)loaded;
    return library;
}

std::vector<int> PageTypes()
{
    std::vector<int> types;
    for (int i = 0; i <= CControlHandlingDoc::kLastPaletteIndex; ++i)
        if (CControlHandlingDoc::kPaletteTypes[static_cast<std::size_t>(i)] != CControlHandlingDoc::kImageControlType)
            types.push_back(CControlHandlingDoc::kPaletteTypes[static_cast<std::size_t>(i)]);
    return types;
}

void AddControls(std::intptr_t key, int n)
{
    const std::vector<int> types = PageTypes();
    for (int i = 0; i < n; ++i) {
        int index = -1;
        Library().AddControlToWindow(key, types[static_cast<std::size_t>(i) % types.size()], (i % 40) * 25,
                                     60 + (i / 40) * 25, &index);
    }
}

struct PageView {
    std::unique_ptr<plat::ui::DocTemplate> tmpl;
    CTrackDoc* doc = nullptr;
    CTrackView* view = nullptr;
    std::uint64_t time = 0;

    explicit PageView(int n)
    {
        bench::App();
        tmpl = std::make_unique<plat::ui::DocTemplate>(
            131, QStringLiteral("\nDravTrack"),
            [] {
                auto made = std::make_unique<CTrackDoc>();
                made->SetControlLibrary(&Library());
                return made;
            },
            [] { return new CControlHandlingFrm(CControlLibrary::kLibraryFile); }, [] { return new CTrackView; });
        doc = static_cast<CTrackDoc*>(tmpl->openDocumentFile(QString(), nullptr, false));
        view = static_cast<CTrackView*>(doc->firstView());
        // A control of its own at the top left to move, then the page's.
        view->AddControl(17, nullptr);
        Library().SetWindowControlLocationAndSize(view->GetPageKey(), 0, 10, 10, 30, 30);
        AddControls(view->GetPageKey(), n - 1);
        // Loaded as a page, so that every control has its frame.
        const std::string text = doc->GetPageXml();
        view->LoadPageText(text);
        view->parentFrame()->resize(1100, 900);
        view->parentFrame()->show();
        QCoreApplication::processEvents();
    }
    ~PageView()
    {
        Library().ReleaseWindowControls(view->GetPageKey());
        Library().DetachWindow(view->GetPageKey());
        tmpl.reset();
    }
    void mouse(QEvent::Type type, QPoint at)
    {
        QWidget* page = view->GetPageWidget();
        QMouseEvent e(type, QPointF(at), QPointF(page->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        e.setTimestamp(++time);
        QApplication::sendEvent(page, &e);
        QCoreApplication::processEvents();
    }
};

std::map<int, double> g_BareMoveSeconds;

void BM_BareMove(benchmark::State& state)
{
    bench::App();
    const int n = static_cast<int>(state.range(0));
    QWidget bare;
    bare.resize(1000, 1000);
    const auto key = reinterpret_cast<std::intptr_t>(&bare);
    Library().AttachWindow(key, 0x2003);
    int index = -1;
    Library().AddControlToWindow(key, 2, 10, 10, &index);
    Library().SetWindowControlLocationAndSize(key, 0, 10, 10, 30, 30);
    AddControls(key, n - 1);
    bare.show();
    QCoreApplication::processEvents();
    int step = 0;
    const auto start = bench::Clock::now();
    for (auto _ : state) {
        Library().MoveWindowControl(key, 0, 10 + (step & 1), 10);
        ++step;
        QCoreApplication::processEvents();
    }
    g_BareMoveSeconds[n] = std::chrono::duration<double>(bench::Clock::now() - start).count() /
                           static_cast<double>(state.iterations());
    Library().ReleaseWindowControls(key);
    Library().DetachWindow(key);
}
BENCHMARK(BM_BareMove)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_MoveControl(benchmark::State& state)
{
    PageView page(static_cast<int>(state.range(0)));
    page.mouse(QEvent::MouseButtonPress, QPoint(20, 20));
    if (!page.view->IsDragging())
        state.SkipWithError("the control was not picked up");
    int step = 0;
    const auto start = bench::Clock::now();
    for (auto _ : state) {
        page.mouse(QEvent::MouseMove, QPoint(20 + (step & 1), 20));
        ++step;
    }
    const double seconds = std::chrono::duration<double>(bench::Clock::now() - start).count() /
                           static_cast<double>(state.iterations());
    if (const double bare = g_BareMoveSeconds[static_cast<int>(state.range(0))]; bare > 0)
        state.counters["ratio"] = seconds / bare;
    page.mouse(QEvent::MouseButtonRelease, QPoint(20, 20));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoveControl)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

double g_BareSeconds = 0;

void BM_BareRepaint(benchmark::State& state)
{
    bench::App();
    QWidget bare;
    bare.resize(1000, 1000);  // the page's default size
    const auto key = reinterpret_cast<std::intptr_t>(&bare);
    Library().AttachWindow(key, 0x2003);
    AddControls(key, static_cast<int>(state.range(0)));
    bare.show();
    QCoreApplication::processEvents();
    const auto start = bench::Clock::now();
    for (auto _ : state)
        bare.repaint();
    g_BareSeconds = std::chrono::duration<double>(bench::Clock::now() - start).count() /
                    static_cast<double>(state.iterations());
    Library().ReleaseWindowControls(key);
    Library().DetachWindow(key);
}
BENCHMARK(BM_BareRepaint)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_FullRepaint(benchmark::State& state)
{
    PageView page(static_cast<int>(state.range(0)));
    QWidget* widget = page.view->GetPageWidget();
    const auto start = bench::Clock::now();
    for (auto _ : state)
        widget->repaint();
    const double seconds = std::chrono::duration<double>(bench::Clock::now() - start).count() /
                           static_cast<double>(state.iterations());
    if (g_BareSeconds > 0)
        state.counters["ratio"] = seconds / g_BareSeconds;
}
BENCHMARK(BM_FullRepaint)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

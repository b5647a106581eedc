// Painting a program net in its view on the offscreen platform: a global
// settings icon, a sample-rate clock and AND gates each fed by the one
// before, on a square grid, the view as large as the net so that every icon
// is on screen. One full repaint against the repaint after one icon moves:
// a move repaints the icon and its wires only, so its time should stay flat
// as the net grows while the full repaint grows with the icons.

#include "BenchApp.h"

#include "DravexIcon.h"
#include "GlobalIcon.h"
#include "IconNumberAllocator.h"
#include "LogicIcons.h"
#include "NetDoc.h"
#include "NetView.h"
#include "SampleRateClockIcon.h"

#include "plat/ui/DocTemplate.h"
#include "plat/ui/MdiChildFrame.h"

#include <benchmark/benchmark.h>

#include <QPaintEvent>

#include <cmath>
#include <memory>

namespace {

constexpr int kSpacing = 60;

// The view, counting the pixels it was asked to paint.
class CountingView : public CNetView {
public:
    long long painted = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        for (const QRect& r : event->region())
            painted += static_cast<long long>(r.width()) * r.height();
        CNetView::paintEvent(event);
    }
};

void Wire(CDravexIcon& source, CDravexIcon& consumer, int input)
{
    source.HitTestConnectors(source.GetOutput(0).GetBounds().CenterPoint());
    consumer.HitTestConnectors(consumer.InputAt(input)->GetBounds().CenterPoint());
    consumer.LinkFrom(&source);
}

struct NetWindow {
    explicit NetWindow(int n)
    {
        bench::App();
        m_Template = std::make_unique<plat::ui::DocTemplate>(
            135, QStringLiteral("\nDravNet\nDravNet\nDravNet Files (*.nt2)\n.nt2\n\n"),
            [] { return std::make_unique<CNetDoc>(); }, [] { return new plat::ui::MdiChildFrame; },
            [] { return new CountingView; });
        doc = dynamic_cast<CNetDoc*>(m_Template->openDocumentFile({}, nullptr, false));
        view = dynamic_cast<CountingView*>(doc->firstView());
        CIconNumberAllocator::UpdateIconNumberMax({});
        const int columns = static_cast<int>(std::ceil(std::sqrt(n)));
        const auto at = [&](int i) { return QPoint(40 + (i % columns) * kSpacing, 40 + (i / columns) * kSpacing); };
        doc->AddObject(std::make_unique<CGlobalIcon>(at(0).x(), at(0).y(), 0));
        auto clock = std::make_unique<CSampleRateClockIcon>(at(1).x(), at(1).y());
        CDravexIcon* previous = clock.get();
        doc->AddObject(std::move(clock));
        for (int i = 2; i < n; ++i) {
            auto gate = std::make_unique<CAndIcon>(at(i).x(), at(i).y());
            CDravexIcon& listed = *gate;
            doc->AddObject(std::move(gate));
            Wire(*previous, listed, 0);
            previous = &listed;
            // One in the middle of a row: its wires stay short.
            if (i == n / 2 - (n / 2) % columns + columns / 2)
                moved = &listed;
        }
        const int side = 80 + columns * kSpacing;
        plat::ui::MdiChildFrame* frame = view->parentFrame();
        view->setMinimumSize(side, side);
        frame->show();
        frame->resize(side + 40, side + 60);
        QCoreApplication::processEvents();
        view->update();
        QCoreApplication::processEvents();
    }
    ~NetWindow() { m_Template.reset(); }

    std::unique_ptr<plat::ui::DocTemplate> m_Template;
    CNetDoc* doc = nullptr;
    CountingView* view = nullptr;
    CDravexIcon* moved = nullptr;
};

void BM_FullRepaint(benchmark::State& state)
{
    NetWindow net(static_cast<int>(state.range(0)));
    net.view->painted = 0;
    for (auto _ : state) {
        net.view->repaint();
    }
    state.counters["pixels"] = static_cast<double>(net.view->painted) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RepaintAfterMove(benchmark::State& state)
{
    NetWindow net(static_cast<int>(state.range(0)));
    net.view->painted = 0;
    int step = 4;
    for (auto _ : state) {
        net.moved->MoveTo(net.moved->GetPosition().Offset(step, step), net.view);
        step = -step;
        QCoreApplication::processEvents();
    }
    state.counters["pixels"] = static_cast<double>(net.view->painted) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_FullRepaint)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintAfterMove)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Painting a program net in its view on the offscreen platform: a global
// settings icon, a sample-rate clock and AND gates each fed by the one
// before, on a square grid, the view as large as the net so that every icon
// is on screen. One full repaint against the repaint after one icon moves:
// a move repaints the icon and its wires only, so its time should stay flat
// as the net grows while the full repaint grows with the icons.
//
// Counters: "growth" of a move, its CPU time over the same move in the net
// of 100 icons (goal: at most 1.5 at 10,000); "ratio" of a full repaint, its
// CPU time over BM_BarePaint, a bare widget painting the same pictures,
// frames, names and wires with QPainter alone in the same run (goal: the
// full repaint of 1,000 icons within one frame, 16 ms, where the bare pass
// is); "rss_MB" the resident memory after the runs and "rss_growth_MB" what
// it grew by over them (goal: 0, nothing kept per repaint).

#include "BenchApp.h"

#include "DravexIcon.h"
#include "GlobalIcon.h"
#include "IconNumberAllocator.h"
#include "LogicIcons.h"
#include "NetDoc.h"
#include "NetView.h"
#include "PictureBitmaps.h"
#include "SampleRateClockIcon.h"

#include "plat/ui/DocTemplate.h"
#include "plat/ui/MdiChildFrame.h"

#include <benchmark/benchmark.h>

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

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

// One move of the icon and the repaint it asks for; a function of its own
// so that a profiler can count it alone.
[[gnu::noinline]] void MoveAndRepaint(NetWindow& net, int step)
{
    net.moved->MoveTo(net.moved->GetPosition().Offset(step, step), net.view);
    QCoreApplication::processEvents();
}

[[gnu::noinline]] void RepaintAll(NetWindow& net)
{
    net.view->repaint();
}

double CpuSecondsPerIteration(const benchmark::State& state, std::clock_t start)
{
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC / static_cast<double>(state.iterations());
}

// The resident memory now (not the peak: the runs before left theirs).
double ResidentMb()
{
    long pages = 0;
    long resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The same pictures, frames, names and wires painted by a bare widget with
// QPainter alone: what the machine takes for the pixels of a full repaint.
class BareNetWidget : public QWidget {
public:
    struct Picture {
        int type = 0;
        QRect body;
        QString name;
        QPoint wireFrom;
        QPoint wireTo;
    };
    std::vector<Picture> pictures;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(QFont(QStringLiteral("Arial"), 8));
        for (const Picture& p : pictures) {
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(QColor(0xF4, 0xF6, 0xF8));
            painter.drawRect(p.body.adjusted(-1, -1, 0, 0));
            DrawPictureBitmap(painter, p.type, p.body);
            painter.drawText(QPoint(p.body.left() - 2, p.body.bottom() + 7 + painter.fontMetrics().ascent()), p.name);
            if (p.wireFrom != p.wireTo)
                painter.drawLine(p.wireFrom, p.wireTo);
        }
    }
};

std::map<int, double> g_BarePaintSeconds;

void BM_BarePaint(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    bench::App();
    BareNetWidget bare;
    {
        NetWindow net(n);
        for (const auto& object : net.doc->GetObjects()) {
            auto* icon = dynamic_cast<CDravexIcon*>(object.get());
            if (!icon)
                continue;
            const CRect body = icon->BodyRect();
            BareNetWidget::Picture p;
            p.type = icon->GetDisplayTypeId();
            p.body = QRect(body.left, body.top, body.Width(), body.Height());
            p.name = QString::fromStdString(icon->GetName().Bytes());
            if (icon->GetDataInputCount() > 0) {
                const CPoint to = icon->GetDataInput(0).GetEdgePoint();
                const CPoint from = icon->GetDataInput(0).GetLinkPoint();
                if (from != CPoint{0, 0}) {
                    p.wireFrom = QPoint(from.x, from.y);
                    p.wireTo = QPoint(to.x, to.y);
                }
            }
            bare.pictures.push_back(p);
        }
        bare.resize(net.view->size());
    }
    bare.show();
    QCoreApplication::processEvents();
    const std::clock_t start = std::clock();
    for (auto _ : state)
        bare.repaint();
    g_BarePaintSeconds[n] = CpuSecondsPerIteration(state, start);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_FullRepaint(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    NetWindow net(n);
    net.view->painted = 0;
    RepaintAll(net);
    const double residentBefore = ResidentMb();
    const std::clock_t start = std::clock();
    for (auto _ : state)
        RepaintAll(net);
    const double seconds = CpuSecondsPerIteration(state, start);
    state.counters["rss_MB"] = ResidentMb();
    state.counters["rss_growth_MB"] = ResidentMb() - residentBefore;
    state.counters["pixels"] = static_cast<double>(net.view->painted) / static_cast<double>(state.iterations());
    if (const double bare = g_BarePaintSeconds[n]; bare > 0)
        state.counters["ratio"] = seconds / bare;
    state.SetItemsProcessed(state.iterations() * n);
}

std::map<int, double> g_MoveSeconds;

void BM_RepaintAfterMove(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    NetWindow net(n);
    net.view->painted = 0;
    int step = 4;
    MoveAndRepaint(net, step);
    step = -step;
    const double residentBefore = ResidentMb();
    const std::clock_t start = std::clock();
    for (auto _ : state) {
        MoveAndRepaint(net, step);
        step = -step;
    }
    g_MoveSeconds[n] = CpuSecondsPerIteration(state, start);
    state.counters["pixels"] = static_cast<double>(net.view->painted) / static_cast<double>(state.iterations());
    // The move's cost over the same move in the net of 100 icons.
    if (const double first = g_MoveSeconds[100]; first > 0)
        state.counters["growth"] = g_MoveSeconds[n] / first;
    state.counters["rss_MB"] = ResidentMb();
    state.counters["rss_growth_MB"] = ResidentMb() - residentBefore;
}

BENCHMARK(BM_BarePaint)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintAfterMove)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

#pragma once
// The execution-order walk, over the icons themselves or over the compact
// table the compile builds of them: depth first from an icon to its
// sources, numbering an icon after them. The path is kept on a stack of its
// own rather than the call stack, so a chain of thousands of icons costs a
// few bytes per icon.
//
// A graph supplies Node, Path() (a vector of {Node, next source}),
// Order/SetOrder, Mark/SetMark, IsClock, SourceCount (enable, trigger,
// then the select and data inputs), Source(node, k, out) (false when the
// k-th names no icon of the net), NextIndex() and Circle().

#include <cstddef>

// A marked node is on the current path: a circle. A sample-rate clock may
// be passed once, as its own walk numbers it; met a second time on the
// same path (a circle of clocks alone) the walk stops there too. With
// topEdgeOnly the start goes to its enable and trigger sources alone (a
// clock's own start).
template <typename Graph>
void WalkExecutionOrder(Graph& graph, typename Graph::Node start, bool topEdgeOnly)
{
    using Node = typename Graph::Node;
    auto& path = graph.Path();
    const std::size_t base = path.size();
    const auto enter = [&](Node node) {
        if (graph.Order(node) != -1)
            return;
        const int mark = graph.Mark(node);
        if (mark > 0 && (!graph.IsClock(node) || mark > 1)) {
            graph.Circle();
            return;
        }
        graph.SetMark(node, mark + 1);
        path.push_back({node, 0});
    };
    enter(start);
    while (path.size() > base) {
        const Node node = path.back().node;
        const int count = topEdgeOnly && path.size() == base + 1 ? 2 : graph.SourceCount(node);
        Node source{};
        bool found = false;
        while (!found && path.back().nextSource < count)
            found = graph.Source(node, path.back().nextSource++, source);
        if (found) {
            enter(source);
            continue;
        }
        path.pop_back();
        graph.SetMark(node, graph.Mark(node) - 1);
        // A clock passed a second time on its own path was numbered there.
        if (graph.Order(node) == -1)
            graph.SetOrder(node, graph.NextIndex());
    }
}

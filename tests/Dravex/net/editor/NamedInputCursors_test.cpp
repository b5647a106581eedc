// A wire dragged in the net view over the named inputs of a flip-flop and
// of the comparators shows each input's labelled cursor, and the release
// links that very input.

#include "NetViewTestSupport.h"

#include "ComparatorIcon.h"
#include "ConnectorCursors.h"
#include "FlipFlopIcon.h"
#include "GpdiIcon.h"
#include "LogicIcons.h"

#include <QCursor>
#include <QImage>

namespace {

class NamedInputCursors : public viewtest::NetViewTest {
protected:
    // Drags a wire from source's output onto input slot of target and
    // answers the label of the cursor shown just before the release.
    QString DragOnto(CDravexIcon& source, CDravexIcon& target, int slot)
    {
        const QPoint from = Connector(source.GetOutput(0));
        const QPoint to = Connector(target.GetDataInput(slot));
        Press(from);
        for (int step = 1; step <= 4; ++step)
            MoveTo(from + (to - from) * step / 4);
        const QCursor shown = m_View->cursor();
        Release(to);
        for (const int id : {575, 576, 577, 578, 579, 580, 279})
            if (shown.shape() == Qt::BitmapCursor &&
                shown.pixmap().toImage() == ConnectorCursor(id).pixmap().toImage())
                return ConnectorCursorLabel(id);
        return {};
    }
};

TEST_F(NamedInputCursors, EachNamedInputShowsItsLabelAndTakesTheWire)
{
    auto& gate = Add<CNotIcon>(40, 40);
    auto& level = Add<CGpdiIcon>(40, 200, 0);
    level.SetFlags(CGpdiIcon::kFrequencyMode | CGpdiIcon::kAlwaysSet);
    level.SetOutputMode(CGpdiIcon::kFrequencyMode);
    auto& flipFlop = Add<CFlipFlopIcon>(240, 40);
    auto& comparator = Add<CComparatorIcon>(240, 160, CComparatorIcon::kComparatorTypeId);
    auto& window = Add<CComparatorIcon>(240, 280, CComparatorIcon::kWindowTypeId);
    const struct {
        CDravexIcon* source;
        CDravexIcon* target;
        int slot;
        const char* label;
    } rows[] = {{&gate, &flipFlop, 0, "Set"},        {&gate, &flipFlop, 1, "RSet"},
                {&level, &comparator, 0, "-In"},     {&level, &comparator, 1, "+In"},
                {&level, &window, 0, "High"},        {&level, &window, 1, "In"},
                {&level, &window, 2, "Low"}};
    for (const auto& row : rows) {
        EXPECT_EQ(DragOnto(*row.source, *row.target, row.slot), row.label) << row.label;
        EXPECT_EQ(row.target->GetRecord().inputs[row.slot].sourceId, row.source->GetId()) << row.label;
    }
}

}  // namespace

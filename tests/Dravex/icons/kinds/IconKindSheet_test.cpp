// One icon of every registered kind, placed as the program places it (a
// palette kind by its place, a hardware kind by its hardware kind), drawn
// on one sheet: icon-kinds.png shows every kind's picture, name and
// connectors. A kind reachable neither way must be added here from a record.

#include "AllIconKinds.h"
#include "HardwareKinds.h"
#include "IconKindRegistry.h"
#include "IconNetTestSupport.h"
#include "GuiTestApp.h"
#include "StoredRecordBuilder.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <set>

namespace {

TEST(IconKindSheet, EveryKindIsPlacedAndDrawn)
{
    guiTestApp();
    const IconKindRegistry& registry = AllIconKinds();
    nettest::IconNet net{AllIconKinds()};
    std::set<std::uint16_t> placedTypes;
    constexpr int kColumns = 6;
    constexpr int kPitchX = 150;
    constexpr int kPitchY = 90;
    int slot = 0;
    const auto nextPlace = [&] {
        const int at = slot++;
        return CPoint{20 + (at % kColumns) * kPitchX, 20 + (at / kColumns) * kPitchY};
    };
    for (const IconKind& kind : registry.Kinds()) {
        // A hardware kind's own entry is placed below, as the query places it.
        if (!kind.place || registry.FindHardwareKind(kind.paletteTypeId, hw::kBoardModule))
            continue;
        const CPoint at = nextPlace();
        CDravexIcon& icon = net.Adopt(kind.place(at.x, at.y));
        placedTypes.insert(icon.GetRecordType());
    }
    for (const HardwareKind& kind : registry.HardwareKinds()) {
        const CPoint at = nextPlace();
        const int module = kind.scope == HardwareScope::Board ? hw::kBoardModule : 0;
        // The board's analog inputs stand at channel positions 6 to 9.
        const int channel = kind.kind >= hw::kVdcHigh && kind.kind <= hw::kThermocouple ? 6 : 0;
        std::unique_ptr<CDravexIcon> icon =
            kind.place(CRect{at.x, at.y, at.x + 32, at.y + 32}, {module, channel, 0, nullptr});
        ASSERT_TRUE(icon) << kind.kind;
        placedTypes.insert(icon->GetRecordType());
        net.Adopt(std::move(icon));
    }
    // Histograms come only from net files.
    {
        const CPoint at = nextPlace();
        recordtest::StoredRecord histogram{.id = 900, .typeWord = 259, .x = static_cast<std::int16_t>(at.x),
                                           .y = static_cast<std::int16_t>(at.y), .name = "Hist"};
        histogram.kindHeader = {0, 0xC0, 6, 6, 0x3F, 0x80, 0, 0, 0x41, 0x20, 0, 0, 0x40, 0, 0, 0, 0x41, 0, 0, 0, 0, 100};
        histogram.inputs.resize(1);
        std::unique_ptr<CDravexIcon> icon = registry.ReadIcon(recordtest::Build(histogram));
        ASSERT_TRUE(icon);
        placedTypes.insert(icon->GetRecordType());
        net.Adopt(std::move(icon));
    }
    for (const IconKind& kind : registry.Kinds())
        for (const std::uint16_t type : kind.recordTypes)
            EXPECT_TRUE(placedTypes.count(type)) << kind.name << ": record type " << type << " was not placed";

    const int rows = (slot + kColumns - 1) / kColumns;
    QImage sheet(20 + kColumns * kPitchX, 40 + rows * kPitchY, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (const auto& object : net.Doc().GetObjects())
        object->Draw(painter);
    painter.end();
    const QString folder = QString::fromUtf8(testpaths::kScreenshotDir);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(sheet.save(folder + QStringLiteral("/icon-kinds.png")));
}

}  // namespace

// Palette entries dropped on a net view: the icon of the entry made where
// it was dropped (scrolled or not), the warning on the first icon of an
// empty net only, and the drops that make nothing.

#include "LogicIcons.h"
#include "NetViewTestSupport.h"
#include "PaletteFactory.h"

#include "plat/ui/MessageBox.h"

#include <QDropEvent>
#include <QMimeData>

namespace {

class NetViewDrop : public viewtest::NetViewTest {
protected:
    // As Qt delivers a drag that ends over the view at client point.
    bool Drop(const QMimeData& data, QPoint client)
    {
        QDragEnterEvent enter(client, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_View, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(client), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_View, &drop);
        return drop.isAccepted();
    }

    plat::ui::MessageBoxRecorder boxes;
};

TEST_F(NetViewDrop, AnEntryDroppedMakesItsIconThereAndOnlyTheFirstWarns)
{
    const auto gate = MakePaletteDragData(10018);
    ASSERT_TRUE(Drop(*gate, QPoint(100, 120)));
    ASSERT_EQ(m_Doc->GetObjectCount(), 1);
    auto* first = dynamic_cast<CAndIcon*>(m_Doc->GetObjects().back().get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetPosition().TopLeft(), m_View->ClientToDoc(QPoint(100, 120)));
    EXPECT_TRUE(m_Doc->isModified());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Hardware Poll Required"));

    // Scrolled: the drop lands on the document point under the cursor.
    m_View->ScrollToPosition(QPoint(0, 200));
    ASSERT_TRUE(Drop(*gate, QPoint(300, 50)));
    ASSERT_EQ(m_Doc->GetObjectCount(), 2);
    EXPECT_EQ(m_Doc->GetObjects().back()->GetPosition().TopLeft(), (CPoint{300, 250}));
    EXPECT_EQ(boxes.boxes().size(), 1u) << "the warning comes with the first icon only";
}

TEST_F(NetViewDrop, DropsThatMakeNothingLeaveTheNetAsItWas)
{
    Add<CNotIcon>(20, 20);
    m_Doc->setModified(false);

    // An entry whose kind is not built: told, nothing made.
    EXPECT_TRUE(Drop(*MakePaletteDragData(10042), QPoint(100, 100)));
    EXPECT_EQ(m_Doc->GetObjectCount(), 1);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("not built yet"))) << boxes.boxes()[0].text.toStdString();

    // Anything else dragged over the view is not taken.
    QMimeData text;
    text.setText(QStringLiteral("10018"));
    EXPECT_FALSE(Drop(text, QPoint(100, 100)));
    EXPECT_EQ(m_Doc->GetObjectCount(), 1);
    EXPECT_FALSE(m_Doc->isModified());
}

}  // namespace

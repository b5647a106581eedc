// Every control type drawn after its frame was resized, as a host's handle
// does it: what it draws grows with the frame rather than keeping the size
// it was made with. The resized windows are drawn side by side to
// <build>/screenshots/tscontrols-resized-types.png.

#include "ControlCatalogue.h"
#include "HostWindowTest.h"
#include "Screenshot.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

class ControlsFollowTheirFrame : public HostWindowTest {
protected:
    ControlsFollowTheirFrame() : HostWindowTest({1400, 900}, QColor(245, 245, 248)) {}
};

// The bounding box of what the window draws inside a margin that leaves
// out its border: the pixels that differ from the commonest one there.
QRect DrawnExtent(const QImage& image, int margin)
{
    const QRect inside = image.rect().adjusted(margin, margin, -margin, -margin);
    std::map<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    const QRgb ground =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    QRect extent;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (image.pixel(x, y) != ground)
                extent |= QRect(x, y, 1, 1);
    return extent;
}

TEST_F(ControlsFollowTheirFrame, EveryTypeDrawsOverItsResizedFrame)
{
    QImage sheet(1400, 1500, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(245, 245, 248));
    QPainter painter(&sheet);
    int x = 0, y = 0, rowHeight = 0;
    for (int type = 1; type <= static_cast<int>(tsc::ControlCatalogue().size()); ++type) {
        int index = -1;
        ASSERT_EQ(m_lib->AddControlToWindow(Key(), type, 0, 0, &index), 0) << type;
        tsc::CVisualControl* control = m_lib->Windows().ControlAt(0, index);
        QWidget* window = WindowOf(index);
        ASSERT_NE(window, nullptr) << type;
        QApplication::processEvents();
        const QSize made(control->GetWidth(), control->GetHeight());
        const QRect before = DrawnExtent(window->grab().toImage(), 6);
        int symmetric = 0;
        control->IsSymmetric(&symmetric);
        // Larger in both directions, by more across than down unless the
        // control stays square.
        const int grownWidth = made.width() * 3 / 2 + 20;
        const int grownHeight = symmetric ? grownWidth : made.height() * 5 / 4 + 20;
        ASSERT_EQ(control->SetSize(grownWidth, grownHeight), 0);
        QApplication::processEvents();
        const QImage image = window->grab().toImage();
        const QSize frame(control->GetWidth(), control->GetHeight());
        if (x + frame.width() > sheet.width()) {
            x = 0;
            y += rowHeight + 4;
            rowHeight = 0;
        }
        painter.drawImage(x, y, image);
        x += frame.width() + 4;
        rowHeight = std::max(rowHeight, frame.height());
        const QRect after = DrawnExtent(image, 6);
        const double growth = std::min(double(frame.width()) / made.width(), double(frame.height()) / made.height());
        const double drawnGrowth =
            std::max(double(after.width()) / before.width(), double(after.height()) / before.height());
        EXPECT_EQ(image.size(), frame) << "type " << type;
        // The toggling text keeps the font its properties give; its ground
        // fills the frame. The label and the hyperlink keep their size.
        if (type != 9) {
            EXPECT_GE(drawnGrowth, 0.9 * growth)
                << "type " << type << ": made " << made.width() << " by " << made.height() << ", drawn over "
                << before.width() << " by " << before.height() << "; resized to " << frame.width() << " by "
                << frame.height() << ", drawn over " << after.width() << " by " << after.height();
        }
        m_lib->Windows().RemoveControl(Key(), index);
    }
    painter.end();
    const QString folder = QString::fromUtf8(testpaths::kScreenshotDir);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(sheet.save(folder + "/tscontrols-resized-types.png"));
}

}  // namespace

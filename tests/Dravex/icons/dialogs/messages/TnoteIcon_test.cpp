// Text notes: the 9 by 13 body, the note as the record's tail (0, 3 and
// 250 characters; longer stored notes refused), the text drawn below the
// picture in place of the name, the tracker's extra frame, the check that
// never asks for a wire, and the dialog driven by control id.

#include "AllIconKinds.h"
#include "TnoteIcon.h"
#include "TnoteIconDialog.h"

#include "DialogControls.h"
#include "DialogHelpers.h"
#include "IconKindRegistry.h"
#include "IconNetTestSupport.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"
#include "StoredRecordBuilder.h"

#include "plat/ui/DataExchange.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>

using namespace dialogtest;
using namespace nettest;
using namespace recordtest;

namespace {

Bytes TnoteTail(const Bytes& record)
{
    return Bytes(record.begin() + 72, record.end());
}

TEST(TnoteIcon, ANewNoteIsSmallWithoutConnectorsOrChecks)
{
    IconNet net{AllIconKinds()};
    auto& note = net.Add<CTnoteIcon>(40, 60);
    EXPECT_EQ(note.GetName().Bytes(), "Notes");
    EXPECT_EQ(note.GetPosition(), (CRect{40, 60, 49, 73}));
    EXPECT_EQ(note.GetDisplayTypeId(), 12007);
    EXPECT_EQ(note.GetDataInputCount() + note.GetOutputCount(), 0);
    EXPECT_FALSE(note.GetEnableInput().IsVisible());
    EXPECT_FALSE(note.GetTriggerInput().IsVisible());
    bool nothing = false;
    EXPECT_EQ(note.CheckConnections(nothing), 0);
    EXPECT_TRUE(net.Doc().CheckIconConnections(note));
    EXPECT_TRUE(net.Doc().GetCheckErrors().empty());
}

struct TailRow {
    std::size_t characters;
    std::size_t tailBytes;
};

TEST(TnoteIcon, TheNoteIsStoredWithItsTerminatorToAnEvenLength)
{
    for (const TailRow row : {TailRow{0, 2}, TailRow{3, 4}, TailRow{4, 6}, TailRow{250, 252}}) {
        IconNet net{AllIconKinds()};
        auto& note = net.Add<CTnoteIcon>(0, 0);
        const std::string text(row.characters, 'n');
        note.SetNote(LoggerText::FromLoggersOwnBytes(text));
        const Bytes stored = WriteRecord(note, true);
        ASSERT_EQ(stored.size(), 72 + row.tailBytes) << row.characters;
        Bytes expected(text.begin(), text.end());
        expected.resize(row.tailBytes, 0);
        EXPECT_EQ(TnoteTail(stored), expected);

        std::unique_ptr<CDravexIcon> read = AllIconKinds().ReadIcon(stored);
        ASSERT_TRUE(read) << row.characters;
        EXPECT_EQ(read->CopyText().Bytes(), text);
        EXPECT_EQ(WriteRecord(*read, true), stored);
    }
    IconNet net{AllIconKinds()};
    auto& note = net.Add<CTnoteIcon>(0, 0);
    note.SetNote(LoggerText::FromLoggersOwnBytes(std::string(300, 'x')));
    EXPECT_EQ(note.GetNote().size(), 250u) << "a longer note is cut to what the record holds";
}

TEST(TnoteIcon, AStoredNoteLongerThanTheRecordHoldsIsRefused)
{
    const std::string text(251, 'x');
    Bytes tail(text.begin(), text.end());
    tail.push_back(0);
    EXPECT_FALSE(AllIconKinds().ReadIcon(
        Build({.id = 9, .typeWord = 270, .name = "Notes", .kindHeader = {0, 0}, .tail = tail})));
    // No terminator before the record ends.
    EXPECT_FALSE(AllIconKinds().ReadIcon(
        Build({.id = 9, .typeWord = 270, .name = "Notes", .kindHeader = {0, 0}, .tail = {'a', 'b'}})));
}

TEST(TnoteIcon, TheTextIsDrawnBelowThePictureInPlaceOfTheName)
{
    shellTestApp();
    IconNet net{AllIconKinds()};
    auto& plain = net.Add<CTnoteIcon>(10, 10);
    auto& written = net.Add<CTnoteIcon>(10, 10);
    written.SetNote(LoggerText::FromLoggersOwnBytes("Boiler room\r\nsecond line"));
    // Only the text differs: what one draws that the other does not lies below the body.
    const auto render = [](CTnoteIcon& note) {
        QImage image(400, 300, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        note.Draw(painter);
        return image;
    };
    const QImage a = render(plain);
    const QImage b = render(written);
    int lowest = -1;
    int rightmost = -1;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                lowest = std::max(lowest, y);
                rightmost = std::max(rightmost, x);
                EXPECT_GE(y, 10 + 13) << "at " << x;
            }
    EXPECT_GT(lowest, 23 + 12) << "two lines of text";
    EXPECT_GT(rightmost, 60);
    const CRect extent = written.GetDrawnExtent();
    EXPECT_GE(extent.bottom, 10 + 13 + 2 + 200);
    EXPECT_GE(extent.right, 10 + 300);
}

TEST(TnoteIcon, TheSelectedNoteHasASmallFrameInsideTheCommonOne)
{
    shellTestApp();
    IconNet net{AllIconKinds()};
    auto& note = net.Add<CTnoteIcon>(20, 20);
    QImage image(80, 80, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        note.DrawTracker(painter, CDravexObj::kTrackerSelected);
    }
    const auto marked = [&](int x, int y) { return image.pixel(x, y) != QColor(Qt::white).rgb(); };
    EXPECT_TRUE(marked(18 + 6, 18)) << "top edge of both frames";
    EXPECT_TRUE(marked(31, 26)) << "the small frame's right edge";
    EXPECT_TRUE(marked(24, 35)) << "the small frame's bottom edge";
    EXPECT_TRUE(marked(54, 40)) << "the common frame's right edge";
    EXPECT_FALSE(marked(40, 40));
}

class TnoteDialog : public testing::Test {
protected:
    TnoteDialog() { shellTestApp(); }

    std::unique_ptr<CTnoteIconDialog> Open(CTnoteIcon& icon)
    {
        auto dialog = std::make_unique<CTnoteIconDialog>(icon);
        dialog->show();
        return dialog;
    }

    IconNet net{AllIconKinds()};
    plat::ui::MessageBoxRecorder boxes;
};

TEST_F(TnoteDialog, OkStoresTheLinesAndKeepsTheName)
{
    auto& note = net.Add<CTnoteIcon>(0, 0);
    auto dialog = Open(note);
    EXPECT_EQ(dialog->windowTitle(), "Text Note");
    EXPECT_FALSE(Shown(*dialog, CIconDialog::IDC_ICON_NAME));
    auto* edit = Control<QPlainTextEdit>(*dialog, CTnoteIconDialog::IDC_NOTE);
    EXPECT_TRUE(edit->toPlainText().isEmpty());
    edit->setPlainText(QStringLiteral("Pump 2\nchecked weekly"));
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(note.GetNote().Bytes(), "Pump 2\r\nchecked weekly");
    EXPECT_EQ(note.GetName().Bytes(), "Notes");

    auto again = Open(note);
    EXPECT_EQ(Control<QPlainTextEdit>(*again, CTnoteIconDialog::IDC_NOTE)->toPlainText(), "Pump 2\nchecked weekly");
}

TEST_F(TnoteDialog, MoreThan250CharactersAreRefused)
{
    auto& note = net.Add<CTnoteIcon>(0, 0);
    note.SetNote(LoggerText::FromLoggersOwnBytes("kept"));
    auto dialog = Open(note);
    auto* edit = Control<QPlainTextEdit>(*dialog, CTnoteIconDialog::IDC_NOTE);
    // 249 characters and a line break: 251 as stored.
    edit->setPlainText(QString(124, QLatin1Char('a')) + QLatin1Char('\n') + QString(125, QLatin1Char('b')));
    Click(*dialog, CIconDialog::IDC_OK);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, plat::ui::tooLongMessage(250));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(note.GetNote().Bytes(), "kept");

    edit->setPlainText(QString(250, QLatin1Char('c')));
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(note.GetNote().Bytes(), std::string(250, 'c'));
}

TEST_F(TnoteDialog, Screenshot)
{
    auto& note = net.Add<CTnoteIcon>(0, 0);
    note.SetNote(LoggerText::FromLoggersOwnBytes("Boiler room\r\nFlow meter replaced 2026"));
    auto dialog = Open(note);
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("tnote-icon-dialog")).isEmpty());
}

}  // namespace

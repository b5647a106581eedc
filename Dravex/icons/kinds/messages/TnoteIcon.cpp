/*
 * Implements a text note that sits among the icons without taking part in the wiring: it has no
 * inputs to connect and keeps just its text. Placing one from the palette goes through the
 * constructor with a position, while reading a record starts from the default constructor and
 * fills the icon from the stored bytes. RegisterTnoteIcon hands both ways to the registry along
 * with the picture.
 */
#include "TnoteIcon.h"

#include "IconKindRegistry.h"
#include "PictureBitmaps.h"
#include "StoredIconReader.h"

#include <QPainter>

namespace {

constexpr const char* kTnoteDefaultName = "Notes";

// A sheet with a folded corner and three lines of writing.
void DrawNotePicture(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0x55, 0x55, 0x55));
    p.setBrush(QColor(0xFF, 0xF4, 0xB0));
    // The sheet reaches x 8 and y 12, so the bitmap needs at least 9 by 13 pixels to show it
    // whole.
    const QPoint sheet[] = {{0, 0}, {5, 0}, {8, 3}, {8, 12}, {0, 12}};
    p.drawPolygon(sheet, 5);
    p.drawLine(5, 0, 5, 3);
    p.drawLine(5, 3, 8, 3);
    p.setPen(QColor(0x30, 0x50, 0x90));
    for (const int y : {5, 7, 9})
        p.drawLine(2, y, 6, y);
}

}  // namespace

CTnoteIcon::CTnoteIcon()
{
    m_PaletteTypeId = kPaletteTypeId;
    // A note is complete with nothing wired to it.
    m_MinDataInputs = 0;
    m_KindName = kTnoteDefaultName;
}

CTnoteIcon::CTnoteIcon(int x, int y) : CTnoteIcon()
{
    SetupIcon(x, y, 0, 0, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, false, false, false,
              kTnoteDefaultName);
}

void CTnoteIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
}

int CTnoteIcon::CheckConnections(bool& whollyUnconnected)
{
    // Called for whollyUnconnected alone; the answer is 0 in every case, so a note never counts as
    // missing a connection.
    GetMissingConnections(whollyUnconnected, false, false, 0, false, true);
    return 0;
}

int CTnoteIcon::ConvertRecordHeader(RecordIo& io)
{
    io.Zeros(2);
    return kHeaderLength;
}

int CTnoteIcon::ExchangeTail(RecordIo& io)
{
    if (io.Reading()) {
        // Reading answers the bytes consumed, measured from the position, since the text's length
        // is known only once its end is found.
        const std::size_t start = io.Position();
        io.ReadTerminatedText(m_Note, kMaxNoteChars);
        return static_cast<int>(io.Position() - start);
    }
    return ExchangeString(io, m_Note, kMaxNoteChars, true);
}

void CTnoteIcon::SetNote(const LoggerText& note)
{
    // Cuts to the same limit ExchangeTail uses, so a note set here is not too long to be read
    // back.
    m_Note = note.Left(kMaxNoteChars);
}

CRect CTnoteIcon::BodyRect() const
{
    return CRect::FromPointSize(m_Position.TopLeft(), {kWidth, kHeight});
}

void CTnoteIcon::DrawTracker(QPainter& painter, int state)
{
    if (state == kTrackerSelected || state == kTrackerActive) {
        const CPoint h = GetHandle(2);
        // Saved and restored so that the highlight pen does not carry over into the base class's
        // drawing below.
        painter.save();
        painter.setPen(HighlightPen());
        const QPoint frame[] = {{h.x - 2, h.y - 2}, {h.x + 11, h.y - 2}, {h.x + 11, h.y + 15}, {h.x - 2, h.y + 15},
                                {h.x - 2, h.y - 3}};
        painter.drawPolyline(frame, 5);
        painter.restore();
    }
    CDravexIcon::DrawTracker(painter, state);
}

std::unique_ptr<CDravexIcon> ReadTnoteIcon(std::span<const std::uint8_t> record)
{
    return ReadStoredIcon(std::make_unique<CTnoteIcon>(), record, {0, 0, false, false, false});
}

void RegisterTnoteIcon(IconKindRegistry& registry)
{
    IconKind kind;
    kind.name = "Text Note";
    kind.paletteTypeId = CTnoteIcon::kPaletteTypeId;
    kind.recordTypes = {CTnoteIcon::kRecordType};
    kind.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> { return std::make_unique<CTnoteIcon>(x, y); };
    kind.read = ReadTnoteIcon;
    registry.Register(std::move(kind));
    // The picture is filed under the display type id, not the palette id the kind is registered
    // with.
    RegisterPictureBitmap(CTnoteIcon::kDisplayTypeId, CTnoteIcon::kWidth, CTnoteIcon::kHeight, DrawNotePicture);
}

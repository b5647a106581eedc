#pragma once
// Decoded pictures, shared by every picture control that shows the same
// bytes, and the bound on the pixels the pictures of a program hold at once.
//
// A picture is decoded once however many controls show it (a page names one
// picture in many image controls): each control holds the decoded picture,
// which goes when the last of them lets it go. What they hold together is
// bounded as well as each picture: a picture that would take the pixels held
// past the bound is refused, and says so. An animation's canvas, which each
// control that plays it draws its frames into, is its own and counts for
// each. The program's own pictures (its resources) are shared but not
// counted: the bound is for what comes from outside.
//
// GUI thread only, as the picture controls are.

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <map>
#include <memory>
#include <vector>

// One frame of an animated GIF: its own pixels, transparent where the GIF
// says so, and where it stands on the GIF's screen.
struct PictureFrame {
    QImage image;
    QPoint pos;
    int delay = -1;
    int disposal = 0;
};

// What showing a picture holds, in pixels, as the store counts it: read
// from the picture's header, before it is decoded.
struct PictureCost {
    qint64 shared = 0;  // its decoding: the still, or the frames kept
    qint64 own = 0;     // an animation's canvas, for each control that plays it

    bool operator==(const PictureCost&) const = default;
};

// A picture decoded from its bytes; never changed once made.
struct DecodedPicture {
    QSize size;       // the picture's, or the GIF's screen
    QImage still;     // ARGB32, premultiplied; null for an animation
    std::vector<PictureFrame> frames;  // an animation's frames: two or more
    PictureCost cost;  // as counted when it was taken
    QByteArray key;    // CPictureStore::KeyOf the bytes it was decoded from

    bool IsAnimated() const { return frames.size() > 1; }
};

class CPictureStore;

// What one control holds of the store: the decoded picture and, for an
// animation, the pixels of its own canvas. Letting it go (destruction,
// assignment) gives them back.
class CHeldPicture {
public:
    CHeldPicture() = default;
    CHeldPicture(CHeldPicture&& other) noexcept;
    CHeldPicture& operator=(CHeldPicture&& other) noexcept;
    CHeldPicture(const CHeldPicture&) = delete;
    CHeldPicture& operator=(const CHeldPicture&) = delete;
    ~CHeldPicture();

    explicit operator bool() const { return m_Picture != nullptr; }
    const DecodedPicture& operator*() const { return *m_Picture; }
    const DecodedPicture* operator->() const { return m_Picture.get(); }
    // The decoded picture alone, which keeps it decoded while it is held.
    std::shared_ptr<const DecodedPicture> Shared() const { return m_Picture; }

private:
    friend class CPictureStore;
    void Release();

    std::shared_ptr<const DecodedPicture> m_Picture;
    CPictureStore* m_Store = nullptr;
    qint64 m_Own = 0;
};

class CPictureStore {
public:
    // The most pixels one picture may have (a GIF: its screen).
    static constexpr qint64 kMaxPixels = qint64{64} * 1024 * 1024;
    // The most pixels the pictures from outside may hold together: 128 MB
    // of 32-bit pixels, what Qt's image readers let one picture take.
    static constexpr qint64 kMaxPixelsHeld = qint64{32} * 1024 * 1024;
    // Decoding an animated GIF's frames, each alone on its own area, stops
    // once they would cost more than the largest still picture a page may
    // show, each frame its area and kFrameDecodePixels besides (what Qt's
    // reader takes for a frame however small, in the time of as many
    // pixels); the frames after are left out.
    static constexpr qint64 kMaxDecodedPixels = kMaxPixelsHeld;
    static constexpr qint64 kFrameDecodePixels = 4096;

    explicit CPictureStore(qint64 maxPixelsHeld = kMaxPixelsHeld) : m_MaxPixelsHeld(maxPixelsHeld) {}
    CPictureStore(const CPictureStore&) = delete;
    CPictureStore& operator=(const CPictureStore&) = delete;

    // The program's store, which every picture control uses.
    static CPictureStore& Instance();

    // The picture of data: shared with the controls that show the same
    // bytes already, else decoded now. Empty, with why, when the data is no
    // picture that can be shown, or (counted) when what it holds would take
    // the pixels held past the bound.
    CHeldPicture Take(const QByteArray& data, bool counted, QString& why);

    // The pixels the pictures taken as counted hold now.
    qint64 PixelsHeld() const { return m_Held; }
    // How many different pictures are decoded now.
    std::size_t DecodedCount() const { return m_Pictures.size(); }

    // What showing data holds, read from its header (a picture whose size
    // its format does not say at the start is decoded to learn it): nothing
    // for data that is no picture, or one past kMaxPixels, which are refused
    // for what they are.
    static PictureCost CostOf(const QByteArray& data);
    // The key of a picture's bytes: pictures of the same bytes are one.
    static QByteArray KeyOf(const QByteArray& data);

    // The owner of a store lets it go: it goes once no picture of it is
    // held any more (at once when none is).
    static void Orphan(CPictureStore* store);

private:
    friend class CHeldPicture;
    void Give(qint64 pixels);
    bool DeleteIfOrphanedAndEmpty();

    qint64 m_MaxPixelsHeld;
    qint64 m_Held = 0;
    std::map<QByteArray, std::weak_ptr<const DecodedPicture>> m_Pictures;
    bool m_Orphaned = false;
};

// The pixels a set of pictures shown together holds, counted as the store
// counts them: each picture's decoding once, whoever shows it, and an
// animation's canvas for each control that plays it.
class CPictureTally {
public:
    // controls more showing data.
    void Add(const QByteArray& data, int controls = 1);
    // controls more showing the picture of that key (KeyOf) and cost (CostOf).
    void Add(const QByteArray& key, const PictureCost& cost, int controls);
    qint64 Pixels() const { return m_Pixels; }

private:
    std::map<QByteArray, PictureCost> m_Seen;
    qint64 m_Pixels = 0;
};

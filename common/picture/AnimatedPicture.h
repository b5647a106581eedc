#pragma once
// A picture control: shows any image Qt's image readers know (BMP, ICO,
// JPEG, PNG, a one-frame GIF) or plays an animated GIF. A GIF of several
// frames is walked block by block, each frame is cut out and decoded on its
// own, and the frames are drawn in turn into a canvas with their own delays
// and disposal methods, by a timer of the GUI thread on plat::clock().
//
// The decoding is the picture store's (PictureStore.h): controls that show
// the same bytes share it, and what the pictures hold together is bounded.
// A still picture has no canvas of its own: what a paint shows of it is made
// for that paint, so that a large picture costs what shows of it.
//
// Magenta (255, 0, 255) pixels of the canvas are transparent when painted
// unstretched. A click tells the parent through notify() with the control's
// id and kClickNotification.

#include "PictureStore.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <vector>

class QPainter;

namespace plat::ui {
class ClockTimer;
}

class CAnimatedPicture : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClickNotification = 0x8200;

    // store: where the control takes its pictures; it must outlive the control.
    explicit CAnimatedPicture(QWidget* parent = nullptr, CPictureStore& store = CPictureStore::Instance());
    ~CAnimatedPicture() override;

    // Each load unloads first; on failure the control is empty and
    // GetLoadError() says why (a picture the store's bound refuses too).
    bool LoadFromFile(const QString& path);
    // A resource of the program: the Qt resource ":/<type>/<name>", which
    // the store's bound does not count.
    bool LoadFromResource(const QString& name, const QString& type);
    bool Load(const QByteArray& data);

    // A still picture is rendered into the canvas (true); an animated GIF
    // starts playing instead (false).
    bool Draw();
    // Renders the still picture into painter's rectangle (true); an animated
    // GIF starts playing instead (false).
    bool DrawTo(QPainter& painter, const QRect& rect);

    void Unload();
    // Stops the animation; Draw starts it again from the next frame.
    void Stop();

    QSize GetSize() const { return m_Size; }
    // When loaded: the colour behind the frames, filled over the whole canvas.
    void SetBackgroundColor(const QColor& colour);
    QColor GetBackgroundColor() const { return m_Background; }
    // The part of the canvas that painting shows; an empty one shows it all.
    void SetPaintRect(const QRect& rect);
    // With a paint rectangle: paint the whole canvas stretched over the control.
    void SetStretch(bool stretch);

    bool IsLoaded() const { return m_Loaded; }
    bool IsAnimated() const { return m_Loaded && m_Held->IsAnimated(); }
    bool IsPlaying() const { return m_Playing; }
    int GetFrameCount() const { return m_Held ? static_cast<int>(m_Held->frames.size()) : 0; }
    QString GetLoadError() const { return m_LoadError; }

    // How long a frame stays: its delay when 5 hundredths or more, else 100 ms.
    static int FrameDelayMs(int delay);

signals:
    void notify(int controlId, int code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool Fail(const QString& why);
    bool LoadFile(const QString& path, bool counted);
    bool LoadData(const QByteArray& data, bool counted);
    void PrepareCanvas();
    // The part of the canvas, in its coordinates, as 32-bit pixels: past the
    // canvas's edge black.
    QImage CanvasPart(const QRect& part) const;
    void ShowFrame();
    void NextFrame();
    void DisposeFrame();

    QSize m_Size;
    QColor m_Background = Qt::white;
    bool m_Loaded = false;
    bool m_Playing = false;
    bool m_FrameShown = false;
    CPictureStore& m_Store;
    CHeldPicture m_Held;
    // A still picture's canvas: filled with m_Fill, the picture drawn over it
    // once Draw() has run.
    QColor m_Fill;
    bool m_StillDrawn = false;
    QImage m_Canvas;  // an animation's
    QImage m_Saved;   // the area under a frame whose disposal is 3
    int m_FrameIndex = 0;
    plat::ui::ClockTimer* m_Timer;
    QRect m_PaintRect;
    bool m_Stretch = false;
    QString m_LoadError;
};

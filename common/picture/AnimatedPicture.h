#pragma once
// A picture control: shows any image Qt's image readers know (BMP, ICO,
// JPEG, PNG, a one-frame GIF) or plays an animated GIF. A GIF of several
// frames is walked block by block, each frame is cut out and decoded on its
// own, and the frames are drawn in turn into a canvas with their own delays
// and disposal methods, by a timer of the GUI thread on plat::clock().
//
// Magenta (255, 0, 255) pixels of the canvas are transparent when painted
// unstretched. A click tells the parent through notify() with the control's
// id and kClickNotification.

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

    explicit CAnimatedPicture(QWidget* parent = nullptr);
    ~CAnimatedPicture() override;

    // Each load unloads first; on failure the control is empty and
    // GetLoadError() says why.
    bool LoadFromFile(const QString& path);
    // A resource of the program: the Qt resource ":/<type>/<name>".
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
    bool IsAnimated() const { return m_Loaded && m_Frames.size() > 1; }
    bool IsPlaying() const { return m_Playing; }
    int GetFrameCount() const { return static_cast<int>(m_Frames.size()); }
    QString GetLoadError() const { return m_LoadError; }

    // How long a frame stays: its delay when 5 hundredths or more, else 100 ms.
    static int FrameDelayMs(int delay);

signals:
    void notify(int controlId, int code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Frame {
        QImage image;  // the frame's own pixels, transparent where the GIF says so
        QPoint pos;
        int delay;
        int disposal;
    };

    bool Fail(const QString& why);
    bool LoadGif(const QByteArray& data);
    bool LoadStill(const QByteArray& data, const char* format);
    void PrepareCanvas();
    void ShowFrame();
    void NextFrame();
    void DisposeFrame();

    QSize m_Size;
    QColor m_Background = Qt::white;
    bool m_IsGif = false;
    bool m_Loaded = false;
    bool m_Playing = false;
    bool m_FrameShown = false;
    QImage m_Canvas;
    QImage m_Saved;  // the area under a frame whose disposal is 3
    QImage m_Still;
    std::vector<Frame> m_Frames;
    int m_FrameIndex = 0;
    plat::ui::ClockTimer* m_Timer;
    QRect m_PaintRect;
    bool m_Stretch = false;
    QString m_LoadError;
};

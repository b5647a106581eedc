#include "AnimatedPictureWindow.h"

#include "WidgetKey.h"

#include "plat/ui/ControlId.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

// The resources of a static library register only when asked by name.
static void registerPictures()
{
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(tscontrols_pictures); });
}

namespace tsc {

CAnimatedPictureWindow::CAnimatedPictureWindow(CAnimatedPicture* picture) : m_picture(picture), m_surface(picture) {}

template <class Load>
bool CAnimatedPictureWindow::loadKeepingRect(Load load)
{
    if (!m_picture)
        return false;
    const QRect rect = m_picture->geometry();
    const bool loaded = load(*m_picture);
    m_picture->setGeometry(rect);
    return loaded;
}

bool CAnimatedPictureWindow::LoadFromFile(const std::string& path)
{
    // Opened by the path's own bytes: a name the file system holds in
    // another encoding than UTF-8 (a folder in the Windows code page) has no
    // QString that opens it.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
        return false;
    return loadKeepingRect([&](CAnimatedPicture& p) {
        return p.Load(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    });
}

bool CAnimatedPictureWindow::LoadBuiltInPicture()
{
    registerPictures();
    return loadKeepingRect([](CAnimatedPicture& p) { return p.LoadFromResource(QStringLiteral("2153"), QStringLiteral("GIF")); });
}

PictureSize CAnimatedPictureWindow::GetPictureSize() const
{
    if (!m_picture)
        return {};
    const QSize size = m_picture->GetSize();
    return {size.width(), size.height()};
}

void CAnimatedPictureWindow::Draw()
{
    if (m_picture)
        m_picture->Draw();
}

std::unique_ptr<CPictureWindow> MakeAnimatedPictureWindow(const SurfaceRequest& request)
{
    QWidget* parent = WidgetOfKey(request.parent);
    if (!parent)
        return nullptr;
    auto* picture = new CAnimatedPicture(parent);
    picture->setProperty(plat::ui::kControlIdProperty, request.childId);
    picture->setGeometry(request.rect.left, request.rect.top, request.rect.width, request.rect.height);
    picture->show();
    return std::make_unique<CAnimatedPictureWindow>(picture);
}

}  // namespace tsc

/*
 * Holds what the communications view shows and reaches through its document: the picture's
 * objects, the card manager and the module-bus poll. The poll's window is created once, on the
 * first GetBusEnumerator call, which onNewDocument already makes.
 */
#include "LaunchDoc.h"

#include "DravexCtrl.h"

#include "plat/ui/MessageBox.h"

CLaunchDoc::CLaunchDoc(CLoggerSession& session) : m_Session(session)
{
    // The card's notices belong to no window.
    m_CardManager.SetNoticeSink([](const std::string& text, const std::string& title) {
        plat::ui::messageBox(QString::fromStdString(text), QString::fromStdString(title), plat::ui::Buttons::Ok,
                             plat::ui::Icon::Information, nullptr);
    });
    setTitle(QStringLiteral("Communication"));
}

CLaunchDoc::~CLaunchDoc() = default;

bool CLaunchDoc::onNewDocument()
{
    if (!CDravexDoc::onNewDocument())
        return false;
    setTitle(QStringLiteral("Communication"));
    GetBusEnumerator();
    return true;
}

CTbusEnumerator& CLaunchDoc::GetBusEnumerator()
{
    if (!m_BusEnumerator) {
        m_BusEnumerator = std::make_unique<CTbusEnumerator>(m_Session);
        m_BusEnumerator->Create();
    }
    return *m_BusEnumerator;
}

CDravexObj* CLaunchDoc::HitTestPicture(CPoint point) const
{
    return ObjectAt(point);
}

CDravexObj* CLaunchDoc::HitTestActivePicture(CPoint point) const
{
    // The point becomes a 1 by 1 rectangle so that Intersects can test it. Only a CDravexCtrl with
    // a non-zero style counts as a drop target.
    const CRect probe = CRect::FromPointSize(point, {1, 1});
    for (const auto& object : GetObjects()) {
        const auto* element = dynamic_cast<const CDravexCtrl*>(object.get());
        if (element && element->GetStyle() != 0 && object->Intersects(probe))
            return object.get();
    }
    return nullptr;
}

void CLaunchDoc::RemoveAllObjects()
{
    // RemoveObject shortens the list on each pass, so the front is fetched anew. The object is out
    // of the list before its Remove runs.
    while (!GetObjects().empty()) {
        std::unique_ptr<CDravexObj> owned = RemoveObject(GetObjects().front().get());
        owned->Remove();
    }
}

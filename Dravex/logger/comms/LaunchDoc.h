#pragma once
// The logger communications document (workspace 0). Its objects are the
// picture of logger and PC that its view builds; it never asks to be saved.
// It owns the module-bus poll that its view runs after a connect, and the
// Compact Flash card manager, whose worker lives as long as the document.

#include "CardManager.h"
#include "DravexDoc.h"
#include "TbusEnumerator.h"

#include <memory>

class CLoggerSession;

class CLaunchDoc : public CDravexDoc {
public:
    explicit CLaunchDoc(CLoggerSession& session);
    ~CLaunchDoc() override;

    bool onNewDocument() override;
    bool saveModified() override { return true; }

    // The poll's window, made on first use.
    CTbusEnumerator& GetBusEnumerator();
    CCardManager& GetCardManager() { return m_CardManager; }

    // The topmost element under point (document coordinates), or null.
    CDravexObj* HitTestPicture(CPoint point) const;
    // The first drop target under point from the bottom of the picture, or null.
    CDravexObj* HitTestActivePicture(CPoint point) const;
    // Empties the picture.
    void RemoveAllObjects();

private:
    CLoggerSession& m_Session;
    std::unique_ptr<CTbusEnumerator> m_BusEnumerator;
    CCardManager m_CardManager;
};

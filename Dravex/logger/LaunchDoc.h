#pragma once
// The logger communications document (workspace 0). It holds no data of its
// own; it owns the module-bus poll that its view runs after a connect.

#include "TbusEnumerator.h"

#include "plat/ui/Document.h"

#include <memory>

class CLoggerSession;

class CLaunchDoc : public plat::ui::Document {
public:
    explicit CLaunchDoc(CLoggerSession& session);
    ~CLaunchDoc() override;

    // The poll's window, made on first use.
    CTbusEnumerator& GetBusEnumerator();

private:
    CLoggerSession& m_Session;
    std::unique_ptr<CTbusEnumerator> m_BusEnumerator;
};

/*
 * Creates the bus poll once, on first request, and keeps it for as long as the document lives.
 */
#include "LaunchDoc.h"

CLaunchDoc::CLaunchDoc(CLoggerSession& session) : m_Session(session)
{
    setTitle(QStringLiteral("Communication"));
}

CLaunchDoc::~CLaunchDoc() = default;

CTbusEnumerator& CLaunchDoc::GetBusEnumerator()
{
    if (!m_BusEnumerator) {
        m_BusEnumerator = std::make_unique<CTbusEnumerator>(m_Session);
        m_BusEnumerator->Create();
    }
    return *m_BusEnumerator;
}

/*
 * Treats each hardware handshake as one setting spread over several record fields: the queries
 * accept either half as a request, while the setters write all the fields together, replacing the
 * line control.
 */
#include "plat/serial/SerialDcb.h"

namespace plat {

bool asksRtsCtsHandshake(const SerialDcb& dcb)
{
    return dcb.RtsControl == LineControl::Handshake || dcb.OutxCtsFlow;
}

bool asksDsrDtrHandshake(const SerialDcb& dcb)
{
    return dcb.DtrControl == LineControl::Handshake || dcb.OutxDsrFlow;
}

void setRtsCtsHandshake(SerialDcb& dcb, bool on)
{
    dcb.RtsControl = on ? LineControl::Handshake : LineControl::Disable;
    dcb.OutxCtsFlow = on;
}

void setDsrDtrHandshake(SerialDcb& dcb, bool on)
{
    dcb.DtrControl = on ? LineControl::Handshake : LineControl::Disable;
    dcb.DsrSensitivity = on;
    dcb.OutxDsrFlow = on;
}

}  // namespace plat

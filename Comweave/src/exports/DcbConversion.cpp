/*
 * Copies the serial settings field by field in both directions, for the exports that set and read
 * them. Flags become booleans and back, and the line control codes become an enum and back.
 */
#include "exports/DcbConversion.h"

namespace comweave {

plat::SerialDcb ToSerialDcb(const CxDcb& dcb)
{
    plat::SerialDcb s;
    s.BaudRate = dcb.BaudRate;
    s.ByteSize = dcb.ByteSize;
    s.Parity = dcb.Parity;
    s.StopBits = dcb.StopBits;
    s.Binary = dcb.fBinary != 0;
    s.ParityCheck = dcb.fParity != 0;
    s.OutxCtsFlow = dcb.fOutxCtsFlow != 0;
    s.OutxDsrFlow = dcb.fOutxDsrFlow != 0;
    s.DsrSensitivity = dcb.fDsrSensitivity != 0;
    s.OutX = dcb.fOutX != 0;
    s.InX = dcb.fInX != 0;
    s.DtrControl = static_cast<plat::LineControl>(dcb.fDtrControl);
    s.RtsControl = static_cast<plat::LineControl>(dcb.fRtsControl);
    return s;
}

CxDcb ToCxDcb(const plat::SerialDcb& s)
{
    // Zeroed first, so the fields that are not assigned below read as zero.
    CxDcb dcb{};
    dcb.DCBlength = sizeof(CxDcb);
    dcb.BaudRate = s.BaudRate;
    dcb.ByteSize = s.ByteSize;
    dcb.Parity = s.Parity;
    dcb.StopBits = s.StopBits;
    dcb.fBinary = s.Binary;
    dcb.fParity = s.ParityCheck;
    dcb.fOutxCtsFlow = s.OutxCtsFlow;
    dcb.fOutxDsrFlow = s.OutxDsrFlow;
    dcb.fDsrSensitivity = s.DsrSensitivity;
    dcb.fOutX = s.OutX;
    dcb.fInX = s.InX;
    // Keeps the low two bits, so the result lies between 0 and 3.
    dcb.fDtrControl = static_cast<std::uint32_t>(s.DtrControl) & 3u;
    dcb.fRtsControl = static_cast<std::uint32_t>(s.RtsControl) & 3u;
    return dcb;
}

}  // namespace comweave

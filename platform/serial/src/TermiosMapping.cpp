/*
 * Translates between a serial record and termios flag words without touching a device.
 * lineSettingsValid comes first, since encodeTermios does not refuse bad values but falls back to
 * defaults. encodeTermios rewrites the flags it manages in place; decodeTermios reads them back
 * over the record last applied, so that what termios cannot express survives the round trip.
 */
#include "TermiosMapping.h"

// The kernel's termios bits (glibc's <termios.h> cannot be used beside it).
#include <asm/termbits.h>

namespace plat::detail {
namespace {

struct SpeedCode {
    std::uint32_t rate;
    std::uint32_t code;
};

constexpr SpeedCode kSpeeds[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

}  // namespace

bool lineSettingsValid(const SerialDcb& d)
{
    if (d.BaudRate == 0 || d.ByteSize < 5 || d.ByteSize > 8 || d.Parity > kSpaceParity)
        return false;
    switch (d.StopBits) {
    case kOneStopBit:
        break;
    // 1.5 and 2 stop bits share the one flag CSTOPB, and the data bits decide which is meant.
    // Without these checks a record of 8 data bits with 1.5 stop bits would silently become 2.
    case kOne5StopBits:
        if (d.ByteSize != 5)
            return false;
        break;
    case kTwoStopBits:
        if (d.ByteSize == 5)
            return false;
        break;
    default:
        return false;
    }
    return d.DtrControl != LineControl::Toggle && d.RtsControl != LineControl::Toggle;
}

void encodeTermios(const SerialDcb& dcb, TermiosFields& t)
{
    t.iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK | IGNPAR |
                 IUCLC | IMAXBEL);
    t.oflag &= ~OPOST;
    t.lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
    // The flags come from the device's present settings, so the old frame and rate must be cleared
    // before the new bits are or'ed in.
    t.cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
    // CLOCAL ignores the carrier line, so a peer without one does not block or hang up the port;
    // CREAD turns the receiver on.
    t.cflag |= CLOCAL | CREAD;
    switch (dcb.ByteSize) {
    case 5: t.cflag |= CS5; break;
    case 6: t.cflag |= CS6; break;
    case 7: t.cflag |= CS7; break;
    default: t.cflag |= CS8; break;
    }
    // CMSPAR makes the parity bit constant, and PARODD then picks mark over space. Even parity
    // with 7 data bits and 2 stop bits ends as CS7, PARENB and CSTOPB.
    switch (dcb.Parity) {
    case kOddParity: t.cflag |= PARENB | PARODD; break;
    case kEvenParity: t.cflag |= PARENB; break;
    case kMarkParity: t.cflag |= PARENB | CMSPAR | PARODD; break;
    case kSpaceParity: t.cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    if (dcb.StopBits != kOneStopBit)
        t.cflag |= CSTOPB;  // with 5 data bits the line gives 1.5
    if (dcb.ParityCheck)
        t.iflag |= INPCK;
    if (dcb.OutX)
        t.iflag |= IXON;
    if (dcb.InX)
        t.iflag |= IXOFF;
    // termios has one flag for both halves of the RTS/CTS handshake.
    if (asksRtsCtsHandshake(dcb))
        t.cflag |= CRTSCTS;
    // With O_NONBLOCK: "nothing yet" reads as EAGAIN, a read of 0 is a hang-up.
    t.vmin = 1;
    t.vtime = 0;

    // BOTHER in both halves tells the kernel to take the rates from ispeed and ospeed. 250000 is
    // not in the table and keeps it; 115200 is and becomes B115200.
    std::uint32_t code = BOTHER | (BOTHER << IBSHIFT);
    for (const SpeedCode& s : kSpeeds)
        if (s.rate == dcb.BaudRate)
            code = s.code;  // input speed code 0: same as output
    t.cflag |= code;
    t.ispeed = dcb.BaudRate;
    t.ospeed = dcb.BaudRate;
}

SerialDcb decodeTermios(const TermiosFields& t, const SerialDcb& applied, bool rtsRaised)
{
    // Begin with the applied record: DTR control and the DSR fields have no termios flag and pass
    // through as they are.
    SerialDcb d = applied;
    d.BaudRate = t.ospeed;
    switch (t.cflag & CSIZE) {
    case CS5: d.ByteSize = 5; break;
    case CS6: d.ByteSize = 6; break;
    case CS7: d.ByteSize = 7; break;
    default: d.ByteSize = 8; break;
    }
    if (!(t.cflag & PARENB))
        d.Parity = kNoParity;
    else if (t.cflag & CMSPAR)
        d.Parity = (t.cflag & PARODD) ? kMarkParity : kSpaceParity;
    else
        d.Parity = (t.cflag & PARODD) ? kOddParity : kEvenParity;
    if (!(t.cflag & CSTOPB))
        d.StopBits = kOneStopBit;
    else
        d.StopBits = d.ByteSize == 5 ? kOne5StopBits : kTwoStopBits;
    d.Binary = true;
    d.ParityCheck = (t.iflag & INPCK) != 0;
    d.OutX = (t.iflag & IXON) != 0;
    d.InX = (t.iflag & IXOFF) != 0;

    // The remembered record says how the RTS/CTS handshake was asked for,
    // unless the device was changed behind our back.
    if (t.cflag & CRTSCTS) {
        // A record that asks by either half is kept as written; both halves are filled in only
        // when it asked for neither.
        if (!asksRtsCtsHandshake(d)) {
            d.RtsControl = LineControl::Handshake;
            d.OutxCtsFlow = true;
        }
    } else {
        d.OutxCtsFlow = false;
        // With the flag gone, Handshake no longer holds, so the line's actual level replaces it:
        // RTS high reads as Enable, low as Disable. An applied Enable or Disable stays.
        if (d.RtsControl == LineControl::Handshake)
            d.RtsControl = rtsRaised ? LineControl::Enable : LineControl::Disable;
    }
    return d;
}

}  // namespace plat::detail

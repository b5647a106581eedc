/*
 * Checks the translation between a SerialDcb record and termios fields in memory, with no device
 * opened. The tests start from a cooked terminal, so encodeTermios has to clear flags as well as
 * set them. decodeTermios takes the fields, an earlier record for what termios has no place for,
 * and the level of RTS as a bool. lineSettingsValid stands before encoding: the round trip skips
 * the records it refuses, and a test of its own pins down which those are.
 */
#include "TermiosMapping.h"

#include <gtest/gtest.h>

#include <termios.h>

namespace {

using plat::LineControl;
using plat::SerialDcb;
using plat::detail::TermiosFields;

// The kernel's "rate in the speed fields" code (glibc does not name it).
constexpr tcflag_t kBother = 0010000;

// A device as it comes up: a cooked terminal.
TermiosFields cookedTerminal()
{
    TermiosFields t;
    // Flags that translate CR to NL, act on XON/XOFF and turn a break into a signal. They are set
    // here so that the raw-mode checks see them cleared.
    t.iflag = ICRNL | IXON | BRKINT;
    t.oflag = OPOST | ONLCR;
    t.lflag = ICANON | ECHO | ISIG | IEXTEN;
    t.cflag = CS8 | CREAD | HUPCL | B9600;
    t.ispeed = t.ospeed = 9600;
    return t;
}

TEST(TermiosMapping, EveryValidRecordComesBackUnchanged)
{
    // Counts the records that passed the validity check. Without it, a lineSettingsValid that
    // refused everything would skip each round and the test would still pass. The total is 8 pairs
    // * 5 parities * 7 rates * 8 flow settings = 2240.
    int checked = 0;
    for (unsigned bits = 5; bits <= 8; ++bits)
        for (std::uint8_t parity = 0; parity <= 4; ++parity)
            for (std::uint8_t stop = 0; stop <= 2; ++stop)
                for (std::uint32_t baud : {300u, 19200u, 38400u, 115200u, 14400u, 128000u, 256000u})
                    for (int flow = 0; flow < 8; ++flow) {
                        SerialDcb d;
                        d.ByteSize = static_cast<std::uint8_t>(bits);
                        d.Parity = parity;
                        d.StopBits = stop;
                        d.BaudRate = baud;
                        // The bits of flow pick the handshakes: 1 is RTS/CTS, 2 is DSR/DTR, 4 is
                        // XON/XOFF. A flow of 5 asks for RTS/CTS and XON/XOFF together.
                        plat::setRtsCtsHandshake(d, flow & 1);
                        plat::setDsrDtrHandshake(d, flow & 2);
                        d.OutX = d.InX = flow & 4;
                        d.ParityCheck = parity != plat::kNoParity;
                        if (!plat::detail::lineSettingsValid(d))
                            continue;
                        TermiosFields t = cookedTerminal();
                        plat::detail::encodeTermios(d, t);
                        // The record itself is passed as the earlier one, since the DSR/DTR
                        // handshake cannot come back from the fields alone.
                        EXPECT_EQ(plat::detail::decodeTermios(t, d, false), d)
                            << bits << " bits, parity " << int(parity) << ", stop " << int(stop) << ", " << baud
                            << " baud, flow " << flow;
                        ++checked;
                    }
    // Eight (data bits, stop bits) pairs: 5 with one or 1.5, 6 to 8 with one or two.
    EXPECT_EQ(checked, 8 * 5 * 7 * 8);
}

TEST(TermiosMapping, FrameBitsAndRawMode)
{
    // CMSPAR makes the parity bit a constant, and PARODD then picks its value: set for mark (1),
    // clear for space (0).
    struct Case {
        std::uint8_t parity;
        tcflag_t bits;
    } cases[] = {
        {plat::kNoParity, 0},
        {plat::kOddParity, PARENB | PARODD},
        {plat::kEvenParity, PARENB},
        {plat::kMarkParity, PARENB | CMSPAR | PARODD},
        {plat::kSpaceParity, PARENB | CMSPAR},
    };
    for (const Case& c : cases) {
        SerialDcb d;
        d.Parity = c.parity;
        // Seven data bits and two stop bits both differ from the cooked start, so neither check
        // below can pass on a leftover.
        d.ByteSize = 7;
        d.StopBits = plat::kTwoStopBits;
        d.BaudRate = 38400;
        TermiosFields t = cookedTerminal();
        plat::detail::encodeTermios(d, t);
        EXPECT_EQ(t.cflag & (PARENB | PARODD | CMSPAR), c.bits) << int(c.parity);
        // The old size must be masked out first: the bits of CS7 lie within those of CS8, so
        // adding CS7 to the cooked CS8 would leave CS8.
        EXPECT_EQ(t.cflag & CSIZE, tcflag_t(CS7));
        EXPECT_TRUE(t.cflag & CSTOPB);
        // A rate that has a code is given twice, as the code in cflag and as a plain number in
        // ospeed.
        EXPECT_EQ(t.cflag & CBAUD, tcflag_t(B38400));
        EXPECT_EQ(t.ospeed, 38400u);
        // Raw: no echo, no line editing, no signals, no output or CR/LF translation.
        EXPECT_EQ(t.lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
        EXPECT_EQ(t.oflag & OPOST, 0u);
        EXPECT_EQ(t.iflag & (ICRNL | IXON | BRKINT), 0u);
        // CLOCAL makes the line ignore carrier detect. The cooked start lacks it, so the encoding
        // has to add it, while CREAD, already set, has to survive.
        EXPECT_TRUE(t.cflag & CLOCAL);
        EXPECT_TRUE(t.cflag & CREAD);
        // With a minimum of one byte and no timer, a blocking read returns as soon as anything has
        // arrived.
        EXPECT_EQ(t.vmin, 1);
        EXPECT_EQ(t.vtime, 0);
        EXPECT_FALSE(t.cflag & CRTSCTS);
    }
}

TEST(TermiosMapping, RatesWithoutACodeTravelAsNumbers)
{
    for (std::uint32_t rate : {14400u, 128000u, 256000u}) {
        SerialDcb d;
        d.BaudRate = rate;
        TermiosFields t = cookedTerminal();
        plat::detail::encodeTermios(d, t);
        // The whole CBAUD field is compared, so a B9600 code left beside kBother would fail here.
        EXPECT_EQ(t.cflag & CBAUD, kBother) << rate;
        EXPECT_EQ(t.ospeed, rate);
        EXPECT_EQ(t.ispeed, rate);
    }
}

TEST(TermiosMapping, HandshakeOnlyWhenAskedFor)
{
    SerialDcb d;
    d.DtrControl = LineControl::Enable;  // DTR held high is no handshake
    d.RtsControl = LineControl::Enable;
    TermiosFields t = cookedTerminal();
    plat::detail::encodeTermios(d, t);
    EXPECT_FALSE(t.cflag & CRTSCTS);

    d.RtsControl = LineControl::Handshake;
    plat::detail::encodeTermios(d, t);
    EXPECT_TRUE(t.cflag & CRTSCTS);

    // Either half of the handshake is enough: OutxCtsFlow alone asks for CRTSCTS, even with RTS
    // control disabled.
    d.RtsControl = LineControl::Disable;
    d.OutxCtsFlow = true;
    plat::detail::encodeTermios(d, t);
    EXPECT_TRUE(t.cflag & CRTSCTS);
}

TEST(TermiosMapping, RecordsNoLineCanCarryAreRefused)
{
    // Applies one change to a default record. The default is valid, as checked below, so each
    // refusal comes from its change alone.
    const auto with = [](auto change) {
        SerialDcb d;
        change(d);
        return d;
    };
    const SerialDcb bad[] = {
        with([](SerialDcb& d) { d.ByteSize = 4; }),
        with([](SerialDcb& d) { d.ByteSize = 9; }),
        with([](SerialDcb& d) { d.Parity = 5; }),
        with([](SerialDcb& d) { d.StopBits = plat::kOne5StopBits; }),  // with 8 data bits
        with([](SerialDcb& d) { d.ByteSize = 5, d.StopBits = plat::kTwoStopBits; }),
        with([](SerialDcb& d) { d.StopBits = 3; }),
        with([](SerialDcb& d) { d.BaudRate = 0; }),
        with([](SerialDcb& d) { d.RtsControl = LineControl::Toggle; }),
        with([](SerialDcb& d) { d.DtrControl = LineControl::Toggle; }),
    };
    for (const SerialDcb& d : bad)
        EXPECT_FALSE(plat::detail::lineSettingsValid(d));
    EXPECT_TRUE(plat::detail::lineSettingsValid(SerialDcb{}));
    // One and a half stop bits go only with 5 data bits; the same setting at the default size is
    // among the refused records.
    EXPECT_TRUE(plat::detail::lineSettingsValid(with([](SerialDcb& d) { d.ByteSize = 5, d.StopBits = plat::kOne5StopBits; })));
}

TEST(TermiosMapping, ReadingBackKeepsWhatTermiosCannotHold)
{
    TermiosFields t = cookedTerminal();

    // DTR and RTS held high, and the DSR/DTR handshake, live only in the record.
    SerialDcb applied;
    applied.DtrControl = LineControl::Enable;
    applied.RtsControl = LineControl::Enable;
    plat::detail::encodeTermios(applied, t);
    // The last argument says RTS is high, which agrees with the Enable in the record.
    SerialDcb back = plat::detail::decodeTermios(t, applied, true);
    EXPECT_EQ(back.DtrControl, LineControl::Enable);
    EXPECT_EQ(back.RtsControl, LineControl::Enable);
    EXPECT_FALSE(plat::asksRtsCtsHandshake(back));
    EXPECT_FALSE(plat::asksDsrDtrHandshake(back));

    plat::setDsrDtrHandshake(applied, true);
    plat::detail::encodeTermios(applied, t);
    back = plat::detail::decodeTermios(t, applied, true);
    EXPECT_TRUE(plat::asksDsrDtrHandshake(back));
    EXPECT_EQ(back.DtrControl, LineControl::Handshake);

    // Someone switched RTS/CTS flow on behind our back: the device wins.
    SerialDcb plain;
    // The plain record asks for no handshake, so both RtsControl and OutxCtsFlow must follow the
    // flag in the fields.
    t.cflag |= CRTSCTS;
    back = plat::detail::decodeTermios(t, plain, false);
    EXPECT_EQ(back.RtsControl, LineControl::Handshake);
    EXPECT_TRUE(back.OutxCtsFlow);

    // ... or off: RTS is then what the line shows.
    SerialDcb rtsFlow;
    plat::setRtsCtsHandshake(rtsFlow, true);
    t.cflag &= ~CRTSCTS;
    // With the flag gone, the Handshake in the record no longer counts, and the bool alone decides
    // between Enable and Disable.
    EXPECT_EQ(plat::detail::decodeTermios(t, rtsFlow, true).RtsControl, LineControl::Enable);
    EXPECT_EQ(plat::detail::decodeTermios(t, rtsFlow, false).RtsControl, LineControl::Disable);
    EXPECT_FALSE(plat::detail::decodeTermios(t, rtsFlow, false).OutxCtsFlow);
}

}  // namespace

// The texts the icons' records keep are the logger's bytes: every byte of
// the code page, the five it leaves undefined among them, goes into a
// record and comes back as it was, in each field that holds text.

#include "AllIconKinds.h"
#include "FTPIcon.h"
#include "GlobalIcon.h"
#include "IconNetTestSupport.h"
#include "LoggerTextCases.h"
#include "LogicIcons.h"
#include "ModbusServerIcon.h"
#include "TnoteIcon.h"

#include <gtest/gtest.h>

#include <memory>

using namespace nettest;

namespace {

template <typename Icon>
std::unique_ptr<Icon> RecordRoundTrip(CDravexIcon& icon)
{
    std::unique_ptr<CDravexIcon> read = AllIconKinds().ReadIcon(WriteRecord(icon, true));
    auto* typed = dynamic_cast<Icon*>(read.get());
    if (!typed)
        return nullptr;
    read.release();
    return std::unique_ptr<Icon>(typed);
}

// The high half of the code page in pieces of at most count bytes.
std::vector<LoggerText> HighPieces(std::size_t count)
{
    const std::string high = loggertext::HighBytes();
    std::vector<LoggerText> pieces;
    for (std::size_t at = 0; at < high.size(); at += count)
        pieces.push_back(LoggerText::FromLoggersOwnBytes(high.substr(at, count)));
    return pieces;
}

TEST(LoggerTextRecords, EveryByteComesBackInEveryTextField)
{
    for (const LoggerText& piece : HighPieces(19)) {
        CNotIcon gate(0, 0);
        gate.SetName(piece);
        EXPECT_EQ(RecordRoundTrip<CNotIcon>(gate)->GetName(), piece);

        CGlobalIcon global(0, 0);
        global.SetDescription(piece);
        global.SetMarker(0, piece);
        const auto globalBack = RecordRoundTrip<CGlobalIcon>(global);
        ASSERT_TRUE(globalBack);
        EXPECT_EQ(globalBack->GetDescription(), piece);
        EXPECT_EQ(globalBack->GetMarker(0), piece);

        CTnoteIcon note(0, 0);
        note.SetNote(piece);
        EXPECT_EQ(RecordRoundTrip<CTnoteIcon>(note)->GetNote(), piece);

        CModbusServerIcon modbus(0, 0);
        modbus.SetNote(piece);
        EXPECT_EQ(RecordRoundTrip<CModbusServerIcon>(modbus)->GetNote(), piece);

        CFTPIcon ftp(0, 0);
        ftp.SetDestination({piece, piece, piece, piece});
        EXPECT_EQ(RecordRoundTrip<CFTPIcon>(ftp)->GetDestination(), (FtpDestination{piece, piece, piece, piece}));
    }
    // Units hold 8.
    for (const LoggerText& piece : HighPieces(8)) {
        CNotIcon gate(0, 0);
        CDravexIcon::StoreUnits(gate.GetRecord().outputs[0], piece);
        EXPECT_EQ(RecordRoundTrip<CNotIcon>(gate)->GetUnits(0), piece);
    }
}

}  // namespace
